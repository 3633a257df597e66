/*
 * Matches a template's printer name against the system's queues in three passes of falling
 * strictness and returns the queue name of the first printer that fits, searching the list
 * SystemPrinters builds.
 */
#include "report/LabelPrinter.h"

#include <QPrinterInfo>

namespace {
// Blanks become "_" and case is folded, so "Label Printer" and "label_printer" compare equal.
QString Loose(QString name) { return name.replace(QLatin1Char(' '), QLatin1Char('_')).toCaseFolded(); }
}

QString ChooseTemplatePrinter(const QString& wanted, const QList<TPrinterName>& printers)
{
    if (wanted.trimmed().isEmpty())
        return {};
    for (const TPrinterName& p : printers)
        if (p.Name == wanted)
            return p.Name;
    const QString loose = Loose(wanted);
    for (const TPrinterName& p : printers)
        if (Loose(p.Name) == loose)
            return p.Name;
    for (const TPrinterName& p : printers)
        if (!p.Description.isEmpty() && Loose(p.Description) == loose)
            return p.Name;
    return {};
}

QList<TPrinterName> SystemPrinters()
{
    QList<TPrinterName> list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        list.append({info.printerName(), info.description()});
    return list;
}
