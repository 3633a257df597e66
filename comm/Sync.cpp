#include "Sync.h"

#include <QObject>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

// The wake carries no data of ours: Qt builds and frees the queued call itself, and the slot only
// looks at the queue, under the hub's own lock.
class SyncWaker : public QObject
{
    Q_OBJECT
public:
    explicit SyncWaker(std::weak_ptr<TSyncHub> hub) : m_hub(std::move(hub)) {}

public slots:
    void RunPending()
    {
        if (auto hub = m_hub.lock())
            hub->RunPending();
    }

private:
    std::weak_ptr<TSyncHub> m_hub;
};

}  // namespace

std::shared_ptr<TSyncHub> TSyncHub::Create()
{
    std::shared_ptr<TSyncHub> hub(new TSyncHub);
    hub->m_waker = new SyncWaker(hub);
    return hub;
}

TSyncHub::~TSyncHub()
{
    Close();
}

bool TSyncHub::Call(const void* caller, const std::function<void()>& fn)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return false;
    Pending p{caller, &fn};
    m_queue.push_back(&p);
    QMetaObject::invokeMethod(m_waker, "RunPending", Qt::QueuedConnection);
    m_cv.notify_all();
    // A call already taken must finish: fn lives on this stack while the GUI runs it.
    m_cv.wait(lock, [&] { return p.done || (m_closed && !p.taken); });
    if (!p.done)
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), &p), m_queue.end());
    return p.done;
}

TSyncHub::Pending* TSyncHub::TakeLocked(const void* caller)
{
    auto it = std::find_if(m_queue.begin(), m_queue.end(),
                           [&](Pending* p) { return !caller || p->caller == caller; });
    if (it == m_queue.end())
        return nullptr;
    Pending* p = *it;
    m_queue.erase(it);
    p->taken = true;
    return p;
}

void TSyncHub::RunPending(const void* caller)
{
    std::unique_lock lock(m_mutex);
    while (!m_closed) {
        Pending* p = TakeLocked(caller);
        if (!p)
            break;
        lock.unlock();
        // A call that throws still releases its worker; the exception then goes on to the GUI's handler.
        std::exception_ptr error;
        try {
            (*p->fn)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        p->done = true;  // the worker may free p as soon as it sees this
        m_cv.notify_all();
        if (error) {
            lock.unlock();
            std::rethrow_exception(error);
        }
    }
}

void TSyncHub::WaitPending(const void* caller, int ms)
{
    std::unique_lock lock(m_mutex);
    const unsigned wakes = m_wakes;
    m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return m_wakes != wakes || m_closed
            || std::any_of(m_queue.begin(), m_queue.end(),
                           [&](Pending* p) { return !caller || p->caller == caller; });
    });
}

void TSyncHub::Wake()
{
    std::lock_guard lock(m_mutex);
    ++m_wakes;
    m_cv.notify_all();
}

void TSyncHub::Close()
{
    QObject* waker = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_closed = true;
        waker = m_waker;
        m_waker = nullptr;
        m_cv.notify_all();
    }
    // Close may run inside one of the waker's own events, so its deletion is left to its event loop.
    if (waker)
        waker->deleteLater();
}

bool TSyncHub::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

TSyncReceiver::TSyncReceiver() : m_hub(TSyncHub::Create()) {}

TSyncReceiver::~TSyncReceiver()
{
    CloseSync();
}

void TSyncReceiver::CloseSync()
{
    m_hub->Close();
}

#include "Sync.moc"
