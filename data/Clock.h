#pragma once
// Where "now" comes from, and how date-times are stored in files: days since 30 December 1899,
// local time, the fraction being the time of day.

#include <QDateTime>
#include <functional>

class Clock {
public:
    // Local time now: the system clock unless a test has set a source. Safe from any thread.
    static QDateTime Now();
    // Tests: every later Now() returns what the source returns; an empty source restores the system clock.
    static void SetSource(std::function<QDateTime()> source);
    static void SetFixed(const QDateTime& now);
    static void Reset();
};

// Millisecond precision; a day count before 1899-12-30 keeps its time of day as a positive fraction
// (-1.25 is 29 December 1899, 06:00), as stored files have it. A day count outside the years 1 to
// 9999 (or not a number) gives an invalid date-time: the date is missing.
double DateTimeToDays(const QDateTime& dateTime);
QDateTime DaysToDateTime(double days);
