/*
 * Formats timestamped text lines and hex-dump lines, each ending in CRLF, and appends them to
 * tcp.log in the data folder. Append opens the file for each line and writes the line in one call,
 * and does nothing while the data folder is unknown.
 */
#include "comm/Tcplog.h"

#include "data/Appfile.h"
#include "data/Func.h"

namespace tcplog {

static QByteArray Stamp(const QTime& t)
{
    // The milliseconds are padded to four digits, so 123 ms prints as ".0123".
    return QString::asprintf("%02d:%02d:%02d.%04d", t.hour(), t.minute(), t.second(), t.msec()).toLatin1();
}

QByteArray TextLine(const QTime& time, const QString& text) { return Stamp(time) + "    " + text.toUtf8() + "\r\n"; }

QByteArray DumpLine(const QTime& time, const uint8_t* bytes, int n)
{
    QByteArray line = Stamp(time) + " <- ";
    line.reserve(line.size() + 3 * n + 2);
    for (int i = 0; i < n; ++i) {
        if (i)
            line += ',';
        // Each byte becomes two upper-case hex digits, with commas between bytes: 0x0A and 0xFF
        // give "0A,FF".
        line += QByteArray::number(bytes[i], 16).rightJustified(2, '0').toUpper();
    }
    return line + "\r\n";
}

QString Path() { return DataFolder.isEmpty() ? QString() : DataFolder + "tcp.log"; }

void Append(const QByteArray& line)
{
    const QString path = Path();
    if (path.isEmpty())
        return;
    TAppendFile file(path);
    if (file.IsOpen())
        file.Write(line.constData(), uint32_t(line.size()));
}

}   // namespace tcplog
