#include "data/Safewrite.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> tempCounter{0};

bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void SyncFolder(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);   // best effort: the rename itself already happened
        ::close(fd);
    }
}

}   // namespace

bool WriteFileChecked(const QString& fileName, QByteArrayView bytes, int* error)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat old {};
    const bool hadOld = ::stat(path.constData(), &old) == 0;

    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path + ".tmp" + QByteArray::number(::getpid()) + "_" + QByteArray::number(tempCounter++);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    const auto fail = [&](bool removeTemp) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        if (removeTemp)
            ::unlink(temp.constData());
        if (error)
            *error = err;
        errno = err;
        return false;
    };
    if (fd < 0)
        return fail(false);
    if (hadOld)
        ::fchmod(fd, old.st_mode & 07777);   // the file keeps who may read it
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0)
        return fail(true);
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0 || ::rename(temp.constData(), path.constData()) != 0)
        return fail(true);
    SyncFolder(path);
    if (error)
        *error = 0;
    return true;
}
