#pragma once

#include "comm/Sync.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A worker thread, created suspended: the owner configures it, then calls Resume. The owner stops
// it with Terminate and WaitFor (or Stop), which keeps serving the worker's synchronous calls, so a
// stop never deadlocks with a call in flight.
class TThread {
public:
    // hub: where Synchronize hands its calls; null means no receiver (every call is skipped).
    explicit TThread(std::shared_ptr<TSyncHub> hub);
    // A derived class must Stop() in its own destructor, before its members go.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Posts of one worker that may wait for the receiver's thread before the next holds the worker.
    static constexpr int MaxPosted = 2;

    void Resume();
    void Terminate();
    // Any thread: end the worker's current Pause early (a job was queued for it).
    void Wake();
    bool Terminated() const { return m_terminated.load(); }
    // Turns readable once the worker is asked to stop: a wait that blocks on a descriptor polls it
    // too, so a stop ends the wait at once instead of the wait checking in short slices.
    int StopFd() const { return m_stopFd; }
    bool Finished() const { return m_finished.load(); }
    // Owner's thread: wait for the end, running this worker's queued calls at most 10 ms apart, and
    // its posts still queued at the end.
    void WaitFor();
    void Stop()
    {
        Terminate();
        WaitFor();
    }

protected:
    virtual void Execute() = 0;
    // Run fn in the receiver's thread and wait for it; false (nothing run) once the receiver is gone.
    bool Synchronize(const std::function<void()>& fn);
    // Queue fn for the receiver's thread and go on; it runs in order with this worker's other calls.
    // Waits only while MaxPosted of this worker's posts have not yet run. fn must not reach into
    // the worker: it may run after the worker has moved on (a stop runs the ones left).
    bool Post(std::function<void()> fn);
    // Wait until every post of this worker has run.
    void Settle();
    // Worker: block up to ms, ended early by Terminate or Wake (a Wake before the call counts);
    // false when asked to stop. Blocking here rather than sleeping in small steps keeps idle
    // threads off the processor.
    bool Pause(int ms);

private:
    void Run();
    void WakePause();

    std::shared_ptr<TSyncHub> m_hub;
    std::thread m_thread;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_finished{false};
    int m_stopFd = -1;
    // Pause sleeps on m_wakes, which Wake and Terminate bump; m_woken keeps a Wake for the next Pause.
    std::atomic<uint32_t> m_wakes{0};
    std::atomic<bool> m_woken{false};
    std::mutex m_endMutex;   // the owner's wait for the end
    std::condition_variable m_endCv;
};
