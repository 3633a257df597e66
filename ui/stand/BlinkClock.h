#pragma once
#include <QTimer>
#include <functional>

// The stand LEDs' blink: a tick each half second while an LED in view blinks, none otherwise (an idle
// program would wake twice a second for nothing). A tick costs a paint pass of its own unless something else
// paints then; the polls of the frames in view do, once a second, so the ticks keep in step with them and
// every other tick is drawn in a poll's pass.
class TBlinkClock {
public:
    static constexpr int HalfMs = 500;   // an LED's half period
    // A tick due this soon as a poll is shown is taken at once; moving the ticks into step takes at most this
    // much off or onto a half period.
    static constexpr int LeadMs = 50;
    // A tick in step is due this long after the poll that will take it: a poll a little late still does.
    static constexpr int SlackMs = 30;

    explicit TBlinkClock(std::function<void()> tick);

    void Start();   // the first tick half a second on; nothing if running
    void Stop() { FTimer.stop(); }
    bool Running() const { return FTimer.isActive(); }

    // A poll of a frame in view is being shown, in a pass that paints anyway.
    void PollShown();

    // What a shown poll does to the ticks: the next one due in dueMs is taken now, or moved by ShiftMs
    // (positive: sooner). inStep: a shown poll took a tick lately, and the other polls leave the ticks alone.
    struct TAdjust {
        bool TickNow;
        int ShiftMs;
    };
    static TAdjust Adjust(int dueMs, bool inStep);

private:
    void Timeout();

    QTimer FTimer;
    std::function<void()> FTick;
    int FSinceTaken = 3;   // ticks since a shown poll took one
    bool FMoved = false;   // the ticks were moved since the last one
};
