#include "comm/Sync.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

const QEvent::Type WakeEvent = QEvent::Type(QEvent::registerEventType());

// The wake carries no data of ours: Qt frees the event itself, and the handler only looks at the
// queue, under the hub's own lock. Only wake events are custom ones here, and the handler does not
// read the event: Qt's locks that hand it over are invisible to ThreadSanitizer.
class SyncWaker : public QObject {
public:
    explicit SyncWaker(std::weak_ptr<TSyncHub> hub) : m_hub(std::move(hub)) {}

    void StartBatch() { m_batch.start(TSyncHub::BatchMs, this); }

protected:
    void customEvent(QEvent*) override
    {
        if (auto hub = m_hub.lock())
            hub->RunWoken();
    }
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() != m_batch.timerId())
            return QObject::timerEvent(e);
        m_batch.stop();
        if (auto hub = m_hub.lock())
            hub->RunBatch();
    }

private:
    std::weak_ptr<TSyncHub> m_hub;
    QBasicTimer m_batch;
};

}   // namespace

std::shared_ptr<TSyncHub> TSyncHub::Create()
{
    std::shared_ptr<TSyncHub> hub(new TSyncHub);
    hub->m_waker = new SyncWaker(hub);
    return hub;
}

TSyncHub::~TSyncHub() { Close(); }

bool TSyncHub::Call(const void* caller, const std::function<void()>& fn)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return false;
    const auto p = std::make_shared<Pending>(caller, &fn);
    m_queue.push_back(p);
    PostWakeLocked();
    m_cv.notify_all();
    // A call already taken must finish: fn lives on this stack while the GUI runs it.
    p->cv.wait(lock, [&] { return p->done || (m_closed && !p->taken); });
    if (!p->done)
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), p), m_queue.end());
    return p->done;
}

bool TSyncHub::Post(const void* caller, std::function<void()> fn, int bound)
{
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return false;
    auto& listed = m_unrun[caller];
    if (!listed)
        listed = std::make_shared<Unrun>();
    const auto unrun = listed;
    if (!WaitPostsLocked(lock, *unrun, bound))
        return false;
    const auto p = std::make_shared<Pending>(caller, nullptr);
    p->posted = std::move(fn);
    p->fn = &p->posted;
    p->unrun = unrun;
    ++unrun->count;
    m_queue.push_back(p);
    // Posts close together (many workers, each at its own moment): the next wake starts a batch. So does
    // the first post after a pause that ended such a run: workers polling at one pace post in runs,
    // and the rest of this one then rides the batch instead of waking the GUI once more.
    const auto now = std::chrono::steady_clock::now();
    const bool close = now - m_lastPost < std::chrono::milliseconds(BatchMs);
    m_batchDue = m_batchDue || close || m_inRun;
    m_inRun = close;
    m_lastPost = now;
    if (!m_batching)
        PostWakeLocked();
    m_cv.notify_all();
    return true;
}

bool TSyncHub::Settle(const void* caller)
{
    std::unique_lock lock(m_mutex);
    const auto it = m_unrun.find(caller);
    if (it == m_unrun.end())
        return !m_closed;
    const auto unrun = it->second;   // kept while this worker waits
    return WaitPostsLocked(lock, *unrun, 1);
}

void TSyncHub::Forget(const void* caller)
{
    std::lock_guard lock(m_mutex);
    m_unrun.erase(caller);
}

bool TSyncHub::WaitPostsLocked(std::unique_lock<std::mutex>& lock, Unrun& unrun, int below)
{
    if (m_closed || unrun.count < below)
        return !m_closed;
    // A waiting worker does not wait for a batch.
    PostWakeLocked();
    ++unrun.waiters;
    unrun.cv.wait(lock, [&] { return m_closed || unrun.count < below; });
    --unrun.waiters;
    return !m_closed;
}

void TSyncHub::PostWakeLocked()
{
    // Many workers polling at once share one wake of the GUI thread.
    if (m_wakePosted || m_closed)
        return;
    m_wakePosted = true;
    QCoreApplication::postEvent(m_waker, new QEvent(WakeEvent));
}

void TSyncHub::RunWoken()
{
    bool batch = false, now = true;
    {
        std::lock_guard lock(m_mutex);
        m_wakePosted = false;   // a call queued from now on posts a wake of its own
        batch = !m_closed && !m_batching && m_batchDue;
        m_batching = m_batching || batch;
        m_batchDue = false;
        // The posts that start a batch wait for it with the rest of their run, which the GUI then shows in
        // one pass instead of two. A call, or a worker waiting for its posts, is served at once.
        now = !batch ||
              std::any_of(m_unrun.begin(), m_unrun.end(), [](const auto& e) { return e.second->waiters > 0; }) ||
              std::any_of(m_queue.begin(), m_queue.end(), [](const auto& p) { return !p->unrun; });
    }
    if (batch)
        static_cast<SyncWaker*>(m_waker)->StartBatch();
    if (now)
        RunPending();
}

void TSyncHub::RunBatch()
{
    bool again = false;
    {
        std::lock_guard lock(m_mutex);
        m_batching = m_batchDue = false;
        // Nothing gathered: the posts have calmed down, and the next one wakes the GUI at once.
        if (m_closed || m_queue.empty())
            return;
        // Another batch only while posts still come: after a run that has ended, it would wake the GUI
        // once more to find nothing. A run that took a quarter of the batch still counts as ended.
        again = std::chrono::steady_clock::now() - m_lastPost < std::chrono::milliseconds(BatchMs * 3 / 4);
        m_batching = again;
    }
    if (again)
        static_cast<SyncWaker*>(m_waker)->StartBatch();
    RunPending();
}

std::shared_ptr<TSyncHub::Pending> TSyncHub::TakeLocked(const void* caller)
{
    auto it =
        std::find_if(m_queue.begin(), m_queue.end(), [&](const auto& p) { return !caller || p->caller == caller; });
    if (it == m_queue.end())
        return nullptr;
    auto p = std::move(*it);
    m_queue.erase(it);
    p->taken = true;
    return p;
}

void TSyncHub::RunPending(const void* caller)
{
    for (;;) {
        std::shared_ptr<Pending> p;
        {
            std::lock_guard lock(m_mutex);
            if (m_closed || !(p = TakeLocked(caller)))
                return;
        }
        // A call that throws still releases its worker; the exception then goes on to the GUI's handler.
        std::exception_ptr error;
        try {
            (*p->fn)();
        } catch (...) {
            error = std::current_exception();
        }
        std::shared_ptr<Unrun> poster;   // a post's worker waiting for its posts to run
        {
            std::lock_guard lock(m_mutex);
            p->done = true;
            if (p->unrun) {
                --p->unrun->count;
                if (p->unrun->waiters > 0)
                    poster = p->unrun;
            }
            // The calls still queued need a wake of their own when this one ends here.
            if (error && !m_queue.empty())
                PostWakeLocked();
        }
        // Outside the lock, so the worker wakes to a free mutex; p and poster are kept alive by
        // these copies.
        if (poster)
            poster->cv.notify_all();
        else
            p->cv.notify_one();
        if (error)
            std::rethrow_exception(error);
    }
}

void TSyncHub::WaitPending(const void* caller, int ms)
{
    std::unique_lock lock(m_mutex);
    const unsigned wakes = m_wakes;
    m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
        return m_wakes != wakes || m_closed || std::any_of(m_queue.begin(), m_queue.end(), [&](const auto& p) {
                   return !caller || p->caller == caller;
               });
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
        for (const auto& [caller, unrun] : m_unrun)
            unrun->cv.notify_all();
        for (const auto& p : m_queue)
            p->cv.notify_one();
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

TSyncReceiver::~TSyncReceiver() { CloseSync(); }

void TSyncReceiver::CloseSync() { m_hub->Close(); }
