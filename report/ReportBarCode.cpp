#include "report/ReportBarCode.h"

#include "report/ReportModel.h"

#include <algorithm>
#include <cmath>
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

namespace {

// The runs of Code 39's bars and spaces from the first bar on, each of one (narrow) or two (wide) modules.
bool Code39Modules(const QString& text, QList<int>& runs)
{
    runs.clear();
    // zint would take small letters as capitals and print a code that reads back otherwise.
    if (!Code39CanCarry(text))
        return false;
    const QByteArray data = text.toLatin1();
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_CODE39;
    symbol->show_hrt = 0;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >=
        ZINT_ERROR)
        return false;
    const auto set = [&](int column) { return (symbol->encoded_data[0][column >> 3] >> (column & 7)) & 1; };
    for (int column = 0; column < symbol->width;) {
        int run = 1;
        while (column + run < symbol->width && set(column + run) == set(column))
            ++run;
        runs.append(run);
        column += run;
    }
    return !runs.isEmpty() && set(0);
}

// Bars from runs whose narrow and wide widths are given; the first run is a bar.
double PlaceRuns(const QList<int>& runs, double narrow, double wide, QList<TBarRun>& bars)
{
    double x = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const double width = runs[i] == 2 ? wide : narrow * runs[i];
        if (i % 2 == 0)
            bars.append({x, width});
        x += width;
    }
    return x;
}

}   // namespace

bool LayoutBarCode(const TReportBarCode& bar, double dpi, TBarLayout& layout)
{
    layout = {};
    QList<int> runs;
    if (bar.Type.compare(QLatin1String("Code39"), Qt::CaseInsensitive) != 0 || !Code39Modules(bar.Text, runs))
        return false;
    const double dotsPerUnit = dpi / 96;
    const double room = std::floor(bar.Rect.width() * dotsPerUnit);
    if (!(room >= 1 && room < 1e7))
        return false;
    const qsizetype wides = runs.count(2), narrows = runs.size() - wides;
    // Code 39 reads with wide elements of 2 to 3 narrow ones.
    const double ratio = std::isfinite(bar.Ratio) ? std::clamp(bar.Ratio, 2.0, 3.0) : 2.0;
    const auto width = [&](int narrow) {
        return double(narrows * narrow) + double(wides) * std::round(narrow * ratio);
    };
    const int least = std::max(MinNarrowDots, int(std::ceil(MinNarrowMm / 25.4 * dpi)));
    const double wanted = std::isfinite(bar.Zoom) ? std::round(bar.Zoom * dotsPerUnit) : least;
    const double most = std::floor(room / (double(narrows) + double(wides) * ratio));
    int narrow = int(std::clamp(wanted, double(least), std::max(double(least), most)));
    while (narrow >= least && width(narrow) > room)
        --narrow;
    if (narrow < least)
        return false;
    layout.Dpi = dpi;
    layout.Width = PlaceRuns(runs, narrow / dotsPerUnit, std::round(narrow * ratio) / dotsPerUnit, layout.Bars);
    return true;
}
