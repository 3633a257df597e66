/*
 * Checks how archive file names are built under DataFolder: a folder for the end time's day, then
 * the serial and the end time's hour and minute, with a counter for more records in the same
 * minute. It also checks how serials are cleaned for file names, and how they are trimmed and
 * refused.
 */
#include "data/Archive.h"
#include "data/Clock.h"
#include "tests/data/support/DataFolderScope.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Turns a local date and time into the day count that ArchiveFileName takes.
double Days(int year, int month, int day, int hour, int minute)
{
    return DateTimeToDays(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// Empty or blank-only serials become eight dashes. Dot-only serials become one underscore. Each
// slash, backslash, reserved or control character becomes an underscore, while a leading blank
// inside a real serial is kept.
TEST(ArchiveFileName, DatedFolderAndNameFromEndTime)
{
    const struct {
        const char* name;
        QString serial;
        double end;
        int n;
        QString path;
    } cases[] = {
        {"plain", "A1234", Days(2026, 3, 7, 14, 5), 0, "Archive/2026/03/07/A1234 14-05.ini"},
        {"second_in_minute", "A1234", Days(2026, 3, 7, 14, 5), 1, "Archive/2026/03/07/A1234 14-05 (1).ini"},
        {"third_in_minute", "A1234", Days(2026, 3, 7, 14, 5), 2, "Archive/2026/03/07/A1234 14-05 (2).ini"},
        {"last_minute_of_year", "X", Days(2026, 12, 31, 23, 59), 0, "Archive/2026/12/31/X 23-59.ini"},
        {"first_minute_of_year", "X", Days(2027, 1, 1, 0, 0), 0, "Archive/2027/01/01/X 00-00.ini"},
        {"empty_serial", "", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/-------- 09-30.ini"},
        {"blank_serial", " ", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/-------- 09-30.ini"},
        {"blanks_and_controls", " \t\r\n", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/-------- 09-30.ini"},
        {"leading_blank_kept", " X", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/ X 09-30.ini"},
        {"cyrillic", "РК-42", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/РК-42 09-30.ini"},
        {"slashes", "../../etc/a\\b", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/.._.._etc_a_b 09-30.ini"},
        {"forbidden_characters", "a:b*c?d\"e<f>g|h", Days(2026, 3, 7, 9, 30), 0,
         "Archive/2026/03/07/a_b_c_d_e_f_g_h 09-30.ini"},
        {"control_inside", "a\tb\x7f", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/a_b_ 09-30.ini"},
        {"dot", ".", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/_ 09-30.ini"},
        {"dot_dot", "..", Days(2026, 3, 7, 9, 30), 0, "Archive/2026/03/07/_ 09-30.ini"},
    };
    // The expected paths are rooted at DataFolder, so it must point at the scope's folder while
    // the names are built.
    DataFolderScope folder;
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveFileName(c.serial, c.end, c.n), folder.Path(c.path)) << c.name;
}

TEST(ArchiveFileName, FirstFreeNameForThreeRecordsInOneMinute)
{
    DataFolderScope folder;
    const double end = Days(2026, 3, 7, 14, 5);
    QStringList names;
    for (int record = 0; record < 3; ++record) {
        QString name;
        // The empty loop body advances n until a name is free: the first record gets n=0, the
        // second skips the existing plain name and gets " (1)", and the third gets " (2)".
        for (int n = 0; QFile::exists(name = ArchiveFileName("A1", end, n)); ++n) {
        }
        QFile file(name);
        // The open can only succeed if building the name has already created the day folder,
        // because nothing else creates it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();   // the day folder exists
        names << QFileInfo(name).fileName();
    }
    EXPECT_EQ(names, QStringList({"A1 14-05.ini", "A1 14-05 (1).ini", "A1 14-05 (2).ini"}));
    EXPECT_EQ(ArchiveDayFolder(end), folder.Path("Archive/2026/03/07"));
}

TEST(SerNum, TrimmedAtBothEndsAndRefusedOutsideTheFileCodePage)
{
    // Blanks and controls are cut from both ends only, so the inner blank of "45 6" stays.
    EXPECT_EQ(TrimSerNum(QStringLiteral(" \t 45 6\r\n")), QStringLiteral("45 6"));
    // A serial made only of blanks and controls trims to an empty string.
    EXPECT_EQ(TrimSerNum(QStringLiteral(" \x01 ")), QString());
    const struct {
        QString serNum;
        QString lacking;   // empty: accepted
    } rows[] = {
        {QStringLiteral("Ш-12/ё №5 €"), {}},
        {QStringLiteral("A?1"), {}},
        {QStringLiteral("Ω-7Ω"), QStringLiteral("«Ω»")},
        {QStringLiteral("12\u00E9\U0001F600"), QStringLiteral("«é\U0001F600»")},
    };
    for (const auto& row : rows) {
        // SerNumRefusal is empty when every character fits the file code page, and otherwise names
        // the lacking characters in guillemets, each listed once: "Ω-7Ω" yields «Ω».
        const QString refusal = SerNumRefusal(row.serNum);
        EXPECT_EQ(refusal.isEmpty(), row.lacking.isEmpty()) << row.serNum.toStdString();
        if (!row.lacking.isEmpty()) {
            EXPECT_TRUE(refusal.contains(row.lacking)) << refusal.toStdString();
        }
    }
}

}   // namespace
