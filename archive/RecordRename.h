#pragma once
// A record's new serial number: the record file moves to the name the new serial gives it in the
// main archive. The new file is the old one's bytes with only the "SerNum=" value changed, so keys
// and sections this program does not know survive; the old file goes only once the new one is whole.

#include <QByteArray>
#include <QString>
#include <optional>

// The record file's bytes with the first "SerNum" value of its "TEST" section set to serNum
// (Windows-1251; added right after the section's header when the key is missing); every other byte,
// line ends included, stays. Nothing when the file has no "TEST" section.
std::optional<QByteArray> WithSerNum(const QByteArray& bytes, const QString& serNum);

// Writes oldPath's record, with serNum, under the first free ArchiveFileName(serNum, its end time, n),
// then deletes oldPath. Returns the new path; on failure an empty string with *error set, and oldPath
// as it was. A record whose "TEST" section does not load is refused.
QString RenameRecord(const QString& oldPath, const QString& serNum, QString* error);
