#include "ui/stand/BlinkClock.h"

#include <algorithm>

TBlinkClock::TBlinkClock(std::function<void()> tick) : FTick(std::move(tick))
{
    FTimer.setTimerType(Qt::PreciseTimer);   // a coarse timer may come 5 % late, past the poll it waits for
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Timeout(); });
}

void TBlinkClock::Start()
{
    if (!Running())
        FTimer.start(HalfMs);
}

void TBlinkClock::Timeout()
{
    FMoved = false;
    // The tick after one a poll took is due with the next poll: a little later, for it to take.
    FSinceTaken = std::min(FSinceTaken + 1, 3);
    const int next = FSinceTaken == 1 ? HalfMs + SlackMs : HalfMs;
    if (FTimer.interval() != next)
        FTimer.start(next);
    FTick();
}

TBlinkClock::TAdjust TBlinkClock::Adjust(int dueMs, bool inStep)
{
    if (dueMs <= LeadMs)
        return {true, 0};
    if (inStep)
        return {false, 0};
    // How much later than in step the next tick is, within half a period either way.
    int late = dueMs - SlackMs;
    if (late > HalfMs / 2)
        late -= HalfMs;
    return {false, std::clamp(late, -LeadMs, LeadMs)};
}

void TBlinkClock::PollShown()
{
    if (!Running())
        return;
    const TAdjust a = Adjust(FTimer.remainingTime(), FSinceTaken <= 2);
    if (a.TickNow) {
        FSinceTaken = 0;
        FMoved = false;
        FTimer.start(HalfMs);
        FTick();
    } else if (a.ShiftMs != 0 && !FMoved) {
        FMoved = true;   // once a tick: the polls shown in one batch move them once
        FTimer.start(FTimer.remainingTime() - a.ShiftMs);
    }
}
