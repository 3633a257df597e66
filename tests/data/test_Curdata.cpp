/*
 * Checks curve points stored as lines of tags "P=,T=,V=,H=,M=,E=", and lists of such points. V
 * (ambient temperature) uses -100 and H (humidity) uses -1 for a missing value, and a missing E
 * leaves the default 7. The E bits decide which value texts are shown. Lists are loaded from
 * consecutive numbered keys of a TFastIniFile section, merged by time, capped at MaxCount, and
 * keep their points at fixed addresses.
 */
#include "data/Curdata.h"
#include "data/Fastini.h"
#include "tests/data/support/DataFolderScope.h"

#include <QLocale>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Expected display texts are written with dots, so tests pass under any system locale.
QString Local(QString text)   // a display text with the user's decimal separator
{
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Out-of-range V=-200 becomes -100 and H=150 becomes -1. A comma after a digit acts as the decimal
// separator. An E tag with an empty or unreadable value gives 0, whereas no E tag at all leaves 7.
TEST(CURDATA_POINT, FromStringReadsEachTagAndLeavesMissingOnes)
{
    const struct {
        const char* name;
        QString line;
        int m;
        unsigned e;
        double p, t, v, h;
    } cases[] = {
        {"written_form", "P=22.5,T=21.37,V=23.4,H=41.0,M=120,E=0", 120, 0, 22.5, 21.37, 23.4, 41},
        {"out_of_range_ambient", "P=1.5,T=2.25,V=-200,H=150,M=7,E=1", 7, 1, 1.5, 2.25, -100, -1},
        {"no_E_keeps_all_invalid", "P=1.5,T=2,V=20,H=40,M=3", 3, 7, 1.5, 2, 20, 40},
        {"decimal_commas", "P=22,5,T=21,37,V=23,45,H=40,05,M=9,E=2", 9, 2, 22.5, 21.37, 23.4, 40.0},
        {"ambient_rounded_half_to_even", "V=20.25,H=40.35", 0, 7, 0, 0, 20.2, 40.4},
        {"tags_in_any_order", "E=4,M=-5,H=1,V=2,T=3,P=4", -5, 4, 4, 3, 2, 1},
        {"empty_line", "", 0, 7, 0, 0, -100, -1},
        {"garbage_values", "P=x,T=,M=abc,E=", 0, 0, 0, 0, -100, -1},
    };
    for (const auto& c : cases) {
        CURDATA_POINT p;
        p.FromString(c.line);
        EXPECT_EQ(p.M, c.m) << c.name;
        EXPECT_EQ(p.E, c.e) << c.name;
        EXPECT_DOUBLE_EQ(p.P, c.p) << c.name;
        EXPECT_DOUBLE_EQ(p.T, c.t) << c.name;
        EXPECT_DOUBLE_EQ(p.V, c.v) << c.name;
        EXPECT_DOUBLE_EQ(p.H, c.h) << c.name;
    }
}

// Lines as ToString writes them are read in one pass; the same values with the tags in another order
// take the general reading. Both must give the same bits for every value, written form or not.
TEST(CURDATA_POINT, WrittenLinesReadAsTagsInAnyOrder)
{
    // Hand-picked edge texts: signs, leading zeros, bare dots, very long digit runs, exponents,
    // blanks, commas, words, and values on the ambient range edges and rounding points.
    std::vector<QString> values = {"22.5",
                                   "-0.0",
                                   "0",
                                   "-7",
                                   "007.250",
                                   ".5",
                                   "-.5",
                                   "5.",
                                   "123456789012345",
                                   "1234567890123456",
                                   "0.1234567890123456789012",
                                   "0.12345678901234567890123",
                                   "0." + QString(30, u'0') + "1",
                                   QString(70, u'0') + "1.5",
                                   QString(130, u'0') + "1.5",
                                   "4294967296",
                                   "-2147483649",
                                   "99999999999",
                                   "1e3",
                                   "1.5E-2",
                                   "1e",
                                   "+3.5",
                                   " 3.5",
                                   "3.5 ",
                                   "1.2.3",
                                   "--1",
                                   "-",
                                   ".",
                                   "",
                                   "NAN",
                                   "INF",
                                   "x",
                                   "3x",
                                   "22,5",
                                   "0,05",
                                   "1,5.2",
                                   "-100.0",
                                   "-1.0",
                                   "125.04",
                                   "-55.05",
                                   "100.05",
                                   "41.0"};
    // Seed 15 gives the same 3000 random numbers each run. Each has a minus sign one time in four,
    // up to 17 whole and 25 fraction digits, and sometimes a dot with no digits after it.
    std::mt19937 random(15);
    for (int i = 0; i < 3000; ++i) {
        QString text = random() % 4 ? QString() : QStringLiteral("-");
        const int whole = int(random() % 18), fraction = int(random() % 26);
        for (int d = 0; d < whole; ++d)
            text += QLatin1Char(char('0' + random() % 10));
        if (fraction > 0 || random() % 2)
            text += u'.';
        for (int d = 0; d < fraction; ++d)
            text += QLatin1Char(char('0' + random() % 10));
        values.push_back(text);
    }
    // Comparing bits tells -0.0 from 0.0, which a double comparison would treat as equal.
    const auto bits = [](double x) { return std::bit_cast<uint64_t>(x); };
    // Each value in each place, the others in their written form, so that the line is read in one
    // pass whenever that value allows it.
    for (const QString& x : values) {
        // k picks which of the six fields gets the tested text. The other five keep values that
        // stay within the single-pass layout.
        for (int k = 0; k < 6; ++k) {
            const auto field = [&](int i, const char* written) { return i == k ? x : QString::fromLatin1(written); };
            const QString p = field(0, "22.1"), t = field(1, "-21.35"), v = field(2, "23.4"), h = field(3, "41.0"),
                          m = field(4, "120"), e = field(5, "0");
            const QString written = "P=" + p + ",T=" + t + ",V=" + v + ",H=" + h + ",M=" + m + ",E=" + e;
            // The same fields in reverse tag order cannot take the single-pass reading, so the two
            // results compare the two readers.
            const QString turned = "E=" + e + ",M=" + m + ",H=" + h + ",V=" + v + ",T=" + t + ",P=" + p;
            CURDATA_POINT a, b;
            a.FromString(written);
            b.FromString(turned);
            EXPECT_EQ(bits(a.P), bits(b.P)) << written.toStdString();
            EXPECT_EQ(bits(a.T), bits(b.T)) << written.toStdString();
            EXPECT_EQ(bits(a.V), bits(b.V)) << written.toStdString();
            EXPECT_EQ(bits(a.H), bits(b.H)) << written.toStdString();
            EXPECT_EQ(a.M, b.M) << written.toStdString();
            EXPECT_EQ(a.E, b.E) << written.toStdString();
        }
    }

    CURDATA_POINT p;
    // M=4294967301 wraps modulo 2^32 to 5, and E=-1 becomes 0xFFFFFFFF. V -54.96 and H 99.95 round
    // to -55.0 and 100.0 and are still accepted.
    p.FromString(u"P=-22.125,T=0021.50,V=-54.96,H=99.95,M=4294967301,E=-1");
    EXPECT_EQ(bits(p.P), bits(-22.125));
    EXPECT_EQ(bits(p.T), bits(21.5));
    EXPECT_EQ(bits(p.V), bits(-55.0));
    EXPECT_EQ(bits(p.H), bits(100.0));
    EXPECT_EQ(p.M, 5);
    EXPECT_EQ(p.E, 0xFFFFFFFFu);
}

TEST(CURDATA_POINT, ToStringWritesDotsWhateverTheLocale)
{
    CURDATA_POINT p;
    // Raw pressure is in thousandths and raw temperature in hundredths: 22500 becomes 22.5 and
    // 2137 becomes 21.37. 0x100 has no bit in the low byte, so E is 0.
    p.SetFromRaw(120, 22500, 2137, 0x100);   // only the low 8 fault bits count
    p.SetEnvTemperature(23.4);
    p.SetHumidity(41);
    EXPECT_EQ(p.ToString(), "P=22.5,T=21.37,V=23.4,H=41.0,M=120,E=0");

    // 4294967295/1000 is 4294967.295 and -12345/100 is -123.45. V and H keep the values set
    // before, because SetFromRaw leaves them alone.
    p.SetFromRaw(5, 4294967295u, -12345, 0x07);
    EXPECT_EQ(p.ToString(), "P=4294967.295,T=-123.45,V=23.4,H=41.0,M=5,E=7");
}

TEST(CURDATA_POINT, AmbientRangesAndTexts)
{
    const struct {
        const char* name;
        double x, v, h;
    } cases[] = {
        {"in_both_ranges", 20.04, 20.0, 20.0},  {"half_to_even_down", 0.25, 0.2, 0.2},
        {"half_to_even_up", 0.35, 0.4, 0.4},    {"lowest_temperature", -55, -55, -1},
        {"below_temperature", -55.1, -100, -1}, {"highest_temperature", 125, 125, -1},
        {"above_humidity", 100.01, 100.0, -1},  {"not_a_number", std::nan(""), -100, -1},
    };
    for (const auto& c : cases) {
        CURDATA_POINT p;
        p.SetEnvTemperature(c.x);
        p.SetHumidity(c.x);
        EXPECT_DOUBLE_EQ(p.V, c.v) << c.name;
        EXPECT_DOUBLE_EQ(p.H, c.h) << c.name;
    }

    // A default point has no humidity, and a missing value shows as an empty text.
    CURDATA_POINT p;
    p.V = 20;
    EXPECT_TRUE(p.HasEnvTemperature());
    EXPECT_FALSE(p.HasHumidity());
    EXPECT_EQ(p.HumidityText(), "");
    p.V = -100;
    p.H = 45;
    EXPECT_FALSE(p.HasEnvTemperature());
    EXPECT_TRUE(p.HasHumidity());
    EXPECT_EQ(p.EnvTemperatureText(), "");
    EXPECT_EQ(p.HumidityText(), Local("45.0"));

    const struct {
        double v;
        const char* text;
    } envTexts[] = {{23.4, "23.4"}, {23.456, "23.46"}, {23, "23.0"}, {-0.125, "-0.13"}};
    for (const auto& c : envTexts) {
        p.V = c.v;
        EXPECT_EQ(p.EnvTemperatureText(), Local(c.text)) << c.text;
    }
}

TEST(CURDATA_POINT, ValueTextsFollowStatusBitsAndTimeSplits)
{
    CURDATA_POINT p;
    p.P = 22.5;
    p.T = -1.25;
    const struct {
        unsigned e;
        const char *pressure, *temperature;
    } cases[] = {{0, "22.5", "-1.25"}, {1, "22.5", ""}, {2, "", "-1.25"}, {4, "", "-1.25"}, {7, "", ""}};
    for (const auto& c : cases) {
        p.E = c.e;
        EXPECT_EQ(p.PressureText(), c.pressure) << c.e;
        EXPECT_EQ(p.TemperatureText(), c.temperature) << c.e;
    }
    // M counts seconds: 3*3600 + 25*60 + 9 = 12309 splits into 3 hours, 25 minutes and 9 seconds.
    p.M = 3 * 3600 + 25 * 60 + 9;
    EXPECT_EQ(p.GetHours(), 3u);
    EXPECT_EQ(p.GetMinutes(), 25u);
    EXPECT_EQ(p.GetSeconds(), 9u);
}

// Builds a list whose points differ only in M.
CURDATA_POINTS_LIST ListOfTimes(std::initializer_list<int> times)
{
    CURDATA_POINTS_LIST list;
    for (int m : times)
        list.Add()->M = m;
    return list;
}

std::vector<int> Times(const CURDATA_POINTS_LIST& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Get(i)->M);
    return out;
}

// The existing point at 10 keeps P=1 over other's copies. The duplicate 10 in other is not added
// twice, and the copied point at 0 has its V=500 stored as -100.
TEST(CURDATA_POINTS_LIST, MergeAddsOnlyNewTimesAndSortsUnsigned)
{
    CURDATA_POINTS_LIST list = ListOfTimes({10});
    list.Get(0)->P = 1;
    CURDATA_POINTS_LIST other = ListOfTimes({20, 10, 0, 10});
    other.Get(1)->P = 2;
    other.Get(2)->V = 500;   // a copy goes through the ambient range check
    list.Merge(other);
    EXPECT_EQ(Times(list), (std::vector<int>{0, 10, 20}));
    EXPECT_DOUBLE_EQ(list.FindByTime(10)->P, 1);
    EXPECT_DOUBLE_EQ(list.FindByTime(0)->V, -100);
    EXPECT_EQ(list.FindByTime(30), nullptr);

    // Times sort as unsigned values, so -1 goes last. The sort is stable.
    CURDATA_POINTS_LIST sorted = ListOfTimes({-1, 5, 5, 0});
    sorted.Get(1)->P = 1;
    sorted.Get(2)->P = 2;
    sorted.SortByTime();
    EXPECT_EQ(Times(sorted), (std::vector<int>{0, 5, 5, -1}));   // -1 is the largest unsigned time
    EXPECT_DOUBLE_EQ(sorted.Get(1)->P, 1);                       // equal times keep their order

    sorted.Assign(list);
    EXPECT_EQ(Times(sorted), Times(list));
}

// An empty list reports 0 for both extremes. When every point has E bit 2, the extremes stay at
// the starting values -100000 and 100000.
TEST(CURDATA_POINTS_LIST, PressureExtremesSkipInvalidPoints)
{
    CURDATA_POINTS_LIST list;
    EXPECT_EQ(list.MaxPressure(), 0);
    EXPECT_EQ(list.MinPressure(), 0);
    for (double p : {5.0, 7.0, 3.0}) {
        CURDATA_POINT* point = list.Add();
        point->P = p;
        point->E = 2;
    }
    EXPECT_EQ(list.MaxPressure(), -100000);
    EXPECT_EQ(list.MinPressure(), 100000);
    list.Get(0)->E = 1;   // temperature invalid only: the pressure counts
    list.Get(2)->E = 0;
    // Point 1 still has E=2 and is skipped, so the extremes come from 5 and 3.
    EXPECT_EQ(list.MaxPressure(), 5);
    EXPECT_EQ(list.MinPressure(), 3);
}

// Add returns nullptr once MaxCount points are held, and a deletion frees room for one more.
TEST(CURDATA_POINTS_LIST, HoldsAtMost50000Points)
{
    CURDATA_POINTS_LIST list;
    for (int i = 0; i < CURDATA_POINTS_LIST::MaxCount; ++i)
        ASSERT_NE(list.Add(), nullptr);
    EXPECT_EQ(list.Add(), nullptr);
    list.Delete(0);
    EXPECT_NE(list.Add(), nullptr);

    // A longer curve in a file loads its first 50000 points.
    DataFolderScope folder;
    {
        // The inner block ends the writer's life before the same file is opened for reading.
        TFastIniFile ini(folder.Path("long.ini"), true);
        ini.CurrentSection = "CURDATA";
        // 50002 keys numbered from 0, two more than a list can hold.
        for (int n = 0; n < 50002; ++n)
            ini.WriteString(QString::number(n), QStringLiteral("M=%1").arg(n));
    }
    TFastIniFile ini(folder.Path("long.ini"));
    ini.CurrentSection = "CURDATA";
    ASSERT_TRUE(list.Load(ini));
    EXPECT_EQ(list.Count(), 50000);
    EXPECT_EQ(list.Get(49999)->M, 49999);
}

// Loading needs key 0 and reads keys 0, 1, 2… until the first missing one. A failed load still
// empties the list, and each load replaces what the list held.
TEST(CURDATA_POINTS_LIST, LoadNeedsKeyZeroAndStopsAtGap)
{
    DataFolderScope folder;
    {
        TFastIniFile ini(folder.Path("gap.ini"), true);
        ini.WriteString("A", "1", "M=1");
        ini.WriteString("B", "0", "M=0");
        ini.WriteString("B", "1", "M=1");
        ini.WriteString("B", "3", "M=3");
        // Keys out of order and twice: each index reads the first entry of its key.
        TIniSection* c = ini.AddSection("C");
        const std::pair<const char*, const char*> entries[] = {{"1", "M=11"}, {"0", "M=0"},  {"2", "M=2"},
                                                               {"1", "M=12"}, {"0", "M=99"}, {"3", "M=3"}};
        for (const auto& [key, value] : entries)
            c->AddParam(key, value);
    }
    TFastIniFile ini(folder.Path("gap.ini"));
    CURDATA_POINTS_LIST list = ListOfTimes({42});
    ini.CurrentSection = "A";
    // Section A has key 1 but no key 0, so nothing loads and the earlier point at 42 is gone.
    EXPECT_FALSE(list.Load(ini));
    EXPECT_EQ(list.Count(), 0);
    ini.CurrentSection = "B";
    // Section B has keys 0, 1 and 3, so loading stops at the missing 2.
    EXPECT_TRUE(list.Load(ini));
    EXPECT_EQ(Times(list), (std::vector<int>{0, 1}));
    ini.CurrentSection = "C";
    EXPECT_TRUE(list.Load(ini));
    // For duplicate keys in C the first entry wins: 0 reads M=0 and 1 reads M=11, not M=99 or
    // M=12.
    EXPECT_EQ(Times(list), (std::vector<int>{0, 11, 2, 3}));
    ini.CurrentSection = "B";

    CURDATA_POINT p;
    // A single point loads only if its key exists in the current section.
    EXPECT_FALSE(p.Load(ini, 2));
    EXPECT_TRUE(p.Load(ini, 3));
    EXPECT_EQ(p.M, 3);
}

// A list read from a file takes its points from one block; removing, adding past the block and
// moving the list must keep every point where it was.
TEST(CURDATA_POINTS_LIST, LoadedPointsSurviveRemovalAdditionAndMove)
{
    DataFolderScope folder;
    {
        TFastIniFile ini(folder.Path("block.ini"), true);
        for (int n = 0; n < 5; ++n)
            ini.WriteString("C", QString::number(n), "M=" + QString::number(n));
        // The extra non-numbered entry makes the block one slot larger than the five points read.
        ini.WriteString("C", "note", "x");   // one slot more than points
    }
    TFastIniFile ini(folder.Path("block.ini"));
    ini.CurrentSection = "C";
    CURDATA_POINTS_LIST list;
    ASSERT_TRUE(list.Load(ini));
    // The address is kept to check after the deletion, the additions and the move that the point
    // never moved.
    CURDATA_POINT* fourth = list.Get(4);
    list.Delete(1);
    list.Add()->M = 5;   // the spare slot
    list.Add()->M = 6;   // past the block
    EXPECT_EQ(Times(list), (std::vector<int>{0, 2, 3, 4, 5, 6}));

    CURDATA_POINTS_LIST moved(std::move(list));
    EXPECT_EQ(moved.Get(3), fourth);
    // The moved-from list is empty and usable, and its next Add allocates apart from the block now
    // owned by moved.
    EXPECT_EQ(list.Count(), 0);
    list.Add()->M = 7;   // not into the block that went with the points
    EXPECT_EQ(Times(list), (std::vector<int>{7}));
    EXPECT_EQ(Times(moved), (std::vector<int>{0, 2, 3, 4, 5, 6}));
    // Assigning a new list replaces the points. Loading again replaces them with the file's five,
    // including the deleted 1.
    moved = ListOfTimes({9});
    EXPECT_EQ(Times(moved), (std::vector<int>{9}));
    ASSERT_TRUE(moved.Load(ini));
    EXPECT_EQ(Times(moved), (std::vector<int>{0, 1, 2, 3, 4}));
}

}   // namespace
