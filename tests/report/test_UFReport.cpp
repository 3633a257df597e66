// The test report of a record: its texts and variables, point table, charts and pictures, the
// template choice and the built-in report exported to PDF and read back with poppler and zbar.
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Mstruct.h"
#include "report/BuiltinReport.h"
#include "report/ReportExport.h"
#include "report/ReportTexts.h"
#include "report/ReportXml.h"
#include "report/UFDesigner.h"
#include "report/UFReport.h"
#include "report/UFReportPreview.h"
#include "tests/report/support/ReportRecord.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalAnswers.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/Colors.h"
#include "ui/common/TimeText.h"
#include "ui/common/Workstation.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Tests of a record's report. The fixture writes a report record into a temporary folder, fixes
// the clock and the chart colours, and replaces TFormReport's static Previewer hook with a lambda
// that keeps the prepared report and the filled template instead of showing them. Tests build the
// report through TFormReport and read back memo texts, variables, the point table, chart series
// and pictures. They check exported PDFs with pdfinfo, pdftotext, pdftoppm and zbarimg, and answer
// modal windows with ModalAnswers scripts. Settings go through IniFile, and the fixture's
// destructor clears the hooks and the clock so no test leaks into the next.
const QString SetupSection = QStringLiteral("SETUP");

// Posted, so that a window the click opens is answered too.
void Click(QWidget* window, const char* button)
{
    // The button is found by its object name. The single-shot timer with zero delay only queues
    // the click, so the current modal answer returns first and a window the click opens can still
    // be answered by the script's next entry.
    QTimer::singleShot(0, window->findChild<QPushButton*>(QLatin1String(button)), &QPushButton::click);
}

// A template cut off inside its third line.
const QByteArray CutShort = "<report version=\"1\">\n<page>\n<memo name=\"x\"";

// "Report.fr3" of the data folder.
QString WriteDamagedTemplate(const QByteArray& bytes = CutShort)
{
    // Overwrites "Report.fr3" with the given bytes and returns its path, so a test can look for
    // that path in the error box. A failed open is only an EXPECT, so the test still runs on and
    // fails later with a clearer message.
    const QString file = DataFolder + QStringLiteral("Report.fr3");
    QFile damaged(file);
    EXPECT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    return file;
}

// A memo on the third line with `count` attributes, each as long as the last one's number.
QByteArray MemoOfAttributes(int count)
{
    QByteArray xml = "<report version=\"1\">\n<page name=\"P\">\n<memo";
    xml.reserve(count * 17);
    for (int i = 0; i < count; ++i)
        xml += " a" + QByteArray::number(i) + "=\"1\"";
    // "/>" closes the memo on the same line, so every attribute belongs to one element.
    return xml + "/></page></report>\n";
}

// Each test gets its own fixture, so the record, the folder and the caught report start fresh
// every time.
class Report : public ::testing::Test {
protected:
    Report()
    {
        // A fixed clock makes "today" texts predictable; TimesAndDurations expects 08 and 05 for
        // the hour and minute.
        Clock::SetFixed(QDateTime(QDate(2026, 3, 15), QTime(8, 5)));
        // Pressure is set to a strong red and temperature to a blue. The picture tests count
        // pixels of exactly these colours, and the chart test counts reddish pixels.
        ChartColors.PP = TColorFromColor(QColor(200, 0, 0));
        ChartColors.T = TColorFromColor(QColor(0, 0, 200));
        // A 600-point record; the point-table tests expect 601 rows, a header plus one row per
        // point.
        MakeReportRecord(test, 600, folder.Path(QStringLiteral("record.ini")));
        // Called where the preview would open. It moves the prepared report into the fixture,
        // copies the template as the form filled it, and counts calls, so a test can tell whether
        // and how often a build reached the preview.
        TFormReport::Previewer = [this](TFormReport& form, TPreparedReport& report) {
            prepared = std::move(report);
            filled = form.frxReport1;
            ++previews;
        };
    }
    ~Report() override
    {
        // Previewer and the clock are static, so they have to be reset here or the next test would
        // still write into a destroyed fixture.
        TFormReport::Previewer = nullptr;
        Clock::Reset();
    }

    // The report built as the stand frame builds it, caught before the preview.
    void Build(const std::function<void(TFormReport&)>& prepare = {})
    {
        // A parentless form on this record. prepare runs before BuildReport so a test can swap
        // frxReport1 for another template or set UseTenv first.
        TFormReport form(nullptr);
        form.Test = &test;
        if (prepare)
            prepare(form);
        form.BuildReport();
    }
    QString Memo(const char* name) const
    {
        const TReportMemo* memo = filled.Find<TReportMemo>(QLatin1String(name));
        return memo ? memo->Text : QStringLiteral("<none>");
    }
    QString Text(const char* name) const
    {
        for (const auto& [n, text] : ReportMemoTexts(test, {QStringLiteral("custom"), 0}))
            if (n == QLatin1String(name))
                return text;
        return QStringLiteral("<none>");
    }

    TempDataFolder folder;
    REF_TEST test;
    // Both prepared and filled are overwritten by every Build that reaches the preview.
    TPreparedReport prepared;
    TReportTemplate filled;
    int previews = 0;
};

// A template with the optional objects the built-in one lacks.
TReportTemplate WithLegendAndCharts()
{
    // Extends the built-in template. The second page gets a legend line and memo and the "CrossP"
    // point table, and a third page gets "_Chart1" and "_ChartP". _Chart1 carries one series and
    // one data item of its own, which the chart test expects to stay in front of the ones the
    // program adds.
    TReportTemplate report = BuiltinReportTemplate();
    TReportPage& page = report.Pages[1];
    page.Add<TReportLine>(QStringLiteral("LineTe"), QRectF(0, 0, 30, 0));
    page.Add<TReportMemo>(QStringLiteral("MemoLT"), QRectF(0, 0, 30, 10));
    page.Add<TReportCross>(QStringLiteral("CrossP"), QRectF(0, 0, 300, 20));
    TReportPage charts;
    TReportChart* chart = charts.Add<TReportChart>(QStringLiteral("_Chart1"), QRectF(0, 0, 500, 200));
    chart->Series.append({QStringLiteral("own"), Qt::black, 1, Qt::DashLine, false});
    chart->Data.append(
        {QStringLiteral("fixed"), QStringLiteral("date"), QStringLiteral("00:00:00;"), QStringLiteral("1.0;")});
    charts.Add<TReportChart>(QStringLiteral("_ChartP"), QRectF(0, 220, 500, 200));
    report.Pages.push_back(std::move(charts));
    return report;
}

}

TEST_F(Report, BuiltinReportOfARealRecordExportsToPdf)
{
    // Built with the real Previewer hook bypassed, so exactly one preview means the whole build
    // ran.
    Build();
    ASSERT_EQ(previews, 1);
    const QString pdf = folder.Path(QStringLiteral("protocol.pdf"));
    QString error;
    ASSERT_TRUE(ExportReportPdf(prepared, pdf, &error)) << error.toStdString();

    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // Two pages in landscape A4; the page-size pattern accepts both the rounded and the unrounded
    // forms pdfinfo prints.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+(841.89|842) x 595(.2\\d)? pts \\(A4\\)"))))
        << info.toStdString();
    // "-layout" keeps the printed lines together, so multi-word texts such as the verdict are
    // found whole.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* expected : {"Протокол проверки герметичности", "SN-2026-0042", "Петров П.П.", "ПРИЛОЖЕНИЕ",
                                 "2 из 2", "Радиатор 22 кПа", "Установка пригодна к эксплуатации",
                                 "Название организации:", "Диаграмма давления", "Диаграмма температуры", "50 Па"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    const QString page1 = folder.Path(QStringLiteral("page"));
    // Renders only the first page at 300 dpi. Without -singlefile, pdftoppm names the file after
    // the page, hence the "-1.png" suffix. zbarimg -q prints just "TYPE:data" for each code it
    // decodes.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
             QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf, page1});
    EXPECT_EQ(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), page1 + QStringLiteral("-1.png")}).trimmed(),
              QStringLiteral("CODE-39:SN-2026-0042"));

    // The pictures of the appendix carry the curves.
    const TReportPicture* p = filled.Find<TReportPicture>(QStringLiteral("_PictureChartP"));
    ASSERT_TRUE(p);
    // The pressure picture at the default chart quality; it has the same size as quality 0 in
    // PictureSizeFollowsChartQuality.
    EXPECT_EQ(p->Picture.size(), QSize(1009, 287));
}

TEST_F(Report, LongSerialsGiveAWholeBarCodeOrNone)
{
    const QString all = QStringLiteral("SN-2026-0042-ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // Serials of 15, 19 and 30 characters must decode in full. At 43 characters zbarimg must find
    // nothing, so the barcode is never printed cut down to a partial code.
    for (int length : {15, 19, 30, 43}) {
        test.SerNum = all.left(length);
        Build();
        const QString pdf = folder.Path(QStringLiteral("protocol.pdf")), page = folder.Path(QStringLiteral("page"));
        ASSERT_TRUE(ExportReportPdf(prepared, pdf));
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-l"), QStringLiteral("1"),
                 QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, page});
        EXPECT_EQ(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), page + QStringLiteral(".png")}).trimmed(),
                  length > 30 ? QString() : QStringLiteral("CODE-39:") + test.SerNum);
    }
}

TEST_F(Report, LongTextsWrapOrShrinkInsideTheirObjects)
{
    test.Operator =
        QStringLiteral("Константинопольская-Заднепровская Анна-Мария Вильгельмовна, старший инженер ОТК, смена 2");
    // leftJustified with truncation pads the name to exactly 100 characters with 'Ж', or cuts it
    // there if it is longer.
    test.Operator = test.Operator.leftJustified(100, QChar(u'Ж'), true);
    test.SerNum.clear();
    // A 200-character serial that cycles through the 36 letters and digits.
    for (int i = 0; i < 200; ++i)
        test.SerNum += QLatin1Char("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36]);
    Build();
    for (size_t p = 0; p < prepared.Pages.size(); ++p)
        for (size_t i = 0; i < prepared.Pages[p].Objects.size(); ++i) {
            const TReportObject& object = *prepared.Pages[p].Objects[i];
            if (object.Kind() == TReportKind::Memo || object.Kind() == TReportKind::BarCode) {
                // For every memo and barcode, InkOutside must find no ink drawn beyond the
                // object's rectangle, so long texts have to wrap or shrink.
                EXPECT_EQ(InkOutside(prepared.Pages[p], i), 0) << object.Name.toStdString();
            }
        }
    // Wrapped, not cut: the whole texts are still there.
    const QString pdf = folder.Path(QStringLiteral("protocol.pdf"));
    ASSERT_TRUE(ExportReportPdf(prepared, pdf));
    QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Wrapping adds line breaks, so all whitespace is dropped from the text, and spaces are
    // dropped from the expected operator as well.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(QString(test.Operator).remove(QLatin1Char(' ')))) << text.toStdString();
    EXPECT_TRUE(text.contains(test.SerNum));
}

TEST_F(Report, VerdictTextsFollowTheState)
{
    // Custom verdict texts come from SETUP. State 5 alone gives "OK"; states 4, 6 and 0 all give
    // "ERROR" and the custom error text.
    IniFile->WriteString(SetupSection, QStringLiteral("CustomOk"), QStringLiteral("Годен"));
    IniFile->WriteString(SetupSection, QStringLiteral("CustomError"), QStringLiteral("Брак"));
    const struct {
        int state;
        const char *ok, *custom;
    } rows[] = {{5, "OK", "Годен"}, {4, "ERROR", "Брак"}, {6, "ERROR", "Брак"}, {0, "ERROR", "Брак"}};
    TReportTemplate report = BuiltinReportTemplate();
    // The built-in template has neither memo, so both are added to the first page to see them
    // filled.
    report.Pages[0].Add<TReportMemo>(QStringLiteral("_MemoResultOK"), QRectF(0, 0, 10, 10));
    report.Pages[0].Add<TReportMemo>(QStringLiteral("_MemoResultCustom"), QRectF(0, 0, 10, 10));
    for (const auto& r : rows) {
        test.State = r.state;
        Build([&](TFormReport& form) { form.frxReport1 = report; });
        EXPECT_EQ(Memo("_MemoResultOK"), QLatin1String(r.ok)) << r.state;
        EXPECT_EQ(Memo("_MemoResultCustom"), QString::fromUtf8(r.custom)) << r.state;
        TFormReport form(nullptr);
        form.Test = &test;
        // A fresh, unbuilt form resolves the same custom verdict through the variable name.
        EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("Заключение пользователя")), QString::fromUtf8(r.custom));
    }
    // Only CustomOk is cleared afterwards; CustomError keeps its value in the ini.
    IniFile->WriteString(SetupSection, QStringLiteral("CustomOk"), QString());
}

TEST_F(Report, PressureTexts)
{
    // The expected texts use the system decimal point, so this test passes under any locale.
    const QString dp = QLocale::system().decimalPoint();
    test.StartPressure = 0;
    EXPECT_EQ(Text("_MemoP"), QStringLiteral("22 кПа"));
    test.StartPressure = 22015;
    // A start pressure of 22015 Pa is shown as 22.015 kPa, with the locale's separator.
    EXPECT_EQ(Text("_MemoP"), QStringLiteral("22") + dp + QStringLiteral("015 кПа"));
    for (int i = 0; i < test.Curve.Count(); ++i)
        test.Curve.Get(i)->P = 22.0;
    test.Curve.Get(100)->P = 21.9876;
    // The drop is the start pressure minus the truncated Pa value of a valid point, taking the
    // largest. For 21.9876, int(21987.6) = 21987 and 22015 − 21987 = 28.
    EXPECT_EQ(Text("_MemoPD"), QStringLiteral("28 Па"));
    test.Curve.Get(200)->P = 21.9;
    EXPECT_EQ(Text("_MemoPD"), QStringLiteral("115 Па"));
    // With point 200 excluded, the largest drop is again the one at point 100.
    test.Curve.Get(200)->E = PressureInvalidBits;   // an invalid point does not count
    EXPECT_EQ(Text("_MemoPD"), QStringLiteral("28 Па"));
    for (int i = 0; i < test.Curve.Count(); ++i)
        test.Curve.Get(i)->E = 2;
    EXPECT_EQ(Text("_MemoPD"), QString()) << "no valid pressure: no drop";
    // With no valid point the number is left empty but the unit stays.
    EXPECT_EQ(Text("_MemoPReal"), QStringLiteral(" кПа"));
    test.Curve.Clear();
    EXPECT_EQ(Text("_MemoPD"), QString());
    // An empty curve produces no "_MemoPReal" pair at all, so the template's own text would
    // remain.
    EXPECT_EQ(Text("_MemoPReal"), QStringLiteral("<none>")) << "an empty curve leaves the template's text";
}

// A record without "StartPressure" counts the drop from its first valid point, as the point table does.
TEST_F(Report, WithoutAStartPressureTheDropCountsFromTheFirstValidPoint)
{
    // With no start pressure and point 0 invalid, point 1 becomes the reference: int(22012.5) =
    // 22012, and 22012 − int(21987.6) = 25.
    test.StartPressure = 0;
    for (int i = 0; i < test.Curve.Count(); ++i)
        test.Curve.Get(i)->P = 22.0;
    test.Curve.Get(0)->E = PressureInvalidBits;
    test.Curve.Get(0)->P = 0;
    test.Curve.Get(1)->P = 22.0125;
    test.Curve.Get(300)->P = 21.9876;
    EXPECT_EQ(Text("_MemoPD"), QStringLiteral("25 Па"));
    TReportCross cross;
    FillReportCross(cross, test);
    // Cross rows are shifted by one for the header, so point 1 is row 2 with a drop of 0 and point
    // 300 is row 301 with 25.
    EXPECT_EQ(cross.Cells.at({2, 3}), QStringLiteral("0"));
    EXPECT_EQ(cross.Cells.at({301, 3}), QStringLiteral("25"));
}

// A damaged record's absurd pressures show as their numbers (the sanitizer build checks the conversions),
// through the whole report with its charts, pictures and point table.
TEST_F(Report, AbsurdPressuresShowAsTheirNumbers)
{
    // Each row's cell is 22015 minus the point's pressure in Pa; for 1e9 kPa that is 22015 − 1e12
    // = −999999977985. The memo keeps the largest drop, so a huge rise leaves the 15 that the
    // other 22.0 points give.
    const struct {
        double kPa;
        const char *memo, *row;
    } rows[] = {{1e9, "15", "-999999977985"},
                {-1e9, "1000000022015", "1000000022015"},
                {1e300, "15", "-1e+303"},
                {-1.7e308, "inf", "inf"},
                {3e6, "15", "-2999977985"}};
    for (int i = 0; i < test.Curve.Count(); ++i)
        test.Curve.Get(i)->P = 22.0;
    for (const auto& r : rows) {
        test.Curve.Get(5)->P = r.kPa;
        EXPECT_EQ(Text("_MemoPD"), QLatin1String(r.memo) + QStringLiteral(" Па")) << r.kPa;
        TReportCross cross;
        FillReportCross(cross, test);
        EXPECT_EQ(cross.Cells.at({6, 3}), QLatin1String(r.row)) << r.kPa;
        // Also builds the full template with charts and the point table on each absurd value.
        Build([](TFormReport& form) { form.frxReport1 = WithLegendAndCharts(); });
        // One more preview per row, so every build reached the preview despite the value.
        EXPECT_EQ(previews, int(&r - rows) + 1);
    }
}

// The user's decimal separator: run again in a child under a comma locale.
TEST_F(Report, PressureTextsUnderACommaLocale)
{
    // Inside the child the locale is already the comma one, so only the checks run.
    if (qEnvironmentVariable("LC_ALL") == u"ru_RU.UTF-8") {
        EXPECT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
        EXPECT_EQ(Text("_MemoP"), QStringLiteral("22,015 кПа"));
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    child.setProcessEnvironment(env);
    // Reruns this same executable with a filter for just this test and LC_ALL set to the comma
    // locale. It waits up to 120 s, and a zero exit code means the child's checks passed. The
    // child's output is printed on failure.
    child.start(QApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=Report.PressureTextsUnderACommaLocale")});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

TEST_F(Report, TimesAndDurations)
{
    // Start and end are 26 h 15 min apart; the real-time memo shows the hours modulo 24, giving
    // 02:15.
    test.StartTime = DateTimeToDays(QDateTime(QDate(2026, 3, 14), QTime(22, 50)));
    test.EndTime = DateTimeToDays(QDateTime(QDate(2026, 3, 16), QTime(1, 5)));   // 26 h 15 min
    // 94500 s is 26.25 h, printed without a modulo as 26:15:00.
    test.Time = 94500;
    test.Profile.Time = 30;
    // The time and date separators are taken from the third character of HourMinuteText and
    // DayText output, so the expectations follow the locale's format.
    const QString ts = HourMinuteText(0.5).mid(2, 1), ds = DayText(0).mid(2, 1);
    EXPECT_EQ(Text("_MemoTestTimeReal"), QStringLiteral("02") + ts + QStringLiteral("15")) << "hours modulo 24";
    EXPECT_EQ(Text("_MemoTestTime"), QStringLiteral("26:15:00"));
    EXPECT_EQ(Text("_MemoFullTime"), QStringLiteral("00:30"));
    // The date memo shows the end day, not the start day.
    EXPECT_EQ(Text("_MemoDate"), QStringLiteral("16") + ds + QStringLiteral("03") + ds + QStringLiteral("2026"));
    EXPECT_EQ(Text("_MemoStartTime"), QStringLiteral("22") + ts + QStringLiteral("50"));
    TFormReport form(nullptr);
    form.Test = &test;
    EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("Длительность")),
              QStringLiteral("02") + ts + QStringLiteral("15"));
    EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("Сегодня время")),
              QStringLiteral("08") + ts + QStringLiteral("05"));
}

TEST_F(Report, VariablesByExactName)
{
    test.Curve.Get(0)->P = 22.5;
    // The last point is made invalid, so the working pressure has no number while the drop uses
    // point 598.
    test.Curve.Get(599)->E = PressureInvalidBits;   // the last valid point is one before it
    const QString last = test.Curve.Get(598)->PressureText();
    const struct {
        const char* name;
        QString value;
    } rows[] = {
        {"Оператор", QStringLiteral("Петров П.П.")},
        {"Серийный номер", QStringLiteral("SN-2026-0042")},
        {"Тип", QStringLiteral("Радиатор 22 кПа")},
        {"Номер стенда", QStringLiteral("3")},
        {"Температура ОС", test.TemperatureText()},
        {"Рабочее давление", QStringLiteral(" кПа")},   // the last point's pressure is invalid
        {"Давление Min", QStringLiteral("22") + QLocale::system().decimalPoint() + QStringLiteral("0 кПа")},
        {"Снижение давления", FloatToText(22.5 - test.Curve.Get(598)->P)},
        {"Температура", test.Curve.Get(599)->TemperatureText() + QStringLiteral(" °C")},
        {"Допустимое снижение", QStringLiteral("50 Па")},
        {"Результат", test.StateText()},
        {"Заключение коротко", QStringLiteral("Исправна")},
        {"оператор", QString()},
        {"Нет такой", QString()},
        {"", QString()},
    };
    TFormReport form(nullptr);
    form.Test = &test;
    // Names must match exactly: a lowercase "оператор", an unknown name and an empty name all give
    // an empty value.
    for (const auto& r : rows)
        EXPECT_EQ(form.frxReport1GetValue(QString::fromUtf8(r.name)), r.value) << r.name;
    test.Curve.Clear();
    for (const char* name : {"Рабочее давление", "Снижение давления", "Температура"})
        EXPECT_EQ(form.frxReport1GetValue(QString::fromUtf8(name)), QString()) << name << " of an empty curve";
    // Without a record every variable resolves to an empty string.
    form.Test = nullptr;
    EXPECT_EQ(form.frxReport1GetValue(QStringLiteral("Оператор")), QString()) << "without a test";
}

TEST_F(Report, PointTableHasAHeaderRowAndARowPerPoint)
{
    // Error code 4 on point 5 empties both its pressure cell and its drop cell in row 6.
    test.Curve.Get(5)->E = 4;
    TReportCross cross;
    FillReportCross(cross, test);
    EXPECT_EQ(cross.Cells.at({0, 0}), QStringLiteral("№"));
    EXPECT_EQ(cross.Cells.at({0, 3}), QStringLiteral("PD, Па"));
    EXPECT_EQ(cross.Cells.at({6, 0}), QStringLiteral("6"));
    EXPECT_EQ(cross.Cells.at({6, 1}), QStringLiteral(" 00:00:05 "));
    EXPECT_EQ(cross.Cells.at({6, 2}), QString()) << "invalid pressure";
    EXPECT_EQ(cross.Cells.at({6, 3}), QString());
    EXPECT_EQ(cross.Cells.at({1, 3}), QStringLiteral("0"));
    EXPECT_EQ(cross.Cells.at({600, 3}), QString::number(22015 - int(test.Curve.Get(599)->P * 1000)));
    // Four columns times 601 rows, the header and one row per point.
    EXPECT_EQ(cross.Cells.size(), 4u * 601);

    test.Curve.Clear();
    TReportCross empty;
    FillReportCross(empty, test);
    // An empty curve leaves only the four header cells.
    EXPECT_EQ(empty.Cells.size(), 4u);

    // Filled before it is printed, only as "CrossP" and only with a test.
    Build([](TFormReport& form) { form.frxReport1 = WithLegendAndCharts(); });
    const auto* printed = prepared.Pages[1].Objects.back().get();
    ASSERT_EQ(printed->Kind(), TReportKind::Cross);
    EXPECT_EQ(static_cast<const TReportCross*>(printed)->Cells.size(), 4u);
}

TEST_F(Report, LegendAndCombinedChartFollowUseTenv)
{
    // UseTenv shows the legend line and memo and adds a fourth, dotted series of width 1 that is
    // not on the top axis. The program's pressure series comes after the template's own series,
    // with width 3 on the top axis.
    for (bool useTenv : {false, true}) {
        Build([&](TFormReport& form) {
            form.frxReport1 = WithLegendAndCharts();
            form.UseTenv = useTenv;
        });
        EXPECT_EQ(filled.Find<TReportLine>(QStringLiteral("LineTe"))->Visible, useTenv);
        EXPECT_EQ(filled.Find<TReportMemo>(QStringLiteral("MemoLT"))->Visible, useTenv);
        const TReportChart* chart = filled.Find<TReportChart>(QStringLiteral("_Chart1"));
        ASSERT_EQ(chart->Series.size(), useTenv ? 4 : 3) << "the template's own series and the program's";
        EXPECT_EQ(chart->Series[0].Title, QStringLiteral("own"));
        EXPECT_EQ(chart->Data[0].YSource, QStringLiteral("1.0;")) << "the template's own data item first";
        EXPECT_EQ(chart->Series[1].Title, QStringLiteral("P"));
        EXPECT_TRUE(chart->Series[1].TopAxis);
        EXPECT_EQ(chart->Series[1].Width, 3);
        if (useTenv) {
            EXPECT_EQ(chart->Series[3].Style, Qt::DotLine);
            EXPECT_FALSE(chart->Series[3].TopAxis);
            EXPECT_EQ(chart->Series[3].Width, 1);
        }
        // With valid pressures the left axis is fixed 4 above the maximum and 4 below the minimum,
        // while "_ChartP" stays automatic.
        EXPECT_FALSE(chart->LeftAuto);
        EXPECT_DOUBLE_EQ(chart->LeftMax, test.MaxPressure() + 4);
        EXPECT_DOUBLE_EQ(chart->LeftMin, test.MinPressure() - 4);
        EXPECT_TRUE(filled.Find<TReportChart>(QStringLiteral("_ChartP"))->LeftAuto);
    }
    // The chart views are drawn from their series texts: the pressure curves show on their page.
    const QImage page = RenderReportPage(prepared.Pages.back(), 96);
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += page.pixelColor(x, y).red() > 120 && page.pixelColor(x, y).green() < 90;
    EXPECT_GT(red, 500);
    for (int i = 0; i < test.Curve.Count(); ++i)
        test.Curve.Get(i)->E = 6;
    Build([](TFormReport& form) { form.frxReport1 = WithLegendAndCharts(); });
    EXPECT_TRUE(filled.Find<TReportChart>(QStringLiteral("_Chart1"))->LeftAuto) << "no valid pressure: automatic axis";
}

TEST_F(Report, SeriesTextsLeaveOutRepeatedSecondsAndInvalidValues)
{
    test.Curve.Clear();
    const struct {
        int m;
        unsigned e;
        double p, t, v;
    } points[] = {{0, 0, 22.04, 21.0, 23.45},
                  {0, 0, 22.5, 21.5, 23.5},
                  {1, 2, 22.0, 21.1, -100},
                  {2, 1, 21.96, 99, 23.4},
                  {3601, 0, 21.95, 21.3, 23.4}};
    // Points are added in order, with M as the second of the test. The two at second 0 show that
    // the first of a repeated second is kept (22.04, not 22.5), and 3601 s prints as 01:00:01.
    for (const auto& s : points) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = s.m;
        p->E = s.e;
        p->P = s.p;
        p->T = s.t;
        p->V = s.v;
    }
    TFormReport form(nullptr);
    form.Test = &test;
    TReportChart chart;
    for (int kind : {1, 2, 3, 4})
        form.FillChartSeries(chart, form.AddChartSeries(chart, Qt::red, 3, QStringLiteral("s"), Qt::SolidLine), kind);
    ASSERT_EQ(chart.Data.size(), 4);
    // The pressure series leaves out the point with E = 2, and every value is printed with one
    // decimal.
    EXPECT_EQ(chart.Data[0].XSource, QStringLiteral("00:00:00;00:00:02;01:00:01;"));
    EXPECT_EQ(chart.Data[0].YSource, QStringLiteral("22.0;22.0;22.0;"));
    // The temperature series keeps the E = 2 point but leaves out the E = 1 point at 99.
    EXPECT_EQ(chart.Data[1].XSource, QStringLiteral("00:00:00;00:00:01;01:00:01;"));
    EXPECT_EQ(chart.Data[1].YSource, QStringLiteral("21.0;21.1;21.3;"));
    // The third series drops the −100 value, and 23.45 prints as 23.5.
    EXPECT_EQ(chart.Data[2].YSource, QStringLiteral("23.5;23.4;23.4;"));
    // Kind 4 gives no points at all.
    EXPECT_EQ(chart.Data[3].XSource, QString());
    EXPECT_EQ(chart.Data[0].DataType, QStringLiteral("fixed"));
    EXPECT_EQ(chart.Data[0].XType, QStringLiteral("date"));
}

TEST_F(Report, PictureSizeFollowsChartQuality)
{
    const struct {
        int quality;
        QSize size;
    } rows[] = {{0, {1009, 287}}, {1, {2018, 574}}, {2, {3027, 861}}, {5, {1009, 287}}};
    for (const auto& r : rows) {
        IniFile->WriteInteger(SetupSection, QStringLiteral("ChartQ"), r.quality);
        Build();
        EXPECT_EQ(filled.Find<TReportPicture>(QStringLiteral("_PictureChartP"))->Picture.size(), r.size) << r.quality;
    }
    // Checked after the last row, so with quality 5.
    EXPECT_EQ(filled.Find<TReportPicture>(QStringLiteral("_PictureChartT"))->Picture.size(), QSize(1009, 275));
}

TEST_F(Report, PicturesShowTheirSeriesOnlyAndAnEmptyCurveGivesEmptyPictures)
{
    IniFile->WriteInteger(SetupSection, QStringLiteral("ChartQ"), 0);
    Build();
    const QImage p = filled.Find<TReportPicture>(QStringLiteral("_PictureChartP"))->Picture;
    const QImage t = filled.Find<TReportPicture>(QStringLiteral("_PictureChartT"))->Picture;
    // Counts pixels of exactly one colour, so anti-aliased edges do not count.
    const auto count = [](const QImage& image, QColor color) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == color;
        return n;
    };
    const QColor pc = ChartColor(QStringLiteral("PP")), tc = ChartColor(QStringLiteral("T"));
    EXPECT_GT(count(p, pc), 1000);
    // The pressure picture shows only its own series: no pixel has the temperature colour.
    EXPECT_EQ(count(p, tc), 0);
    EXPECT_GT(count(t, tc), 1000);
    test.Curve.Clear();
    Build();
    // An empty curve gives a picture without any pressure-colour pixel.
    EXPECT_EQ(count(filled.Find<TReportPicture>(QStringLiteral("_PictureChartP"))->Picture, pc), 0);
}

TEST_F(Report, WithoutTheChoiceTheReportOpensAtOnce)
{
    IniFile->WriteBool(SetupSection, QStringLiteral("SelReport"), false);
    // The real preview has to open here, so the fixture's hook is removed; the destructor clears
    // it again anyway.
    TFormReport::Previewer = nullptr;
    bool formSeen = false;
    int previewPages = 0;
    // The only modal expected is the preview. It records the page count and whether the form is
    // showing, then rejects the preview.
    ModalAnswers answers({[&](QWidget* modal) {
        auto* preview = qobject_cast<TReportPreview*>(modal);
        ASSERT_TRUE(preview);
        previewPages = int(preview->Report().Pages.size());
        formSeen = FormReport && FormReport->isVisible();
        preview->reject();
    }});
    OpenFormReport(nullptr, &test);
    EXPECT_EQ(previewPages, 2);
    EXPECT_FALSE(formSeen);
    // The global form is gone once the preview closes.
    EXPECT_EQ(FormReport, nullptr);
    EXPECT_EQ(answers.Titles, QStringList{QStringLiteral("Предварительный просмотр")});
}

TEST_F(Report, WithTheChoiceTheButtonsDecide)
{
    IniFile->WriteBool(SetupSection, QStringLiteral("SelReport"), true);
    // "Выбрать шаблон отчёта" cancelled: the window stays; then "Основной отчёт" uses the data folder's template.
    TReportTemplate own = BuiltinReportTemplate();
    // Marks the data folder's template so the test can tell it apart from the built-in one.
    own.Find<TReportMemo>(QStringLiteral("Memo2"))->Text = QStringLiteral("Свой протокол");
    ASSERT_TRUE(SaveReportTemplate(DataFolder + QStringLiteral("Report.fr3"), own));
    bool stayed = false;
    // The script answers the form by clicking the template choice, cancels the choice dialog,
    // checks that the form is still showing, then clicks the main report button.
    ModalAnswers answers({[&](QWidget* modal) { Click(modal, "ButtonSelReport"); },
                          ModalAnswers::Done(QDialog::Rejected),
                          [&](QWidget* modal) {
                              stayed = modal->isVisible() && modal->objectName() == u"FormReport";
                              Click(modal, "ButtonReport");
                          }});
    TFormReport form(nullptr);
    form.Test = &test;
    form.Execute();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(previews, 1);
    // The built report came from the saved "Report.fr3", not from the built-in template.
    EXPECT_EQ(filled.Find<TReportMemo>(QStringLiteral("Memo2"))->Text, QStringLiteral("Свой протокол"));
    EXPECT_EQ(answers.Titles,
              QStringList({QStringLiteral("Отчёт"), QStringLiteral("Выбор шаблона отчёта"), QStringLiteral("Отчёт")}));
    // After the report button the form has closed.
    EXPECT_FALSE(form.isVisible());
}

// Hostile files too: the reader's own cost grows with the square of an element's attributes, and a file
// of 900,000 (15 MB) would hold the window for an hour.
TEST_F(Report, ADamagedTemplateGivesTheErrorAndTheBuiltInReport)
{
    IniFile->WriteBool(SetupSection, QStringLiteral("SelReport"), true);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"cut_short", CutShort, "строка 3"},
        {"900000_attributes", MemoOfAttributes(900000), "больше допустимых 8 МБ"},
        {"100000_attributes", MemoOfAttributes(100000), "строка 3: у элемента больше 64 атрибутов"},
        {"entities",
         "<!DOCTYPE report [\n<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
         "<report version=\"1\"><page><memo>&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;</memo></page></report>",
         "строка 2: объявления !ENTITY в шаблоне не допускаются"},
    };
    for (const auto& c : cases) {
        // The damaged file is rewritten for each case. The script clicks the report button and
        // then keeps the label text of the message box before accepting it.
        const QString file = WriteDamagedTemplate(c.bytes);
        QString box;
        ModalAnswers answers({[&](QWidget* modal) { Click(modal, "ButtonReport"); },
                              [&](QWidget* modal) {
                                  if (auto* label = modal->findChild<QLabel*>())
                                      box = label->text();
                                  qobject_cast<QDialog*>(modal)->accept();
                              }});
        TFormReport form(nullptr);
        form.Test = &test;
        form.Execute();
        EXPECT_TRUE(box.contains(file)) << c.name << ": " << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromUtf8(c.why))) << c.name << ": " << box.toStdString();
        EXPECT_TRUE(box.endsWith(QStringLiteral("Используется встроенный шаблон отчёта."))) << c.name;
        // Despite the error, the built-in template was used and filled with the record's serial.
        EXPECT_EQ(filled.Find<TReportMemo>(QStringLiteral("_MemoSerNum"))->Text, QStringLiteral("SN-2026-0042"))
            << c.name << ": the built-in report";
    }
    // One preview for each case.
    EXPECT_EQ(previews, int(std::size(cases)));
}

TEST_F(Report, DesignModeWritesTheBuiltInTemplateWhenThereIsNone)
{
    const QString file = DataFolder + QStringLiteral("Report.fr3");
    QString designed;
    // The designer hook only records the file name it is given; the scope guard clears the static
    // hook even if an assertion returns early.
    TFormReport::Designer = [&](QWidget*, TReportTemplate&, const QString& name) { designed = name; };
    const auto reset = qScopeGuard([] { TFormReport::Designer = nullptr; });
    // A null record opens the design mode. With no "Report.fr3" present, the built-in template is
    // written first and the designer gets its path.
    OpenFormReport(nullptr, nullptr);
    EXPECT_EQ(designed, file);
    TReportTemplate written;
    ASSERT_TRUE(LoadReportTemplate(file, written));
    EXPECT_EQ(ReportTemplateToXml(written), ReportTemplateToXml(BuiltinReportTemplate()));

    // With the file present the designer opens on it, and it is not written again.
    TReportTemplate own = BuiltinReportTemplate();
    // The built-in template minus its last page, so a one-page template shows that the designer
    // opened this file rather than a rewritten one.
    own.Pages.pop_back();
    ASSERT_TRUE(SaveReportTemplate(file, own));
    int pages = 0;
    TFormReport::Designer = [&](QWidget*, TReportTemplate& report, const QString&) {
        pages = int(report.Pages.size());
    };
    OpenFormReport(nullptr, nullptr);
    EXPECT_EQ(pages, 1);
}

TEST_F(Report, DesignModeOnADamagedTemplateSavesARepairedOneOverIt)
{
    const QString file = WriteDamagedTemplate();
    QString designed;
    bool saved = false;
    // Saves through a real TFormDesigner, so the repaired template is written over the damaged
    // file.
    TFormReport::Designer = [&](QWidget*, TReportTemplate& report, const QString& name) {
        designed = name;
        TFormDesigner designer(nullptr, report, name);
        saved = designer.Save();
    };
    const auto reset = qScopeGuard([] { TFormReport::Designer = nullptr; });
    // The damage is told; a second box would be a failed write.
    ModalAnswers answers({ModalAnswers::Done(QDialog::Accepted), ModalAnswers::Done(QDialog::Accepted)});
    OpenFormReport(nullptr, nullptr);
    EXPECT_EQ(answers.Texts.size(), 1);
    EXPECT_EQ(designed, file);
    EXPECT_TRUE(saved);
    TReportTemplate repaired;
    ASSERT_TRUE(LoadReportTemplate(file, repaired));
    // The repaired file equals the built-in template.
    EXPECT_EQ(ReportTemplateToXml(repaired), ReportTemplateToXml(BuiltinReportTemplate()));
}

TEST_F(Report, UseTenvIsReadAndWrittenBack)
{
    // UseTenv is kept in the "FormReport" section, not in SETUP.
    IniFile->WriteBool(QStringLiteral("FormReport"), QStringLiteral("UseTenv"), true);
    {
        TFormReport form(nullptr);
        EXPECT_TRUE(form.UseTenv);
        EXPECT_EQ(form.PageControl1->tabText(0), QStringLiteral(" Отчёт "));
        // The ini value is spoiled while the form is open. Rejecting the form writes its own
        // UseTenv back, so true is read afterwards.
        IniFile->WriteString(QStringLiteral("FormReport"), QStringLiteral("UseTenv"), QStringLiteral("x"));
        form.reject();
    }
    EXPECT_TRUE(IniFile->ReadBool(QStringLiteral("FormReport"), QStringLiteral("UseTenv"), false));
}
