#pragma once

#include "comm/Mbtask.h"
#include "comm/StandCalls.h"
#include "comm/Tcp.h"
#include "comm/Thread.h"

#include <QString>

#include <atomic>
#include <cstdint>

// Panel 2's text for a stand's count of polls: "Опросов: N".
QString PollCountText(int count);

// The polling thread of one stand: keeps the Modbus TCP link to its controller up, polls holding
// registers 0-6 and input registers 0-15 about once a second, downloads the stored curve points
// while a test runs, runs the frame's queued jobs, and hands every result to the main window: each
// poll's copy and the curve points without waiting, the rest by synchronous calls. Created suspended; the frame resumes
// it and stops it with Stop().
class TThreadMB : public TThread {
public:
    static constexpr uint16_t Port = 502;

    enum LinkState { Connecting = 1, Up = 2, Broken = 3 };
    enum Error {
        NoError = 0,
        PeerClosed = 1,
        PeerAborted = 2,
        PeerShutdown = 3,
        SocketError = 4,
        ReadError = 5,
        WriteError = 6
    };

    // frame: where the address, time-out and trace flag come from (may be null);
    // calls: the receiver of the synchronous calls (may be null: every call is skipped).
    TThreadMB(TStandFrame* frame, TStandCalls* calls);
    ~TThreadMB() override;

    QString GetAddress() const;
    MB_TASK_LIST& Tasks() { return m_tasks; }

    // GUI: the next stored point to fetch, a rewind asked for counted in; read inside a synchronous
    // call of this thread, while it waits.
    int NextPoint() const { return m_rewind.load() ? 0 : m_nextPoint.load(); }
    // GUI: fetch the stored points from the first again. Taken up before the next fetch, which
    // waits for the polls on their way to the GUI, so the rewind their handling asks for comes first.
    void RewindPoints() { m_rewind.store(true); }
    const MB_TASK& CurrentTask() const { return m_task; }
    int PollCount() const { return m_pollCount; }
    // Safe at any time: input register 0 of the last poll; false when that poll failed.
    bool FirmwareVersion(uint16_t& version) const;

    // The exchanges; they run in this thread only (tests drive them on a thread not resumed).
    bool ReadHoldingRegisters(uint16_t start, int n, uint16_t* words);
    bool ReadInputRegisters(uint16_t start, int n, uint16_t* words);
    bool WriteSingleRegister(uint16_t reg, uint16_t value);
    bool WriteMultipleRegisters(uint16_t start, int n, const uint16_t* words);
    TTCPClient& Client() { return m_client; }
    int LinkStateValue() const { return m_linkState; }
    void SetLinkState(int state) { m_linkState = state; }
    int ErrorCode() const { return m_error; }
    uint16_t TransactionCounter() const { return m_transaction; }

    static QString ErrorText(int code);

protected:
    void Execute() override;

private:
    bool ConnectPhase();   // false when asked to stop
    void PollCycle();
    void FetchPoints();
    void TakeRewind();
    bool SameTestAsLastPoll();
    bool RunTask();   // false when no job was queued
    void Status(int panel, const QString& text);

    bool ReadRegisters(uint8_t function, uint16_t start, int n, uint16_t* words);
    bool Transact(const uint8_t* request, int length, uint8_t* reply, int expected);
    // Waits up to ms for the link to turn readable and takes up to n of the bytes waiting: their
    // count; a peer closing breaks the link.
    int TakeWaiting(uint8_t* to, int n, int ms);
    void SetError(int code);
    uint16_t NextTransaction();
    int ExchangeTimeOut() const;
    bool Tracing() const;
    void LogText(const QString& text);
    void LogBytes(const uint8_t* bytes, int n);

    TStandFrame* const m_frame;
    TStandCalls* const m_calls;

    QString m_statusText;
    MB_TASK m_task;
    bool m_taskResult = false;
    struct Point {
        int index, seconds;
        uint32_t pressure;
        int32_t temperature;
        uint8_t faults;
    };
    TTCPClient m_client;
    const uint8_t m_unit = 1;
    int m_linkState = 0;
    int m_error = 0;
    uint16_t m_transaction = 0;
    bool m_drained = false;   // the last exchange took its reply's bytes and nothing was left
    MB_TASK_LIST m_tasks;
    int m_pollCount = 0;
    TStandPoll m_poll;                      // this thread's own; the GUI gets a copy of each
    int m_lastTest[4] = {-1, -1, -1, -1};   // state and start of the last poll; -1 after a failed one
    bool m_testUnsettled = true;            // a poll since the last settle may have shown another test
    std::atomic<uint16_t> m_nextPoint{0};
    std::atomic<bool> m_rewind{false};
    std::atomic<uint32_t> m_firmware{0};   // bit 16: valid; low 16 bits: input register 0
};
