// The template file: written and read whole, unknown parts kept, damaged files refused with their line.
#include "report/BuiltinReport.h"
#include "report/ReportXml.h"
#include "report/TemplateBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Writes the bytes unchanged, so each damaged case reaches the loader exactly as listed, including
// the binary bytes with a zero and the empty file.
void WriteAll(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The built-in template with one object of every kind that it lacks, filled as a report fills them.
TReportTemplate EveryKind()
{
    // Starts from the built-in template so the round trip also covers every object it already
    // holds; indexing Pages[1] relies on it having a second page, and the round-trip test checks
    // that exactly two pages come back.
    TReportTemplate report = BuiltinReportTemplate();
    TReportPage& page = report.Pages[1];
    // The fractional y of 20.5 and the limits with four and three decimals check that numbers
    // survive being written as text and read back.
    TReportChart* chart = page.Add<TReportChart>(QStringLiteral("_Chart1"), QRectF(10, 20.5, 400, 200));
    chart->LeftAuto = false;
    chart->LeftMin = 17.9876;
    chart->LeftMax = 26.015;
    // The two series differ in name, colour, width, line style and the last flag, so a dropped or
    // swapped field shows after reading; the round trip checks the second one's DotLine and the
    // first one's TopAxis.
    chart->Series.append({QStringLiteral("P"), QColor(255, 0, 0), 3, Qt::SolidLine, true});
    chart->Series.append({QStringLiteral("Tenv"), QColor(0, 128, 0), 1, Qt::DotLine, false});
    // The sources are kept as the strings a report fills in, trailing semicolons included; the
    // round trip compares the fourth one, YSource, character for character.
    chart->Data.append({QStringLiteral("fixed"), QStringLiteral("date"), QStringLiteral("00:00:00;00:00:01;"),
                        QStringLiteral("22.0;21.9;")});
    TReportCross* cross = page.Add<TReportCross>(QStringLiteral("CrossP"), QRectF(0, 0, 300, 20));
    // Two cells at different positions; the one at (1, 1) has a blank on each side, which must
    // still be there after reading back.
    cross->AddValue(0, 0, QStringLiteral("№"));
    cross->AddValue(1, 1, QStringLiteral(" 00:00:05 "));
    TReportMemo* memo = page.Add<TReportMemo>(QStringLiteral("MemoLT"), QRectF(1, 2, 3, 4));
    // The text mixes a line break, the signs XML must escape, double quotes and a bracketed
    // variable, so escaping and newlines are both exercised.
    memo->Text = QStringLiteral("две\nстроки <&> \"кавычки\" [Оператор]");
    memo->Fill = QColor(250, 250, 200);
    // A hidden memo shows that a false Visible is written and read, not lost as a default.
    memo->Visible = false;
    // A line of zero height with an unusual colour checks that a flat rectangle and the exact
    // colour components are kept.
    page.Add<TReportLine>(QStringLiteral("LineTe"), QRectF(5, 5, 40, 0))->Color = QColor(1, 2, 3);
    return report;
}

// A page holding an unknown element nested `levels` deep, one level per line.
QByteArray Nested(int levels)
{
    // The report and page make two levels before the first x, and each x opens on its own line:
    // the k-th x is at depth k + 2 on line k + 1.
    QByteArray xml = "<report version=\"1\"><page name=\"P\">\n";
    for (int i = 0; i < levels; ++i)
        xml += "<x>\n";
    // The closing tags all go on the last line, so the file grows by a fixed number of bytes per
    // level.
    for (int i = 0; i < levels; ++i)
        xml += "</x>";
    return xml + "</page></report>\n";
}

// A memo on the third line with `count` attributes, written both ways XML allows, and a text of signs.
QByteArray Attributes(int count)
{
    QByteArray xml = "<report version=\"1\">\n<page name=\"P\">\n<memo";
    // Even indexes use single quotes with no blanks, odd ones double quotes with blanks around the
    // equals sign; for count 3 the tag gets a0='1' a1 = "1" a2='1'.
    for (int i = 0; i < count; ++i)
        xml += (i % 2 ? " a" + QByteArray::number(i) + " = \"1\"" : " a" + QByteArray::number(i) + "='1'");
    // The 200 equals signs after the attributes check that the text is still read whole when the
    // attribute count is at its limit.
    return xml + ">" + QByteArray(200, '=') + "</memo></page></report>\n";
}
}

// A second save of what was read must equal the first byte for byte, so any field lost, reordered
// or reformatted in reading or writing breaks the equality.
TEST(ReportXml, SavedLoadedAndSavedAgainIsByteIdentical)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Report.fr3")),
                  second = dir.filePath(QStringLiteral("again.fr3"));
    ASSERT_TRUE(SaveReportTemplate(first, EveryKind()));
    TReportTemplate loaded;
    QString error;
    // The loader's message is printed when the load fails, to show why.
    ASSERT_TRUE(LoadReportTemplate(first, loaded, &error)) << error.toStdString();
    ASSERT_TRUE(SaveReportTemplate(second, loaded));
    EXPECT_EQ(ReadAll(first), ReadAll(second));

    // What was written is what comes back.
    EXPECT_EQ(loaded.Pages.size(), 2u);
    // The built-in template's first page is landscape, and the orientation must survive the round
    // trip.
    EXPECT_TRUE(loaded.Pages[0].Landscape);
    const TReportChart* chart = loaded.Find<TReportChart>(QStringLiteral("_Chart1"));
    ASSERT_TRUE(chart);
    EXPECT_FALSE(chart->LeftAuto);
    // EXPECT_DOUBLE_EQ allows a few units in the last place; the exact-digit check is done
    // elsewhere with EXPECT_EQ.
    EXPECT_DOUBLE_EQ(chart->LeftMin, 17.9876);
    ASSERT_EQ(chart->Series.size(), 2);
    EXPECT_EQ(chart->Series[1].Style, Qt::DotLine);
    EXPECT_TRUE(chart->Series[0].TopAxis);
    EXPECT_EQ(chart->Data[0].YSource, QStringLiteral("22.0;21.9;"));
    const TReportMemo* memo = loaded.Find<TReportMemo>(QStringLiteral("MemoLT"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Text, QStringLiteral("две\nстроки <&> \"кавычки\" [Оператор]"));
    EXPECT_FALSE(memo->Visible);
    EXPECT_EQ(loaded.Find<TReportCross>(QStringLiteral("CrossP"))->Cells.at({1, 1}), QStringLiteral(" 00:00:05 "));
    // The built-in picture's image data must come back non-empty, and the other picture keeps its
    // fractional height exactly.
    EXPECT_FALSE(loaded.Find<TReportPicture>(QStringLiteral("Picture1"))->Picture.isNull());
    EXPECT_DOUBLE_EQ(loaded.Find<TReportPicture>(QStringLiteral("_PictureChartT"))->Rect.height(), 275.91);
    // The variables are only counted here, against a fresh built-in template.
    EXPECT_EQ(loaded.Variables.size(), BuiltinReportTemplate().Variables.size());
}

// A file in a newer format: unknown attributes on the report, page and memo, an unknown object
// with a child, and an unknown top-level block must all be written back.
TEST(ReportXml, UnknownElementsAndAttributesAreKept)
{
    const QByteArray newer =
        "<?xml version=\"1.0\"?>\n"
        "<report version=\"7\" author=\"x\">\n"
        " <page name=\"P\" gutter=\"3\">\n"
        "  <memo name=\"M\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" shadow=\"soft\">текст</memo>\n"
        "  <hologram name=\"H\" depth=\"2\"><layer n=\"1\">a</layer></hologram>\n"
        " </page>\n"
        " <scripts><script lang=\"x\">run()</script></scripts>\n"
        "</report>\n";
    TReportTemplate report;
    // The error pointer is optional and left out here.
    ASSERT_TRUE(ReportTemplateFromXml(newer, report));
    // A known object with an extra attribute is still read as a memo with its text.
    EXPECT_EQ(report.Find<TReportMemo>(QStringLiteral("M"))->Text, QStringLiteral("текст"));
    const QByteArray written = ReportTemplateToXml(report);
    // Each fragment must appear verbatim, attribute order and nested children included, so unknown
    // content is written back the way it was read.
    for (const char* kept : {"author=\"x\"", "gutter=\"3\"", "shadow=\"soft\"", "<hologram name=\"H\" depth=\"2\">",
                             "<layer n=\"1\">a</layer>", "<script lang=\"x\">run()</script>"})
        EXPECT_TRUE(written.contains(kept)) << kept;
    // This passes only if the written report carries version 1, because neither the 7 that was
    // read nor an XML declaration's 1.0 matches the quoted 1.
    EXPECT_TRUE(written.contains("version=\"1\""));
}

// What a file holds reads back the same after a save: texts, numbers and colours as they were.
TEST(ReportXml, WhatIsReadIsWrittenAsItWasRead)
{
    // The file holds a namespaced attribute and element, a 17-digit coordinate, a colour with
    // alpha, a 12-digit hex colour, a character reference for a carriage return and a transparent
    // line colour.
    const QByteArray file = "<report version=\"1\" xmlns:n=\"urn:x\" n:a=\"1\"><page name=\"P\">"
                            "<memo name=\"M\" x=\"0.12345678901234567\" color=\"#80ff0000\" fill=\"#123456789abc\">"
                            "a&#13;\nb<n:hologram>c</n:hologram></memo>"
                            "<line name=\"L\" color=\"transparent\"/></page></report>";
    TReportTemplate first, second;
    QString error;
    ASSERT_TRUE(ReportTemplateFromXml(file, first, &error)) << error.toStdString();
    const QByteArray written = ReportTemplateToXml(first);
    ASSERT_TRUE(ReportTemplateFromXml(written, second, &error)) << error.toStdString() << written.toStdString();
    const TReportMemo *a = first.Find<TReportMemo>(QStringLiteral("M")),
                      *b = second.Find<TReportMemo>(QStringLiteral("M"));
    // The character reference gives a real carriage return before the literal newline, so the text
    // is a, CR, LF, b; the nested n:hologram element is not part of it.
    EXPECT_EQ(a->Text, QStringLiteral("a\r\nb"));
    // Reading the written file must give the same text, so the writer has to escape the carriage
    // return and add no whitespace inside the memo.
    EXPECT_EQ(b->Text, a->Text) << "no carriage return lost, no indentation added";
    // Exact equality: the coordinate must be written with enough digits to read back as the same
    // double.
    EXPECT_EQ(b->Rect.x(), 0.12345678901234567);
    // The memo's color attribute in the #AARRGGBB form lands in Font.Color as red 255 with alpha
    // 128 (0x80).
    EXPECT_EQ(b->Font.Color, QColor(255, 0, 0, 128));
    // The 12-digit colour is only required to read back the same after a save, not to equal a
    // fixed value.
    EXPECT_EQ(b->Fill, a->Fill);
    // The word transparent gives alpha 0, and the written form must keep it.
    EXPECT_EQ(second.Find<TReportLine>(QStringLiteral("L"))->Color.alpha(), 0);
    // The namespaced element inside the memo is kept as one unknown element under its prefixed
    // name.
    ASSERT_EQ(b->Unknown.Elements.size(), 1);
    EXPECT_EQ(b->Unknown.Elements[0].Name, QStringLiteral("n:hologram"));
    // A third save equals the second, so after one round trip the output no longer changes.
    EXPECT_EQ(ReportTemplateToXml(second), written);
}

// Every damaged file must fail to load, name its path and its line in the message, and leave the
// template passed in as it was.
TEST(ReportXml, DamagedFilesAreRefusedWithTheirLine)
{
    const struct {
        const char* name;
        QByteArray bytes;
        int line;
    } cases[] = {
        {"cut_short", "<report version=\"1\">\n<page name=\"a\">\n<memo name=\"m\">x", 3},
        {"not_a_template", "<?xml version=\"1.0\"?>\n<labels/>\n", 2},
        {"no_pages", "<report version=\"1\">\n</report>\n", 2},
        {"binary", QByteArray("\x00\x01\xff\xfe", 4), 1},
        {"empty", "", 1},
        {"nested_50000_levels", Nested(50000), MaxTemplateNesting},
        {"attributes_above_the_limit", Attributes(MaxTemplateAttributes + 1), 3},
        // Declared entities and default attributes would multiply what is read beyond the file's size.
        {"entity_declared", "<?xml version=\"1.0\"?>\n<!DOCTYPE report [<!ENTITY e \"x\">]>\n<report/>", 2},
        {"default_attributes_declared", "<!DOCTYPE report [\n<!ATTLIST memo a CDATA \"x\">]>\n<report/>", 2},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // Each case gets its own file named after it, so the message can be checked for that exact
        // path.
        const QString file = dir.filePath(QLatin1String(c.name) + QStringLiteral(".fr3"));
        WriteAll(file, c.bytes);
        // The target starts as the built-in template, so the last check shows a failed load leaves
        // it whole rather than half replaced.
        TReportTemplate report = BuiltinReportTemplate();
        QString error;
        EXPECT_FALSE(LoadReportTemplate(file, report, &error)) << c.name;
        EXPECT_TRUE(error.contains(file)) << c.name;
        // The expected wording is the loader's own, with the line number after it.
        EXPECT_TRUE(error.contains(QStringLiteral("строка %1").arg(c.line))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(report.Find<TReportMemo>(QStringLiteral("_MemoSerNum"))) << c.name << ": the template held stays";
    }
    TReportTemplate report;
    QString error;
    // A file that does not exist is refused as well and named in the message; no line is checked
    // for it.
    EXPECT_FALSE(LoadReportTemplate(dir.filePath(QStringLiteral("missing.fr3")), report, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.fr3")));
}

TEST(ReportXml, NestingUpToTheLimitIsKeptAndWrittenInLinearSize)
{
    // The innermost x sits exactly at depth MaxTemplateNesting.
    const QByteArray deepest = Nested(MaxTemplateNesting - 2);   // under the report and its page
    TReportTemplate report;
    QString error;
    ASSERT_TRUE(ReportTemplateFromXml(deepest, report, &error)) << error.toStdString();
    const QByteArray written = ReportTemplateToXml(report);
    // Indentation that grew with depth would add about depth squared over two characters in all,
    // far beyond this margin.
    EXPECT_LT(written.size(), deepest.size() + 1000) << "no indentation per level";
    TReportTemplate again;
    ASSERT_TRUE(ReportTemplateFromXml(written, again));
    EXPECT_EQ(ReportTemplateToXml(again), written);
    // One level more puts the innermost x past the limit, and the file is refused.
    EXPECT_FALSE(ReportTemplateFromXml(Nested(MaxTemplateNesting - 1), report));
}

TEST(ReportXml, TemplatesUpToTheLimitsAreRead)
{
    TReportTemplate report;
    QString error;
    // Exactly MaxTemplateAttributes attributes are accepted; one more is refused among the damaged
    // files.
    ASSERT_TRUE(ReportTemplateFromXml(Attributes(MaxTemplateAttributes), report, &error)) << error.toStdString();
    ASSERT_EQ(report.Pages[0].Objects.size(), 1u);
    const TReportObject& memo = *report.Pages[0].Objects[0];
    ASSERT_EQ(memo.Kind(), TReportKind::Memo);
    // None of the numbered attributes belongs to a memo, so all are kept as unknown ones and their
    // count equals the limit.
    EXPECT_EQ(memo.Unknown.Attributes.size(), MaxTemplateAttributes);
    EXPECT_EQ(static_cast<const TReportMemo&>(memo).Text, QString(200, u'='));

    // The size is held against the file's bytes before anything is parsed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report.fr3"));
    QByteArray bytes = ReportTemplateToXml(BuiltinReportTemplate());
    // Blanks after the root element are allowed by XML, so padding to exactly MaxTemplateBytes
    // tests the size alone.
    bytes += QByteArray(MaxTemplateBytes - bytes.size(), ' ');
    WriteAll(file, bytes);
    EXPECT_TRUE(LoadReportTemplate(file, report, &error)) << error.toStdString();
    // One byte more is refused by size alone, with a message that names the limit.
    WriteAll(file, bytes + ' ');
    EXPECT_FALSE(LoadReportTemplate(file, report, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("больше допустимых 8 МБ"))) << error.toStdString();
}

TEST(ReportXml, SizesBeyondAnyPaperAreCutBack)
{
    // Numbers far out of range, negative or not numbers at all, on the page, a picture and a memo
    // font.
    const QByteArray hostile = "<report version=\"1\"><page width=\"1e300\" left=\"-5\">"
                               "<picture name=\"P\" x=\"nan\" y=\"-1e9\" width=\"1e300\" height=\"inf\"/>"
                               "<memo name=\"M\" size=\"100000\"/></page></report>";
    TReportTemplate report;
    ASSERT_TRUE(ReportTemplateFromXml(hostile, report));
    const TReportPicture* p = report.Find<TReportPicture>(QStringLiteral("P"));
    // In the expected rectangle, the NaN x and the infinite height both end at 0, the y of -1e9 at
    // -20000 and the width of 1e300 at 20000.
    EXPECT_EQ(p->Rect, QRectF(0, -20000, 20000, 0));
    // The page width of 1e300 is cut to 5000, a negative margin to 0, and a font size of 100000 to
    // 500.
    EXPECT_EQ(report.Pages[0].PaperMm.width(), 5000);
    EXPECT_EQ(report.Pages[0].LeftMargin, 0);
    EXPECT_EQ(report.Find<TReportMemo>(QStringLiteral("M"))->Font.Size, 500);
}

TEST(ReportXml, AFailedWriteIsReported)
{
    QTemporaryDir dir;
    // A folder that does not exist, so the write cannot open its file.
    const QString file = dir.filePath(QStringLiteral("no_such_folder/Report.fr3"));
    QString error;
    EXPECT_FALSE(SaveReportTemplate(file, BuiltinReportTemplate(), &error));
    EXPECT_TRUE(error.contains(file));
}

// Find matches the name exactly, case included, and the kind, over every page.
TEST(ReportModel, ObjectsAreFoundByExactNameAndKindOverAllPages)
{
    const TReportTemplate report = BuiltinReportTemplate();
    EXPECT_TRUE(report.Find<TReportMemo>(QStringLiteral("_MemoSerNum")));
    EXPECT_TRUE(report.Find<TReportMemo>(QStringLiteral("_MemoSerNum2")));   // page 2
    EXPECT_FALSE(report.Find<TReportMemo>(QStringLiteral("_memoSerNum")));
    // The right name with the wrong kind finds nothing, and so does another object's name with the
    // memo kind.
    EXPECT_FALSE(report.Find<TReportPicture>(QStringLiteral("_MemoSerNum")));
    EXPECT_FALSE(report.Find<TReportMemo>(QStringLiteral("_PictureChartP")));
    EXPECT_TRUE(report.Find<TReportBarCode>(QStringLiteral("_BarCode1")));
}
