/*
 * Writes a whole file through a uniquely named temporary file beside it, renames that file over
 * the target, and removes temporaries left by processes that died. WriteFileChecked opens the
 * temporary with O_EXCL and copies the old file's mode onto it. It then writes, syncs and closes
 * it, renames it and syncs the folder; any failing step removes the temporary and reports that
 * step's errno. TempName and WriterOf share the ".tmp<pid>_<count>" shape, so
 * RemoveInterruptedWrites can read the owner's pid back from a name.
 */
#include "data/Safewrite.h"

#include "data/Numtext.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The counter is shared by the whole process and is atomic, so concurrent writers get different
// names.
std::atomic<unsigned> tempCounter{0};

// The temporary file beside `path`: "<name>.tmp<pid>_<count>".
constexpr char TempMark[] = ".tmp";

QByteArray TempName(const QByteArray& path, unsigned count)
{
    // For example, "/data/a.ini" in process 4242 with count 7 gives "/data/a.ini.tmp4242_7".
    return path + TempMark + QByteArray::number(::getpid()) + "_" + QByteArray::number(count);
}

// The writer's process of a file named as TempName names them; 0 for any other name.
pid_t WriterOf(const QString& name)
{
    // lastIndexOf finds the final mark even when ".tmp" also appears earlier in the name. A mark
    // at 0, meaning a name that starts with ".tmp", is rejected.
    const qsizetype mark = name.lastIndexOf(QLatin1String(TempMark));
    if (mark <= 0)
        return 0;
    // sizeof TempMark counts the terminating zero, hence the -1, so four characters are skipped.
    // For "a.ini.tmp4242_7" rest is "4242_7" and the pid read is 4242.
    const QStringView rest = QStringView(name).mid(mark + qsizetype(sizeof TempMark) - 1);
    const qsizetype underscore = rest.indexOf(QLatin1Char('_'));
    if (underscore < 0 || !IsDigits(rest.left(underscore)) || !IsDigits(rest.mid(underscore + 1)))
        return 0;
    bool ok = false;
    const int pid = rest.left(underscore).toInt(&ok);
    return ok && pid > 0 ? pid_t(pid) : 0;
}

bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        // An interrupted write is retried. A write of zero bytes is reported as a full disk, so
        // the caller still receives an errno.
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
    // "a.ini" gives ".", "/a.ini" gives "/", and "/data/a.ini" gives "/data".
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
    // Up to 100 names are tried. Only a name clash (EEXIST) moves on to the next count; any other
    // open error stops at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = TempName(path, tempCounter++);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    const auto fail = [&](bool removeTemp) {
        // errno is saved first, because close and unlink can change it.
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
    // close can report a delayed write error, so it is checked before the rename. fd is reset so
    // that fail does not close it a second time.
    const int rc = ::close(fd);
    fd = -1;
    if (rc != 0 || ::rename(temp.constData(), path.constData()) != 0)
        return fail(true);
    SyncFolder(path);
    if (error)
        *error = 0;
    return true;
}

int RemoveInterruptedWrites(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const pid_t writer = WriterOf(name);
        // A process that still exists (or one of another user) may still be writing it.
        if (writer > 0 && ::kill(writer, 0) != 0 && errno == ESRCH && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}
