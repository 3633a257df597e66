#include "ReportBarCode.h"

#include <memory>
#include <zint.h>

bool Code39CanCarry(const QString& text)
{
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%");
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!alphabet.contains(c))
            return false;
    return true;
}

bool Code39Bars(const QString& text, double ratio, QList<TBarRun>& bars, double& totalWidth)
{
    bars.clear();
    totalWidth = 0;
    // zint would take small letters as capitals and print a code that reads back otherwise.
    if (!Code39CanCarry(text))
        return false;
    const QByteArray data = text.toLatin1();
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >= ZINT_ERROR)
        return false;
    // Code 39 has runs of one (narrow) or two (wide) modules; a wide run takes the ratio's width.
    const auto set = [&](int column) { return (symbol->encoded_data[0][column >> 3] >> (column & 7)) & 1; };
    int column = 0;
    while (column < symbol->width) {
        const int bit = set(column);
        int run = 1;
        while (column + run < symbol->width && set(column + run) == bit)
            ++run;
        const double width = run == 2 ? ratio : run;
        if (bit)
            bars.append({totalWidth, width});
        totalWidth += width;
        column += run;
    }
    return !bars.isEmpty();
}
