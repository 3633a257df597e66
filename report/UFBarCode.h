#pragma once
// The label window: fills the label template with a serial number (as a Code 39 bar code) and a test
// type's name, shows the label and prints it scaled onto the printer's sheet. F3 opens the designer
// on the template; in design-only mode the designer opens at once and the window closes after it.

#include "report/ReportRender.h"

#include <QDialog>
#include <functional>

class QPrinter;
class QPushButton;

class TLabelPreview : public QWidget {
public:
    explicit TLabelPreview(QWidget* parent);
    void SetPage(const TReportPage* page);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TReportPage* FPage = nullptr;
};

class TFormBarcode : public QDialog {
    Q_OBJECT
public:
    TFormBarcode(QWidget* owner, bool designOnly, const QString& serNum, const QString& typeName);

    TReportTemplate frxReport1;   // the built-in label until "Barcode.fr3" is loaded
    QString ReportFileName;
    QString PrinterName;   // the template's printer as the system names it; empty: the user's choice
    TPreparedReport Prepared;

    // False, with the error box, when the serial number cannot be printed as Code 39.
    bool BitBtnPrintClick();
    void BitBtnEditClick();

    // Asks where to print; tests answer it without a dialog. True: print on the printer.
    static inline std::function<bool(QWidget* owner, QPrinter& printer)> PrintDialog;

    TLabelPreview* frxPreview1;
    QPushButton* BitBtnPrint;
    QPushButton* BitBtnEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Fill(const QString& serNum, const QString& typeName);
    void Prepare();
    void DesignOnly();
};

extern TFormBarcode* FormBarcode;

QString LabelTemplateFile();
// The calling protocol: construct, run modally, free.
void OpenFormBarcode(QWidget* owner, const QString& serNum, const QString& typeName, bool designOnly);
