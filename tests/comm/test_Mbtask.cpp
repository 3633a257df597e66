/*
 * Tests MB_TASK_LIST as a first-in, first-out queue: Get hands jobs back in the order they were
 * added, write jobs outside 1 to 121 registers are refused, Get on an empty queue returns false
 * and leaves its record untouched, and Clear empties the queue.
 */
#include "comm/Mbtask.h"

#include <gtest/gtest.h>

namespace {

TEST(MB_TASK_LIST, StartThenStopQueuesThreeJobsInOrder)
{
    MB_TASK_LIST q;
    const uint16_t params[5] = {30, 22, 50, 20, 1};
    const uint16_t one = 1;
    q.AddWriteRegisters(2, 5, params);
    q.AddWriteRegisters(0, 1, &one);
    q.AddWriteRegisters(1, 1, &one);
    // A read-points job carries no registers, so its start and count come out as 0.
    q.AddReadPoints();
    MB_TASK t;
    ASSERT_TRUE(q.Get(t));
    EXPECT_EQ(t.kind, MB_TASK::KindWrite);
    EXPECT_EQ(t.start, 2);
    EXPECT_EQ(t.count, 5);
    EXPECT_EQ(t.data[4], 1);
    EXPECT_EQ(t.data[5], 0);   // zero-filled beyond the count
    ASSERT_TRUE(q.Get(t));
    EXPECT_EQ(t.start, 0);
    ASSERT_TRUE(q.Get(t));
    EXPECT_EQ(t.start, 1);
    ASSERT_TRUE(q.Get(t));
    EXPECT_EQ(t.kind, MB_TASK::KindReadPoints);
    EXPECT_EQ(t.start, 0);
    EXPECT_EQ(t.count, 0);
    EXPECT_FALSE(q.Get(t));
}

TEST(MB_TASK_LIST, RefusesWritesOfNoneOrMoreThan121)
{
    MB_TASK_LIST q;
    uint16_t words[122] = {};
    // Counts 0 and 122 lie just outside the accepted 1 to 121, so neither is queued.
    q.AddWriteRegisters(0, 0, words);
    q.AddWriteRegisters(0, 122, words);
    EXPECT_EQ(q.Count(), 0);
    q.AddWriteRegisters(0, 121, words);
    EXPECT_EQ(q.Count(), 1);
}

TEST(MB_TASK_LIST, GetOnEmptyLeavesTheRecordAndClearDropsAll)
{
    MB_TASK_LIST q;
    MB_TASK t;
    // Set before Get so that any write by Get would show.
    t.kind = 7;
    t.data[0] = 9;
    EXPECT_FALSE(q.Get(t));
    EXPECT_EQ(t.kind, 7);
    EXPECT_EQ(t.data[0], 9);
    q.AddReadPoints();
    q.AddReadPoints();
    q.Clear();
    EXPECT_FALSE(q.Get(t));
}

}   // namespace
