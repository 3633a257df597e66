#include "Clock.h"

#include <cmath>
#include <mutex>

namespace {

std::mutex clockMutex;
std::function<QDateTime()> clockSource;   // empty: the system clock

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

} // namespace

QDateTime Clock::Now()
{
    std::function<QDateTime()> source;
    {
        std::lock_guard lock(clockMutex);
        source = clockSource;
    }
    return source ? source() : QDateTime::currentDateTime();
}

void Clock::SetSource(std::function<QDateTime()> source)
{
    std::lock_guard lock(clockMutex);
    clockSource = std::move(source);
}

void Clock::SetFixed(const QDateTime& now)
{
    SetSource([now] { return now; });
}

void Clock::Reset() { SetSource(nullptr); }

double DateTimeToDays(const QDateTime& dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    const qint64 day = kDayZero.daysTo(local.date());
    const double fraction = double(local.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before day zero the whole part counts back and the time of day still adds.
    return day >= 0 ? day + fraction : day - fraction;
}

QDateTime DaysToDateTime(double days)
{
    // Years 1 to 9999 are what a date text can show; anything else is a missing date (and a day
    // count far outside would not even fit the integer it is converted to).
    if (!std::isfinite(days) || std::fabs(days) > 1e7)
        return {};
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    qint64 day = qint64(whole);
    if (ms >= kMsPerDay) {   // rounding reached midnight
        ms -= kMsPerDay;
        day += days < 0 ? -1 : 1;
    }
    const QDate date = kDayZero.addDays(day);
    if (date.year() < 1 || date.year() > 9999)
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
