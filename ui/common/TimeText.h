#pragma once
// Date-time texts of records for display, with the user's date and time separators; times are days
// since 30 December 1899.
#include <QString>
#include <cstdint>

// "hh:nn:ss  dd/mm/yyyy" (two blanks); empty for a missing date.
QString RecordTimeText(double days);
// "dd/mm/yyyy".
QString DayText(double days);
// "hh:nn" of the time of day; a span longer than a day shows its hours modulo 24.
QString HourMinuteText(double days);
// "hh:mm:ss", or "mm:ss" below an hour.
QString SecondsToText(int32_t seconds);
