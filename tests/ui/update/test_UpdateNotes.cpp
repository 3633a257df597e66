/*
 * Checks ParseReleaseNotes against a table of note lines and installed versions. Flatten turns the
 * parsed versions into strings, so each whole result compares in one EXPECT_EQ. A separate test
 * fixes the mapping from change marks to image indexes.
 */
#include "ui/update/UpdateNotes.h"

#include <gtest/gtest.h>

namespace {

struct NotesCase {
    const char *name;
    QStringList lines;
    TFileVersion installed;
    // Each version as "a.b.c.d|remark" followed by its changes as "<image>:<text>".
    QList<QStringList> expected;
};

QList<QStringList> Flatten(const QList<TReleaseVersion> &versions)
{
    QList<QStringList> out;
    for (const TReleaseVersion &v : versions) {
        QStringList entry{FullVersionText(v.Version) + QLatin1Char('|') + v.Remark};
        for (const TReleaseChange &c : v.Changes)
            entry << QString::number(c.ImageIndex) + QLatin1Char(':') + c.Text;
        out << entry;
    }
    return out;
}

const QStringList FourLines{"1.2.0.0 (20.05.2021)", "+ new report", "1.1.0.0 (01.02.2021)", "- old bug"};

class ReleaseNotes : public ::testing::TestWithParam<NotesCase> {};

TEST_P(ReleaseNotes, Parse)
{
    const NotesCase &c = GetParam();
    EXPECT_EQ(Flatten(ParseReleaseNotes(c.lines, c.installed)), c.expected);
}

// The header is 8 + 55 + 13 = 76 characters. Only 63 are read, so the date falls past them and the
// remark comes out empty.
const QString LongHeader = QStringLiteral("2.0.0.0 ") + QString(55, QLatin1Char('x')) + QStringLiteral(" (31.12.2030)");

// Each case's name becomes its test name through the last lambda, so every name must be a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseNotes,
    ::testing::Values(
        NotesCase{"older_header_stops", FourLines, {1, 1, 0, 0}, {{"1.2.0.0|(20.05.2021)", "1:new report"}}},
        NotesCase{"installed_is_newest", FourLines, {1, 2, 0, 0}, {}},
        NotesCase{"changes_before_a_header_dropped_and_two_dots_stop",
                  {"* before any header", "1.4.0.0", "! fix", "1.3", "+ never read", "1.2.0.0"},
                  {1, 0, 0, 0},
                  {{"1.4.0.0|", "5:fix"}}},
        NotesCase{"numbers_compare_as_numbers", {"1.10.0.0 (a)", "1.9.9.9 (b)"}, {1, 9, 9, 9}, {{"1.10.0.0|(a)"}}},
        NotesCase{"tab_after_the_mark",
                  {"1.1.0.0", "+\tword", "z other", "^ up", "x"},
                  {1, 0, 0, 0},
                  {{"1.1.0.0|", "1:   word", "4:other", "10:up"}}},
        NotesCase{"numbers_modulo_65536_text_before_remark_dropped",
                  {"65537.2x.3.4 beta (07.07.2027) "},
                  {1, 0, 0, 0},
                  {{"1.2.3.4|(07.07.2027)"}}},
        NotesCase{"header_read_to_63_characters", {LongHeader}, {1, 0, 0, 0}, {{"2.0.0.0|"}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReleaseNotes, EveryKindMarkHasItsImage)
{
    // The marks, in this order, map to images 1 to 10. Any other character, such as 'z', gives 4,
    // the same as '?'.
    const QString marks = QStringLiteral("+*-?!.#$%^");
    for (int i = 0; i < marks.size(); ++i)
        EXPECT_EQ(ChangeImageIndex(marks[i]), i + 1) << marks[i].toLatin1();
    EXPECT_EQ(ChangeImageIndex(QLatin1Char('z')), 4);
}

}   // namespace
