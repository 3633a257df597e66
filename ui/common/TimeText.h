#pragma once
// Date-time texts of records for display.
#include <QString>

// "hh:nn:ss  dd/mm/yyyy" (two blanks) with the user's time and date separators; days since 30 December 1899.
// Empty for a missing date.
QString RecordTimeText(double days);
