#pragma once
// A record's new serial number: the record file moves to the name the new serial gives it in the
// main archive; the old file goes only once the new one is written.

#include <QString>

struct REF_TEST;

// The operator's text without leading and trailing blanks and control characters.
QString TrimSerNum(const QString& text);

// Writes record, with serNum, under the first free ArchiveFileName(serNum, EndTime, n), then deletes
// oldPath. Returns the new path; on failure an empty string, the record unchanged and oldPath kept.
QString RenameRecord(REF_TEST& record, const QString& oldPath, const QString& serNum);
