/*
 * Shows one test's report, or hands the template to the designer when no test is set. Execute runs
 * FormShow first. Unless template choice is enabled in the settings, the report is built at once
 * and the window is never shown. Otherwise the operator picks the data folder's template or
 * another file. BuildReport fills the named objects of frxReport1 with the test's colors, texts,
 * barcodes, chart data and pictures. ShowPrepared then prepares the report with a value callback
 * and a before-print callback, and hands it to Previewer or to the preview dialog. FormClose saves
 * the environment-temperature choice once, on whichever path ends the run.
 */
#include "report/UFReport.h"

#include "data/Clock.h"
#include "data/Func.h"
#include "data/Mstruct.h"
#include "data/SettingKeys.h"
#include "report/BuiltinReport.h"
#include "report/ReportRender.h"
#include "report/ReportTexts.h"
#include "report/ReportXml.h"
#include "report/UFReportGraph.h"
#include "report/UFReportPreview.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/WaitCursor.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/UFMessage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

// Points at the running window only while OpenFormReport's Execute runs, and is null otherwise.
TFormReport* FormReport = nullptr;

namespace {
// DataFolder is joined with no separator, so it has to end with one.
QString TemplateFile() { return DataFolder + QStringLiteral("Report.fr3"); }
}

// The member template starts as the built-in one, so a report can be prepared even when no file is
// loaded.
TFormReport::TFormReport(QWidget* owner) : QDialog(owner), frxReport1(BuiltinReportTemplate())
{
    setObjectName(QStringLiteral("FormReport"));
    setWindowTitle(QStringLiteral("Отчёт"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    auto* buttons = new QVBoxLayout(page);
    ButtonReport = new QPushButton(QStringLiteral("Основной отчёт"), page);
    ButtonReport->setObjectName(QStringLiteral("ButtonReport"));
    ButtonReport->setDefault(true);
    ButtonSelReport = new QPushButton(QStringLiteral("Выбрать шаблон отчёта"), page);
    ButtonSelReport->setObjectName(QStringLiteral("ButtonSelReport"));
    buttons->addWidget(ButtonReport);
    buttons->addWidget(ButtonSelReport);
    buttons->addStretch();
    PageControl1->addTab(page, QStringLiteral(" Отчёт "));
    PageControl1->setCurrentIndex(0);
    layout->addWidget(PageControl1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    ButtonClose = new QPushButton(QStringLiteral("Закрыть"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    bottom->addWidget(ButtonClose);
    layout->addLayout(bottom);
    connect(ButtonReport, &QPushButton::clicked, this, &TFormReport::ButtonReportClick);
    connect(ButtonSelReport, &QPushButton::clicked, this, &TFormReport::ButtonSelReportClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);

    // Read once here and written back by FormClose when the window ends.
    UseTenv = Settings::ReportUseTenv.Read(IniFile);
    if (owner) {
        // adjustSize comes first so that rect() has the final size and the dialog lands centered
        // on the owner's top-level window.
        adjustSize();
        move(owner->window()->geometry().center() - rect().center());
    }
}

int TFormReport::Execute()
{
    // A false FormShow means the report was already built and shown. exec never runs, so done is
    // never reached, and FormClose is called here so the settings are still saved.
    if (!FormShow()) {
        FormClose();
        return QDialog::Rejected;
    }
    return exec();
}

bool TFormReport::FormShow()
{
    // With template choice on, nothing is built yet and the buttons decide.
    if (Settings::SelReport.Read(IniFile))
        return true;
    // In design mode the file is not loaded here; BuildReport creates it from the built-in
    // template if it is missing.
    if (!Test && QFileInfo::exists(TemplateFile()))
        LoadTemplate(TemplateFile());
    BuildReport();
    return false;
}

void TFormReport::ButtonReportClick()
{
    // Unlike FormShow, this loads the data folder's template in design mode too.
    if (QFileInfo::exists(TemplateFile()))
        LoadTemplate(TemplateFile());
    BuildReport();
    // reject ends the dialog through done, which saves the settings.
    reject();
}

void TFormReport::ButtonSelReportClick()
{
    const QString file =
        ChooseFile(this, "OpenDialog1", QStringLiteral("Выбор шаблона отчёта"), QFileDialog::AcceptOpen,
                   QStringLiteral("Шаблоны отчётов (*.fr3)"), QStringLiteral("fr3"), DataFolder);
    // A cancelled choice leaves the window open with the template unchanged.
    if (file.isEmpty())
        return;
    LoadTemplate(file);
    BuildReport();
    reject();
}

bool TFormReport::LoadTemplate(const QString& fileName)
{
    QString error;
    // Both callers go on to BuildReport even after a failed load, so the report is then built from
    // the template held so far.
    if (!LoadReportTemplate(fileName, frxReport1, &error)) {
        ShowMessageError(Host(), error + QStringLiteral("\nИспользуется встроенный шаблон отчёта."), windowTitle());
        // The designer then writes a sound template over the file it could not read.
        if (!Test)
            ReportFileName = fileName;
        return false;
    }
    ReportFileName = fileName;
    return true;
}

QWidget* TFormReport::Host()
{
    // Without the template choice this window is never shown: its windows then belong to the caller's.
    return isVisible() || !parentWidget() ? this : parentWidget();
}

QString TFormReport::CustomResult() const
{
    // Empty in design mode. For a test, the text comes from the ok or the error setting, chosen by
    // whether Test->State is Sound.
    if (!Test)
        return QString();
    return Test->State == TestState::Sound ? Settings::CustomOk.Read(IniFile) : Settings::CustomError.Read(IniFile);
}

void TFormReport::HideMemo(const QString& name)
{
    // A missing memo is skipped, so templates without it still work.
    if (TReportMemo* memo = frxReport1.Find<TReportMemo>(name))
        memo->Visible = false;
}

void TFormReport::BuildReport()
{
    if (!Test) {
        // Design mode: the designer edits the data folder's template, made from this one when missing.
        if (!QFileInfo::exists(TemplateFile())) {
            QString error;
            // ReportFileName changes only when the save succeeds; otherwise the designer gets the
            // file name held so far.
            if (SaveReportTemplate(TemplateFile(), frxReport1, &error))
                ReportFileName = TemplateFile();
            else
                ShowMessageError(Host(), error, windowTitle());
        }
        if (Designer)
            Designer(this, frxReport1, ReportFileName);
        else
            ShowPrepared();
        return;
    }
    // Each pair is a line object's name and the chart color key it takes, so the template's legend
    // lines match the curve colors.
    const char* const lines[][2] = {{"LineP", "PP"}, {"LineT", "T"}, {"LineTe", "Tenv"}};
    for (const auto& [name, key] : lines)
        if (TReportLine* line = frxReport1.Find<TReportLine>(QLatin1String(name)))
            line->Color = ChartColor(QLatin1String(key));
    // With the environment temperature off, its line and its memo are hidden; LineTe was still
    // colored above.
    if (!UseTenv) {
        if (TReportLine* line = frxReport1.Find<TReportLine>(QStringLiteral("LineTe")))
            line->Visible = false;
        HideMemo(QStringLiteral("MemoLT"));
    }
    // One context serves all memos, so every memo shows the same result text and the same moment.
    const TReportTextContext context{CustomResult(), DateTimeToDays(Clock::Now())};
    for (const auto& [name, text] : ReportMemoTexts(*Test, context))
        if (TReportMemo* memo = frxReport1.Find<TReportMemo>(name))
            memo->Text = text;
    // Both barcode objects carry the serial number, and either may be absent from the template.
    for (const char* name : {"_BarCode", "_BarCode1"})
        if (TReportBarCode* bar = frxReport1.Find<TReportBarCode>(QLatin1String(name)))
            bar->Text = Test->SerNum;
    FillChartViews();
    // Each picture name maps to a bit set of graph series: bit 0 pressure, bit 1 temperature, bit
    // 2 environment temperature. So 1 | 2 = 3 draws pressure and temperature together.
    const std::pair<const char*, unsigned> pictures[] = {
        {"_PictureChart", 1 | 2}, {"_PictureChartTenv", 4}, {"_PictureChartP", 1}, {"_PictureChartT", 2}};
    for (const auto& [name, series] : pictures)
        if (TReportPicture* picture = frxReport1.Find<TReportPicture>(QLatin1String(name)))
            MakeChartPicture(*picture, series);
    ShowPrepared();
}

void TFormReport::ShowPrepared()
{
    // The getter answers report variables during preparation, and the hook fills the cross table
    // as it is printed.
    TPreparedReport prepared =
        PrepareReport(frxReport1, {[this](const QString& name) { return frxReport1GetValue(name); },
                                   [this](TReportObject& object) { frxReport1BeforePrint(object); }});
    if (Previewer)
        return Previewer(*this, prepared);
    // The title also becomes the print job name and the default export file name in the preview.
    const QString title = Test ? QStringLiteral("Протокол %1").arg(Test->SerNum) : QStringLiteral("Шаблон отчёта");
    TReportPreview preview(Host(), std::move(prepared), title);
    preview.exec();
}

QString TFormReport::frxReport1GetValue(const QString& name) const
{
    // Each variable reads the result text and the clock anew at the moment it is asked for.
    return ReportVariableText(Test, name, {CustomResult(), DateTimeToDays(Clock::Now())});
}

void TFormReport::frxReport1BeforePrint(TReportObject& object)
{
    // Only the cross object named CrossP is filled, and only when a test is set.
    if (Test && object.Kind() == TReportKind::Cross && object.Name == u"CrossP")
        FillCrossTable(static_cast<TReportCross&>(object));
}

void TFormReport::FillCrossTable(TReportCross& cross)
{
    if (Test)
        FillReportCross(cross, *Test);
}

void TFormReport::FillChartViews()
{
    // Test must be set: this runs only from BuildReport's test branch.
    if (TReportChart* chart = frxReport1.Find<TReportChart>(QStringLiteral("_Chart1"))) {
        TWaitCursor wait;
        // With no valid pressure the range would come out inverted: the axis then finds its own.
        chart->LeftAuto = !HasValidPressure(Test->Curve);
        // Example: pressures from 20 to 22 give a fixed axis from 16 to 26.
        chart->LeftMax = Test->MaxPressure() + 4;
        chart->LeftMin = Test->MinPressure() - 4;
        // p is finished before t is added, because AddChartSeries returns a reference into
        // chart.Series and the next append may move its elements.
        TReportChartSeries& p =
            AddChartSeries(*chart, ChartColor(QStringLiteral("PP")), 3, QStringLiteral("P"), Qt::SolidLine);
        p.TopAxis = true;
        FillChartSeries(*chart, p, 1);
        TReportChartSeries& t =
            AddChartSeries(*chart, ChartColor(QStringLiteral("T")), 3, QStringLiteral("T"), Qt::SolidLine);
        t.TopAxis = true;
        FillChartSeries(*chart, t, 2);
        // The Tenv series is thinner (width 1) and dotted, and is added only when UseTenv is set.
        if (UseTenv)
            FillChartSeries(
                *chart,
                AddChartSeries(*chart, ChartColor(QStringLiteral("Tenv")), 1, QStringLiteral("Tenv"), Qt::DotLine), 3);
    }
    // Name, color key, title and data kind for each single-curve view; their left axis is always
    // automatic.
    const std::tuple<const char*, const char*, const char*, int> single[] = {{"_ChartP", "PP", "P", 1},
                                                                             {"_ChartT", "T", "T", 2}};
    for (const auto& [name, color, title, kind] : single)
        if (TReportChart* chart = frxReport1.Find<TReportChart>(QLatin1String(name))) {
            TWaitCursor wait;
            chart->LeftAuto = true;
            TReportChartSeries& s =
                AddChartSeries(*chart, ChartColor(QLatin1String(color)), 3, QLatin1String(title), Qt::SolidLine);
            s.TopAxis = true;
            FillChartSeries(*chart, s, kind);
        }
}

TReportChartSeries& TFormReport::AddChartSeries(TReportChart& chart, const QColor& color, int width,
                                                const QString& title, Qt::PenStyle style)
{
    // The returned reference is to the stored copy and stays valid only until chart.Series grows
    // again.
    TReportChartSeries s;
    s.Title = title;
    s.Color = color;
    s.Width = width;
    s.Style = style;
    chart.Series.append(s);
    return chart.Series.last();
}

void TFormReport::FillChartSeries(TReportChart& chart, TReportChartSeries&, int kind)
{
    // Each call appends one data item, so items follow the same order as the series added before
    // them.
    TReportSeriesData data;
    data.DataType = QStringLiteral("fixed");
    data.XType = QStringLiteral("date");
    // ~0u never equals a real time, so the first point always passes the repeat check.
    unsigned h = ~0u, m = ~0u, s = ~0u;
    const CURDATA_POINTS_LIST& curve = Test->Curve;
    for (int i = 0; i < curve.Count(); ++i) {
        const CURDATA_POINT& p = *curve.Get(i);
        // One value per second: a repeated second is left out.
        if (p.GetHours() == h && p.GetMinutes() == m && p.GetSeconds() == s)
            continue;
        h = p.GetHours(), m = p.GetMinutes(), s = p.GetSeconds();
        double value;
        // Kind 1 is pressure, 2 temperature, 3 environment temperature and 4 humidity; any other
        // kind adds nothing.
        switch (kind) {
        case 1:
            if (p.E & PressureInvalidBits)
                continue;
            value = p.P;
            break;
        case 2:
            if (p.E & TemperatureInvalidBit)
                continue;
            value = p.T;
            break;
        case 3:
            if (!p.HasEnvTemperature())
                continue;
            value = p.V;
            break;
        case 4:
            if (!p.HasHumidity())
                continue;
            value = p.H;
            break;
        default: continue;
        }
        // The X and Y lists stay paired: each kept point adds one entry to each, such as
        // "10:05:07;" and its value text.
        data.XSource += QString::asprintf("%02u:%02u:%02u;", h, m, s);
        data.YSource += RoundHalfAway(value, 1) + QLatin1Char(';');
    }
    chart.Data.append(data);
}

void TFormReport::MakeChartPicture(TReportPicture& picture, unsigned series)
{
    const int quality = Settings::ChartQ.Read(IniFile);
    // Setting 1 doubles the size, setting 2 triples it, and any other value keeps the picture's
    // size. Example: a 100-high, 250-wide picture at setting 2 gets a chart 300 high and 750 wide.
    const int factor = quality == 1 ? 2 : quality == 2 ? 3 : 1;
    TWaitCursor wait;
    TFormReportGraph graph(this);
    graph.SetChartSize(int(picture.Rect.height() * factor), int(picture.Rect.width() * factor));
    graph.LoadTest(Test);
    // Bit i of series turns graph series i on, so series 4 shows only the environment temperature.
    for (int i = 0; i < 4; ++i)
        graph.ShowSeries(i, series & (1u << i));
    picture.Picture = graph.ChartPicture();
}

void TFormReport::FormClose()
{
    // FClosed makes the settings write happen once per window, whichever path gets here first.
    if (FClosed)
        return;
    FClosed = true;
    // With no settings file open, nothing is saved.
    if (IniFile)
        Settings::ReportUseTenv.Write(*IniFile, UseTenv);
}

void TFormReport::done(int result)
{
    // The buttons, Escape and the title-bar close all end the dialog through done, so every exit
    // saves the settings.
    FormClose();
    QDialog::done(result);
}

void OpenFormReport(QWidget* owner, REF_TEST* test)
{
    // The form lives on the stack for one modal run, and FormReport is cleared before the form is
    // destroyed.
    TFormReport form(owner);
    FormReport = &form;
    form.Test = test;
    form.Execute();
    FormReport = nullptr;
}
