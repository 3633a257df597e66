/*
 * Checks REF_TEST, a test record kept as INI text with TEST, PROFILE and CURDATA sections. Loading
 * then saving the fixtures must give fixed bytes, and the head-only loaders must agree with the
 * full load. State numbers must map to fixed texts. A failed load must reset the record yet keep
 * the stand settings. The record can be written under a section prefix in another TFastIniFile,
 * and a failed save must keep the old file. The curve reader must agree with CURDATA_POINTS_LIST
 * on the same file. DataFolderScope supplies the folder the written files go to.
 */
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Reftest.h"
#include "tests/data/support/DataFolderScope.h"
#include "tests/data/support/FileBytes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each fixture is loaded and saved again. The Windows file must come back unchanged, and the
// others must match their ".expected.ini" files.
TEST(REF_TEST, WriteBackOfALoadedRecordGivesTheNormalisedFile)
{
    const struct {
        const char *input, *expected;
    } cases[] = {
        {"record_cp1251_windows.ini", "record_cp1251_windows.ini"},   // as written, byte for byte
        {"record_missing_keys.ini", "record_missing_keys.expected.ini"},
        {"record_keys_out_of_order.ini", "record_keys_out_of_order.expected.ini"},
        {"record_odd_points.ini", "record_odd_points.expected.ini"},
    };
    DataFolderScope folder;
    for (const auto& c : cases) {
        REF_TEST test;
        ASSERT_TRUE(test.LoadFromFile(FixturePath(c.input))) << c.input;
        const QString out = folder.Path(c.input);
        ASSERT_TRUE(test.SaveToFile(out)) << c.input;
        EXPECT_EQ(ReadBytes(out), ReadBytes(FixturePath(c.expected))) << c.input;
    }
}

// The head load must equal a full load whose curve was emptied. Both are compared through the
// bytes they save, so every saved field counts.
TEST(REF_TEST, HeadLoadGivesTheRecordWithoutItsCurve)
{
    DataFolderScope folder;
    for (const char* input : {"record_cp1251_windows.ini", "record_missing_keys.ini", "record_keys_out_of_order.ini",
                              "record_odd_points.ini"}) {
        REF_TEST whole, head;
        ASSERT_TRUE(whole.LoadFromFile(FixturePath(input)));
        ASSERT_TRUE(head.LoadHeadFromFile(FixturePath(input)));
        EXPECT_EQ(head.Curve.Count(), 0) << input;
        whole.Curve.Clear();
        ASSERT_TRUE(whole.SaveToFile(folder.Path("whole.ini")));
        ASSERT_TRUE(head.SaveToFile(folder.Path("head.ini")));
        EXPECT_EQ(ReadBytes(folder.Path("head.ini")), ReadBytes(folder.Path("whole.ini"))) << input;
    }
    // A failed head load of a missing file must not create that file.
    REF_TEST missing;
    EXPECT_FALSE(missing.LoadHeadFromFile(folder.Path("missing.ini")));
    EXPECT_FALSE(QFile::exists(folder.Path("missing.ini")));
}

// LoadHeadKeysFromFile must give the same SerNum, Operator, EndTime, State and Profile.Name as
// LoadHeadFromFile. This holds for the fixtures and for heads built around the line reader's edge
// cases.
TEST(REF_TEST, HeadKeysLoadReadsTheListedKeysAsTheHeadLoad)
{
    DataFolderScope folder;
    const QString longLine = QStringLiteral("Junk=") + QString(1100, QLatin1Char('x')) + QStringLiteral("\r\n");
    const QByteArray heads[] = {
        // case-blind names, first section and first key win, blanks around "=", a comma decimal
        "Operator=before any section\r\n[test]\r\n SERNUM = A-1 \r\nsernum=second\r\nEndTime=46000,5\r\n"
        "State=5x\r\n[TEST\r\nOperator=still test\r\n[Profile]\r\nNAME=\xCA\xEE\xF2\xB8\xEB\r\n"
        "[TEST]\r\nState=4\r\nSerNum=late\r\n[CURDATA]\r\nCount=0\r\n",
        // a value of blanks, a NUL ending a line's text, a profile without a name, keys missing
        "[TEST]\r\nSerNum=   \r\nOperator=ab\0cd\r\n=x\r\nState\r\n[PROFILE]\r\nTime=5\r\n",
        // the head without a profile: the whole file is read
        "[TEST]\r\nSerNum=B-2\r\nEndTime=1.25\r\n[CURDATA]\r\nCount=0\r\n[PROFILE]\r\nName=after\r\n",
        // a line longer than a read takes goes on as a line of its own; LF and CR CR LF ends
        "[TEST]\nSerNum=C-3\r\r\n" + longLine.toLatin1().replace("Junk=x", "State=7") + "[PROFILE]\nName=P\n",
        "[TEST]\r\n" + QByteArray("SerNum=") + QByteArray(1030, 'y') + "\r\nState=3\r\n[PROFILE]\r\nName=Q\r\n",
    };
    QStringList paths;
    for (const char* input : {"record_cp1251_windows.ini", "record_missing_keys.ini", "record_keys_out_of_order.ini",
                              "record_odd_points.ini"})
        paths.append(FixturePath(input));
    for (const QByteArray& head : heads) {
        // The name takes paths.size() before the append, so the five heads become head4.ini to
        // head8.ini after the four fixtures.
        paths.append(folder.Path(QStringLiteral("head%1.ini").arg(paths.size())));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes as it leaves scope at the end of each pass, before any loader reads the
        // file.
        file.write(head);
    }
    for (const QString& path : paths) {
        REF_TEST head, keys;
        ASSERT_TRUE(head.LoadHeadFromFile(path));
        ASSERT_TRUE(keys.LoadHeadKeysFromFile(path));
        EXPECT_EQ(keys.SerNum, head.SerNum) << path.toStdString();
        EXPECT_EQ(keys.Operator, head.Operator) << path.toStdString();
        EXPECT_EQ(keys.EndTime, head.EndTime) << path.toStdString();
        EXPECT_EQ(keys.State, head.State) << path.toStdString();
        EXPECT_EQ(keys.Profile.Name, head.Profile.Name) << path.toStdString();
    }
    REF_TEST missing;
    EXPECT_FALSE(missing.LoadHeadKeysFromFile(folder.Path("missing.ini")));
}

// The Windows fixture must yield intact Cyrillic texts. StartPressure is signed, and an Ip key
// that is present but empty stays empty.
TEST(REF_TEST, WindowsRecordLoadsCyrillicTextsAndSignedStartPressure)
{
    REF_TEST test;
    ASSERT_TRUE(test.LoadFromFile(FixturePath("record_cp1251_windows.ini")));
    EXPECT_EQ(test.SerNum, "РК-2026/0042");
    EXPECT_EQ(test.Operator, "Иванов Пётр");
    EXPECT_EQ(test.Profile.Name, "Радиатор «Универсал»");
    EXPECT_EQ(test.StartPressure, -1250);
    EXPECT_EQ(test.Ip, "");   // present but empty: not the default address
    EXPECT_EQ(test.Adr, 3);
    EXPECT_EQ(test.Time, 1861);
    EXPECT_DOUBLE_EQ(test.StartTime, 46367.520833);
    EXPECT_DOUBLE_EQ(test.Ambient.P, 745.2);
    EXPECT_EQ(test.StateText(), "Установка исправна...");
    ASSERT_EQ(test.Curve.Count(), 4);
    // E is unsigned, hence 6u.
    EXPECT_EQ(test.Curve.Get(2)->E, 6u);
    EXPECT_DOUBLE_EQ(test.Curve.Get(2)->T, -5.05);
    // Point 2's pressure is invalid; point 3's temperature only.
    EXPECT_DOUBLE_EQ(test.MaxPressure(), 22.5);
    EXPECT_DOUBLE_EQ(test.MinPressure(), 22.37);
}

// StateToText has a text for states 0 to 5 and an empty one otherwise. The positive verdict comes
// only for state 5, and IsFinished holds only for 4 and 5. The static and member verdict forms
// must agree.
TEST(REF_TEST, StateAndVerdictTexts)
{
    const struct {
        int state;
        const char *text, *verdict, *shortVerdict;
        bool finished;
    } cases[] = {
        {0, "Состояние неизвестно...", "Установка непригодна к эксплуатации", "Неисправна", false},
        {1, "Подготовка проверки", "Установка непригодна к эксплуатации", "Неисправна", false},
        {2, "Запуск проверки", "Установка непригодна к эксплуатации", "Неисправна", false},
        {3, "Проверка...Норма", "Установка непригодна к эксплуатации", "Неисправна", false},
        {4, "Установка НЕИСПРАВНА...", "Установка непригодна к эксплуатации", "Неисправна", true},
        {5, "Установка исправна...", "Установка пригодна к эксплуатации", "Исправна", true},
        {6, "", "Установка непригодна к эксплуатации", "Неисправна", false},
        {-1, "", "Установка непригодна к эксплуатации", "Неисправна", false},
    };
    for (const auto& c : cases) {
        REF_TEST test;
        test.State = c.state;
        EXPECT_EQ(REF_TEST::StateToText(c.state), c.text) << c.state;
        EXPECT_EQ(test.VerdictText(), c.verdict) << c.state;
        EXPECT_EQ(REF_TEST::VerdictText(c.state), c.verdict) << c.state;
        EXPECT_EQ(test.ShortVerdictText(), c.shortVerdict) << c.state;
        EXPECT_EQ(test.IsFinished(), c.finished) << c.state;
    }
}

// A failed load clears the record: SerNum empty, State 1, Ambient.T -100, no points, and both
// times set from the clock. Adr, Ip and StartPressure keep their values.
TEST(REF_TEST, ClearAndFailedLoadKeepStandAddressAndStartPressure)
{
    DataFolderScope folder;
    // A fixed clock makes the reset times known: six in the morning is 6/24, which gives the .25
    // in 46367.25.
    Clock::SetFixed(QDateTime(QDate(2026, 12, 11), QTime(6, 0)));
    REF_TEST test;
    test.Adr = 4;
    test.Ip = "10.1.1.1";
    test.StartPressure = -20;
    test.SerNum = "x";
    test.State = 5;
    test.Ambient.T = 20;
    test.Curve.Add();
    EXPECT_FALSE(test.LoadFromFile(folder.Path("missing.ini")));
    EXPECT_EQ(test.SerNum, "");
    EXPECT_EQ(test.State, 1);
    EXPECT_EQ(test.Ambient.T, -100);
    EXPECT_EQ(test.Curve.Count(), 0);
    EXPECT_DOUBLE_EQ(test.StartTime, 46367.25);
    EXPECT_EQ(test.EndTime, test.StartTime);
    EXPECT_EQ(test.Adr, 4);
    EXPECT_EQ(test.Ip, "10.1.1.1");
    EXPECT_EQ(test.StartPressure, -20);
    EXPECT_FALSE(QFile::exists(folder.Path("missing.ini")));
}

// With CurrentSection "2", SaveToSection adds "2_TEST", "2_PROFILE" and "2_CURDATA", and leaves
// CurrentSection as it was. LoadFromSection reads them back, and a save to a file must reproduce
// the fixture byte for byte.
TEST(REF_TEST, SectionVariantUsesTheCurrentSectionAsPrefix)
{
    DataFolderScope folder;
    REF_TEST test;
    ASSERT_TRUE(test.LoadFromFile(FixturePath("record_cp1251_windows.ini")));

    TFastIniFile ini(folder.Path("Stends.ini"), true);
    ini.CurrentSection = "2";
    ini.WriteString("SerNum", "stand");
    test.SaveToSection(ini);
    EXPECT_EQ(ini.CurrentSection, "2");
    // Index 0 is the "2" section written just above, so the record's sections are 1 to 3.
    ASSERT_EQ(ini.SectionCount(), 4);
    EXPECT_EQ(ini.GetSection(1)->Name(), "2_TEST");
    EXPECT_EQ(ini.GetSection(2)->Name(), "2_PROFILE");
    EXPECT_EQ(ini.GetSection(3)->Name(), "2_CURDATA");

    REF_TEST back;
    ASSERT_TRUE(back.LoadFromSection(ini));
    EXPECT_EQ(ini.CurrentSection, "2");
    ASSERT_TRUE(back.SaveToFile(folder.Path("back.ini")));
    EXPECT_EQ(ReadBytes(folder.Path("back.ini")), ReadBytes(FixturePath("record_cp1251_windows.ini")));
}

TEST(REF_TEST, FailedSaveKeepsTheOldRecord)
{
    DataFolderScope folder;
    const QString file = folder.Path("A1 10-00.ini");
    REF_TEST test;
    test.SerNum = "A1";
    ASSERT_TRUE(test.SaveToFile(file));
    const QByteArray old = ReadBytes(file);
    for (int i = 0; i < 100; ++i)
        test.Curve.Add()->M = i;
    {
        // 100 points make the new text longer than the first save, so a limit of the old size must
        // fail this save. The block holds the limit for that one call only.
        FileSizeLimit limit(old.size());
        EXPECT_FALSE(test.SaveToFile(file));
    }
    // The earlier file must survive the failed save byte for byte.
    EXPECT_EQ(ReadBytes(file), old);
}

// The curve is read straight from the file's lines: whatever their layout, it reads as the
// settings reader's entries of the first curve section do.
TEST(REF_TEST, CurveReadsAsTheSettingsEntriesOfItsSection)
{
    const QByteArray files[] = {
        // in order, then a second curve section that is not read
        "[TEST]\r\nSerNum=A\r\n[CURDATA]\r\n0=P=1,T=2,V=3,H=4,M=5,E=0\r\n1=P=2\r\n[CURDATA]\r\n2=P=9\r\n",
        // a case-blind name, out of order, a gap, the first of a key wins, blanks, a key "01"
        "[curData]\r\n 1 = P=2,M=1\r\n0=P=1\r\n1=P=3\r\n01=P=7\r\n3=P=4\r\n2=M=9 \r\n[PROFILE]\r\nName=x\r\n",
        // entries before any section, the curve first, a lone CR, a NUL, Windows-1251 bytes in a value
        QByteArrayLiteral("0=P=5\r\n[CURDATA]\r\n0=P=\xCA"
                          "1,M=2\r\n1=P=3\0junk\r\n2=P=4\r3=P=6\n[TEST]\r\n"),
        // a line longer than a read takes: its rest is a line of its own
        "[CURDATA]\r\n0=P=1,T=" + QByteArray(1100, '5') + "\r\n1=P=2\r\n",
        // no key 0, an empty section, no section
        "[CURDATA]\r\n1=P=1\r\n",
        "[CURDATA]\r\n[TEST]\r\n0=P=1\r\n",
        "[TEST]\r\nSerNum=B\r\n",
    };
    DataFolderScope folder;
    const QString path = folder.Path("curve.ini");
    for (const QByteArray& bytes : files) {
        WriteBytes(path, bytes);
        REF_TEST test;
        ASSERT_TRUE(test.LoadFromFile(path));
        TFastIniFile ini(path);
        // The curve section is chosen before Load reads its entries.
        ini.CurrentSection = QStringLiteral("CURDATA");
        CURDATA_POINTS_LIST entries;
        entries.Load(ini);
        QStringList read, expected;
        for (int i = 0; i < test.Curve.Count(); ++i)
            read << test.Curve.Get(i)->ToString();
        for (int i = 0; i < entries.Count(); ++i)
            expected << entries.Get(i)->ToString();
        // Points are compared as their ToString texts, in order, so count and order must match as
        // well.
        EXPECT_EQ(read, expected) << bytes.left(60).toStdString();
    }
}

// Runs with 600 and with 50000 points.
class LargeRecord : public testing::TestWithParam<int> {};

TEST_P(LargeRecord, LoadsAndReadsEveryPoint)
{
    DataFolderScope folder;
    const int count = GetParam();
    REF_TEST test;
    test.SerNum = "big";
    for (int i = 0; i < count; ++i) {
        CURDATA_POINT* p = test.Curve.Add();
        p->M = i * 10;
        p->E = unsigned(i % 8);
        p->P = 22 + i * 0.001;
        p->T = -(i % 1000) * 0.01;
        // i % 50 * 0.1 is (i % 50) * 0.1, so the environment temperature runs from 20 to 24.9.
        p->SetEnvTemperature(20 + i % 50 * 0.1);
        p->SetHumidity(i % 101);
    }
    const QString file = folder.Path("big.ini");
    ASSERT_TRUE(test.SaveToFile(file));

    REF_TEST back;
    ASSERT_TRUE(back.LoadFromFile(file));
    ASSERT_EQ(back.Curve.Count(), count);
    for (int i = 0; i < count; ++i) {
        const CURDATA_POINT& a = *test.Curve.Get(i);
        const CURDATA_POINT& b = *back.Curve.Get(i);
        ASSERT_EQ(b.M, a.M) << i;
        ASSERT_EQ(b.E, a.E) << i;
        // P and T pass within 0.0005, half the third decimal a written float keeps. M, E, V and H
        // must come back exactly.
        ASSERT_NEAR(b.P, a.P, 0.0005) << i;
        ASSERT_NEAR(b.T, a.T, 0.0005) << i;
        ASSERT_DOUBLE_EQ(b.V, a.V) << i;
        ASSERT_DOUBLE_EQ(b.H, a.H) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, LargeRecord, testing::Values(600, 50000));

}   // namespace
