/*
 * Tests TTestProfile name cleanup and the load and save cycle of TTestProfile_LIST. Loading reads
 * numbered sections up to the first gap and sorts them. It clamps every value into its range and
 * names, in UnreadNotice, the types it could not read. Save writes a normalised file that still
 * holds the unread sections, removes the file when the list is empty, and keeps the old file when
 * the write fails. Each test works in a temporary data folder made by DataFolderScope, and some
 * compare against fixture files byte by byte.
 */
#include "data/Fastini.h"
#include "data/Testprofile.h"
#include "tests/data/support/DataFolderScope.h"
#include "tests/data/support/FileBytes.h"

#include <QFile>
#include <array>
#include <gtest/gtest.h>

namespace {

TEST(TTestProfile, SetNameTrimsBlanksAndControlsAndKeeps127Characters)
{
    // Blanks and control characters are trimmed from both ends and the name is cut to 127
    // characters. The last case shows the trim also runs after the cut: 126 'a', a blank and 'b'
    // cut to 127 ends in that blank, which is dropped, leaving 126.
    const struct {
        const char* name;
        QString given, stored;
    } cases[] = {
        {"surrounding_blanks", "  Насос  ", "Насос"},
        {"tabs_and_controls", "\t\x01Насос 2\r\n", "Насос 2"},
        {"inner_blanks_stay", "a  b", "a  b"},
        {"only_blanks", "   ", ""},
        {"200_characters", QString(200, QChar(u'Ж')), QString(127, QChar(u'Ж'))},
        {"cut_after_trim", " " + QString(130, QChar(u'x')), QString(127, QChar(u'x'))},
        {"cut_leaves_a_blank", QString(126, QChar(u'a')) + " b", QString(126, QChar(u'a'))},
    };
    for (const auto& c : cases) {
        // A fresh profile for each case, so no name carries over from the previous case.
        TTestProfile profile;
        profile.SetName(c.given);
        EXPECT_EQ(profile.GetName(), c.stored) << c.name;
    }
}

TEST(TTestProfile_LIST, LoadStopsAtGapSortsAndSaveWritesNormalisedFile)
{
    DataFolderScope folder;
    const QString file = folder.Path("Profiles.ini");
    // The fixture is copied into the data folder because Load(QString()) and Save() with no
    // argument both use the default file there.
    WriteBytes(file, ReadBytes(FixturePath("profiles_gap_and_odd_values.ini")));

    TTestProfile_LIST list;
    list.Load(QString());   // the default file in the data folder
    // The fixture has a gap in its section numbers, so only the three sections before it load. The
    // section after the gap is the "Never read" type named in the notice.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0)->Name, "");   // a section without "Name" gives a default type
    EXPECT_EQ(list.Get(0)->Pressure, 22);
    EXPECT_EQ(list.Get(1)->Name, "а");
    EXPECT_EQ(list.Get(2)->Name, "Б");
    // The comma is not taken as a decimal point, so only the leading 25 counts.
    EXPECT_EQ(list.Get(2)->Pressure, 25);   // "25,5" read as an integer
    EXPECT_FALSE(list.Get(2)->TemperatureCorrection);
    // An index past the end gives nullptr, not an error.
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.FindByName("Never read"), nullptr);

    // Unread types are quoted with « » in the notice text.
    EXPECT_TRUE(list.UnreadNotice().contains("«Never read»"));

    // The saved file must match the expected fixture exactly: loaded types sorted and normalised,
    // and the unread section renumbered after them.
    ASSERT_TRUE(list.Save());   // the section after the gap is kept, numbered on
    EXPECT_EQ(ReadBytes(file), ReadBytes(FixturePath("profiles_gap_and_odd_values.expected.ini")));
}

// Types after a gap or under a header that a power failure overwrote with NUL bytes are not loaded,
// but the operator is told and the next save keeps them, so that the next load reads them all.
TEST(TTestProfile_LIST, TypesLeftUnreadAreKeptAndNamed)
{
    // The same body follows every Name line below, so each loaded or kept type can be checked for
    // Time=30.
    const QByteArray type = "Time=30\r\nPressure=22\r\nPressureDrop=50\r\nStabTime=20\r\nTemperatureCorrection=1\r\n";
    // In "gap", [3] follows [1] and is not loaded. In "NUL block", 3000 NUL bytes run into the [2]
    // header, so C and D are not read, while [Other] is not a type. In "first header lost", the
    // NULs spoil [0], so nothing loads. In "whole", the NULs sit on a line of their own and both
    // types load.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList loaded, unread;
    } rows[] = {
        {"gap",
         "[0]\r\nName=A\r\n" + type + "[1]\r\nName=B\r\n" + type + "[3]\r\nName=D\r\n" + type,
         {"A", "B"},
         {"D"}},
        {"NUL block",
         "[0]\r\nName=A\r\n" + type + "[1]\r\nName=B\r\n" + type + QByteArray(3000, '\0') + "[2]\r\nName=C\r\n" + type +
             "[3]\r\nName=D\r\n" + type + "[Other]\r\nKey=1\r\n",
         {"A", "B"},
         {"C", "D"}},
        {"first header lost",
         QByteArray(10, '\0') + "[0]\r\nName=A\r\n" + type + "[1]\r\nName=B\r\n" + type,
         {},
         {"A", "B"}},
        {"whole", "[0]\r\nName=A\r\n" + type + QByteArray(5, '\0') + "\r\n[1]\r\nName=B\r\n" + type, {"A", "B"}, {}},
    };
    for (const auto& row : rows) {
        DataFolderScope folder;
        const QString file = folder.Path("Profiles.ini");
        WriteBytes(file, row.bytes);
        // A new list per row, so the notice and the loaded names start empty.
        TTestProfile_LIST list;
        list.Load(file);
        QStringList names;
        list.GetNames(names);
        EXPECT_EQ(names, row.loaded) << row.name;
        const QString notice = list.UnreadNotice();
        EXPECT_EQ(notice.isEmpty(), row.unread.isEmpty()) << row.name;
        for (const QString& n : row.unread)
            EXPECT_TRUE(notice.contains("«" + n + "»")) << row.name << ": " << notice.toStdString();

        list.AddDefault();   // a change made while running is saved with them
        ASSERT_TRUE(list.Save(file)) << row.name;
        // After the save, the same file loads every type, including those that were unread before,
        // and the notice is empty.
        list.Load(file);
        list.GetNames(names);
        QStringList all = row.loaded + row.unread + QStringList{"Стандарт"};
        names.sort();   // the list sorts by the user's collation, which puts "Стандарт" first or last
        all.sort();
        EXPECT_EQ(names, all) << row.name;
        EXPECT_EQ(list.UnreadNotice(), QString()) << row.name;
        const TTestProfile* b = list.FindByName("B");
        ASSERT_NE(b, nullptr) << row.name;
        // Time is 30 only if the type's body was written out whole, not just its name.
        EXPECT_EQ(b->Time, 30) << row.name;
    }
}

TEST(TTestProfile_LIST, LoadClampsEveryTypeIntoTheRangesWhileARecordKeepsItsValues)
{
    // The fixture is read in place. It has four sections, named after the rows below.
    const QString file = FixturePath("profiles_values_out_of_range.ini");
    TTestProfile_LIST list;
    list.Load(file);
    const struct {
        const char* name;
        std::array<int, 4> values;   // pressure, drop, time, stabilisation
    } rows[] = {
        {"negative", {1, 10, 1, 5}},
        {"beyond 16 bits", {65, 999, 60, 999}},
        {"wraps at 32 bits", {1, 10, 1, 5}},   // the file's own reading wraps 3000000000 to a negative number
        {"at the bounds", {1, 999, 60, 5}},
    };
    // The rows show the ranges that loading enforces: pressure 1 to 65, drop 10 to 999, time 1 to
    // 60 and stabilisation 5 to 999.
    ASSERT_EQ(list.Count(), 4);
    for (const auto& r : rows) {
        const TTestProfile* t = list.FindByName(r.name);
        ASSERT_NE(t, nullptr) << r.name;
        EXPECT_EQ((std::array{t->Pressure, t->PressureDrop, t->Time, t->StabTime}), r.values) << r.name;
        // Every loaded type is in range after clamping, whatever the file held.
        EXPECT_TRUE(t->InRange()) << r.name;
    }

    TFastIniFile ini(file);
    // Section "1" holds the "beyond 16 bits" values, which the list clamped to 65, 999, 60 and
    // 999.
    ini.CurrentSection = QStringLiteral("1");
    TTestProfile record;
    // TTestProfile::Load reads the section named by CurrentSection and keeps the raw values. Only
    // the list clamps, so InRange is false here.
    ASSERT_TRUE(record.Load(ini));
    EXPECT_EQ((std::array{record.Pressure, record.PressureDrop, record.Time, record.StabTime}),
              (std::array{65536, 70000, 61, 1000}));
    EXPECT_FALSE(record.InRange());
}

TEST(TTestProfile_LIST, FindByNameCountsLetterCase)
{
    TTestProfile_LIST list;
    // Even an empty list gives "Стандарт" as its first name, the same name that AddDefault uses.
    EXPECT_EQ(list.GetFirstName(), "Стандарт");
    TTestProfile* standard = list.AddDefault();
    EXPECT_EQ(list.FindByName("Стандарт"), standard);
    // The lookup compares letter case exactly, so the lowercase spelling finds nothing.
    EXPECT_EQ(list.FindByName("стандарт"), nullptr);
    EXPECT_EQ(list.IndexOf(standard), 0);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TTestProfile_LIST, EmptyListRemovesItsFileAndMissingFileLoadsEmpty)
{
    DataFolderScope folder;
    const QString file = folder.Path("Profiles.ini");
    TTestProfile_LIST list;
    // The list holds one type, so Save writes a file.
    list.AddDefault();
    ASSERT_TRUE(list.Save(file));
    ASSERT_TRUE(QFile::exists(file));

    list.Clear();
    // Saving an empty list reports success and deletes the file rather than leaving it empty.
    ASSERT_TRUE(list.Save(file));
    EXPECT_FALSE(QFile::exists(file));

    // The type is added before Load to show that Load replaces the list's contents: the count is 0
    // afterwards.
    list.AddDefault();
    list.Load(file);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(QFile::exists(file));   // loading creates the file empty
    EXPECT_EQ(ReadBytes(file), QByteArray());
}

TEST(TTestProfile_LIST, FailedSaveKeepsTheOldFile)
{
    DataFolderScope folder;
    const QString file = folder.Path("Profiles.ini");
    TTestProfile_LIST list;
    list.AddDefault();
    ASSERT_TRUE(list.Save(file));
    const QByteArray old = ReadBytes(file);

    // Twenty more types make the new contents larger than the old file.
    for (int i = 0; i < 20; ++i)
        list.Add()->SetName(QStringLiteral("Тип %1").arg(i));
    {
        // While this limit is in scope, writes cannot grow the file past the old size, so Save
        // fails partway. The old bytes must then still be there unchanged.
        FileSizeLimit limit(old.size());
        EXPECT_FALSE(list.Save(file));
    }
    EXPECT_EQ(ReadBytes(file), old);
}

}   // namespace
