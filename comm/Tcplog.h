#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

#include <cstdint>

// "tcp.log" in the data folder, shared by every stand link. Each line goes out in one append
// (one write() on O_APPEND), so lines of several threads never interleave. Failures are silent.
namespace tcplog {
QByteArray TextLine(const QTime& time, const QString& text);
QByteArray DumpLine(const QTime& time, const uint8_t* bytes, int n);
QString Path();   // empty while the data folder is unknown
void Append(const QByteArray& line);
}   // namespace tcplog
