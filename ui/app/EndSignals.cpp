/*
 * Turns SIGTERM and SIGHUP into the Received signal on the event loop. The handler writes the
 * signal number as one byte into a nonblocking pipe. A socket notifier on the read end drains it
 * and emits Received once per byte. The destructor restores the earlier handlers before it closes
 * the pipe.
 */
#include "ui/app/EndSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Handled[2] = {SIGTERM, SIGHUP};
int SignalPipe[2] = {-1, -1};

void OnEndSignal(int signal)
{
    // write may change errno; restoring it leaves the interrupted code's errno untouched.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // Nothing but a write is safe here; a full pipe holds a request already.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &number, 1);
    errno = saved;
}

}   // namespace

TEndSignals::TEndSignals(QObject *parent) : QObject(parent)
{
    // On failure FNotifier stays null, so the destructor returns early and touches nothing.
    if (::pipe2(SignalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;   // the signals keep their default action
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        unsigned char number;
        // The read end is nonblocking, so the loop ends at -1 once the pipe is empty instead of
        // waiting.
        while (::read(SignalPipe[0], &number, 1) == 1)
            emit Received(number);
    });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        sigaction(Handled[i], &action, &FPrevious[i]);
}

TEndSignals::~TEndSignals()
{
    if (!FNotifier)
        return;
    // The old handlers go back before the pipe closes, so a late signal cannot write to a closed
    // descriptor.
    for (int i = 0; i < 2; ++i)
        sigaction(Handled[i], &FPrevious[i], nullptr);
    delete FNotifier;
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}
