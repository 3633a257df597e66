#pragma once

#include "Mbtask.h"
#include "Sync.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

// What a stand polling thread reads of its stand frame. The frame (ui/) derives from it.
// "Ip" changes only while the frame's thread is stopped; the trace flag and the time-out may
// change while it runs.
class TStandFrame
{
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
    int TimeOut() const { return m_timeOut.load(); }  // exchange time-out, ms
    void SetTimeOut(int ms) { m_timeOut.store(ms); }
    bool Debug() const { return m_debug.load(); }  // trace to "tcp.log"
    void SetDebug(bool on) { m_debug.store(on); }

private:
    mutable std::mutex m_ipLock;
    QString m_ip;
    std::atomic<int> m_timeOut{500};
    std::atomic<bool> m_debug{false};
};

// The receiver of the polling threads' synchronous calls: the main window. Each call runs in the
// GUI thread while the polling thread waits, and is skipped once the receiver is gone. The receiver
// checks that the frame is still listed before handing a call on.
class TStandCalls : public TSyncReceiver
{
public:
    virtual void StandStatusText(TStandFrame* frame, int panel, const QString& text) = 0;
    // The frame reads the thread's register copies and may reset its next-point counter.
    virtual void StandPolled(TStandFrame* frame) = 0;
    virtual void StandPoint(TStandFrame* frame, int index, int seconds, uint32_t pressure,
                            int32_t temperature, uint8_t faultBits) = 0;
    virtual void StandWriteResult(TStandFrame* frame, bool ok, const MB_TASK& task) = 0;
    virtual void StandTestEnd(TStandFrame* frame) = 0;

protected:
    TStandCalls() = default;
    ~TStandCalls() = default;
};
