/*
 * Checks the axis helpers: minutes-and-seconds texts of elapsed time, tick placement for elapsed
 * times, dates and values, the mapping between values and pixels, and padded ranges that must stay
 * finite at the edges of the double range. Axis values are days throughout, which Sec converts
 * from seconds.
 */
#include "ui/chart/ChartScale.h"

#include <QLocale>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr double Sec = 1 / 86400.0;

// Keeps only the tick labels, in order, so whole tick lists compare against expected strings.
QStringList Texts(const QList<TAxisTick>& ticks)
{
    QStringList out;
    for (const TAxisTick& t : ticks)
        out << t.text;
    return out;
}
}

// Minutes are not folded into hours: 3600 s gives 60:00 and 3725 s gives 62:05. 59.6 s rounds up
// to 01:00, and a negative value keeps its sign in front.
TEST(ChartScale, TimeTextsCountMinutesAndSecondsOfTheValue)
{
    const struct {
        double seconds;
        const char* text;
    } rows[] = {{0, "00:00"}, {90, "01:30"}, {59.6, "01:00"}, {3600, "60:00"}, {3725, "62:05"}, {-30, "-00:30"}};
    for (const auto& r : rows)
        EXPECT_EQ(ChartTimeText(r.seconds * Sec), QLatin1String(r.text)) << r.seconds;
}

TEST(ChartScale, TimeTicksFallOnWholeStepsWhateverTheTimeZone)
{
    const QByteArray oldTz = qgetenv("TZ");
    // These zones include offsets of half an hour from UTC, so ticks of elapsed time that went
    // through local clock time would come out shifted.
    for (const char* tz : {"UTC", "Asia/Kolkata", "Australia/Adelaide", "America/St_Johns"}) {
        qputenv("TZ", tz);
        // tzset makes the C library read the TZ just set before any time conversion.
        tzset();
        // Thirty minutes asked for 8 ticks get a 5-minute step, seven ticks from 00:00.
        EXPECT_EQ(Texts(TimeAxisTicks(0, 30 * 60 * Sec, 8)),
                  QStringList({"00:00", "05:00", "10:00", "15:00", "20:00", "25:00", "30:00"}))
            << tz;
        // From 3 s to 11.5 s the step is 2 s, starting at the first multiple above 3 s.
        EXPECT_EQ(Texts(TimeAxisTicks(3 * Sec, 11.5 * Sec, 5)), QStringList({"00:04", "00:06", "00:08", "00:10"}))
            << tz;
    }
    // Restores the zone, removing TZ if it was absent, so later tests run as before; an empty span
    // then gives no ticks.
    oldTz.isNull() ? qunsetenv("TZ") : qputenv("TZ", oldTz);
    tzset();
    EXPECT_TRUE(TimeAxisTicks(1, 1, 5).isEmpty());
}

// Within hours the labels show the time of day with no leading zero on the hour, across midnight
// they restart at 0:00:00, and over several days they become day/month. An empty span gives no
// ticks.
TEST(ChartScale, DateTimeTicksShowTheTimeOfDayOrTheDate)
{
    const double day = 46368;   // 12 December 2026
    struct Case {
        const char* name;
        double min, max;
        int maxTicks;
        QStringList texts;
    } cases[] = {
        {"hours of one day",
         day + 8.0 / 24,
         day + 12.0 / 24,
         4,
         {"8:00:00", "9:00:00", "10:00:00", "11:00:00", "12:00:00"}},
        {"seconds across midnight",
         day + 1 - 20 * Sec,
         day + 1 + 10 * Sec,
         4,
         {"23:59:40", "23:59:50", "0:00:00", "0:00:10"}},
        {"several days", day, day + 3, 4, {"12/12", "13/12", "14/12", "15/12"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(DateTimeAxisTicks(c.min, c.max, c.maxTicks)), c.texts) << c.name;
    EXPECT_TRUE(DateTimeAxisTicks(day, day, 5).isEmpty());
}

TEST(ChartScale, ValueTicksUseRoundStepsAndTheUserSeparator)
{
    // From 21.93 to 22.12 the step is 0.05, so the ticks are 21.95, 22.00, 22.05 and 22.10; the
    // expected text uses the system locale's decimal separator.
    const auto ticks = ValueAxisTicks(21.93, 22.12, 4);
    ASSERT_EQ(ticks.size(), 4);
    EXPECT_NEAR(ticks[0].value, 21.95, 1e-9);
    EXPECT_NEAR(ticks[3].value, 22.10, 1e-9);
    EXPECT_EQ(ticks[0].text, QStringLiteral("21") + QLocale::system().decimalPoint() + QStringLiteral("95"));
    EXPECT_EQ(Texts(ValueAxisTicks(-10, 30, 4)), QStringList({"-10", "0", "10", "20", "30"}));
}

TEST(ChartScale, MapsAndRangesBothWays)
{
    // Pixel 300 stands for 20 and pixel 100 for 25, so 22.5 lies halfway at 200, and pixel 140 is
    // 0.8 of the way up: 20 + 0.8 * 5 = 24.
    const TAxisMap y{20, 25, 300, 100};   // a vertical axis grows upwards
    EXPECT_DOUBLE_EQ(y.ToPixel(20), 300);
    EXPECT_DOUBLE_EQ(y.ToPixel(22.5), 200);
    EXPECT_DOUBLE_EQ(y.FromPixel(140), 24);

    // An empty range shows as 0..1 and a single value still gets a span. NaN is skipped, so 22..32
    // is padded by 5% of 10 on each side: 21.5..32.5.
    TValueRange data;
    EXPECT_EQ(PaddedRange(data, 0.05).min, 0);
    EXPECT_EQ(PaddedRange(data, 0.05).max, 1);
    data.Include(22);
    EXPECT_EQ(PaddedRange(data, 0.05).min, 21);   // a flat curve still gets a span
    data.Include(std::nan(""));
    data.Include(32);
    EXPECT_DOUBLE_EQ(PaddedRange(data, 0.05).min, 21.5);
    EXPECT_DOUBLE_EQ(PaddedRange(data, 0.05).max, 32.5);
}

// Even ranges at the ends of the double range must give finite, ordered limits. Each input must
// map inside pixels 100..300 and back; halving in the tolerance keeps max - min from overflowing.
TEST(ChartScale, RangesAtTheLimitsOfADoubleStayFinite)
{
    const double top = std::numeric_limits<double>::max();
    const struct {
        const char* name;
        double low, high;
    } rows[] = {{"both ends", -top, top},
                {"flat at the top", top, top},
                {"one end", 22, top},
                {"almost flat", -1.7e308, -1.7e308 * (1 - 1e-15)}};
    for (const auto& r : rows) {
        TValueRange data;
        data.Include(r.low);
        data.Include(r.high);
        const TValueRange shown = PaddedRange(data, 0.05);
        ASSERT_TRUE(std::isfinite(shown.min) && std::isfinite(shown.max) && shown.max > shown.min) << r.name;
        const TAxisMap y{shown.min, shown.max, 300, 100};
        for (double v : {r.low, r.high}) {
            const double px = y.ToPixel(v);
            EXPECT_TRUE(px >= 100 && px <= 300) << r.name << " " << v;
            EXPECT_NEAR(y.FromPixel(px) / 2, v / 2, (shown.max / 2 - shown.min / 2) * 1e-9) << r.name;
        }
        // A value far below the range lands within a thousand plot heights of the plot, not at a
        // huge pixel.
        EXPECT_LE(y.ToPixel(-top), 300 + 1000 * 200) << r.name;   // far values stay near the plot
        const auto ticks = ValueAxisTicks(shown.min, shown.max, 5);
        EXPECT_FALSE(ticks.isEmpty()) << r.name;
        // Every tick label stays within 9 characters, even for values near the largest double.
        for (const TAxisTick& t : ticks)
            EXPECT_LE(t.text.size(), 9) << r.name << " " << t.text.toStdString();
    }
    // An infinite bound, or a time span reaching the largest double, gives no ticks.
    EXPECT_TRUE(ValueAxisTicks(-INFINITY, 0, 5).isEmpty());
    EXPECT_TRUE(TimeAxisTicks(0, top, 5).isEmpty());
}
