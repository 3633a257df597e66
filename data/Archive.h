#pragma once
// Where record files go: DataFolder + "Archive/<year>/<month>/<day>", named after the serial number
// and the end time's hour and minute.

#include <QString>

// The day folder of that date, without a trailing "/"; every missing level is made on each call.
QString ArchiveDayFolder(double dateTime);

// The text with every character that a file name cannot hold replaced by "_", as in record file names;
// what the search by serial number looks for.
QString ArchiveNameChars(const QString& text);

// The day folder, then "<serial> hh-nn[ (n)].ini". A blank serial becomes "--------"; characters
// that a file name cannot hold become "_" (the record itself keeps the true serial).
QString ArchiveFileName(const QString& serNum, double dateTime, int n);
