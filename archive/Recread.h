#pragma once
// Single values read straight from a record file, line by line, without loading it: the tree loader
// and the search look at thousands of files and must never reach the long curve section.

#include <QString>

// The rest of the first line beginning "Name=" (the test type); "" when unreadable or missing.
QString ReadRecordName(const QString& path);
// The rest of the first line beginning "Adr=" (the stand number as written); "" otherwise.
QString ReadRecordAdr(const QString& path);
// The first "StartTime=" value (days since 30 December 1899); 0 when unreadable or missing.
double ReadRecordStart(const QString& path);
// Passed: a "UserResult=" line before "Adr=" decides by being non-zero; else the last "State=" seen
// before "Adr=" (or the end) equals 5. False when the file cannot be opened.
bool ReadRecordGood(const QString& path);
