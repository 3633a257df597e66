#pragma once

#include "comm/Mbtask.h"
#include "comm/StandRegisters.h"
#include "comm/Sync.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

// What a stand polling thread reads of its stand frame. The frame (ui/) derives from it.
// "Ip" changes only while the frame's thread is stopped; the trace flag and the time-out may
// change while it runs.
class TStandFrame {
public:
    virtual ~TStandFrame() = default;

    QString Ip() const
    {
        std::lock_guard lock(m_ipLock);
        return m_ip;
    }
    void SetIp(const QString& ip)
    {
        std::lock_guard lock(m_ipLock);
        m_ip = ip;
    }
    int TimeOut() const { return m_timeOut.load(); }   // exchange time-out, ms
    void SetTimeOut(int ms) { m_timeOut.store(ms); }
    bool Debug() const { return m_debug.load(); }   // trace to "tcp.log"
    void SetDebug(bool on) { m_debug.store(on); }

private:
    mutable std::mutex m_ipLock;
    QString m_ip;
    std::atomic<int> m_timeOut{500};
    std::atomic<bool> m_debug{false};
};

// What one poll read. The poll hands its own copy over, so the GUI never reads the thread's registers.
struct TStandPoll {
    bool holdingValid = false;
    uint16_t holding[HoldingReg::Count] = {};
    bool inputValid = false;
    uint16_t input[InputReg::Count] = {};

    // Points the controller holds; a wrong count must not walk into the temperature block.
    int StoredPoints() const { return std::min<int>(input[InputReg::StoredPoints], InputReg::MaxPoints); }
    // The 32-bit value at reg and reg + 1.
    uint32_t Input32(int reg) const { return Join32(input[reg], input[reg + 1]); }
};

// The receiver of the polling threads' calls: the main window. Each runs in the GUI thread and is
// skipped once the receiver is gone; one thread's calls run in the order it made them. The receiver
// checks that the frame is still listed before handing a call on.
class TStandCalls : public TSyncReceiver {
public:
    // Synchronous (the thread waits).
    virtual void StandStatusText(TStandFrame* frame, int panel, const QString& text) = 0;
    // Not waited for: the thread has gone on with its next exchanges. A rewind of its next-point
    // counter is a request it takes up before it next fetches points; the thread waits for the polls
    // on their way before it fetches only after a poll that shows another test (state or start) than
    // the one before, so a rewind is asked for at such a poll. count: the thread's polls so far, this
    // one's included, for panel 2 (PollCountText), made into a text only where it shows.
    virtual void StandPolled(TStandFrame* frame, const TStandPoll& poll, int count) = 0;
    // Not waited for; points come in order, each once unless rewound.
    virtual void StandPoint(TStandFrame* frame, int index, int seconds, uint32_t pressure, int32_t temperature,
                            uint8_t faultBits) = 0;
    virtual void StandWriteResult(TStandFrame* frame, bool ok, const MB_TASK& task) = 0;
    virtual void StandTestEnd(TStandFrame* frame) = 0;

protected:
    TStandCalls() = default;
    ~TStandCalls() = default;
};
