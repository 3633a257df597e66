#pragma once
// Where record files go: DataFolder + "Archive/<year>/<month>/<day>", named after the serial number
// and the end time's hour and minute.

#include <QString>

// The day folder of that date, without a trailing "/"; every missing level is made on each call.
QString ArchiveDayFolder(double dateTime);

// The text with every character that a file name cannot hold replaced by "_", as in record file names;
// what the search by serial number looks for.
QString ArchiveNameChars(const QString& text);

// The operator's text without leading and trailing blanks and control characters.
QString TrimSerNum(const QString& text);

// Empty when the serial can be filed; else why it is refused. The record keeps its text in
// Windows-1251 while its file name keeps the real characters, so a character that code page lacks
// would make the two disagree.
QString SerNumRefusal(const QString& serNum);

// The day folder, then "<serial> hh-nn[ (n)].ini". A blank serial becomes "--------"; characters
// that a file name cannot hold become "_" (the record itself keeps the true serial).
QString ArchiveFileName(const QString& serNum, double dateTime, int n);
