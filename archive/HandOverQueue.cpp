/*
 * Workers push calls onto a locked deque and wake the pump; each wake, or RunAll in the GUI
 * thread, pops the oldest call, runs it unless the hub has closed, frees it and then reports
 * through taken.
 */
#include "archive/HandOverQueue.h"

#include "archive/HandOverPump.h"

THandOverQueue::THandOverQueue(std::shared_ptr<TSyncHub> hub, std::function<void()> taken)
    : FHub(std::move(hub)), FTaken(std::move(taken)), FPump(new THandOverPump([this] { RunOne(); }))
{
}

THandOverQueue::~THandOverQueue() = default;

void THandOverQueue::Post(std::function<void()> fn)
{
    // Raised before the push, so Waiting never counts fewer calls than are queued.
    ++FWaiting;
    {
        std::lock_guard lock(FMutex);
        FCalls.push_back(std::move(fn));
    }
    FPump->Wake();
}

void THandOverQueue::RunAll()
{
    while (RunOne()) {
    }
}

bool THandOverQueue::RunOne()
{
    std::function<void()> fn;
    {
        std::lock_guard lock(FMutex);
        if (FCalls.empty())
            return false;   // already run by RunAll
        fn = std::move(FCalls.front());
        FCalls.pop_front();
    }
    if (!FHub->IsClosed())
        fn();
    fn = nullptr;   // what it carried is freed here, in the GUI thread
    --FWaiting;
    FTaken();
    return true;
}
