/*
 * Checks the chart's plain rules: the threshold lines taken from a test type or from a start
 * pressure, which curves a data point fills given its status bits and ambient sentinel values, the
 * time-of-day text of a day count, and the file name and format chosen for saving a picture.
 */
#include "ui/chart/ChartRules.h"

#include "data/Mstruct.h"

#include <gtest/gtest.h>

// From the type, high is Pressure 22 and low subtracts PressureDrop scaled by 1/1000: 22 - 0.05 =
// 21.95. End is Time 30 minutes as a fraction of a day, 30/1440. A start pressure of 22100 gives
// high 22.1 and low 22.05.
TEST(ChartRules, ThresholdLinesFromTypeAndFromStartPressure)
{
    TTestProfile type;
    type.Pressure = 22;
    type.PressureDrop = 50;
    type.Time = 30;
    const TLimitLines fromType = LimitsFromType(type);
    EXPECT_DOUBLE_EQ(fromType.low, 21.95);
    EXPECT_DOUBLE_EQ(fromType.high, 22);
    EXPECT_DOUBLE_EQ(fromType.end, 30 / 1440.0);

    const TLimitLines fromStart = LimitsFromStartPressure(22100, type);
    EXPECT_DOUBLE_EQ(fromStart.low, 22.05);
    EXPECT_DOUBLE_EQ(fromStart.high, 22.1);
    EXPECT_DOUBLE_EQ(fromStart.end, 30 / 1440.0);

    // Below the allowed drop the lower line goes negative, never wraps round to a huge value.
    EXPECT_DOUBLE_EQ(LimitsFromStartPressure(30, type).low, -0.02);
    // Worked: start 30 gives high 0.03, low 0.03 - 0.05 = -0.02; start -500 gives -0.5 - 0.05 =
    // -0.55.
    EXPECT_DOUBLE_EQ(LimitsFromStartPressure(-500, type).low, -0.55);
}

// From the rows: E value 1 drops only the temperature curve, while values 2 and 4 drop only
// pressure. V of -100 drops ambient temperature and H of -1 drops humidity, but zeros keep both. E
// of 7 with both sentinels leaves every curve empty.
TEST(ChartRules, StatusBitsAndMissingAmbientValuesLeavePointsOffTheirCurves)
{
    const struct {
        const char* name;
        unsigned E;
        double V, H;
        bool p, t, te, h;
    } rows[] = {
        {"all valid", 0, 23.4, 41, true, true, true, true},
        {"pressure bit 1", 2, 23.4, 41, false, true, true, true},
        {"pressure bit 2", 4, 23.4, 41, false, true, true, true},
        {"temperature bit 0", 1, 23.4, 41, true, false, true, true},
        {"a new point", 7, -100, -1, false, false, false, false},
        {"no ambient temperature", 0, -100, 41, true, true, false, true},
        {"no humidity", 0, 23.4, -1, true, true, true, false},
        {"zero humidity counts", 0, 0, 0, true, true, true, true},
    };
    for (const auto& r : rows) {
        CURDATA_POINT p;
        p.M = 120;
        p.E = r.E;
        p.P = 22.5;
        p.T = 21.37;
        p.V = r.V;
        p.H = r.H;
        const auto v = CurveValues(p);
        EXPECT_EQ(v[CurveP].has_value(), r.p) << r.name;
        EXPECT_EQ(v[CurveT].has_value(), r.t) << r.name;
        EXPECT_EQ(v[CurveTenv].has_value(), r.te) << r.name;
        EXPECT_EQ(v[CurveHum].has_value(), r.h) << r.name;
        if (r.p) {
            EXPECT_EQ(*v[CurveP], 22.5);
        }
        // PointDays turns M seconds into days: 120 / 86400.
        EXPECT_DOUBLE_EQ(PointDays(p), 120 / 86400.0);
    }
}

TEST(ChartRules, TimeOfDayOfTimesSinceStartAndOfDates)
{
    EXPECT_EQ(TimeOfDayText(0.5), QStringLiteral("12:00:00"));
    EXPECT_EQ(TimeOfDayText(3725 / 86400.0), QStringLiteral("01:02:05"));
    EXPECT_EQ(TimeOfDayText(46003.75), QStringLiteral("18:00:00"));
    EXPECT_EQ(TimeOfDayText(-1.25), QStringLiteral("06:00:00"));
    EXPECT_EQ(TimeOfDayText(0.9999999999), QStringLiteral("00:00:00"));
}

// A name typed with an offered extension keeps it and its format, whatever the filter left chosen.
TEST(ChartRules, PictureNameKeepsItsOwnExtensionElseGetsTheFilters)
{
    // From the rows, filter 1 saves bmp, 2 png and 3 pdf, with format 1, 2 and 3 in the same
    // order. A known extension in any case wins over the filter; otherwise the filter's extension
    // is appended, even after another extension. Filters 0 and 4 give an empty name and format 0.
    const struct {
        const char* name;
        int filter;
        const char* file;
        int format;
    } rows[] = {
        {"chart.png", 1, "chart.png", 2},
        {"chart.PDF", 1, "chart.PDF", 3},
        {"chart.BMP", 2, "chart.BMP", 1},
        {"chart", 2, "chart.png", 2},
        {"chart.jpg", 1, "chart.jpg.bmp", 1},
        {"chart.png.old", 3, "chart.png.old.pdf", 3},
        {"chart", 0, "", 0},
        {"chart", 4, "", 0},
    };
    for (const auto& r : rows) {
        const TPictureFile file = PictureFile(QString::fromUtf8(r.name), r.filter);
        EXPECT_EQ(file.Name, QString::fromUtf8(r.file)) << r.name << r.filter;
        EXPECT_EQ(file.Format, r.format) << r.name << r.filter;
    }
}
