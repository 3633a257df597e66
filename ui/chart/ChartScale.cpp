#include "ChartScale.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
constexpr double SecondsPerDay = 86400.0;
}

double TAxisMap::ToPixel(double v) const
{
    if (max == min)
        return p0;
    return p0 + (v - min) * (p1 - p0) / (max - min);
}

double TAxisMap::FromPixel(double p) const
{
    if (p1 == p0)
        return min;
    return min + (p - p0) * (max - min) / (p1 - p0);
}

void TValueRange::Include(double v)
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
    if (!(max > min) || maxTicks < 1)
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
    for (double s = std::ceil(min * SecondsPerDay / step - 1e-9) * step; s <= max * SecondsPerDay + 1e-6;
         s += step) {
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
    if (!(max > min) || maxTicks < 1)
        return ticks;
    const double raw = (max - min) / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    }
    const int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    const QLocale locale = QLocale::system();
    for (long long k = std::llround(std::ceil(min / step - 1e-9)); k * step <= max + step * 1e-9; ++k) {
        const double v = k * step;
        ticks.append({v, locale.toString(v == 0 ? 0.0 : v, 'f', decimals)});
        if (ticks.size() > maxTicks + 2)
            break;
    }
    return ticks;
}

TValueRange PaddedRange(const TValueRange& data, double margin)
{
    if (data.empty)
        return {0, 1, false};
    if (data.max == data.min)
        return {data.min - 1, data.max + 1, false};
    const double pad = (data.max - data.min) * margin;
    return {data.min - pad, data.max + pad, false};
}
