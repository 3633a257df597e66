/*
 * Checks the day count used for stored times: days since 1899-12-30 local midnight, with the time
 * of day as the fraction. It checks both directions, the valid range, and TLocalTimeRun, which
 * must convert exactly as the one-by-one functions do across clock changes. It also checks the
 * test-settable Clock.
 */
#include "data/Clock.h"
#include "tests/data/support/ZoneScope.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(Clock, DayCountsBothWays)
{
    // Example: 1900-01-01 12:00 is two whole days after the epoch plus half a day, so 2.5. For
    // -1.25 the whole part -1 gives 1899-12-29, and the fraction's magnitude 0.25 gives 06:00.
    const struct {
        QDateTime local;
        double days;
    } rows[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(2026, 12, 12), QTime(18, 0)), 46368.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},   // the time of day still adds
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), -693593.0},    // the first and last days shown
        {QDateTime(QDate(9999, 12, 31), QTime(12, 0)), 2958465.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.local.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(DateTimeToDays(row.local), row.days);
        EXPECT_EQ(DaysToDateTime(row.days), row.local);
    }
    // A time with milliseconds must come back unchanged after the round trip through a double.
    const QDateTime withMs(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(withMs)), withMs);
    // Outside the years 1 to 9999 the date is missing.
    for (double days : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                        -1e300, 9.3e18, 2958466.0, -693594.5})
        EXPECT_FALSE(DaysToDateTime(days).isValid()) << days;
}

// Every minute of the days around each clock change, the skipped and the repeated hour included,
// converted within one run in order, backwards and hours jumping within each day, against the
// one-by-one conversions.
TEST(Clock, RunConvertsAsOneByOneAcrossClockChanges)
{
    // Each zone lists its clock-change days for 2026. UTC is listed as a control day that has no
    // change.
    const struct {
        const char* zone;
        QList<QDate> changes;
    } zones[] = {
        {"Europe/Berlin", {QDate(2026, 3, 29), QDate(2026, 10, 25)}},
        {"America/New_York", {QDate(2026, 3, 8), QDate(2026, 11, 1)}},
        {"Australia/Lord_Howe", {QDate(2026, 4, 5), QDate(2026, 10, 4)}},   // half-hour changes
        {"UTC", {QDate(2026, 3, 29)}},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        const ZoneScope scope(z.zone);
        for (const QDate& change : z.changes) {
            // Compares the offsets at the two midnights, so a wrong date in the table fails here
            // instead of silently testing an ordinary day.
            const bool changes = QDateTime(change, QTime(0, 0)).offsetFromUtc() !=
                                 QDateTime(change.addDays(1), QTime(0, 0)).offsetFromUtc();
            EXPECT_EQ(changes, QByteArray(z.zone) != "UTC") << "the table names a day without a change";
            QList<QPair<QDate, QTime>> minutes;
            // Three full days around the change. The seconds (m % 7) and milliseconds (m % 3 *
            // 499) vary so that the fraction of a minute is also checked.
            for (QDate d = change.addDays(-1); d <= change.addDays(1); d = d.addDays(1))
                for (int m = 0; m < 1440; ++m)
                    minutes.append({d, QTime(m / 60, m % 60, m % 7, m % 3 * 499)});
            // In order, backwards, and each day's minutes shuffled (records listed by name, days in order).
            QList<QList<QPair<QDate, QTime>>> orders{minutes, minutes, minutes};
            std::reverse(orders[1].begin(), orders[1].end());
            // A fixed seed keeps the shuffled order the same on every run.
            std::mt19937 random(7);
            // Shuffling within each 1440-minute block keeps the days in order and mixes the times
            // within each day.
            for (qsizetype day = 0; day < orders[2].size(); day += 1440)
                std::shuffle(orders[2].begin() + day, orders[2].begin() + day + 1440, random);
            for (const auto& order : orders) {
                // A fresh run for each order, so no state carries over from the previous order.
                TLocalTimeRun run;
                for (const auto& [date, time] : order) {
                    const double days = run.ToDays(date, time);
                    // Exact equality, not near equality: the run must give the very same double as
                    // the one-by-one conversion.
                    ASSERT_EQ(days, DateTimeToDays(QDateTime(date, time)))
                        << date.toString().toStdString() << " " << time.toString().toStdString();
                    QDate d;
                    QTime t;
                    run.ToDateAndTime(days, d, t);
                    const QDateTime one = DaysToDateTime(days);
                    ASSERT_EQ(d, one.date()) << days;
                    ASSERT_EQ(t, one.time()) << days;
                }
            }
        }
    }
    // The edges of what a date shows, and a missing date.
    TLocalTimeRun run;
    QDate d;
    QTime t;
    // -693593 is the first shown day, 2958465.999 is within the last, 2958466 is past it, and NaN
    // has no date. The run must match the one-by-one result in each case, including invalid ones.
    for (const double days : {-693593.0, 2958465.999, 2958466.0, std::numeric_limits<double>::quiet_NaN()}) {
        run.ToDateAndTime(days, d, t);
        EXPECT_EQ(d, DaysToDateTime(days).date()) << days;
        EXPECT_EQ(t, DaysToDateTime(days).time()) << days;
    }
    EXPECT_EQ(run.ToDays(QDate(1, 1, 1), QTime(0, 0)), DateTimeToDays(QDateTime(QDate(1, 1, 1), QTime(0, 0))));
    // An invalid time must convert through the run exactly as it does through QDateTime.
    EXPECT_EQ(run.ToDays(QDate(2026, 5, 1), QTime()), DateTimeToDays(QDateTime(QDate(2026, 5, 1), QTime())));
}

TEST(Clock, TestsSetNow)
{
    const QDateTime fixed(QDate(2025, 3, 1), QTime(8, 30));
    Clock::SetFixed(fixed);
    EXPECT_EQ(Clock::Now(), fixed);
    Clock::Reset();
    // After Reset, Now follows the system clock again, within five seconds.
    EXPECT_LE(qAbs(Clock::Now().secsTo(QDateTime::currentDateTime())), 5);
}

}   // namespace
