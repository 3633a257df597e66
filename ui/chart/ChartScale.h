#pragma once
// Axis arithmetic of the curve chart, apart from any widget: value <-> pixel mapping, tick positions
// and tick texts. The time axis holds days since the test start and is labelled in minutes and seconds
// computed from the value itself, so its labels never depend on the local time zone.

#include <QList>
#include <QPointF>
#include <QString>
#include <algorithm>
#include <cmath>

// A linear map between an axis range and a pixel span; p0 is the pixel of `min`, p1 that of `max`
// (p1 < p0 for a vertical axis, which grows upwards).
struct TAxisMap {
    // A value this many axis lengths off the axis is drawn there: the painter's coordinates stay small.
    static constexpr double FarOff = 1000;

    double min = 0, max = 1;
    double p0 = 0, p1 = 1;
    // Halves keep every difference finite, even between the two ends of the range of a double. Inline:
    // every point of a curve passes through it at each paint.
    double ToPixel(double v) const
    {
        if (max == min)
            return p0;
        const double f = (v / 2 - min / 2) / (max / 2 - min / 2);
        return p0 + std::clamp(f, -FarOff, FarOff) * (p1 - p0);
    }
    double FromPixel(double p) const;
};

struct TAxisTick {
    double value;
    QString text;
};

struct TValueRange {
    double min = 0, max = 0;
    bool empty = true;
    // Values that are not finite are left out. Inline: a curve's points are all passed through it.
    void Include(double v)
    {
        if (!std::isfinite(v))
            return;
        if (empty) {
            min = max = v;
            empty = false;
        } else {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    }
    void Include(const TValueRange& other);
};

// "mm:ss" of a time in days; minutes count on past 59 so that an hour-long test reads 60:00, not 00:00.
QString ChartTimeText(double days);
// Ticks of the time axis at whole-second steps (1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1 h...)
// chosen so that at most maxTicks fit between min and max (days).
QList<TAxisTick> TimeAxisTicks(double min, double max, int maxTicks);
// Ticks of an absolute date-time axis (days since 30 December 1899, local time) at the same steps,
// labelled with the time of day "h:mm:ss"; steps of a day are labelled with the date "dd/mm".
QList<TAxisTick> DateTimeAxisTicks(double min, double max, int maxTicks);
// Ticks of a value axis at 1, 2 or 5 times a power of ten, texts with the user's decimal separator.
QList<TAxisTick> ValueAxisTicks(double min, double max, int maxTicks);
// The range an axis shows for the data range: empty data gives [0, 1]; a flat range widens by 1 on
// each side; otherwise `margin` (a fraction of the span) is added on each side.
TValueRange PaddedRange(const TValueRange& data, double margin);
