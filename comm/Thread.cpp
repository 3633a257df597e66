#include "comm/Thread.h"

#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

TThread::TThread(std::shared_ptr<TSyncHub> hub)
    : m_hub(std::move(hub)), m_stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

TThread::~TThread()
{
    Stop();
    if (m_hub)
        m_hub->Forget(this);
    if (m_stopFd >= 0)
        close(m_stopFd);
}

void TThread::Terminate()
{
    m_terminated.store(true);
    WakePause();
    if (m_stopFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write(m_stopFd, &one, sizeof one);
    }
}

void TThread::Wake()
{
    m_woken.store(true);
    WakePause();
}

void TThread::WakePause()
{
    m_wakes.fetch_add(1);
    syscall(SYS_futex, &m_wakes, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// A futex on m_wakes rather than a condition variable: a timed-out condition wait leaves its mutex
// marked contended, so each poll's sleep cost a second system call to unlock it.
bool TThread::Pause(int ms)
{
    static_assert(std::atomic<uint32_t>::is_always_lock_free && sizeof(std::atomic<uint32_t>) == 4);
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const long long end = until.tv_nsec + (ms > 0 ? ms : 0) * 1000000LL;
    until.tv_sec += time_t(end / 1000000000);
    until.tv_nsec = long(end % 1000000000);
    for (;;) {
        const uint32_t wakes = m_wakes.load();
        if (m_woken.exchange(false) || m_terminated.load())
            break;
        // Sleeps only while nobody has bumped m_wakes since it was read; absolute monotonic time.
        if (syscall(SYS_futex, &m_wakes, FUTEX_WAIT_BITSET_PRIVATE, wakes, &until, nullptr, FUTEX_BITSET_MATCH_ANY) !=
                0 &&
            errno == ETIMEDOUT)
            break;
    }
    return !m_terminated.load();
}

void TThread::Resume()
{
    if (!m_thread.joinable() && !m_finished.load())
        m_thread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    Execute();
    {
        std::lock_guard lock(m_endMutex);
        m_finished.store(true);
    }
    m_endCv.notify_all();
    if (m_hub)
        m_hub->Wake();
}

void TThread::WaitFor()
{
    if (!m_thread.joinable())
        return;
    while (!m_finished.load()) {
        if (m_hub && !m_hub->IsClosed()) {
            m_hub->RunPending(this);
            m_hub->WaitPending(this, 10);
        } else {
            std::unique_lock lock(m_endMutex);
            m_endCv.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_finished.load(); });
        }
    }
    m_thread.join();
    if (m_hub)
        m_hub->RunPending(this);   // posted after the last serve; the owner's object is still there
}

bool TThread::Synchronize(const std::function<void()>& fn) { return m_hub && m_hub->Call(this, fn); }

bool TThread::Post(std::function<void()> fn) { return m_hub && m_hub->Post(this, std::move(fn), MaxPosted); }

void TThread::Settle()
{
    if (m_hub)
        m_hub->Settle(this);
}
