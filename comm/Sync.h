#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

class QObject;

// Hand-over of calls from worker threads to the GUI thread. A worker queues a call and waits until
// the GUI thread has run it, or posts one and goes on; calls and posts run in the order they were
// queued. The queue and the waits use std primitives only (Qt merely wakes the GUI thread), so
// ThreadSanitizer sees every hand-over.
// While posts come often (many stands polling, each at its own moment), they are run in batches, at
// most BatchMs apart, instead of each waking the GUI thread; a call, or a worker waiting for its posts,
// still wakes it at once and is served at once.
class TSyncHub {
public:
    static constexpr int BatchMs = 100;

    // Create in the GUI thread: its event loop (also nested loops of modal boxes) runs the calls.
    static std::shared_ptr<TSyncHub> Create();
    ~TSyncHub();
    TSyncHub(const TSyncHub&) = delete;
    TSyncHub& operator=(const TSyncHub&) = delete;

    // Worker side: runs fn in the GUI thread and waits for it. Answers false, having run nothing,
    // once the hub is closed. `caller` tags the call so a stop can serve that worker's calls.
    bool Call(const void* caller, const std::function<void()>& fn);
    // Worker side: queues fn to run in the GUI thread and goes on without waiting for it. Waits only
    // while `bound` posts of caller have not yet run, so a busy GUI holds a worker back instead of
    // piling its posts up. False, queuing nothing, once the hub is closed.
    bool Post(const void* caller, std::function<void()> fn, int bound);
    // Worker side: waits until every post of caller has run; false once the hub is closed.
    bool Settle(const void* caller);
    // Worker side, once caller posts no more (its thread has ended): its entry goes.
    void Forget(const void* caller);

    // GUI side: run the queued calls (of one caller, or of all when caller is null).
    void RunPending(const void* caller = nullptr);
    // GUI side, from the wake event: run every queued call.
    void RunWoken();
    // GUI side, at the end of a batch's wait: run the posts it gathered.
    void RunBatch();
    // GUI side: wait up to ms until a call of caller is queued or Wake() is called.
    void WaitPending(const void* caller, int ms);
    // Any thread: end a WaitPending early (a worker that has finished).
    void Wake();
    // GUI side: the receiver is gone; queued and later calls are skipped.
    void Close();
    bool IsClosed() const;

private:
    TSyncHub() = default;
    // Posts not yet run, by caller, with that caller's wait for them: a finished post wakes its own
    // worker alone.
    struct Unrun {
        int count = 0;
        int waiters = 0;
        std::condition_variable cv;
    };
    // Shared by the waiting worker and the GUI thread running it, so the GUI can wake that worker
    // alone, after letting go of the lock.
    struct Pending {
        Pending(const void* caller, const std::function<void()>* fn) : caller(caller), fn(fn) {}
        const void* caller;
        const std::function<void()>* fn;   // a call's lives on its worker's stack, a post's in `posted`
        std::function<void()> posted;      // a post: nobody waits for it
        std::shared_ptr<Unrun> unrun;      // a post's count of its caller's unrun posts
        bool taken = false;
        bool done = false;
        std::condition_variable cv;
    };
    std::shared_ptr<Pending> TakeLocked(const void* caller);
    void PostWakeLocked();
    bool WaitPostsLocked(std::unique_lock<std::mutex>& lock, Unrun& unrun, int below);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;   // the GUI thread's WaitPending
    std::deque<std::shared_ptr<Pending>> m_queue;
    bool m_closed = false;
    bool m_wakePosted = false;   // a wake event is on its way; calls queued meanwhile ride on it
    bool m_batching = false;     // posts wait for the batch the GUI has timed instead of waking it
    bool m_batchDue = false;     // posts came close together: the next wake starts a batch
    std::chrono::steady_clock::time_point m_lastPost;
    bool m_inRun = false;   // the last post came close after the one before it
    unsigned m_wakes = 0;
    // Listed from a caller's first post until it is forgotten: a worker posts at every poll, and making
    // and dropping its entry each time cost the GUI a look-up and the worker two allocations per post.
    std::unordered_map<const void*, std::shared_ptr<Unrun>> m_unrun;
    QObject* m_waker = nullptr;   // lives in the GUI thread; only posted to while not closed
};

// Base of a GUI object that receives workers' calls: the calls stop reaching it once it is gone.
// A derived class whose handlers touch its own members calls CloseSync() first in its destructor.
class TSyncReceiver {
public:
    std::shared_ptr<TSyncHub> SyncHub() const { return m_hub; }

protected:
    TSyncReceiver();
    ~TSyncReceiver();
    void CloseSync();

private:
    std::shared_ptr<TSyncHub> m_hub;
};
