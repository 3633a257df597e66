#include "comm/Thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

TThread::TThread(std::shared_ptr<TSyncHub> hub)
    : m_hub(std::move(hub)), m_stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

TThread::~TThread()
{
    Stop();
    if (m_stopFd >= 0)
        close(m_stopFd);
}

void TThread::Terminate()
{
    {
        std::lock_guard lock(m_endMutex);
        m_terminated.store(true);
    }
    m_endCv.notify_all();
    if (m_stopFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write(m_stopFd, &one, sizeof one);
    }
}

void TThread::Wake()
{
    {
        std::lock_guard lock(m_endMutex);
        m_woken = true;
    }
    m_endCv.notify_all();
}

bool TThread::Pause(int ms)
{
    std::unique_lock lock(m_endMutex);
    m_endCv.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)),
                     [this] { return m_woken || m_terminated.load(); });
    m_woken = false;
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
