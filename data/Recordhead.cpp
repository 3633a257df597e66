#include "Recordhead.h"

#include <QFile>

namespace {

constexpr char kCurveSection[] = "[curdata]";
constexpr qsizetype kCurveSectionLength = sizeof kCurveSection - 1;
// A record's head is a few hundred bytes: the first read of one page mostly holds it whole, and
// a longer file is read on in larger steps.
constexpr qsizetype kFirstChunk = 4 * 1024;
constexpr qsizetype kChunk = 16 * 1024;

bool IsCurveSectionAt(const QByteArray& data, qsizetype at)
{
    if (data.size() - at < kCurveSectionLength)
        return false;
    for (qsizetype i = 0; i < kCurveSectionLength; ++i) {
        char c = data.at(at + i);
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kCurveSection[i])
            return false;
    }
    return true;
}

// The start of the first line, at or after `from`, that opens the curve section; -1 when none yet.
// A line start found within the section name's length of the end is looked at again with more bytes.
qsizetype FindCurveSection(const QByteArray& data, qsizetype from, bool complete)
{
    for (qsizetype at = from; at < data.size(); ++at) {
        if (at != 0 && data.at(at - 1) != '\n' && data.at(at - 1) != '\r')
            continue;
        if (!complete && data.size() - at < kCurveSectionLength)
            return -1;
        if (IsCurveSectionAt(data, at))
            return at;
    }
    return -1;
}

} // namespace

QByteArray ReadRecordHead(const QString& path, bool* ok)
{
    QFile file(path);
    // Unbuffered: the device's own buffer would copy every byte once more.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray head;
    qsizetype searched = 0;
    for (;;) {
        const QByteArray chunk = file.read(head.isEmpty() ? kFirstChunk : kChunk);
        const bool complete = chunk.isEmpty() || head.size() + chunk.size() >= kRecordHeadLimit;
        head.append(chunk);
        const qsizetype curve = FindCurveSection(head, searched, complete);
        if (curve >= 0) {
            head.truncate(curve);
            break;
        }
        if (complete) {
            head.truncate(std::min(head.size(), kRecordHeadLimit));
            break;
        }
        // Look again from a little before the end: a section name may straddle two chunks.
        searched = std::max<qsizetype>(0, head.size() - kCurveSectionLength);
    }
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    return head;
}
