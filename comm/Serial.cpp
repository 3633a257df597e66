/*
 * Drives a Linux serial device through a non-blocking descriptor, with purge flags, time-outs that
 * scale with the byte count and queue counts kept in status. Open takes an exclusive lock on the
 * device and sets raw 8-bit framing at any baud rate through termios2, then derives the time-outs;
 * Close drops the modem lines and the read-ahead. WaitInQueue reads bytes ahead into ahead, and
 * Read takes from ahead first, so a wait can succeed while the kernel queue is empty. EnumComPorts
 * lists fixed ports that have a UART, plus the by-id device links.
 */
#include "comm/Serial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <asm/termbits.h>   // termios2: any baud rate, including 56000
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Waits for the descriptor to become ready; false on time-out or error, or when stopFd turns
// readable first (stopped is then set).
bool WaitReady(int fd, short events, int ms, short *revents = nullptr, int stopFd = -1, bool *stopped = nullptr)
{
    // The second entry is polled only when stopFd is non-negative, because the count passed to
    // poll leaves it out otherwise.
    pollfd p[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    int r;
    do {
        r = ::poll(p, stopFd >= 0 ? 2 : 1, std::max(ms, 0));
    } while (r < 0 && errno == EINTR);
    if (revents)
        *revents = r > 0 ? p[0].revents : 0;
    if (stopped)
        *stopped = r > 0 && stopFd >= 0 && p[1].revents != 0;
    // Ready only when the descriptor itself reported one of the asked events; hang-up or error
    // bits alone give false but still show in revents.
    return r > 0 && (p[0].revents & events);
}

}   // namespace

// Indexed by baudIndex; SetLine clamps the index to 0..BaudCount-1, so an index out of range gives
// 110 or 115200 baud.
const int COM::BaudTable[COM::BaudCount] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 56000, 57600, 115200};

QString ComDevicePath(int portNumber, const QString &device)
{
    if (!device.trimmed().isEmpty())
        return device.trimmed();
    // An explicit device path wins. Otherwise port numbers count from 1 and ttyS nodes from 0:
    // port 3 is /dev/ttyS2, and 0 or below gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(std::max(portNumber, 1) - 1);
}

COM::~COM() { Close(); }

void COM::SetPort(int index)
{
    // Changing the port closes an open one; the new port is opened only by a later Open call.
    if (index == portIndex)
        return;
    Close();
    portIndex = index;
}

void COM::SetDevice(const QString &path)
{
    if (path == device)
        return;
    Close();
    device = path;
}

QString COM::DevicePath() const { return ComDevicePath(portIndex + 1, device); }

int COM::MultiplierMs() const
{
    // Milliseconds per byte for baud indices 0 to 6 (110 to 9600 baud), and 1 above. At 9600 baud
    // with a timeout of 100, a 10-byte read may take 100 + 2·10 = 120 ms.
    static const int table[] = {100, 35, 18, 9, 5, 3, 2};
    return baudIndex >= 0 && baudIndex < 7 ? table[baudIndex] : 1;
}

bool COM::Open()
{
    // Opening a port that is already open fails instead of reopening it.
    if (IsOpened())
        return false;
    errorWord = 0;
    status = {};
    const QByteArray path = QFile::encodeName(DevicePath());
    int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Not sharing the port: a second opener (this or another process) fails.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    handle = fd;
    // Bytes left from before the open are dropped before the line is set up.
    Purge(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    if (!SetLine()) {
        ::close(handle);
        handle = -1;
        return false;
    }
    // ApplyTimeouts fails only on a closed port, so once SetLine succeeds the open succeeds.
    return ApplyTimeouts();
}

bool COM::SetLine()
{
    termios2 tio{};
    if (::ioctl(handle, TCGETS2, &tio) != 0)
        return false;
    const int baud = BaudTable[std::clamp(baudIndex, 0, BaudCount - 1)];
    // Raw input: breaks are ignored and parity is checked only when parity is on; there is no
    // output processing, no canonical mode and no echo.
    tio.c_iflag = IGNBRK;
    if (parity != 0)
        tio.c_iflag |= INPCK;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    // BOTHER lets c_ispeed and c_ospeed carry the rate as a plain number of baud.
    tio.c_cflag = CS8 | CREAD | CLOCAL | BOTHER;
    if (stopBits != 0)
        tio.c_cflag |= CSTOPB;   // one and a half stop bits do not exist here: two
    // Parity 1 is odd, 2 even, 3 mark (stick with PARODD) and 4 space (stick without); any other
    // value means none.
    switch (parity) {
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    case 3: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    tio.c_ispeed = tio.c_ospeed = baud;
    // VMIN and VTIME of zero make read return at once with whatever is queued, even nothing; all
    // waiting is done with poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::ioctl(handle, TCSETS2, &tio) != 0)
        return false;
    // Line controls: a pty refuses them, which must not fail the open.
    SetDTR(false);
    SetRTS(false);
    return true;
}

bool COM::ApplyTimeouts()
{
    if (!IsOpened())
        return false;
    const int m = MultiplierMs();
    // The gap between bytes and both constants all take the one timeout value; only the per-byte
    // part depends on the baud rate.
    readIntervalMs = timeout;
    readMultiplierMs = m;
    readConstantMs = timeout;
    writeMultiplierMs = m;
    writeConstantMs = timeout;
    return true;
}

bool COM::Close()
{
    if (!IsOpened())
        return true;
    Purge(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    SetDTR(false);
    SetRTS(false);
    const bool closed = ::close(handle) == 0;
    handle = -1;
    // Read-ahead bytes are dropped, so they never show up after the next Open.
    ahead.clear();
    return closed;
}

void COM::SetDTR(bool on) { SetModemLine(TIOCM_DTR, on, dtrState); }

void COM::SetRTS(bool on) { SetModemLine(TIOCM_RTS, on, rtsState); }

void COM::SetModemLine(int bit, bool on, bool &state)
{
    if (!IsOpened())
        return;
    // state records the request even when the ioctl fails, as it does on a pty.
    state = on;
    ::ioctl(handle, on ? TIOCMBIS : TIOCMBIC, &bit);
}

bool COM::Write(const uint8_t *bytes, int n)
{
    lastWritten = 0;
    if (!IsOpened()) {
        errorFlag = true;
        return false;
    }
    const auto start = Clock::now();
    // One budget for the whole frame, counted from the first attempt: 12 bytes with constant 100
    // and multiplier 2 give 124 ms.
    const int limit = writeConstantMs + writeMultiplierMs * n;
    while (lastWritten < n) {
        ssize_t w = ::write(handle, bytes + lastWritten, size_t(n - lastWritten));
        if (w > 0) {
            lastWritten += int(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            break;
        const int left = limit - MsSince(start);
        if (left <= 0)
            break;
        // Waits at most 10 ms for room in the output queue before trying again.
        WaitReady(handle, POLLOUT, std::min(left, 10));
    }
    // A write cut short by the time-out loses part of the frame: a failure, not a success.
    errorFlag = lastWritten != n;
    // ClearError only refreshes status and errorWord; errorFlag keeps the write's outcome.
    ClearError();
    return !errorFlag;
}

bool COM::ReadWithin(uint8_t *buffer, int n, int &got)
{
    // Bytes already read ahead are handed out first; only the rest comes from the device.
    got = std::min(n, int(ahead.size()));
    std::copy_n(ahead.begin(), got, buffer);
    ahead.erase(ahead.begin(), ahead.begin() + got);
    const auto start = Clock::now();
    auto lastByte = start;
    // The total budget runs from the start. Once a byte has come, a gap longer than readIntervalMs
    // also ends the read, returning true with fewer than n bytes.
    const int total = readConstantMs + readMultiplierMs * n;
    while (got < n) {
        ssize_t r = ::read(handle, buffer + got, size_t(n - got));
        if (r > 0) {
            got += int(r);
            lastByte = Clock::now();
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // EAGAIN and EIO count as no data yet; any other error fails the read.
        if (r < 0 && errno != EAGAIN && errno != EIO)
            return false;
        int left = total - MsSince(start);
        if (got > 0)
            left = std::min(left, readIntervalMs - MsSince(lastByte));
        if (left <= 0)
            return true;
        WaitReady(handle, POLLIN, std::min(left, 10));
    }
    return true;
}

bool COM::Read(uint8_t *buffer, int n)
{
    lastRead = 0;
    if (!IsOpened() || n <= 0) {
        errorFlag = true;
        return false;
    }
    const bool ok = ReadWithin(buffer, n, lastRead);
    ClearError();
    // A short read is a failure even though ReadWithin returned true.
    errorFlag = !(ok && lastRead == n);
    return !errorFlag;
}

bool COM::ReadAhead()
{
    uint8_t chunk[256];
    for (;;) {
        const ssize_t r = ::read(handle, chunk, sizeof chunk);
        if (r > 0) {
            // Drains everything the kernel holds into ahead, 256 bytes at a time.
            ahead.insert(ahead.end(), chunk, chunk + r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // Raw mode without a minimum count reads 0 bytes when none wait; an error means the line is gone.
        return r == 0 || errno == EAGAIN;
    }
}

bool COM::WaitInQueue(int n, int ms, int stopFd)
{
    if (!IsOpened())
        return false;
    const auto start = Clock::now();
    for (;;) {
        // Each pass drains the kernel queue first, so the count compared is every byte received
        // and not yet consumed.
        const bool lineUp = ReadAhead();
        if (int(ahead.size()) >= n)
            return true;
        const int left = ms - MsSince(start);
        if (left <= 0)
            return false;
        short revents = 0;
        bool stopped = false;
        // A hung-up line reports itself ready at once and for ever, and reads nothing or fails: sit the
        // time out instead of spinning.
        const bool ready = lineUp && WaitReady(handle, POLLIN, left, &revents, stopFd, &stopped);
        // On a dead line, the remaining time is spent waiting on stopFd when there is one, so an
        // abort still ends it early.
        if (!lineUp || (revents & (POLLHUP | POLLERR | POLLNVAL)) || (!ready && revents != 0)) {
            if (stopFd >= 0)
                WaitReady(stopFd, POLLIN, left);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
            return false;
        }
        // A stop ends the wait as unmet even if data became ready at the same moment.
        if (stopped)
            return false;
    }
}

bool COM::GetByte(uint8_t &byte) { return Read(&byte, 1); }

bool COM::Purge(uint32_t flags)
{
    if (!IsOpened())
        return false;
    // The two abort flags have no effect here; only the clear flags reach the kernel.
    const bool rx = flags & PURGE_RXCLEAR, tx = flags & PURGE_TXCLEAR;
    if (rx)
        ahead.clear();
    if (!rx && !tx)
        return true;
    const int which = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH;
    return ::ioctl(handle, TCFLSH, which) == 0;
}

bool COM::PurgeAll() { return IsOpened() && Purge(PURGE_TXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR); }

bool COM::ClearError()
{
    if (!IsOpened())
        return false;
    int in = 0, out = 0;
    // When TIOCINQ fails, errorWord becomes -1 and the counts are zeroed.
    if (::ioctl(handle, TIOCINQ, &in) != 0) {
        errorWord = -1;
        status = {};
        return false;
    }
    if (::ioctl(handle, TIOCOUTQ, &out) != 0)
        out = 0;
    errorWord = 0;
    // The input count adds the bytes held in ahead to those in the kernel, so InQueue counts
    // everything a Read could return now.
    status.cbInQue = uint32_t(in) + uint32_t(ahead.size());
    status.cbOutQue = uint32_t(out);
    return true;
}

int COM::InQueue()
{
    if (!IsOpened())
        return 0;
    ClearError();
    return int(status.cbInQue);
}

bool EnumComPorts(QList<ComPortEntry> &ports, const QString &sysRoot, const QString &devRoot)
{
    const QDir ttyClass(sysRoot + QStringLiteral("/class/tty"));
    if (!ttyClass.exists())
        return false;
    QList<ComPortEntry> found;
    // Fixed ports: every ttyS node exists, only those with a UART (type not 0) are real.
    for (const QString &name : ttyClass.entryList({QStringLiteral("ttyS*")}, QDir::AllEntries | QDir::System)) {
        bool ok = false;
        // ttyS0 has index 0 and becomes COM1 with port number 1, which matches ComDevicePath.
        const int index = name.mid(4).toInt(&ok);
        if (!ok)
            continue;
        QFile type(ttyClass.filePath(name + QStringLiteral("/type")));
        // A node with no readable type file, or with type 0 (no UART), is skipped.
        if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed().toInt() == 0)
            continue;
        found.append({QStringLiteral("COM%1").arg(index + 1), index + 1, devRoot + QStringLiteral("/") + name});
    }
    const QDir byId(devRoot + QStringLiteral("/serial/by-id"));
    for (const QString &name : byId.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        found.append({name, 0, byId.filePath(name)});
    // Names sort as strings, so COM10 comes before COM2.
    std::sort(found.begin(), found.end(), [](const ComPortEntry &a, const ComPortEntry &b) { return a.name < b.name; });
    // ports is replaced only when the tty class directory exists; otherwise it is left as it was.
    ports = found;
    return true;
}
