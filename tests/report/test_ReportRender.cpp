// Preparing and drawing reports: variables in memo texts, cross views over several pages, Code 39
// read back by a real scanner, and the picture exports.
#include "report/BuiltinReport.h"
#include "report/ReportBarCode.h"
#include "report/ReportExport.h"
#include "tests/report/support/ReportRecord.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// What a reader shows of an RTF document: the text of each text box with the box's place in twips.
struct TRtf {
    // Keyed by the trimmed text of a box, with the box in twips as the value. A multimap, because
    // two boxes can hold the same text.
    QMultiMap<QString, QRect> Texts;
};

// A small RTF reader that keeps only shape text. A stack of groups passes each group's state to
// the groups inside it. \* destinations, font and colour tables, pictures and \sp groups are
// hidden. \shptxt starts a visible text group. The text is recorded with the last shape position
// when that group closes.
TRtf ParseRtf(const QByteArray& rtf)
{
    TRtf parsed;
    // `text` marks a group inside shape text; `hidden` marks a group whose plain characters are
    // skipped.
    struct TGroup {
        bool hidden = false;
        bool text = false;
    };
    // There is one root group, so groups.last() exists from the first character onwards.
    QList<TGroup> groups{{}};
    QRect shape;
    QString text;
    qsizetype i = 0;
    // Reads a control word's letters, then an optional signed number, then drops the single blank
    // that ends the word under RTF rules.
    const auto word = [&](QByteArray& name, QByteArray& number) {
        while (i < rtf.size() && std::isalpha(uchar(rtf[i])))
            name += rtf[i++];
        while (i < rtf.size() && (std::isdigit(uchar(rtf[i])) || rtf[i] == '-'))
            number += rtf[i++];
        if (i < rtf.size() && rtf[i] == ' ')
            ++i;
    };
    while (i < rtf.size()) {
        const char c = rtf[i++];
        if (c == '{') {
            groups.append(groups.last());
            // "{\*" opens a destination the reader may skip, so the whole group is hidden.
            if (rtf.mid(i, 2) == "\\*") {
                groups.last().hidden = true;
            } else if (rtf.mid(i, 1) == "\\") {
                qsizetype at = i + 1;
                QByteArray name;
                while (at < rtf.size() && std::isalpha(uchar(rtf[at])))
                    name += rtf[at++];
                // The flag is combined with |=, so a group inside a hidden group stays hidden.
                groups.last().hidden |= name == "fonttbl" || name == "colortbl" || name == "pict" || name == "sp";
                // A \shptxt group is reset to visible text, so text inside an otherwise hidden \sp
                // group is still read.
                if (name == "shptxt")
                    groups.last() = {false, true};
            }
        } else if (c == '}') {
            // A box is recorded only when the outermost text group closes, not when a group nested
            // inside the text ends.
            if (groups.last().text && !groups[groups.size() - 2].text)
                parsed.Texts.insert(text.trimmed(), shape), text.clear();
            groups.removeLast();
        } else if (c == '\\') {
            if (i < rtf.size() && !std::isalpha(uchar(rtf[i]))) {
                if (groups.last().text)
                    text += QLatin1Char(rtf[i]);
                ++i;
                continue;
            }
            QByteArray name, number;
            word(name, number);
            // Right and bottom are stored as width and height from left and top, so \shpleft and
            // \shptop must come first. For example, shpleft 100 and shpright 400 give a width of
            // 300.
            if (name == "shpleft")
                shape.setLeft(number.toInt());
            else if (name == "shptop")
                shape.setTop(number.toInt());
            else if (name == "shpright")
                shape.setWidth(number.toInt() - shape.left());
            else if (name == "shpbottom")
                shape.setHeight(number.toInt() - shape.top());
            else if (groups.last().text && name == "u") {
                text += QChar(char16_t(number.toShort()));
                if (i < rtf.size() && rtf[i] == '?')
                    ++i;
            } else if (groups.last().text && (name == "line" || name == "par" || name == "row"))
                text += QLatin1Char('\n');
            else if (groups.last().text && (name == "tab" || name == "cell"))
                text += QLatin1Char('\t');
        } else if (c != '\n' && c != '\r' && groups.last().text && !groups.last().hidden) {
            // Raw line breaks in the RTF source are ignored, as RTF does; only \line, \par and
            // \row make new lines.
            text += QLatin1Char(c);
        }
    }
    return parsed;
}

// A single landscape page and one report variable, Оператор, so a bracketed name can be resolved.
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
    // Only two names resolve. Any other name returns false and keeps its brackets.
    const auto resolve = [](const QString& name, QString& value) {
        if (name != u"Оператор" && name != u"Page#")
            return false;
        value = name == u"Page#" ? QStringLiteral("2") : QStringLiteral("Петров");
        return true;
    };
    // In "[[x]]" only the inner brackets are replaced. Unmatched brackets are left as they are,
    // and empty text stays empty.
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
    // A second page copied from the first, so page numbers run to 2.
    report.Pages.push_back(report.Pages[0]);
    report.Pages[1].Add<TReportMemo>(QStringLiteral("M"), QRectF(0, 0, 300, 20))->Text =
        QStringLiteral("[Оператор], [Тип], [Page#] из [TotalPages#]");
    int asked = 0;
    // PrepareReport takes a value callback for the report's variables and an object callback. The
    // count shows the value callback is asked once, for Оператор. Page# and TotalPages# are filled
    // without it, and [Тип] is not asked because it is no variable of this report.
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
    // The object callback fills the cross view with a header cell and 300 numbered rows, more than
    // one landscape page holds.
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
        // The cross view is the last object on every prepared page.
        const auto& cross = static_cast<const TReportCross&>(*page.Objects.back());
        ASSERT_EQ(cross.Kind(), TReportKind::Cross);
        // The header cell is repeated on each continuation page.
        EXPECT_EQ(cross.Cells.at({0, 0}), QStringLiteral("№")) << "page " << i + 1;
        EXPECT_LE(cross.Rect.bottom(), page.PrintableUnits().height() + 0.01) << "page " << i + 1;
        // The title stays only on the first page; the copies carry just the cross view.
        EXPECT_EQ(page.Objects.size(), i == 0 ? 2u : 1u);
        EXPECT_TRUE(page.Landscape);
        for (const auto& [key, text] : cross.Cells)
            if (key.first != 0)
                seen.append(key.first);
    }
    QList<int> all;
    for (int n = 1; n <= Rows; ++n)
        all.append(n);
    // Every row appears exactly once across the pages, in order.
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
        // The page is rendered at 300 dpi to PNG. With -q, zbarimg prints only the symbology and
        // the decoded text.
        ASSERT_TRUE(RenderReportPage(PrepareReport(report).Pages[0], 300).save(png));
        EXPECT_EQ(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).trimmed(),
                  QStringLiteral("CODE-39:") + QLatin1String(r.text))
            << r.text;
    }
}

TEST(ReportRender, BarsNarrowToFitTheirObjectDownToWhatAScannerReads)
{
    const QString serial = QStringLiteral("SN-2026-0042-ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // A copy of the built-in label's bar code, so its rectangle and zoom apply.
    TReportBarCode label = *BuiltinLabelTemplate().Find<TReportBarCode>(QStringLiteral("BarCode"));
    // Longer texts narrow the bars in whole dots. At 300 dpi, 15 characters keep 4 dots, 19 give
    // 3, 30 give 2 and 43 are refused. 0.15 mm is 7.09 dots at 1200 dpi, hence at least 8 dots
    // there. It is 1.77 dots at 300 dpi and 1.2 dots at 203 dpi, hence at least 2 dots at either.
    const struct {
        int length;
        double dpi;
        int narrowDots;   // 0: refused
    } rows[] = {
        {1, 300, 4},   // the template's zoom: 1.3 units are 4 dots
        {15, 300, 4}, {19, 300, 3},  {30, 300, 2},  {43, 300, 0},
        {30, 600, 4}, {30, 1200, 8}, {43, 1200, 0},   // never below 0.15 mm however fine the printer
        {30, 203, 0}, {19, 203, 2},                   // a coarser printer holds fewer characters
    };
    for (const auto& r : rows) {
        label.Text = serial.left(r.length);
        TBarLayout layout;
        const bool fits = LayoutBarCode(label, r.dpi, layout);
        EXPECT_EQ(fits, r.narrowDots > 0) << r.length << " at " << r.dpi;
        if (!fits)
            continue;
        // One printer dot in report units, which are 1/96 inch: 0.32 units at 300 dpi.
        const double dot = 96 / r.dpi;
        EXPECT_NEAR(layout.Bars[0].width / dot, r.narrowDots, 1e-9) << r.length << " at " << r.dpi;
        EXPECT_LE(layout.Width, label.Rect.width()) << r.length << " at " << r.dpi;
        for (const TBarRun& bar : layout.Bars) {
            // Each bar starts on a whole dot and is either the narrow width or twice it, with no
            // fractions of a dot.
            EXPECT_NEAR(bar.x / dot, std::round(bar.x / dot), 1e-6);
            EXPECT_TRUE(std::abs(bar.width / dot - r.narrowDots) < 1e-6 ||
                        std::abs(bar.width / dot - 2 * r.narrowDots) < 1e-6);
        }
    }

    // Texts that Code 39 cannot hold, other symbologies and damaged sizes give no bars.
    TReportBarCode bar;
    bar.Rect = QRectF(0, 0, 400, 80);
    TBarLayout layout;
    // Cyrillic letters, empty text and lowercase letters are refused, and the bars are cleared
    // even after an earlier success.
    for (const char* text : {"РК-1", "", "a1"}) {
        bar.Text = QString::fromUtf8(text);
        EXPECT_FALSE(LayoutBarCode(bar, 300, layout)) << text;
        EXPECT_TRUE(layout.Bars.isEmpty());
    }
    bar.Text = QStringLiteral("A1");
    bar.Type = QStringLiteral("EAN13");
    EXPECT_FALSE(LayoutBarCode(bar, 300, layout));
    bar.Type = QStringLiteral("code39");
    // A damaged zoom or ratio still gives a layout that fits the object's width. Only a damaged
    // width, tested next, is refused.
    const double nan = std::numeric_limits<double>::quiet_NaN(), huge = 1e300;
    for (double zoom : {nan, huge, -5.0, 0.0})
        for (double ratio : {nan, huge, -1.0, 0.0}) {
            bar.Zoom = zoom;
            bar.Ratio = ratio;
            ASSERT_TRUE(LayoutBarCode(bar, 300, layout)) << zoom << " " << ratio;
            EXPECT_LE(layout.Width, bar.Rect.width());
        }
    for (double width : {nan, huge, -5.0, 0.0}) {
        bar.Rect.setWidth(width);
        EXPECT_FALSE(LayoutBarCode(bar, 300, layout)) << width;
    }
}

TEST(ReportExport, JpegGivesAFilePerPageAndAFailedWriteIsReported)
{
    TReportTemplate report = OnePage();
    report.Pages.push_back(report.Pages[0]);
    report.Pages[1].Landscape = false;
    report.Pages[0].Add<TReportMemo>(QStringLiteral("M"), QRectF(0, 0, 300, 40))->Text = QStringLiteral("Страница");
    const TPreparedReport prepared = PrepareReport(report);
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("отчёт.jpg"));
    ASSERT_TRUE(ExportReportJpeg(prepared, jpeg));
    // The first page keeps the given name; later pages insert their page number before the
    // extension.
    const QStringList names = ReportJpegFileNames(jpeg, 2);
    EXPECT_EQ(names, QStringList({jpeg, dir.filePath(QStringLiteral("отчёт.2.jpg"))}));
    // At 150 dpi, A4 is 297 / 25.4 × 150 ≈ 1754 by 210 / 25.4 × 150 ≈ 1240 pixels.
    const QImage first(names[0]), second(names[1]);
    EXPECT_EQ(first.size(), QSize(1754, 1240));   // A4 landscape at 150 dpi
    EXPECT_EQ(second.size(), QSize(1240, 1754));

    for (auto write : {ExportReportPdf, ExportReportRtf}) {
        QString error;
        // The directory "нет" does not exist, so the write fails, and the error text names the
        // file.
        EXPECT_FALSE(write(prepared, dir.filePath(QStringLiteral("нет/отчёт.pdf")), &error, {}));
        EXPECT_TRUE(error.contains(QStringLiteral("отчёт.pdf")));
    }

    // Each export tells its pages as it goes, so that the window keeps answering.
    for (auto write : {ExportReportPdf, ExportReportJpeg, ExportReportRtf}) {
        QStringList told;
        // The callback receives pages done and pages in all, once per page.
        const auto progress = [&](qint64 done, qint64 total) {
            told.append(QStringLiteral("%1/%2").arg(done).arg(total));
        };
        // A null error pointer is accepted.
        EXPECT_TRUE(write(prepared, dir.filePath(QStringLiteral("told")), nullptr, progress));
        EXPECT_EQ(told, QStringList({QStringLiteral("1/2"), QStringLiteral("2/2")}));
    }
}

TEST(ReportExport, RtfCarriesTheTextsAsTextAndTheRestAsPictures)
{
    // The built-in report template has at least two pages: the cross view is placed on its second
    // page.
    TReportTemplate report = BuiltinReportTemplate();
    report.Find<TReportMemo>(QStringLiteral("_MemoSerNum"))->Text = QStringLiteral("SN-2026-0042");
    // Braces, a backslash and a tab must survive RTF escaping and read back unchanged.
    report.Find<TReportMemo>(QStringLiteral("_MemoOperator"))->Text = QStringLiteral("Петров {П.П.}\\n\tЁж");
    report.Find<TReportBarCode>(QStringLiteral("_BarCode1"))->Text = QStringLiteral("SN-2026-0042");
    report.Find<TReportMemo>(QStringLiteral("_MemoAdr"))->Text = QStringLiteral("невидимый");
    report.Find<TReportMemo>(QStringLiteral("_MemoAdr"))->Visible = false;
    TReportCross* cross = report.Pages[1].Add<TReportCross>(QStringLiteral("CrossP"), QRectF(20, 600, 300, 20));
    cross->AddValue(0, 0, QStringLiteral("№"));
    cross->AddValue(0, 1, QStringLiteral("P, кПа"));
    cross->AddValue(1, 0, QStringLiteral("1"));
    // Cells (1,1) and (2,0) stay empty, so the table must keep empty cells in place.
    cross->AddValue(2, 1, QStringLiteral("22.015"));
    const TPreparedReport prepared = PrepareReport(report);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("отчёт.rtf"));
    ASSERT_TRUE(ExportReportRtf(prepared, file));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray rtf = read.readAll();
    const TRtf parsed = ParseRtf(rtf);

    // Visible memos and cross views become text boxes; every other visible object becomes a
    // picture.
    int memos = 0, others = 0;
    for (const TReportPage& page : prepared.Pages)
        for (const auto& object : page.Objects)
            if (object->Visible)
                ++(object->Kind() == TReportKind::Memo || object->Kind() == TReportKind::Cross ? memos : others);
    // Each visible text object gives one box, and the hidden memo gives none.
    EXPECT_EQ(parsed.Texts.size(), memos);
    EXPECT_EQ(rtf.count("\\pngblip"), others) << "the logos, the bar code, the two charts and the signature line";
    for (const auto& [name, text] : {std::pair{"Memo2", "Протокол проверки герметичности"},
                                     {"_MemoSerNum", "SN-2026-0042"},
                                     {"_MemoOperator", "Петров {П.П.}\\n\tЁж"},
                                     {"MemoPage", "2 из 2"}}) {
        // The search starts from some object, so the assertion below shows a mismatched name if
        // the memo is not found.
        const TReportObject* memo = prepared.Pages[0].Objects.front().get();
        for (const TReportPage& page : prepared.Pages)
            for (const auto& object : page.Objects)
                if (object->Name == QLatin1String(name))
                    memo = object.get();
        ASSERT_EQ(memo->Name, QLatin1String(name));
        // One report unit is 1/96 inch and one twip is 1/1440 inch, so multiplying by 15 gives
        // twips.
        const QRectF twips = memo->Rect.translated(prepared.Pages[0].PrintableUnits().topLeft());
        // The expected rectangle is built from rounded edges, matching how the reader takes width
        // as shpright minus shpleft.
        EXPECT_EQ(parsed.Texts.value(QString::fromUtf8(text)),
                  QRect(qRound(twips.left() * 15), qRound(twips.top() * 15),
                        qRound(twips.right() * 15) - qRound(twips.left() * 15),
                        qRound(twips.bottom() * 15) - qRound(twips.top() * 15)))
            << name;
    }
    EXPECT_FALSE(parsed.Texts.contains(QStringLiteral("невидимый"))) << "hidden memos stay out";
    // The point table as a table: a row per row of the view, a cell per column, empty cells kept.
    const QString table = QStringLiteral("№\tP, кПа\t\n1\t\t\n\t22.015");   // trimmed
    ASSERT_TRUE(parsed.Texts.contains(table)) << parsed.Texts.keys().join(QLatin1Char('|')).toStdString();
    // The table's box starts at the cross view's corner on the second page, in twips.
    EXPECT_EQ(parsed.Texts.value(table).topLeft(),
              ((cross->Rect.topLeft() + prepared.Pages[1].PrintableUnits().topLeft()) * 15).toPoint());
    // One section per page, and both pages are landscape.
    EXPECT_EQ(rtf.count("\\sectd"), 2);
    EXPECT_EQ(rtf.count("\\lndscpsxn"), 2);
}
