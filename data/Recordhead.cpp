#include "data/Recordhead.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kCurveSection[] = "[curdata]";
constexpr qsizetype kCurveSectionLength = sizeof kCurveSection - 1;
// A record's head is a few hundred bytes: the first read of one page mostly holds it whole, and
// a longer file is read on in larger steps.
constexpr qsizetype kFirstChunk = 4 * 1024;
constexpr qsizetype kChunk = 16 * 1024;

bool IsCurveSectionAt(const char* at)
{
    for (qsizetype i = 0; i < kCurveSectionLength; ++i) {
        char c = at[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kCurveSection[i])
            return false;
    }
    return true;
}

// The start of the first line, at or after `from`, that opens the curve section; -1 when none yet.
// Only a "[" can open it. One found within the section name's length of the end is looked at again
// with more bytes.
qsizetype FindCurveSection(const QByteArray& data, qsizetype from, bool complete)
{
    const char* begin = data.constData();
    const char* end = begin + data.size();
    for (const char* at = begin + from; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, '[', size_t(end - at)));
        if (!at)
            return -1;
        if (at != begin && at[-1] != '\n' && at[-1] != '\r')
            continue;
        if (end - at < kCurveSectionLength) {
            if (!complete)
                return -1;
            continue;
        }
        if (IsCurveSectionAt(at))
            return at - begin;
    }
    return -1;
}

// read() that goes on after a signal; -1 on an error.
qsizetype ReadSome(int fd, char* into, qsizetype size)
{
    for (;;) {
        const ssize_t got = ::read(fd, into, size_t(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

}   // namespace

QByteArray ReadRecordHead(const QString& path, bool* ok)
{
    if (ok)
        *ok = false;
    // The system's calls straight: no device buffer copying every byte once more, and none of a file
    // object's checks, which cost as much as the read itself for a head of a few hundred bytes.
    // Not blocking: a pipe named like a record reads as empty instead of waiting for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray head;
    qsizetype searched = 0;
    bool failed = false;
    for (;;) {
        const qsizetype size = head.size();
        head.resize(size + (size == 0 ? kFirstChunk : kChunk));
        const qsizetype got = ReadSome(fd, head.data() + size, head.size() - size);
        failed = got < 0;
        head.resize(size + std::max<qsizetype>(got, 0));
        const bool complete = got <= 0 || head.size() >= kRecordHeadLimit;
        const qsizetype curve = FindCurveSection(head, searched, complete);
        if (curve >= 0) {
            head.truncate(std::min(curve, kRecordHeadLimit));
            break;
        }
        if (complete) {
            head.truncate(std::min(head.size(), kRecordHeadLimit));
            break;
        }
        // Look again from a little before the end: a section name may straddle two reads.
        searched = std::max<qsizetype>(0, head.size() - kCurveSectionLength);
    }
    ::close(fd);
    if (ok)
        *ok = !failed;
    return head;
}
