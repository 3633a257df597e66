/*
 * Tests the ambient status logic: which temperature, humidity and pressure indicators light for a
 * reading against the allowed ranges, which series a click at a given x selects, and how raw
 * sensor registers are decoded into values and texts.
 */
#include "ui/common/AmbientStatus.h"

#include <gtest/gtest.h>

TEST(AmbientStatus, IndicatorsAtTheRangeBounds)
{
    const TAmbientRanges ranges;   // 15..25 °C, 0..60 %, 630..800 mm Hg
    // Range bounds are inclusive. Temperature -100 and humidity -1 or 101 count as absent and
    // never light, while pressure -1 lights and only exactly 0 hides.
    const struct {
        const char *name;
        double t, p, h;
        TAmbientFlags lit;
    } rows[] = {
        {"all_in_range", 20, 750, 40, {}},
        {"temperature_at_max", 25.0, 750, 40, {}},
        {"temperature_above_max", 25.1, 750, 40, {true, false, false}},
        {"temperature_below_min", 14.9, 750, 40, {true, false, false}},
        {"temperature_missing", -100, 750, 40, {}},
        {"humidity_above_max", 20, 750, 60.1, {false, true, false}},
        {"humidity_missing", 20, 750, -1, {}},
        {"humidity_impossible", 20, 750, 101, {}},
        {"pressure_missing_lights", 20, -1, 40, {false, false, true}},
        {"pressure_exactly_zero_hides", 20, 0, 40, {}},
        {"pressure_at_bounds", 20, 630, 40, {}},
        {"pressure_above_max", 20, 800.5, 40, {false, false, true}},
    };
    for (const auto &r : rows) {
        ENVIRONMENT_DATA v;
        v.T = r.t;
        v.P = r.p;
        v.H = r.h;
        EXPECT_EQ(AmbientOutOfRange(v, ranges), r.lit) << r.name;
    }
}

// Zones are 150 px wide from x 220: temperature up to 369, humidity up to 519, pressure up to 669.
// Below 220 and from 670 on, all three series are selected.
TEST(AmbientStatus, ClickZonesPickTheSeries)
{
    const struct {
        int x;
        TAmbientFlags series;
    } rows[] = {
        {0, {true, true, true}},     {219, {true, true, true}},   {220, {true, false, false}},
        {369, {true, false, false}}, {370, {false, true, false}}, {519, {false, true, false}},
        {520, {false, false, true}}, {669, {false, false, true}}, {670, {true, true, true}},
        {675, {true, true, true}},   {900, {true, true, true}},
    };
    for (const auto &r : rows)
        EXPECT_EQ(AmbientSeriesAt(r.x), r.series) << r.x;
}

TEST(AmbientStatus, HumidityFaultKeepsTheOtherValues)
{
    DORVAND_DATA data;
    // Temperature is held in sixteenths of a degree, so 320 decodes to 20.
    data.regs[3] = 20 * 16;   // 20 °C
    data.regs[4] = 10133;     // 1013.3 hPa
    data.regs[6] = 0xFFFF;
    ASSERT_TRUE(data.HumidityIsError());
    // A humidity fault replaces only the humidity text and sets H to -1, the same absent marker
    // the range check ignores.
    const TAmbientReading r = DecodeAmbientReading(data);
    EXPECT_EQ(r.Humidity, data.HumidityErrorText());
    EXPECT_EQ(r.Values.H, -1);
    EXPECT_EQ(r.Values.T, 20);
    // 1013.3 hPa times 0.750 is about 760 mm Hg, shown as a whole number.
    EXPECT_EQ(r.Pressure, QStringLiteral("Давление: 760 мм рт.ст."));
}
