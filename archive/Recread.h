#pragma once
// Values read from a record's head (the lines before its curve) without loading the record: the tree
// loader and the search look at thousands of files and must never reach the long curve section.

#include <QString>

// What the tree and the search show of a record, from one read of its head.
struct TRecordSummary {
    QString Name;       // rest of the first line beginning "Name=" (the test type); "" when none
    QString Adr;        // rest of the first line beginning "Adr=" (the stand number as written)
    double Start = 0;   // the first "StartTime=" value (days since 30 December 1899); 0 when none
    // Passed: a "UserResult=" line before "Adr=" decides by being non-zero; else the last "State="
    // seen before "Adr=" (or the end of the head) equals 5.
    bool Good = false;
};
// Keys match case-sensitively at a line's start. A file that cannot be read gives the defaults.
TRecordSummary ReadRecordSummary(const QString& path);
