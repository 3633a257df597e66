#pragma once
// Calls an archive thread hands to the GUI thread without waiting for them: each is queued and the GUI
// thread woken to run it, while the thread reads on. The thread itself bounds how many may wait.

#include "comm/Sync.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class THandOverPump;

class THandOverQueue {
public:
    // Made in the GUI thread, whose event loop runs the calls in the order queued. A call found after
    // the hub has closed (its receiver gone) is dropped unrun. taken: told in the GUI thread after
    // each call, run or dropped (the thread waiting for room wakes on it).
    THandOverQueue(std::shared_ptr<TSyncHub> hub, std::function<void()> taken);
    ~THandOverQueue();

    // Worker: queue fn and wake the GUI thread for it.
    void Post(std::function<void()> fn);
    // Calls queued and not yet run.
    int Waiting() const { return FWaiting.load(); }
    // GUI thread: run the queued calls now, in order, without waiting for their wakes (a receiver
    // busy with earlier ones keeps the thread from waiting for room meanwhile).
    void RunAll();

private:
    // GUI thread: the oldest call; false when none is queued.
    bool RunOne();

    std::shared_ptr<TSyncHub> FHub;
    std::function<void()> FTaken;
    std::unique_ptr<THandOverPump> FPump;   // lives in the GUI thread; woken once for each call
    std::mutex FMutex;
    std::deque<std::function<void()>> FCalls;   // under FMutex
    std::atomic<int> FWaiting{0};
};
