#include "Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, DayCountsBothWays)
{
    const struct { QDateTime local; double days; } rows[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(2026, 12, 12), QTime(18, 0)), 46368.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},   // the time of day still adds
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), -693593.0},     // the first and last days shown
        {QDateTime(QDate(9999, 12, 31), QTime(12, 0)), 2958465.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.local.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(DateTimeToDays(row.local), row.days);
        EXPECT_EQ(DaysToDateTime(row.days), row.local);
    }
    const QDateTime withMs(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(withMs)), withMs);
    // Outside the years 1 to 9999 the date is missing.
    for (double days : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                        -1e300, 9.3e18, 2958466.0, -693594.5})
        EXPECT_FALSE(DaysToDateTime(days).isValid()) << days;
}

TEST(Clock, TestsSetNow)
{
    const QDateTime fixed(QDate(2025, 3, 1), QTime(8, 30));
    Clock::SetFixed(fixed);
    EXPECT_EQ(Clock::Now(), fixed);
    Clock::Reset();
    EXPECT_LE(qAbs(Clock::Now().secsTo(QDateTime::currentDateTime())), 5);
}

} // namespace
