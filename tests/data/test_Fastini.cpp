/*
 * Tests TFastIniFile by loading copies of fixture files, reading them back, writing them back and
 * comparing the bytes against expected fixtures. Further tests cover how values are formatted,
 * typed conversions, the Modified flag, saving from the destructor, missing folders, failed
 * writes, and cleaning of texts that hold line breaks or NULs. Every test works inside its own
 * QTemporaryDir from IniTest, so the source fixtures are only ever read. The expected byte strings
 * show that written files use bracketed section headers and CR LF line ends.
 */
#include "data/Fastini.h"
#include "tests/data/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace {

struct IniTest : ::testing::Test {
    QTemporaryDir dir;
    // Joins a name onto the temporary directory. The file need not exist yet, which the tests for
    // missing and newly created files rely on.
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A loaded copy of a fixture, so write-backs never touch the fixture itself.
    QString CopyFixture(const QString& name) const
    {
        const QString path = Path(name);
        // The copy is byte for byte, so line-end, encoding and binary quirks in a fixture reach
        // the parser unchanged.
        WriteBytes(path, ReadBytes(FixturePath(name)));
        return path;
    }
};

// ---- Reading: what a loaded file holds -------------------------------------------------------------

struct Lookup {
    const char* fixture;
    const char* section;
    const char* key;
    std::optional<QString> value;   // nullopt: the key must be missing
};

// Section and key lookups ignore ASCII case, as the "A"/"a" and "k"/"K" rows show. The first of
// two duplicate sections answers lookups. Only the first '=' splits key from value, so key "0"
// keeps "P=1.5,T=2". The 1022 'a's fit the 1024-byte line limit once the two bytes of "k=" are
// counted.
const Lookup kLookups[] = {
    {"duplicate_section_headers.ini", "A", "k", QStringLiteral("1")},   // first section, first entry
    {"duplicate_section_headers.ini", "a", "K", QStringLiteral("1")},
    {"duplicate_section_headers.ini", "B", "x", QStringLiteral("0")},
    {"section_header_forms.ini", " A ", "z", QStringLiteral("3")},   // "[]" and "[A" keep the section
    {"section_header_forms.ini", "A", "x", std::nullopt},
    {"section_header_forms.ini", "B", "w", QStringLiteral("4")},
    {"lines_before_first_section.ini", "S", "orphan", std::nullopt},
    {"lines_before_first_section.ini", "S", ";note", QStringLiteral("x")},
    {"blanks_around_key_and_value.ini", "S", "key", QStringLiteral("  v")},
    {"blanks_around_key_and_value.ini", "S", "0", QStringLiteral("P=1.5,T=2")},
    {"blanks_around_key_and_value.ini", "S", "empty", QStringLiteral("")},
    {"blanks_around_key_and_value.ini", "S", "blank", QStringLiteral(" ")},
    {"blanks_around_key_and_value.ini", "S", "\"q\"", QStringLiteral("\"quoted\"")},
    {"mixed_line_ends.ini", "S", "c", QStringLiteral("3")},
    {"mixed_line_ends.ini", "S", "e", QStringLiteral("5")},
    {"line_of_1500_bytes.ini", "S", "k", QString(1022, u'a')},
    {"line_of_1500_bytes.ini", "S", "j", QString(474, u'b')},
    {"cp1251_operator_names.ini", "UserList", "Name1", QStringLiteral("Петрова-Ёлкина")},
    {"cp1251_operator_names.ini", "UserList", "Pass1", QStringLiteral("пароль №1")},
    {"cp1251_operator_names.ini", "Стенд №1", "Тип", QStringLiteral("Стандарт «К»")},
    {"cp1251_operator_names.ini", "Стенд №1", "ТИП", std::nullopt},   // only ASCII letters fold
    {"binary_bytes.ini", "S", "k", QStringLiteral("1")},
    {"binary_bytes.ini", "T", "n", QStringLiteral("nul")},   // a NUL ends the line's text
    {"binary_bytes.ini", "T", "m", QStringLiteral("2")},
    {"lines_of_5000_bytes.ini", "S", "last", QStringLiteral("2")},
    {"missing_bracket_and_key_without_equals.ini", "S", "b", QStringLiteral("2")},
    {"missing_bracket_and_key_without_equals.ini", "T", "b", std::nullopt},
};

// For each row, ValueExists and ReadString must agree: a missing key yields the caller's default,
// while a present key yields its stored text, even when that text is empty. Loading alone must set
// neither Error nor Modified.
TEST_F(IniTest, LoadedFixturesReadAsWritten)
{
    for (const Lookup& row : kLookups) {
        // All rows run in one loop, so the trace names the fixture, section and key of any failing
        // row.
        SCOPED_TRACE(std::string(row.fixture) + " [" + row.section + "] " + row.key);
        // A fresh copy per row keeps one row's load from affecting the next.
        TFastIniFile ini(CopyFixture(row.fixture));
        EXPECT_FALSE(ini.Error());
        EXPECT_FALSE(ini.Modified());
        EXPECT_EQ(ini.ValueExists(row.section, row.key), row.value.has_value());
        EXPECT_EQ(ini.ReadString(row.section, row.key, "default"), row.value.value_or("default"));
    }
}

// ---- Writing back: the normalised bytes ------------------------------------------------------------

struct WriteBack {
    const char* fixture;
    const char* expected;   // nullptr: the file comes back byte-identical
};

// Rows without an expected fixture are files already in written form. The other rows show what a
// write-back normalises: header forms, stray lines, blanks, line ends, over-long lines and lines
// without '='.
const WriteBack kWriteBacks[] = {
    {"duplicate_section_headers.ini", nullptr},
    {"cp1251_operator_names.ini", nullptr},
    {"section_header_forms.ini", "section_header_forms.expected.ini"},
    {"lines_before_first_section.ini", "lines_before_first_section.expected.ini"},
    {"blanks_around_key_and_value.ini", "blanks_around_key_and_value.expected.ini"},
    {"mixed_line_ends.ini", "mixed_line_ends.expected.ini"},
    {"line_of_1500_bytes.ini", "line_of_1500_bytes.expected.ini"},
    {"lines_of_5000_bytes.ini", "lines_of_5000_bytes.expected.ini"},
    {"missing_bracket_and_key_without_equals.ini", "missing_bracket_and_key_without_equals.expected.ini"},
};

// UpdateFile writes even when nothing has changed, then clears Modified. The inner block destroys
// the object before the bytes are compared, so a later save from the destructor cannot alter the
// result.
TEST_F(IniTest, WriteBackGivesNormalisedBytes)
{
    for (const WriteBack& row : kWriteBacks) {
        SCOPED_TRACE(row.fixture);
        const QString path = CopyFixture(row.fixture);
        {
            TFastIniFile ini(path);
            EXPECT_TRUE(ini.UpdateFile());
            EXPECT_FALSE(ini.Modified());
        }
        EXPECT_EQ(ReadBytes(path), ReadBytes(FixturePath(row.expected ? row.expected : row.fixture)));
    }
}

TEST_F(IniTest, DamagedFileWriteBackIsStable)
{
    // Whatever a binary file loads as, writing it back and loading that gives the same bytes again.
    const QString path = CopyFixture("binary_bytes.ini");
    {
        TFastIniFile ini(path);
        // If the first write-back failed, the second load would only be reading the raw fixture
        // again, so the test stops here.
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QByteArray once = ReadBytes(path);
    {
        TFastIniFile ini(path);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The second pass must reproduce the first pass's output exactly: whatever the damaged bytes
    // became, they are now stable.
    EXPECT_EQ(ReadBytes(path), once);
    // Only the ends are checked, because the middle holds whatever the parser made of the binary
    // bytes.
    EXPECT_TRUE(once.startsWith("[S]\r\nk=1\r\n"));
    EXPECT_TRUE(once.endsWith("[T]\r\nn=nul\r\nm=2\r\n"));
}

// WriteFloat uses six decimals, WriteInteger plain digits and WriteBool "1"/"0". Keys keep the
// order they were first written in, and sections keep the order they were first created in.
TEST_F(IniTest, WrittenValueFormsAndKeyOrder)
{
    const QString path = Path("new.ini");
    {
        TFastIniFile ini(path, true);
        ini.WriteFloat("TEST", "Temperature", 22);
        ini.WriteFloat("TEST", "Pressure", -100);
        ini.WriteFloat("TEST", "Humidity", 0.5);
        ini.WriteInteger("TEST", "State", -5);
        ini.WriteBool("TEST", "On", true);
        ini.WriteBool("TEST", "Off", false);
        ini.WriteString("TEST", "Empty", "");
        ini.WriteString("", "k", "v");   // the empty name is "NONAMED"
        ini.AddSection("Bare");
        ini.WriteInteger("test", "STATE", 4);   // rewrites the first entry in place
        // CurrentSection is the section used by the two-argument WriteString, WriteFloat and
        // ReadFloat. The expected bytes show these entries landing under [CURDATA].
        ini.CurrentSection = "CURDATA";
        ini.WriteString("0", "P=1.5");
        ini.WriteFloat("1", 1.25);
        EXPECT_EQ(ini.ReadFloat("1", 0), 1.25);
        // Modified is still set when the block ends, so the destructor saves the file; the bytes
        // checked below come from that save.
        EXPECT_TRUE(ini.Modified());
    }
    // "State=4" stays between Humidity and On because the later write to "test"/"STATE" replaced
    // the value where it stood. AddSection alone yields a header with no entries.
    EXPECT_EQ(ReadBytes(path), QByteArray("[TEST]\r\nTemperature=22.000000\r\nPressure=-100.000000\r\n"
                                          "Humidity=0.500000\r\nState=4\r\nOn=1\r\nOff=0\r\nEmpty=\r\n"
                                          "[NONAMED]\r\nk=v\r\n[Bare]\r\n"
                                          "[CURDATA]\r\n0=P=1.5\r\n1=1.250000\r\n"));
    TFastIniFile back(path);
    // Reading with the empty section name also maps to NONAMED, and "bare" finds [Bare] because
    // the match ignores case.
    EXPECT_EQ(back.ReadString("", "k", ""), "v");
    EXPECT_TRUE(back.SectionExists("bare"));
}

// ---- Typed reads ------------------------------------------------------------------------------------

struct Typed {
    const char* text;
    int integer;
    bool flag;
    double real;
};

// ReadInteger reads an optional sign and digits after leading blanks, stopping at the first other
// character. ReadBool is true exactly when that integer is nonzero, so "true" and "yes" give
// false, and so does "0.500000", which reads as 0. ReadFloat also accepts '.' and an exponent, so
// "1.5e3" gives integer 1 but float 1500.
const Typed kTyped[] = {
    {"12abc", 12, true, 12.0},
    {"abc", 0, false, 0.0},
    {"", 0, false, 0.0},   // an empty value is not a missing key
    {"true", 0, false, 0.0},
    {"yes", 0, false, 0.0},
    {"2", 2, true, 2.0},
    {"  -7x", -7, true, -7.0},
    {"+5", 5, true, 5.0},
    {"1,5", 1, true, 1.0},   // a comma is no decimal separator here
    {"1.5e3", 1, true, 1500.0},
    {"0.500000", 0, false, 0.5},
    {"2147483648", -2147483647 - 1, true, 2147483648.0},   // the 32-bit accumulator wraps
};

TEST_F(IniTest, TypedReadsConvertTheStoredText)
{
    // One key is rewritten for each row. The defaults 99, true and 99.0 would only show through if
    // a value counted as missing.
    TFastIniFile ini(Path("typed.ini"), true);
    for (const Typed& row : kTyped) {
        SCOPED_TRACE(row.text);
        ini.WriteString("S", "v", row.text);
        EXPECT_EQ(ini.ReadInteger("S", "v", 99), row.integer);
        EXPECT_EQ(ini.ReadBool("S", "v", true), row.flag);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "v", 99.0), row.real);
    }
    EXPECT_EQ(ini.ReadInteger("S", "missing", 99), 99);
    EXPECT_TRUE(ini.ReadBool("missing", "v", true));
    EXPECT_EQ(ini.ReadFloat("S", "missing", 2.5), 2.5);
    EXPECT_EQ(ini.ReadString("S", "", "d"), "d");   // an empty key is never found
}

// ---- Modified, erase, missing files, failed writes ------------------------------------------------

TEST_F(IniTest, ModifiedFollowsWritesAndErases)
{
    const QString path = CopyFixture("duplicate_section_headers.ini");
    TFastIniFile ini(path);
    // Erasing a section that does not exist returns false and leaves Modified clear.
    EXPECT_FALSE(ini.EraseSection("nothing"));
    EXPECT_FALSE(ini.Modified());

    ini.WriteString("B", "x", "0");   // the same value still counts
    EXPECT_TRUE(ini.Modified());
    // The rest of the test expects a clean Modified flag, so it stops if this save fails.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());

    // Erasing the first "A" uncovers the second one for lookups.
    EXPECT_TRUE(ini.EraseSection("a"));
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    // Sections are indexed in file order from 0. With the first "A" gone, index 0 is B, and index
    // 2 is past the end, which yields nullptr.
    EXPECT_EQ(ini.SectionCount(), 2);
    EXPECT_EQ(ini.GetSection(0)->Name(), "B");
    EXPECT_EQ(ini.GetSection(2), nullptr);
}

// A session that only reads leaves the file byte-identical, not even normalised. A session that
// writes is saved by the destructor in normalised form.
TEST_F(IniTest, DestructorWritesOnlyWhenModified)
{
    const QString path = CopyFixture("mixed_line_ends.ini");
    {
        TFastIniFile ini(path);
        ini.ReadString("S", "a", "");
    }
    EXPECT_EQ(ReadBytes(path), ReadBytes(FixturePath("mixed_line_ends.ini")));
    {
        TFastIniFile ini(path);
        ini.WriteString("S", "a", "1");
    }
    // The result equals the plain write-back from kWriteBacks, so writing "1" to "a" changes
    // nothing beyond normalisation.
    EXPECT_EQ(ReadBytes(path), ReadBytes(FixturePath("mixed_line_ends.expected.ini")));
}

TEST_F(IniTest, MissingFileIsCreatedEmptyAndReadsDefaults)
{
    const QString path = Path("absent.ini");
    // A missing file in an existing folder is created with zero bytes during loading, and Error
    // stays clear.
    TFastIniFile ini(path);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
    EXPECT_FALSE(ini.Error());
    EXPECT_EQ(ini.SectionCount(), 0);
    EXPECT_EQ(ini.ReadString("SETUP", "Name", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("SETUP", "MinTestLen", 30), 30);

    // A file in a folder that does not exist: error flag, defaults, nothing created.
    TFastIniFile lost(Path("no/such/folder.ini"));
    // Reads on a file that failed to open still return the caller's defaults.
    EXPECT_TRUE(lost.Error());
    EXPECT_EQ(lost.ReadFloat("SETUP", "TenvMax", 25.0), 25.0);
}

TEST_F(IniTest, FailedWriteBackKeepsOldFileAndModified)
{
    // The parent of the target is a regular file: nothing can be created there, even as root.
    WriteBytes(Path("plain"), "x");
    {
        TFastIniFile ini(Path("plain/settings.ini"), true);
        ini.WriteString("S", "k", "v");
        // The failed save sets Error and keeps Modified set. The in-memory value survives, so a
        // later save can still write it.
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_TRUE(ini.Modified());
        EXPECT_TRUE(ini.Error());
        EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    }   // the destructor's retry fails the same way, quietly

    // The write runs out of room half-way: the old file stays whole and no temporary is left.
    const QString path = CopyFixture("cp1251_operator_names.ini");
    const QByteArray old = ReadBytes(path);
    // With SIGXFSZ ignored, going past the file size limit makes the write fail instead of ending
    // the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    TFastIniFile ini(path);
    // The 1000 'x's plus 20 more keys make the new content far larger than the 100-byte limit set
    // below.
    ini.WriteString("Big", "v", QString(1000, u'x'));
    for (int i = 0; i < 20; ++i)
        ini.WriteInteger("Big", QString::number(i), i);
    rlimit small = saved;
    // The limit sits below even the old file's content size, so the save must stop part of the way
    // through.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = ini.UpdateFile();
    // The limit is restored at once, so later writes and the test output are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_TRUE(ini.Modified());
    // A save cut short must leave the earlier bytes whole.
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);   // "plain" and the settings file

    EXPECT_TRUE(ini.UpdateFile());   // room again: the retry succeeds
    EXPECT_FALSE(ini.Modified());
}

// ---- Texts that could forge lines ------------------------------------------------------------------

TEST_F(IniTest, WrittenTextsCannotForgeLines)
{
    const QString path = Path("forged.ini");
    // The value holds CR LF, a forged section header and a NUL. Read back, each of those control
    // characters has become a space.
    const QString forged = QStringLiteral("A1\r\n[TEST]\r\nState=5") + QChar(0) + u'x';
    {
        TFastIniFile ini(path, true);
        ini.WriteString("TEST", "SerNum", forged);
        // The 3000 characters are cut to fit one 1024-byte line. "Long=" takes 5 bytes and each
        // 'я' takes one byte in the file, leaving room for 1019.
        ini.WriteString("TEST", "Long", QString(3000, u'я'));
        ini.WriteString("TEST", "Key\nState", "4");
        ini.WriteString("TEST", "Key\rState", "3");   // the same key once cleaned
        // Section names are cleaned too, so no [Y] header can appear.
        ini.WriteString("X\r\n[Y]", "k", "v");
    }
    const QByteArray bytes = ReadBytes(path);
    // Splitting on LF leaves each CR at the end of its line, hence the extra byte over 1024.
    for (const QByteArray& line : bytes.split('\n'))
        EXPECT_LE(line.size(), 1024 + 1);

    TFastIniFile back(path);
    EXPECT_EQ(back.SectionCount(), 2);
    EXPECT_FALSE(back.SectionExists("Y"));
    EXPECT_EQ(back.ReadString("TEST", "SerNum", ""), QStringLiteral("A1  [TEST]  State=5 x"));
    // The forged "State=5" stayed inside the SerNum value and never became a key of its own.
    EXPECT_FALSE(back.ValueExists("TEST", "State"));
    EXPECT_EQ(back.ReadString("TEST", "Long", ""), QString(1024 - 5, u'я'));
    EXPECT_EQ(back.ReadString("TEST", "Key State", ""), "3");
    // The three keys are SerNum, Long and "Key State". Both keys with a line break cleaned to "Key
    // State", so the second write replaced the first.
    EXPECT_EQ(back.GetSection(0)->Count(), 3);
    EXPECT_EQ(back.ReadString("X  [Y", "k", ""), "v");   // a header ends at its first "]"
}

}   // namespace
