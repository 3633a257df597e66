#pragma once
// Where "now" comes from, and how date-times are stored in files: days since 30 December 1899,
// local time, the fraction being the time of day.

#include <QDateTime>
#include <array>
#include <climits>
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

// The many conversions of one run (the samples of a day file, the hits of a search) with the results
// of DateTimeToDays and DaysToDateTime, asking the system's time zone once for each start of a local
// hour met instead of at every call, which reads the zone's file each time. The offsets of one day's
// hour starts are kept, so conversions that jump between the hours of a day (records listed by name)
// ask no more often than those in time order. Within an hour whose ends have the same offset from UTC
// local time runs evenly and the conversion is arithmetic; an hour that holds a clock change (a skipped
// or repeated hour) is converted call by call as before.
class TLocalTimeRun {
public:
    double ToDays(QDate date, QTime time);   // DateTimeToDays(QDateTime(date, time))
    // DaysToDateTime(days).date() and .time(), both invalid for a missing date.
    void ToDateAndTime(double days, QDate& date, QTime& time);
    // QDate(year, month, day); the samples of a run mostly share their day, so the last one is kept.
    QDate Date(int year, int month, int day);

private:
    // The offset from UTC at the start of a local hour; Missing when that moment does not exist.
    enum : int { Unknown = INT_MIN, Missing = INT_MIN + 1 };
    bool Even(QDate date, int hour);
    int StartOffset(int hour);   // of day_'s hour; 24 is the next day's first

    QDate day_;
    qint64 dayCount_ = 0;   // day_ counted from day zero
    std::array<int, 25> starts_{};
    bool evenDay_ = false;                     // day_ starts and ends at the same offset
    std::array<int, 3> dateFields_{0, 0, 0};   // of date_
    QDate date_;
};
