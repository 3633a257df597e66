#include "comm/Sync.h"
#include "comm/Thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class Receiver : public TSyncReceiver {
public:
    using TSyncReceiver::CloseSync;
};

// A worker whose run method is given by the test.
class Worker : public TThread {
public:
    Worker(std::shared_ptr<TSyncHub> hub, std::function<void(Worker&)> body)
        : TThread(std::move(hub)), m_body(std::move(body))
    {
    }
    ~Worker() override { Stop(); }
    using TThread::Post;
    using TThread::Settle;
    using TThread::Synchronize;

protected:
    void Execute() override { m_body(*this); }

private:
    std::function<void(Worker&)> m_body;
};

// Aborts the test program when a step hangs, so a deadlock fails instead of stalling ctest.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              const auto end = std::chrono::steady_clock::now() + limit;
              while (!m_done.load()) {
                  if (std::chrono::steady_clock::now() > end) {
                      fprintf(stderr, "watchdog: step hung\n");
                      std::abort();
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~Watchdog()
    {
        m_done.store(true);
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST(Synchronize, RunsInTheGuiThreadFromItsEventLoopWhileTheWorkerWaits)
{
    Receiver receiver;
    const auto gui = std::this_thread::get_id();
    int ran = 0;
    bool allInGui = true;
    std::atomic<bool> sawOwnWrite{true};
    Worker worker(receiver.SyncHub(), [&](Worker& w) {
        for (int i = 0; i < 5; ++i) {
            const bool ok = w.Synchronize([&] {
                ++ran;
                allInGui = allInGui && std::this_thread::get_id() == gui;
            });
            // the call has finished when Synchronize returns
            sawOwnWrite = sawOwnWrite && ok && ran == i + 1;
        }
    });
    Watchdog dog(std::chrono::seconds(10));
    worker.Resume();
    while (!worker.Finished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.WaitFor();
    EXPECT_EQ(ran, 5);
    EXPECT_TRUE(allInGui);
    EXPECT_TRUE(sawOwnWrite);
}

// Workers calling at once share the GUI's wake-ups; none of their calls may be left waiting.
TEST(Synchronize, ManyWorkersAtOnceAreEachServedInTheirOrder)
{
    Receiver receiver;
    constexpr int Workers = 16, Calls = 200;
    std::vector<int> ran(Workers, 0);
    bool inOrder = true;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int k = 0; k < Workers; ++k)
        workers.push_back(std::make_unique<Worker>(receiver.SyncHub(), [&, k](Worker& w) {
            for (int i = 0; i < Calls; ++i)
                w.Synchronize([&, k, i] {
                    inOrder = inOrder && ran[k] == i;
                    ++ran[k];
                });
        }));
    Watchdog dog(std::chrono::seconds(30));
    for (auto& w : workers)
        w->Resume();
    const auto allFinished = [&] {
        return std::all_of(workers.begin(), workers.end(), [](const auto& w) { return w->Finished(); });
    };
    while (!allFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (auto& w : workers)
        w->WaitFor();
    EXPECT_EQ(ran, std::vector<int>(Workers, Calls));
    EXPECT_TRUE(inOrder);
}

TEST(Synchronize, SkipsEveryCallOnceTheReceiverIsGone)
{
    auto receiver = std::make_unique<Receiver>();
    std::atomic<int> answeredFalse{0};
    std::atomic<bool> queued{false};
    bool ran = false;
    Worker worker(receiver->SyncHub(), [&](Worker& w) {
        queued = true;
        if (!w.Synchronize([&] { ran = true; }))   // waits: nobody serves it until the receiver goes
            ++answeredFalse;
        if (!w.Synchronize([&] { ran = true; }))
            ++answeredFalse;
    });
    Watchdog dog(std::chrono::seconds(10));
    worker.Resume();
    while (!queued)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    receiver.reset();
    worker.WaitFor();
    QCoreApplication::processEvents();   // stale wake events must find nothing to run
    EXPECT_FALSE(ran);
    EXPECT_EQ(answeredFalse, 2);
}

TEST(Synchronize, ACallThatThrowsReleasesItsWorkerAndReachesTheGui)
{
    Receiver receiver;
    std::atomic<bool> returned{false};
    Worker worker(receiver.SyncHub(), [&](Worker& w) {
        w.Synchronize([] { throw std::runtime_error("handler failed"); });
        returned = true;
    });
    Watchdog dog(std::chrono::seconds(10));
    worker.Resume();
    bool caught = false;
    while (!returned) {
        try {
            receiver.SyncHub()->RunPending();
        } catch (const std::runtime_error&) {
            caught = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.WaitFor();
    EXPECT_TRUE(caught);
}

TEST(Synchronize, WithoutReceiverAnswersFalseAtOnce)
{
    bool ran = false, answer = true;
    Worker worker(nullptr, [&](Worker& w) { answer = w.Synchronize([&] { ran = true; }); });
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(ran);
}

// The stop runs the worker's queued calls itself; the event loop never runs during it.
TEST(Synchronize, StopWithACallInFlightNeverDeadlocks)
{
    Receiver receiver;
    Watchdog dog(std::chrono::seconds(60));
    for (int round = 0; round < 300; ++round) {
        std::atomic<int> calls{0};
        Worker worker(receiver.SyncHub(), [&](Worker& w) {
            while (!w.Terminated())
                w.Synchronize([&] { ++calls; });
        });
        worker.Resume();
        if (round % 3)
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 7)));
        const auto t0 = std::chrono::steady_clock::now();
        worker.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
        EXPECT_TRUE(worker.Finished());
    }
}

TEST(Synchronize, StopServesOnlyThatWorkersCalls)
{
    Receiver receiver;
    Watchdog dog(std::chrono::seconds(10));
    std::atomic<bool> otherQueued{false};
    bool otherRan = false;
    Worker other(receiver.SyncHub(), [&](Worker& w) {
        otherQueued = true;
        w.Synchronize([&] { otherRan = true; });
    });
    Worker stopped(receiver.SyncHub(), [&](Worker& w) {
        while (!w.Terminated())
            w.Synchronize([] {});
    });
    other.Resume();
    while (!otherQueued)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stopped.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stopped.Stop();
    EXPECT_FALSE(otherRan);
    other.WaitFor();   // served by its own stop
    EXPECT_TRUE(otherRan);
}

// Posts go without waiting up to the bound, then hold the worker until the GUI takes one; they run
// in order with the worker's calls, and Settle returns once all have run.
TEST(Post, RunsInOrderWithCallsAndHoldsTheWorkerOnlyAtTheBound)
{
    Receiver receiver;
    Watchdog dog(std::chrono::seconds(20));
    std::vector<int> order;   // GUI thread only
    std::atomic<int> posted{0}, ran{0}, ranAtSettle{-1};
    Worker worker(receiver.SyncHub(), [&](Worker& w) {
        for (int i = 0; i < 4; ++i) {
            w.Post([&, i] {
                order.push_back(i);
                ++ran;
            });
            ++posted;
        }
        w.Settle();
        ranAtSettle = ran.load();
        w.Synchronize([&] { order.push_back(99); });
    });
    worker.Resume();
    while (posted < Worker::MaxPosted)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(posted, Worker::MaxPosted);   // nobody has taken one yet
    while (!worker.Finished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    worker.WaitFor();
    EXPECT_EQ(ranAtSettle, 4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 99}));
}

TEST(Post, AStopRunsThePostsItsWorkerLeft)
{
    Receiver receiver;
    int ran = 0;
    Worker worker(receiver.SyncHub(), [&](Worker& w) {
        w.Post([&] { ++ran; });
        w.Post([&] { ++ran; });
    });
    worker.Resume();
    worker.WaitFor();   // no event loop: the stop itself runs them
    EXPECT_EQ(ran, 2);
}

// Each settling worker is let go by its own posts: the GUI running one worker's posts releases that
// worker alone, and the other's run later still releases it.
TEST(Post, ASettlingWorkerIsReleasedByItsOwnPosts)
{
    Receiver receiver;
    Watchdog dog(std::chrono::seconds(20));
    std::atomic<int> settling{0};
    const auto body = [&](Worker& w) {
        w.Post([] {});
        ++settling;
        w.Settle();
    };
    Worker first(receiver.SyncHub(), body), second(receiver.SyncHub(), body);
    first.Resume();
    second.Resume();
    while (settling < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    receiver.SyncHub()->RunPending(static_cast<TThread*>(&first));
    while (!first.Finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(second.Finished());
    receiver.SyncHub()->RunPending(static_cast<TThread*>(&second));
    while (!second.Finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    first.WaitFor();
    second.WaitFor();
}

// A worker held at the bound, or settling, is let go when the receiver goes; nothing queued runs.
TEST(Post, TheReceiverGoingReleasesAWorkerWaitingForItsPosts)
{
    for (const bool settle : {false, true}) {
        auto receiver = std::make_unique<Receiver>();
        Watchdog dog(std::chrono::seconds(10));
        std::atomic<int> posted{0};
        std::atomic<bool> refused{false};
        bool ran = false;
        Worker worker(receiver->SyncHub(), [&](Worker& w) {
            while (posted < (settle ? 1 : 100) && w.Post([&] { ran = true; }))
                ++posted;
            if (settle)
                w.Settle();
            refused = !w.Post([&] { ran = true; });
        });
        worker.Resume();
        while (posted < (settle ? 1 : Worker::MaxPosted))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        receiver.reset();
        worker.WaitFor();
        QCoreApplication::processEvents();   // stale wake events must find nothing to run
        EXPECT_FALSE(ran) << settle;
        EXPECT_TRUE(refused) << settle;
        EXPECT_EQ(posted, settle ? 1 : Worker::MaxPosted);
    }
}

// Posts that come often, from many workers each at its own moment, run in batches instead of each
// waking the GUI thread: a few passes of its event loop run them all.
TEST(Post, FrequentPostsRunInBatches)
{
    Receiver receiver;
    Watchdog dog(std::chrono::seconds(20));
    int pass = 0;   // of the GUI thread's loop below
    std::set<int> passesThatRan;
    int ran = 0;
    constexpr int Workers = 8, Posts = 6;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int k = 0; k < Workers; ++k)
        workers.push_back(std::make_unique<Worker>(receiver.SyncHub(), [&, k](Worker& w) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15 * k));
            for (int i = 0; i < Posts; ++i) {
                w.Post([&] {
                    passesThatRan.insert(pass);
                    ++ran;
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(120));
            }
        }));
    for (auto& w : workers)
        w->Resume();
    while (!std::all_of(workers.begin(), workers.end(), [](const auto& w) { return w->Finished(); })) {
        QCoreApplication::processEvents();
        ++pass;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& w : workers)
        w->WaitFor();
    EXPECT_EQ(ran, Workers * Posts);
    // A pass for each post without batches (the posts come 15 ms apart); about one per BatchMs with them.
    EXPECT_LT(int(passesThatRan.size()), Workers * Posts / 2);
}

// Workers polling at one pace post in runs with pauses between. A post with no other about it runs at
// once. The first post of a run starts a batch and waits for it with the rest of the run, so that the GUI
// thread takes the whole run in one pass; a call that comes meanwhile is served at once, after the posts
// queued before it.
TEST(Post, ARunOfPostsWaitsForTheBatchItsFirstPostStarts)
{
    Receiver receiver;
    Watchdog dog(std::chrono::seconds(20));
    const auto hub = receiver.SyncHub();
    int ran = 0;
    int callers[4];
    const auto post = [&](int k) {
        EXPECT_TRUE(hub->Post(
            &callers[k], [&] { ++ran; }, 100));
    };
    const auto processFor = [](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    post(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    processFor(3 * TSyncHub::BatchMs);

    QElapsedTimer sinceRun;
    sinceRun.start();
    for (int k = 0; k < 4; ++k)
        post(k);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
    while (ran < 5)
        processFor(1);
    EXPECT_GE(sinceRun.elapsed(), TSyncHub::BatchMs * 3 / 4);
    processFor(3 * TSyncHub::BatchMs);

    post(0);
    post(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 5);
    int ranBeforeCall = -1;
    Worker caller(hub, [&](Worker& w) { EXPECT_TRUE(w.Synchronize([&] { ranBeforeCall = ran; })); });
    caller.Resume();
    while (!caller.Finished())
        processFor(1);
    caller.WaitFor();
    EXPECT_EQ(ranBeforeCall, 7);
}

}   // namespace
