#include "archive/HandOverQueue.h"
#include "tests/archive/support/ArchiveFolder.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Calls queued from another thread run in the GUI thread in the order queued, each once, whether its
// wake or an early RunAll takes it; a closed hub drops them unrun.
TEST(HandOverQueue, CallsRunOnceInOrderAndAClosedHubDropsThem)
{
    for (const bool close : {false, true}) {
        const std::shared_ptr<TSyncHub> hub = TSyncHub::Create();
        int taken = 0;
        QList<int> ran;
        THandOverQueue queue(hub, [&taken] { ++taken; });
        std::thread worker([&] {
            for (int i = 0; i < 6; ++i)
                queue.Post([&ran, i] { ran.append(i); });
        });
        worker.join();
        EXPECT_EQ(queue.Waiting(), 6);
        queue.RunAll();   // before their wakes, which then find nothing left to run
        EXPECT_EQ(ran, (QList<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(queue.Waiting(), 0);
        ran.clear();
        taken = 0;
        std::thread more([&] {
            for (int i = 6; i < 9; ++i)
                queue.Post([&ran, i] { ran.append(i); });
        });
        more.join();
        if (close)
            hub->Close();
        EXPECT_TRUE(WaitUntil([&] { return queue.Waiting() == 0; }));
        // Compared as vectors: Qt's list comparison hands memcmp a null pointer for an empty list.
        const std::vector<int> expected = close ? std::vector<int>{} : std::vector<int>{6, 7, 8};
        EXPECT_EQ(std::vector<int>(ran.begin(), ran.end()), expected) << close;
        EXPECT_EQ(taken, 3);
    }
}
