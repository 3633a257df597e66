#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include "ui/stand/BlinkClock.h"

namespace {

using Clock = TBlinkClock;

// A tick due about as a poll is shown is drawn in the poll's pass; one out of step moves toward the poll by
// little at a time (the LED's rhythm stays), to come due just after it; once in step the polls of other
// frames leave it.
TEST(BlinkClock, ShownPollsTakeOrMoveTheTicks)
{
    const struct {
        int dueMs;
        bool inStep;
        bool tickNow;
        int shiftMs;
    } cases[] = {
        {0, false, true, 0},                   // overdue
        {Clock::LeadMs, false, true, 0},       // in step, as the poll after a taken tick sees it
        {Clock::LeadMs, true, true, 0},        //
        {Clock::LeadMs + 1, true, false, 0},   // another frame's poll, in another batch
        {Clock::LeadMs + 1, false, false, Clock::LeadMs + 1 - Clock::SlackMs},   // sooner by what it is late
        {200, false, false, Clock::LeadMs},                                      // sooner, by no more than the lead
        {Clock::HalfMs / 2 + Clock::SlackMs, false, false, Clock::LeadMs},
        {Clock::HalfMs / 2 + Clock::SlackMs + 1, false, false, -Clock::LeadMs},   // nearer later
        {Clock::HalfMs, false, false, -Clock::SlackMs},   // it came as the poll did: after it instead
        {Clock::HalfMs - 10, false, false, -Clock::SlackMs - 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "due " << c.dueMs << (c.inStep ? " in step" : ""));
        const Clock::TAdjust a = Clock::Adjust(c.dueMs, c.inStep);
        EXPECT_EQ(a.TickNow, c.tickNow);
        EXPECT_EQ(a.ShiftMs, c.shiftMs);
    }
}

// No events are handled while the test sleeps: the tick is due or overdue, never delivered before the poll.
TEST(BlinkClock, APollShownAsATickIsDueTakesItOnce)
{
    int ticks = 0;
    Clock clock([&] { ++ticks; });
    clock.PollShown();   // stopped: nothing
    EXPECT_EQ(ticks, 0);
    clock.Start();
    QThread::msleep(Clock::HalfMs - Clock::LeadMs / 2);
    clock.PollShown();
    EXPECT_EQ(ticks, 1);
    clock.PollShown();   // the other frames of the batch
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks == 2; }, 10 * Clock::HalfMs));   // and the clock runs on
    clock.Stop();
    QThread::msleep(Clock::HalfMs);
    clock.PollShown();
    EXPECT_EQ(ticks, 2);
}

}   // namespace
