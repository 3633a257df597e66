#include "data/Clock.h"

#include <cmath>
#include <mutex>

namespace {

std::mutex clockMutex;
std::function<QDateTime()> clockSource;   // empty: the system clock

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

// day: counted from day zero.
double DayAndTimeToDays(qint64 day, QTime time)
{
    const double fraction = double(time.msecsSinceStartOfDay()) / kMsPerDay;
    // Before day zero the whole part counts back and the time of day still adds.
    return day >= 0 ? day + fraction : day - fraction;
}

double FieldsToDays(QDate date, QTime time) { return DayAndTimeToDays(kDayZero.daysTo(date), time); }

// Both invalid when the day count lies outside the years 1 to 9999.
void DaysToFields(double days, QDate& date, QTime& time)
{
    date = QDate();
    time = QTime();
    // Years 1 to 9999 are what a date text can show; anything else is a missing date (and a day
    // count far outside would not even fit the integer it is converted to).
    if (!std::isfinite(days) || std::fabs(days) > 1e7)
        return;
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    qint64 day = qint64(whole);
    if (ms >= kMsPerDay) {   // rounding reached midnight
        ms -= kMsPerDay;
        day += days < 0 ? -1 : 1;
    }
    const QDate d = kDayZero.addDays(day);
    if (d.year() < 1 || d.year() > 9999)
        return;
    date = d;
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
}

}   // namespace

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
    return FieldsToDays(local.date(), local.time());
}

QDateTime DaysToDateTime(double days)
{
    QDate date;
    QTime time;
    DaysToFields(days, date, time);
    return date.isValid() ? QDateTime(date, time) : QDateTime();
}

double TLocalTimeRun::ToDays(QDate date, QTime time)
{
    // The hour from the valid time's milliseconds, and day_'s count kept: each a library call per sample.
    if (date.isValid() && time.isValid() && Even(date, time.msecsSinceStartOfDay() / 3600000))
        return DayAndTimeToDays(dayCount_, time);
    return DateTimeToDays(QDateTime(date, time));
}

void TLocalTimeRun::ToDateAndTime(double days, QDate& date, QTime& time)
{
    DaysToFields(days, date, time);
    if (date.isValid() && !Even(date, time.hour())) {
        const QDateTime local = DaysToDateTime(days);
        date = local.date();
        time = local.time();
    }
}

QDate TLocalTimeRun::Date(int year, int month, int day)
{
    // Field by field: the array's != is a memcmp call, paid at each sample.
    if (dateFields_[0] != year || dateFields_[1] != month || dateFields_[2] != day) {
        dateFields_ = {year, month, day};
        date_ = QDate(year, month, day);
    }
    return date_;
}

bool TLocalTimeRun::Even(QDate date, int hour)
{
    if (date != day_) {
        // Runs mostly move on by a day: the next day's first hour start is already known then.
        const int carried = date == day_.addDays(1) ? starts_[24] : Unknown;
        starts_.fill(Unknown);
        starts_[0] = carried;
        day_ = date;
        dayCount_ = kDayZero.daysTo(date);
        // No zone changes its clock twice in a day and back again: a day that ends at the offset it
        // started at has every hour even, which spares asking the system about each hour (each
        // question looks at the zone file anew).
        evenDay_ = StartOffset(0) != Missing && StartOffset(0) == StartOffset(24);
    }
    if (evenDay_)
        return true;
    const int start = StartOffset(hour);
    const int end = StartOffset(hour + 1);
    return start != Missing && end != Missing && start == end;
}

int TLocalTimeRun::StartOffset(int hour)
{
    int& offset = starts_[hour];
    if (offset == Unknown) {
        const QDateTime local = hour < 24 ? QDateTime(day_, QTime(hour, 0)) : QDateTime(day_.addDays(1), QTime(0, 0));
        offset = local.isValid() ? local.offsetFromUtc() : Missing;
    }
    return offset;
}
