/*
 * Implements the stand test helpers. ConnectForTest opens a TThreadMB client link without the
 * thread running. RecordingStandCalls stores the arguments of each stand callback, together with
 * the calling frame, so a test can check them after RunUntil has pumped the GUI event loop.
 */
#include "tests/comm/support/StandKit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

bool ConnectForTest(TThreadMB& thread, const QString& address)
{
    // Connects to the frame's address on TThreadMB::Port and waits up to 2000 ms. The link state
    // is then set to Up by hand, because the thread's own loop is not running to do it.
    if (!thread.Client().Connect("", 0, address, TThreadMB::Port) || !thread.Client().WaitConnected(2000))
        return false;
    thread.SetLinkState(TThreadMB::Up);
    return true;
}

void RecordingStandCalls::StandStatusText(TStandFrame* frame, int panel, const QString& text)
{
    frames.push_back(frame);
    // A panel outside 0..2 adds no text, but the frame is still recorded in the call log.
    if (panel >= 0 && panel < 3)
        statusTexts[panel].append(text);
}

void RecordingStandCalls::StandPolled(TStandFrame* frame, const TStandPoll& poll, int count)
{
    frames.push_back(frame);
    // Each poll adds its count text to panel 2 and copies 7 holding and 16 input words, stamped
    // with wall-clock milliseconds.
    statusTexts[2].append(PollCountText(count));
    Poll p{poll.holdingValid, poll.inputValid, {}, {}, QDateTime::currentMSecsSinceEpoch(), frame};
    std::copy(poll.holding, poll.holding + 7, p.holding);
    std::copy(poll.input, poll.input + 16, p.input);
    polls.push_back(p);
    // The hook gets the frame downcast to TestFrame, so every frame that polls through this
    // receiver must be a TestFrame.
    if (onPolled)
        onPolled(static_cast<TestFrame*>(frame), poll);
}

void RecordingStandCalls::StandPoint(TStandFrame* frame, int index, int seconds, uint32_t pressure, int32_t temperature,
                                     uint8_t faultBits)
{
    frames.push_back(frame);
    points.push_back({index, seconds, pressure, temperature, faultBits});
}

void RecordingStandCalls::StandWriteResult(TStandFrame* frame, bool ok, const MB_TASK& task)
{
    frames.push_back(frame);
    writes.emplace_back(ok, task);
}

void RecordingStandCalls::StandTestEnd(TStandFrame* frame)
{
    frames.push_back(frame);
    ++testEnds;
    // Records how many points had arrived when the test ended, so later points can be told apart.
    pointsAtTestEnd = int(points.size());
}

bool RecordingStandCalls::RunUntil(const std::function<bool()>& pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    // pred is checked once more after the deadline, so a condition met during the last event pass
    // still counts.
    return pred();
}
