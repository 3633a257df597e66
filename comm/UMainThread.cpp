#include "comm/UMainThread.h"

#include "data/TestState.h"
#include "data/Ticks.h"

#include <iterator>
#include <vector>

TThreadMB::TThreadMB(TStandFrame* frame, TStandCalls* calls)
    : TThread(calls ? calls->SyncHub() : nullptr), m_frame(frame), m_calls(calls)
{
    m_tasks.OnQueued([this] { Wake(); });
}

TThreadMB::~TThreadMB() { Stop(); }

QString TThreadMB::GetAddress() const { return m_frame ? m_frame->Ip() : QString(); }

bool TThreadMB::FirmwareVersion(uint16_t& version) const
{
    const uint32_t v = m_firmware.load();
    version = uint16_t(v & 0xFFFF);
    return v & 0x10000;
}

void TThreadMB::Status(int panel, const QString& text)
{
    m_statusText = text;
    Synchronize([&] { m_calls->StandStatusText(m_frame, panel, m_statusText); });
}

void TThreadMB::Execute()
{
    while (!Terminated()) {
        if (!ConnectPhase())
            return;
        while (!Terminated() && m_linkState != Broken)
            PollCycle();
    }
}

bool TThreadMB::ConnectPhase()
{
    if (m_client.Connected())
        m_client.Close();
    m_linkState = Connecting;
    m_drained = false;
    const QString address = GetAddress() + ":502";
    LogText("Подключение к " + address);
    Status(0, QStringLiteral("Подключение..."));
    Status(1, address);
    m_pollCount = 0;
    Status(2, QString());
    m_testUnsettled = true;

    for (;;) {
        if (Terminated())
            return false;
        if (m_client.Connect(LocalNetInterface(), 0, GetAddress(), Port)) {
            // Timed by the clock: counted waits would each overrun on a loaded machine and slow the retries.
            for (const uint32_t start = TickCount(); TickCount() - start < 3000;) {
                if (Terminated())
                    return false;
                if (m_client.WaitConnected(10))
                    break;
            }
        }
        if (m_client.Connected())
            break;
        // A queued job ends the pause early; it only brings the next attempt forward.
        if (!Pause(500))
            return false;
    }
    Status(0, QStringLiteral("Подключение OK"));
    LogText(QStringLiteral("Подключение OK ..."));
    m_linkState = Up;
    return true;
}

QString PollCountText(int count) { return QStringLiteral("Опросов: ") + QString::number(count); }

void TThreadMB::PollCycle()
{
    ++m_pollCount;
    m_poll.holdingValid = ReadHoldingRegisters(0, HoldingReg::Count, m_poll.holding);
    m_poll.inputValid = ReadInputRegisters(0, InputReg::Count, m_poll.input);
    m_firmware.store(m_poll.inputValid ? 0x10000u | m_poll.input[InputReg::Firmware] : 0u);
    m_testUnsettled = !SameTestAsLastPoll() || m_testUnsettled;
    // Not waited for: the GUI takes its own copy of the poll, with the count for panel 2, in the
    // hub's next batch; no wake of this thread.
    Post([calls = m_calls, frame = m_frame, poll = m_poll, count = m_pollCount] {
        calls->StandPolled(frame, poll, count);
    });
    if (m_poll.inputValid && m_poll.input[InputReg::State] == TestState::Testing)
        FetchPoints();

    // Until the next poll: run each job as it is queued, in order, and sleep between them.
    const uint32_t start = TickCount();
    for (;;) {
        while (!Terminated() && RunTask())
            if (m_linkState == Broken)
                return;
        const uint32_t passed = TickCount() - start;
        if (passed >= 1000 || !Pause(int(1000 - passed)))
            return;
    }
}

void TThreadMB::TakeRewind()
{
    if (m_rewind.exchange(false))
        m_nextPoint.store(0);
}

// Whether this poll shows the test the last one showed (state and start); not after a failed poll.
bool TThreadMB::SameTestAsLastPoll()
{
    static constexpr uint16_t Tells[] = {InputReg::State, InputReg::StartHour, InputReg::StartMinute,
                                         InputReg::StartSecond};
    static_assert(std::size(Tells) == std::size(decltype(m_lastTest){}));
    bool same = m_poll.inputValid;
    for (size_t i = 0; i < std::size(Tells); ++i) {
        const int now = m_poll.inputValid ? m_poll.input[Tells[i]] : -1;
        same = same && m_lastTest[i] == now;
        m_lastTest[i] = now;
    }
    return same;
}

void TThreadMB::FetchPoints()
{
    const int stored = m_poll.StoredPoints();
    TakeRewind();
    if (m_nextPoint >= stored)
        return;   // a rewind the GUI asks for meanwhile is taken up by the next fetch
    // The GUI rewinds the counter when a poll shows it another test: after such a poll, those on their
    // way are taken first, so no point goes out by a counter it has reset.
    if (m_testUnsettled) {
        Settle();
        TakeRewind();
        m_testUnsettled = false;
    }
    // The points go over without waiting, a batch at most TSyncHub::BatchMs apart; each is counted
    // fetched once read, as the GUI takes them in order before any later call of this thread.
    std::vector<Point> points;
    uint32_t handed = TickCount();
    const auto handOver = [&] {
        if (!points.empty())
            Post([calls = m_calls, frame = m_frame, points = std::move(points)] {
                for (const Point& p : points)
                    calls->StandPoint(frame, p.index, p.seconds, p.pressure, p.temperature, p.faults);
            });
        points.clear();
        handed = TickCount();
    };
    while (m_nextPoint < stored) {
        const uint16_t n = m_nextPoint;
        uint16_t w[2];
        if (!ReadInputRegisters(InputReg::PointPressure(n), 2, w))
            break;
        const uint32_t pressure = Join32(w[0], w[1]);
        if (!ReadInputRegisters(InputReg::PointTemperature(n), 2, w))
            break;
        points.push_back({n, n * m_poll.input[InputReg::PointInterval], pressure, int32_t(Join32(w[0], w[1])),
                          uint8_t(m_poll.input[InputReg::Faults] & 0xFF)});
        ++m_nextPoint;
        if (Terminated())
            break;
        if (TickCount() - handed >= uint32_t(TSyncHub::BatchMs))
            handOver();
    }
    handOver();
}

bool TThreadMB::RunTask()
{
    if (!m_tasks.Get(m_task))
        return false;
    if (m_task.kind == MB_TASK::KindWrite) {
        if (m_task.count == 1)
            m_taskResult = WriteSingleRegister(m_task.start, m_task.data[0]);
        else
            m_taskResult = WriteMultipleRegisters(m_task.start, m_task.count, m_task.data);
        Synchronize([&] { m_calls->StandWriteResult(m_frame, m_taskResult, m_task); });
    } else if (m_task.kind == MB_TASK::KindReadPoints) {
        FetchPoints();
        Synchronize([&] { m_calls->StandTestEnd(m_frame); });
    }
    return true;
}
