#include "ui/chart/ChartScale.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double SecondsPerDay = 86400.0;
constexpr double Largest = std::numeric_limits<double>::max();
// Beyond this many days from the epoch a time axis gets no ticks (their seconds would not fit a 64-bit count).
constexpr double LastDay = 1e12;
}

double TAxisMap::FromPixel(double p) const
{
    if (p1 == p0)
        return min;
    return std::lerp(min, max, (p - p0) / (p1 - p0));
}

void TValueRange::Include(const TValueRange& other)
{
    if (other.empty)
        return;
    Include(other.min);
    Include(other.max);
}

QString ChartTimeText(double days)
{
    const long long total = std::llround(days * SecondsPerDay);
    const long long a = std::llabs(total);
    return QString::asprintf("%s%02lld:%02lld", total < 0 ? "-" : "", a / 60, a % 60);
}

namespace {

// Ticks at whole multiples of a step in seconds (1, 2, 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1 h...),
// the smallest step that keeps at most maxTicks between min and max (days).
template <typename Label>
QList<TAxisTick> SecondStepTicks(double min, double max, int maxTicks, Label label)
{
    static const int steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400, 43200, 86400};
    QList<TAxisTick> ticks;
    if (!(max > min) || maxTicks < 1 || !(min > -LastDay && max < LastDay))
        return ticks;
    const double spanSeconds = (max - min) * SecondsPerDay;
    double step = steps[std::size(steps) - 1];
    for (int s : steps) {
        if (spanSeconds / s <= maxTicks) {
            step = s;
            break;
        }
    }
    // Counted in seconds so that no rounding drift creeps into the labels.
    for (double s = std::ceil(min * SecondsPerDay / step - 1e-9) * step; s <= max * SecondsPerDay + 1e-6; s += step) {
        ticks.append({s / SecondsPerDay, label(s, step)});
        if (ticks.size() > maxTicks + 2)
            break;
    }
    return ticks;
}

}   // namespace

QList<TAxisTick> TimeAxisTicks(double min, double max, int maxTicks)
{
    return SecondStepTicks(min, max, maxTicks, [](double s, double) { return ChartTimeText(s / SecondsPerDay); });
}

QList<TAxisTick> DateTimeAxisTicks(double min, double max, int maxTicks)
{
    return SecondStepTicks(min, max, maxTicks, [](double s, double step) {
        // The fraction of a stored day count is the local time of day, so the text comes from the
        // value itself and never shifts with a daylight-saving change.
        const long long total = std::llround(s);
        const long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
        const long long second = total - days * 86400;
        if (step >= 86400) {
            const QDate date = QDate(1899, 12, 30).addDays(days);
            return QString::asprintf("%02d/%02d", date.day(), date.month());
        }
        return QString::asprintf("%lld:%02lld:%02lld", second / 3600, second / 60 % 60, second % 60);
    });
}

QList<TAxisTick> ValueAxisTicks(double min, double max, int maxTicks)
{
    QList<TAxisTick> ticks;
    if (!(max > min) || maxTicks < 1 || !std::isfinite(min) || !std::isfinite(max))
        return ticks;
    const double raw = (max / 2 - min / 2) / maxTicks * 2;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    }
    if (!std::isfinite(step))
        return ticks;
    const int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    // Values no measurement reaches (a damaged record) get short texts with an exponent.
    const bool exponent = std::max(std::abs(min), std::abs(max)) >= 1e9;
    const QLocale locale = QLocale::system();
    for (long long k = std::llround(std::ceil(min / step - 1e-9)); k * step <= max + step * 1e-9; ++k) {
        const double v = k * step == 0 ? 0.0 : k * step;
        ticks.append({v, exponent ? locale.toString(v, 'g', 3) : locale.toString(v, 'f', decimals)});
        if (ticks.size() > maxTicks + 2)
            break;
    }
    return ticks;
}

TValueRange PaddedRange(const TValueRange& data, double margin)
{
    if (data.empty)
        return {0, 1, false};
    // A flat range widens by 1, or by the least step that still shows at a very large value.
    const double pad =
        data.max == data.min ? std::max(1.0, std::abs(data.max) * 1e-15) : (data.max / 2 - data.min / 2) * (2 * margin);
    return {std::max(-Largest, data.min - pad), std::min(Largest, data.max + pad), false};
}
