#pragma once
// Shared pieces of the stand link tests: a frame and a recording receiver.

#include "comm/StandCalls.h"
#include "comm/UMainThread.h"
#include "tests/support/TempDataFolder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

class TestFrame : public TStandFrame {
public:
    explicit TestFrame(const QString& ip = {}, int timeOut = 500, bool debug = true)
    {
        SetIp(ip);
        SetTimeOut(timeOut);
        SetDebug(debug);
    }
    TThreadMB* thread = nullptr;   // whose point counter the handlers rewind, as the real frame does
};

// Connects a thread that is not running to its frame's address, for driving exchanges directly.
bool ConnectForTest(TThreadMB& thread, const QString& address);

// Records every call in the GUI thread; optional hooks act inside a call (as the frame does).
class RecordingStandCalls : public TStandCalls {
public:
    struct Point {
        int index, seconds;
        uint32_t pressure;
        int32_t temperature;
        uint8_t faults;
    };
    struct Poll {
        bool holdingValid, inputValid;
        uint16_t holding[7], input[16];
        qint64 atMs;
        TStandFrame* frame;
    };
    ~RecordingStandCalls() { CloseSync(); }

    void StandStatusText(TStandFrame* frame, int panel, const QString& text) override;
    void StandPolled(TStandFrame* frame, const TStandPoll& poll, int count) override;
    void StandPoint(TStandFrame* frame, int index, int seconds, uint32_t pressure, int32_t temperature,
                    uint8_t faultBits) override;
    void StandWriteResult(TStandFrame* frame, bool ok, const MB_TASK& task) override;
    void StandTestEnd(TStandFrame* frame) override;

    // Runs the GUI side (event loop) until pred holds or ms pass; answers pred().
    bool RunUntil(const std::function<bool()>& pred, int ms);

    std::function<void(TestFrame*, const TStandPoll&)> onPolled;   // e.g. rewind the next-point counter
    QStringList statusTexts[3];
    std::vector<Poll> polls;
    std::vector<Point> points;
    std::vector<std::pair<bool, MB_TASK>> writes;
    int testEnds = 0;
    int pointsAtTestEnd = -1;
    std::vector<TStandFrame*> frames;   // of every call, in order
};
