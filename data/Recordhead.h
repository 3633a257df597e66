#pragma once
// A record file's description without its points: the archive tree, the search and the statistics
// look at thousands of records and need only what comes before the curve.

#include <QByteArray>
#include <QString>

// The bytes of the file before its "[CURDATA]" section line (the name's letter case ignored, as the
// settings reader does); the whole file when it has none, but never more than kRecordHeadLimit bytes.
// Empty with *ok false when the file cannot be read.
inline constexpr qsizetype kRecordHeadLimit = 1 << 20;
QByteArray ReadRecordHead(const QString& path, bool* ok = nullptr);
