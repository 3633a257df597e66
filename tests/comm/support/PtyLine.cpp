/*
 * Opens a pseudo-terminal pair: the code under test opens the slave by its path, and the test
 * plays the device through the master descriptor. The slave is put in raw mode so bytes pass
 * unchanged, with no echo or line editing. If openpty fails, both descriptors stay -1 and the path
 * stays empty.
 */
#include "tests/comm/support/PtyLine.h"

#include <chrono>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyLine::PtyLine()
{
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    slavePath = QString::fromLocal8Bit(name);
}

PtyLine::~PtyLine()
{
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
}

std::vector<uint8_t> PtyLine::Read(int n, int ms)
{
    std::vector<uint8_t> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The loop stops early on the deadline, a poll time-out, end of file or an error, so the
    // result can be shorter than n. Each read asks only for the bytes still missing, so it never
    // returns more than n.
    while (int(got.size()) < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            break;
        uint8_t buf[512];
        const ssize_t r = ::read(master, buf, size_t(n - int(got.size())));
        if (r <= 0)
            break;
        got.insert(got.end(), buf, buf + r);
    }
    return got;
}

void PtyLine::Write(const std::vector<uint8_t> &bytes)
{
    size_t done = 0;
    // Loops because write may take only part of the buffer; on an error it returns quietly,
    // leaving the rest unsent.
    while (done < bytes.size()) {
        const ssize_t w = ::write(master, bytes.data() + done, bytes.size() - done);
        if (w <= 0)
            return;
        done += size_t(w);
    }
}

void PtyLine::HangUp()
{
    if (master >= 0)
        ::close(master);
    // Setting -1 stops the destructor from closing the master a second time. The slave stays open,
    // so the code under test keeps a descriptor whose peer has gone.
    master = -1;
}
