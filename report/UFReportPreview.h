#pragma once
// The preview of a prepared report: one page at a time at a chosen zoom, page navigation, printing
// on the system's printers and export to PDF, JPEG and RTF.

#include "report/ReportRender.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    TReportPreview(QWidget* owner, TPreparedReport report, const QString& title);

    int PageNo() const { return FPage; }   // 1-based
    void ShowPage(int page);
    void SetZoom(double zoom);   // 1 is the paper's true size on the screen
    double Zoom() const { return FZoom; }
    const TPreparedReport& Report() const { return FReport; }

    void PrintClick();
    // Each asks for a file name; false when cancelled or the write failed (with the error box).
    bool ExportPdfClick();
    bool ExportJpegClick();
    bool ExportRtfClick();

    QToolButton *ButtonPrint, *ButtonPdf, *ButtonJpeg, *ButtonRtf;
    QToolButton *ButtonFirst, *ButtonPrior, *ButtonNext, *ButtonLast;
    QSpinBox* EditPage;
    QLabel* LabelPages;
    QComboBox* ComboZoom;
    QScrollArea* ScrollBox;
    QLabel* PageView;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Redraw();
    void ZoomChosen(int index);
    bool Export(const char* name, const QString& filter, const QString& suffix,
                bool (*write)(const TPreparedReport&, const QString&, QString*, const TReportProgress&));

    TPreparedReport FReport;
    QString FTitle;
    int FPage = 1;
    double FZoom = 1;
};
