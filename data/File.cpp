/*
 * Maps the access, creation and seek constants from File.h onto POSIX calls for one file
 * descriptor held by TFile. OpenFlags turns access and creation into open() flags. Each system
 * call is retried on EINTR and then either records errno through Fail or clears the error flag.
 * ReadLine reads ahead as far as the buffer allows, uses LineLength and LineTextLength to find the
 * end of the first line, and seeks back to just after it, so the descriptor's position is where
 * the next line starts.
 */
#include "data/File.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Read access alone gives O_RDONLY, any write or append bit gives O_WRONLY, and both give O_RDWR.
// For example, GENERIC_READ | FILE_APPEND_DATA gives O_CLOEXEC | O_RDWR | O_APPEND.
int OpenFlags(uint32_t access, uint32_t creation)
{
    const bool read = access & GENERIC_READ;
    const bool write = access & (GENERIC_WRITE | FILE_APPEND_DATA);
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    if (!write)
        flags |= O_NONBLOCK;   // a pipe in a file's place reads as empty instead of waiting for a writer for ever
    if (access & FILE_APPEND_DATA)
        flags |= O_APPEND;
    switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    // Any other value adds no creation flag, so open() fails on a file that does not exist.
    default: break;   // OPEN_EXISTING
    }
    return flags;
}

}   // namespace

int LineLength(const char* data, int avail)
{
    // The text runs to the first line-end byte; memchr finds it much faster than a byte loop.
    const char* lf = static_cast<const char*>(memchr(data, '\n', size_t(avail)));
    // CR is searched for only before the first LF, so `first` is the earliest line-end byte of
    // either kind.
    const char* cr = static_cast<const char*>(memchr(data, '\r', size_t((lf ? lf : data + avail) - data)));
    const char* first = cr ? cr : lf;
    if (!first)
        return avail;
    int ends = 0;
    // Counts line-end bytes from the first one. For "ab\r\n\ncd" the bytes at 2, 3 and 4 are line
    // ends and the third returns 4, so the second "\n" starts the next, empty line. For "ab\r\ncd"
    // the 'c' at 4 returns 4.
    for (int i = int(first - data); i < avail; ++i) {
        if (IsLineEnd(data[i])) {
            if (++ends == 3)
                return i;
        } else if (ends > 0) {
            return i;
        }
    }
    // Reached when the buffer ends inside the line-end run with fewer than three line ends
    // counted.
    return avail;
}

// The last two bytes are tested separately: "a\r\n" gives 1, while "ab\n" gives 2 because 'b' is
// not a line end.
int LineTextLength(const char* line, int length)
{
    int text = length;
    if (length >= 1 && IsLineEnd(line[length - 1]))
        text = length - 1;
    if (length >= 2 && IsLineEnd(line[length - 2]))
        text = length - 2;
    return text;
}

TFile::TFile(const QString& fileName, uint32_t access, uint32_t attributes, uint32_t creation, uint32_t shareMode)
{
    Open(fileName, access, attributes, creation, shareMode);
}

TFile::~TFile() { Close(); }

// Must run straight after the failing call, before anything else can change errno.
bool TFile::Fail()
{
    error_ = true;
    lastError_ = uint32_t(errno);
    return false;
}

bool TFile::Open(const QString& fileName, uint32_t access, uint32_t attributes, uint32_t creation, uint32_t)
{
    if (IsOpen())
        return false;
    lastError_ = 0;
    const QByteArray path = QFile::encodeName(fileName);
    int fd;
    // Mode 0666 is reduced by the process umask and only matters when a creation flag makes a new
    // file.
    do
        fd = ::open(path.constData(), OpenFlags(access, creation), 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Fail();
    // Offset and length 0 cover the whole file; the hint only affects readahead, so its result is
    // ignored.
    if (attributes & FILE_FLAG_SEQUENTIAL_SCAN)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The descriptor is stored only after a successful open, so a failed Open leaves the object
    // closed and ready to open again.
    fd_ = fd;
    error_ = false;
    return true;
}

bool TFile::Close()
{
    if (!IsOpen())
        return false;
    lastError_ = 0;
    const int rc = ::close(fd_);
    fd_ = -1;   // forgotten whatever close says: retrying could close someone else's descriptor
    if (rc != 0)
        return Fail();
    error_ = false;
    return true;
}

bool TFile::Write(const void* data, uint32_t count)
{
    // Reset first, so that any failed call reports zero bytes written instead of the previous
    // count.
    bytesWritten_ = 0;
    // This path sets the error flag but keeps lastError_ from the earlier operation.
    if (!IsOpen() || !data) {
        error_ = true;
        return false;
    }
    lastError_ = 0;
    ssize_t n;
    do
        n = ::write(fd_, data, count);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return Fail();
    bytesWritten_ = uint32_t(n);
    if (bytesWritten_ != count) {   // a short write: out of space
        error_ = true;
        lastError_ = ENOSPC;
        return false;
    }
    error_ = false;
    return true;
}

bool TFile::Seek(int32_t offset, uint32_t method)
{
    if (!IsOpen()) {
        error_ = true;
        return false;
    }
    lastError_ = 0;
    // Any method other than FILE_END and FILE_CURRENT seeks from the start; a 32-bit offset moves
    // at most about 2 GiB in one call.
    const int whence = method == FILE_END ? SEEK_END : method == FILE_CURRENT ? SEEK_CUR : SEEK_SET;
    if (::lseek(fd_, offset, whence) < 0)
        return Fail();
    error_ = false;
    return true;
}

int64_t TFile::GetPosition()
{
    if (!IsOpen())
        return 0;
    const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0) {
        Fail();
        return -1;
    }
    return pos;
}

bool TFile::ReadLine(char* buffer, int size)
{
    if (!IsOpen() || !buffer || size < 1)
        return false;
    // The position is taken before reading so that the bytes read past the line can be given back
    // by seeking.
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start < 0)
        return Fail();
    ssize_t got;
    // At most size - 1 bytes are read to leave room for the NUL; with size 1 nothing is read, got
    // is 0 and the call reports end of file.
    do
        got = ::read(fd_, buffer, size_t(size - 1));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return Fail();
    if (got == 0) {   // end of file
        error_ = true;
        return false;
    }
    const int length = LineLength(buffer, int(got));
    // For "ab\r\ncd" with got 6, length is 4 and the text length 2: the buffer holds "ab", and the
    // file moves to start + 4, the 'c'.
    buffer[LineTextLength(buffer, length)] = '\0';
    if (::lseek(fd_, start + length, SEEK_SET) < 0)
        return Fail();
    error_ = false;
    return true;
}

bool TFile::ReadAll(QByteArray& out)
{
    out.clear();
    if (!IsOpen()) {
        error_ = true;
        return false;
    }
    // Read in place into room for the whole file and one byte more, so that the end is found by the
    // next read instead of the whole being read in pieces and copied; a file that grows gets more room.
    struct stat st;
    // A failed fstat or a reported size of 0 starts from 64 KiB of room instead.
    const qsizetype expected = ::fstat(fd_, &st) == 0 && st.st_size > 0 ? qsizetype(st.st_size) : 0;
    out.resize(expected > 0 ? expected + 1 : 65536);
    qsizetype size = 0;
    for (;;) {
        // For a 100-byte file the room is 101 bytes: the first read fills 100 and the next returns
        // 0 into the spare byte, so doubling happens only when the file grew.
        if (size == out.size())
            out.resize(2 * size);
        const ssize_t got = ::read(fd_, out.data() + size, size_t(out.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // What was read before the failure is kept, so the caller gets a partial result.
            out.resize(size);
            return Fail();
        }
        if (got == 0)
            break;
        size += got;
    }
    // Drops the spare room that was not filled.
    out.resize(size);
    error_ = false;
    return true;
}

bool ReadWholeFile(const QString& fileName, uint32_t creation, QByteArray& out)
{
    // The creation disposition is passed through, so OPEN_ALWAYS creates a missing file and then
    // succeeds with an empty array; the destructor closes the descriptor.
    TFile file(fileName, GENERIC_READ, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, creation, FILE_SHARE_READ);
    return file.IsOpen() && file.ReadAll(out);
}
