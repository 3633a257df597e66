#pragma once
// The test report window: fills the named objects of a report template with one test's values,
// curve charts and pictures, and shows the prepared report in the preview. Without a test it
// hands the template to the designer.

#include "report/ReportModel.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QTabWidget;
class REF_TEST;

class TFormReport : public QDialog {
    Q_OBJECT
public:
    explicit TFormReport(QWidget* owner);

    REF_TEST* Test = nullptr;   // not owned; nullptr is design mode
    bool UseTenv = false;
    TReportTemplate frxReport1;   // the built-in template until a file is loaded
    QString ReportFileName;

    // The modal run of the calling protocol: the template choice, then the window only when the
    // choice is left to the operator.
    int Execute();
    // True when the window is to stay open with its buttons.
    bool FormShow();
    void ButtonReportClick();
    void ButtonSelReportClick();

    void BuildReport();
    void HideMemo(const QString& name);
    void FillCrossTable(TReportCross& cross);
    void frxReport1BeforePrint(TReportObject& object);
    QString frxReport1GetValue(const QString& name) const;

    // Report charts: a series added after the view's own, its data item, and the picture views.
    TReportChartSeries& AddChartSeries(TReportChart& chart, const QColor& color, int width, const QString& title,
                                       Qt::PenStyle style);
    void FillChartSeries(TReportChart& chart, TReportChartSeries& series, int kind);
    void MakeChartPicture(TReportPicture& picture, unsigned series);

    // False, with the error box naming the file and the line, when the file cannot be used; the
    // template held so far stays. Without a test the file is still the designer's to save to.
    bool LoadTemplate(const QString& fileName);

    // Opens the designer on the template; set by the designer's library. Without it design mode
    // shows the template in the preview.
    static inline std::function<void(QWidget* owner, TReportTemplate& report, const QString& fileName)> Designer;
    // The prepared report goes here instead of the preview when set (the benchmark, tests).
    static inline std::function<void(TFormReport& form, struct TPreparedReport& report)> Previewer;

    QTabWidget* PageControl1;
    QPushButton* ButtonReport;
    QPushButton* ButtonSelReport;
    QPushButton* ButtonClose;

public slots:
    void done(int result) override;

private:
    void FormClose();
    void FillChartViews();
    void ShowPrepared();
    QString CustomResult() const;
    QWidget* Host();
    bool FClosed = false;
};

extern TFormReport* FormReport;

// The calling protocol: construct with the owner, set the test, run modally, free.
void OpenFormReport(QWidget* owner, REF_TEST* test);
