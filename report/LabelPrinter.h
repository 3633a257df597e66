#pragma once
// Which of the system's printers a template's printer name stands for. Queue names of the printing
// system hold no blanks, so a name written with blanks is also looked for with "_" in their place.
#include <QList>
#include <QString>

struct TPrinterName {
    QString Name;          // the queue's name
    QString Description;   // what the printing system shows for it
};

// The exact name first, then the name with blank and "_" taken as equal and case ignored, then the
// description in the same way; empty when none fits (the choice then stays as it was).
QString ChooseTemplatePrinter(const QString& wanted, const QList<TPrinterName>& printers);

// The printers the system has now.
QList<TPrinterName> SystemPrinters();
