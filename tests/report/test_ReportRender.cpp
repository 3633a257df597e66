// Preparing and drawing reports: variables in memo texts, cross views over several pages, Code 39
// read back by a real scanner, and the picture exports.
#include "ReportBarCode.h"
#include "ReportExport.h"
#include "ReportRecord.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TReportTemplate OnePage()
{
    TReportTemplate report;
    report.Pages.emplace_back();
    report.Pages[0].Landscape = true;
    report.Variables.append({QStringLiteral(" Основные"), QStringLiteral("Оператор"), QString()});
    return report;
}

}

TEST(ReportRender, VariablesInBracketsAreFilled)
{
    const auto resolve = [](const QString& name, QString& value) {
        if (name != u"Оператор" && name != u"Page#")
            return false;
        value = name == u"Page#" ? QStringLiteral("2") : QStringLiteral("Петров");
        return true;
    };
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"[Оператор]", "Петров"},
        {"Оператор: [Оператор].", "Оператор: Петров."},
        {"[Page#] из [Оператор]", "2 из Петров"},
        {"[нет такой] [Оператор]", "[нет такой] Петров"},
        {"[[Оператор]]", "[Петров]"},
        {"[Оператор", "[Оператор"},
        {"]x[", "]x["},
        {"", ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ExpandReportText(QString::fromUtf8(r.text), resolve), QString::fromUtf8(r.expected)) << r.text;
}

TEST(ReportRender, PreparedMemosAnswerTheReportsVariablesAndPageNumbers)
{
    TReportTemplate report = OnePage();
    report.Pages.push_back(report.Pages[0]);
    report.Pages[1].Add<TReportMemo>(QStringLiteral("M"), QRectF(0, 0, 300, 20))->Text =
        QStringLiteral("[Оператор], [Тип], [Page#] из [TotalPages#]");
    int asked = 0;
    const TPreparedReport prepared = PrepareReport(report, {[&](const QString& name) {
                                                                ++asked;
                                                                return name + QStringLiteral("!");
                                                            },
                                                            {}});
    ASSERT_EQ(prepared.Pages.size(), 2u);
    const auto* memo = static_cast<const TReportMemo*>(prepared.Pages[1].Objects[0].get());
    EXPECT_EQ(memo->Text, QStringLiteral("Оператор!, [Тип], 2 из 2"));   // "Тип" is no variable of this report
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(report.Find<TReportMemo>(QStringLiteral("M"))->Text.left(10), QStringLiteral("[Оператор]"))
        << "the template itself stays unfilled";
}

TEST(ReportRender, CrossViewContinuesOnCopiesOfItsPageWithItsHeader)
{
    TReportTemplate report = OnePage();
    report.Pages[0].Add<TReportMemo>(QStringLiteral("Title"), QRectF(0, 0, 300, 20))->Text = QStringLiteral("Таблица");
    report.Pages[0].Add<TReportCross>(QStringLiteral("CrossP"), QRectF(0, 500, 400, 20));
    constexpr int Rows = 300;
    const TPreparedReport prepared = PrepareReport(report, {{}, [](TReportObject& o) {
                                                                if (o.Kind() != TReportKind::Cross)
                                                                    return;
                                                                auto& cross = static_cast<TReportCross&>(o);
                                                                cross.AddValue(0, 0, QStringLiteral("№"));
                                                                for (int n = 1; n <= Rows; ++n)
                                                                    cross.AddValue(n, 0, QString::number(n));
                                                            }});
    ASSERT_GT(prepared.Pages.size(), 2u);
    QList<int> seen;
    for (size_t i = 0; i < prepared.Pages.size(); ++i) {
        const TReportPage& page = prepared.Pages[i];
        const auto& cross = static_cast<const TReportCross&>(*page.Objects.back());
        ASSERT_EQ(cross.Kind(), TReportKind::Cross);
        EXPECT_EQ(cross.Cells.at({0, 0}), QStringLiteral("№")) << "page " << i + 1;
        EXPECT_LE(cross.Rect.bottom(), page.PrintableUnits().height() + 0.01) << "page " << i + 1;
        EXPECT_EQ(page.Objects.size(), i == 0 ? 2u : 1u);
        EXPECT_TRUE(page.Landscape);
        for (const auto& [key, text] : cross.Cells)
            if (key.first != 0)
                seen.append(key.first);
    }
    QList<int> all;
    for (int n = 1; n <= Rows; ++n)
        all.append(n);
    EXPECT_EQ(seen, all);
}

TEST(ReportRender, Code39IsReadBackByAScanner)
{
    const struct {
        const char* text;
        double ratio;
        bool showText;
    } rows[] = {{"SN-2026-0042", 2, false}, {"A1", 3, true}, {"12345 67", 2.5, false}};
    QTemporaryDir dir;
    for (const auto& r : rows) {
        TReportTemplate report = OnePage();
        TReportBarCode* bar = report.Pages[0].Add<TReportBarCode>(QStringLiteral("_BarCode1"), QRectF(40, 40, 400, 80));
        bar->Text = QLatin1String(r.text);
        bar->Ratio = r.ratio;
        bar->Zoom = 1.3;
        bar->ShowText = r.showText;
        const QString png = dir.filePath(QStringLiteral("bar.png"));
        ASSERT_TRUE(RenderReportPage(PrepareReport(report).Pages[0], 300).save(png));
        EXPECT_EQ(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).trimmed(),
                  QStringLiteral("CODE-39:") + QLatin1String(r.text))
            << r.text;
    }
}

TEST(ReportRender, TextsThatCode39CannotHoldAreShownAsText)
{
    QList<TBarRun> bars;
    double width = 0;
    EXPECT_FALSE(Code39Bars(QStringLiteral("РК-1"), 2, bars, width));
    EXPECT_FALSE(Code39Bars(QString(), 2, bars, width));
    EXPECT_TRUE(bars.isEmpty());
    ASSERT_TRUE(Code39Bars(QStringLiteral("A"), 2, bars, width));
    // Three characters (start, A, stop) of 3 wide and 6 narrow elements and two gaps between them.
    EXPECT_DOUBLE_EQ(width, 3 * (3 * 2 + 6) + 2);
}

TEST(ReportExport, JpegGivesAFilePerPageAndRtfAPicturePerPage)
{
    TReportTemplate report = OnePage();
    report.Pages.push_back(report.Pages[0]);
    report.Pages[1].Landscape = false;
    report.Pages[0].Add<TReportMemo>(QStringLiteral("M"), QRectF(0, 0, 300, 40))->Text = QStringLiteral("Страница");
    const TPreparedReport prepared = PrepareReport(report);
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("отчёт.jpg"));
    ASSERT_TRUE(ExportReportJpeg(prepared, jpeg));
    const QStringList names = ReportJpegFileNames(jpeg, 2);
    EXPECT_EQ(names, QStringList({jpeg, dir.filePath(QStringLiteral("отчёт.2.jpg"))}));
    const QImage first(names[0]), second(names[1]);
    EXPECT_EQ(first.size(), QSize(1754, 1240));   // A4 landscape at 150 dpi
    EXPECT_EQ(second.size(), QSize(1240, 1754));

    const QString rtf = dir.filePath(QStringLiteral("отчёт.rtf"));
    ASSERT_TRUE(ExportReportRtf(prepared, rtf));
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("{\\rtf1"));
    EXPECT_EQ(text.count("\\pngblip"), 2);
    EXPECT_EQ(text.count("\\lndscpsxn"), 1);
    EXPECT_TRUE(text.contains("89504e47")) << "PNG pictures in hex";

    QString error;
    EXPECT_FALSE(ExportReportPdf(prepared, dir.filePath(QStringLiteral("нет/отчёт.pdf")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("отчёт.pdf")));
}
