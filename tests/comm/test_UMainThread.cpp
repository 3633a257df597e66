#include "comm/UMainThread.h"
#include "data/Ticks.h"
#include "tests/comm/support/LoopbackPeer.h"
#include "tests/comm/support/StandKit.h"
#include "tests/support/KelsimProcess.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <chrono>
#include <set>

// Addresses: 127.0.1.39 to 127.0.1.49, one per test; port 502.
namespace {

using Clock = std::chrono::steady_clock;

struct Stand {
    explicit Stand(const char* ip, int timeOut = 500) : frame(ip, timeOut, true), thread(&frame, &calls)
    {
        frame.thread = &thread;
    }
    int State() const { return calls.polls.empty() ? -1 : calls.polls.back().input[1]; }
    TempDataFolder data;
    RecordingStandCalls calls;   // outlives the thread: its stop serves the last calls
    size_t pointsAtRewind = 0;   // points the frame had taken when it last rewound the counter
    TestFrame frame;
    TThreadMB thread;
};

// Points as the frame sees them: indices 0..n-1 once each, in order, at n x interval seconds.
void ExpectWholeCurve(const std::vector<RecordingStandCalls::Point>& points, int interval)
{
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].index, int(i));
        EXPECT_EQ(points[i].seconds, int(i) * interval);
    }
}

TEST(TThreadMB, ConnectsShowsItsPanelsAndPollsAboutOnceASecond)
{
    KelsimProcess sim({"--addr", "127.0.1.40", "--firmware", "0x0105"});
    ASSERT_TRUE(sim.Ready());
    Stand s("127.0.1.40");
    s.thread.Resume();
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.polls.size() >= 6; }, 15000));
    const auto t0 = Clock::now();
    s.thread.Stop();   // while it waits for its next poll
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));

    EXPECT_EQ(s.calls.statusTexts[0], (QStringList{"Подключение...", "Подключение OK"}));
    EXPECT_EQ(s.calls.statusTexts[1], QStringList{"127.0.1.40:502"});
    const QStringList panel2 = s.calls.statusTexts[2];
    ASSERT_GE(panel2.size(), 7);
    EXPECT_EQ(panel2.mid(0, 4), (QStringList{"", "Опросов: 1", "Опросов: 2", "Опросов: 3"}));

    const auto& polls = s.calls.polls;
    const double mean = double(polls.back().atMs - polls.front().atMs) / double(polls.size() - 1);
    std::string gaps;
    for (size_t i = 1; i < polls.size(); ++i)
        gaps += " " + std::to_string(polls[i].atMs - polls[i - 1].atMs);
    EXPECT_GE(mean, 1000.0) << gaps;
    EXPECT_LE(mean, 1200.0) << gaps;
    for (const auto& p : polls) {
        EXPECT_TRUE(p.holdingValid && p.inputValid);
        EXPECT_EQ(p.input[1], 1);   // preparation
        EXPECT_EQ(p.holding[2], 30);
    }
    uint16_t firmware = 0;
    EXPECT_TRUE(s.thread.FirmwareVersion(firmware));
    EXPECT_EQ(firmware, 0x0105);
    for (TStandFrame* f : s.calls.frames)
        EXPECT_EQ(f, &s.frame);

    const QStringList log = s.data.Text("tcp.log").split("\r\n");
    EXPECT_TRUE(log[0].endsWith("    Подключение к 127.0.1.40:502"));
    EXPECT_TRUE(log[1].endsWith("    Подключение OK ..."));
    EXPECT_TRUE(log[2].endsWith("    Послано байтов: 12"));
    EXPECT_TRUE(log[3].endsWith(" <- 01,00,00,00,00,06,01,03,00,00,00,07"));
}

// The frame's part: reset the next point when a test begins, queue the final download when it ends.
void ActLikeTheFrame(Stand& s)
{
    s.calls.onPolled = [&s, last = 0](TestFrame* f, const TStandPoll& poll) mutable {
        if (!poll.inputValid)
            return;
        const int state = poll.input[1];
        if ((state == 2 || state == 3) && last != 2 && last != 3) {
            f->thread->RewindPoints();
            s.pointsAtRewind = s.calls.points.size();
        }
        if (state >= 4 && state <= 6 && last != state)
            f->thread->Tasks().AddReadPoints();
        last = state;
    };
}

// The thread run for the frame, and a test started on the controller once the first poll is in.
bool StartTestAsTheFrame(Stand& s, KelsimProcess& sim)
{
    ActLikeTheFrame(s);
    s.thread.Resume();
    if (!s.calls.RunUntil([&] { return s.calls.polls.size() >= 1; }, 5000))
        return false;
    sim.Command("start");
    return true;
}

TEST(TThreadMB, DownloadsTheCurveAndReportsTheEndAfterTheLastPoint)
{
    KelsimProcess sim({"--addr", "127.0.1.41", "--speed", "10", "--interval", "2", "--stab-seconds", "4",
                       "--test-seconds", "20", "--temperature", "-550", "--fault-bits", "0x0102"});
    ASSERT_TRUE(sim.Ready());
    Stand s("127.0.1.41");
    ASSERT_TRUE(StartTestAsTheFrame(s, sim));
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.testEnds == 1; }, 15000));
    s.thread.Stop();

    const auto& last = s.calls.polls.back().input;
    EXPECT_EQ(last[1], 5);
    EXPECT_EQ(last[13], 24);                           // elapsed seconds
    ASSERT_EQ(int(s.calls.points.size()), last[14]);   // 13 points, 0 to 24 s
    EXPECT_EQ(s.calls.pointsAtTestEnd, last[14]);
    ExpectWholeCurve(s.calls.points, 2);
    EXPECT_EQ(s.calls.points.front().pressure, 22000u);
    EXPECT_LT(s.calls.points.back().pressure, 22000u);
    EXPECT_EQ(s.calls.points.front().temperature, -550);   // signed 32-bit
    EXPECT_EQ(s.calls.points.front().faults, 0x02);        // low byte of input register 2
}

// A 30-minute test with 20 s of stabilisation on a controller whose interval is set to fit its 600 points:
// 4 s, and the curve reaches the test's end.
TEST(TThreadMB, IntervalFittedToTheTestKeepsTheWholeCurve)
{
    KelsimProcess sim({"--addr", "127.0.1.47", "--speed", "1000", "--interval", "auto", "--params", "30,22,50,20,1"});
    ASSERT_TRUE(sim.Ready());
    Stand s("127.0.1.47");
    ASSERT_TRUE(StartTestAsTheFrame(s, sim));
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.testEnds == 1; }, 20000));
    s.thread.Stop();

    const auto& last = s.calls.polls.back().input;
    EXPECT_EQ(last[15], 4);
    EXPECT_EQ(last[13], 1820);
    ASSERT_EQ(s.calls.points.size(), 456u);
    ExpectWholeCurve(s.calls.points, 4);
    EXPECT_EQ(s.calls.points.back().seconds, 1820);
}

TEST(TThreadMB, ResumesADownloadCutByALostLinkAtTheNextPoint)
{
    // the read of point 5's pressure (register 26) drops the link once
    KelsimProcess sim({"--addr", "127.0.1.42", "--speed", "10", "--stab-seconds", "2", "--test-seconds", "30",
                       "--start", "--fault", "close,reg=26,count=1"});
    ASSERT_TRUE(sim.Ready());
    Stand s("127.0.1.42");
    ActLikeTheFrame(s);
    s.thread.Resume();
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.testEnds == 1; }, 15000));
    s.thread.Stop();

    EXPECT_EQ(s.calls.statusTexts[0],
              (QStringList{"Подключение...", "Подключение OK", "Подключение...", "Подключение OK"}));
    EXPECT_GT(s.calls.points.size(), 6u);
    EXPECT_EQ(int(s.calls.points.size()), s.calls.polls.back().input[14]);
    ExpectWholeCurve(s.calls.points, 1);
    EXPECT_TRUE(s.data.Text("tcp.log").contains("Корректное отключение по инициативе TCP сервера"));
}

// A read of a running test's curve that fails (its reply cut short, late, or the link dropped): the
// fetch goes on from that point, and the GUI gets every point once, in order, with its own values.
TEST(TThreadMB, AFailedPointReadLosesNoPointNorTakesOneForAnother)
{
    constexpr int Stored = 20, Failing = 1216 + 2 * 7;   // the read of point 7's temperature
    const std::pair<const char*, ScriptedReply (*)(const QByteArray&)> faults[] = {
        {"cut short",
         [](const QByteArray& q) {
             return ScriptedReply{ScriptedServer::ReplyTo(q, {1, 0}).left(10)};
         }},
        {"late",
         [](const QByteArray& q) {
             return ScriptedReply{ScriptedServer::ReplyTo(q, {1, 0}), 800};
         }},
        {"link dropped",
         [](const QByteArray&) {
             return ScriptedReply{{}, 0, true};
         }},
    };
    for (const auto& [name, fault] : faults) {
        std::atomic<bool> failed{false};
        ScriptedServer controller("127.0.1.39", 502, [&, fault = fault](const QByteArray& q, int) {
            const int start = (uint8_t(q[8]) << 8) | uint8_t(q[9]);
            if (q[7] == 4 && start == Failing && !failed.exchange(true))
                return fault(q);
            QList<uint16_t> words((uint8_t(q[10]) << 8) | uint8_t(q[11]), 0);
            if (q[7] == 4 && start == 0) {
                words[1] = 3;   // testing
                words[14] = Stored;
                words[15] = 2;
            } else if (q[7] == 4) {
                words[0] = uint16_t(start < 1216 ? 1000 + (start - 16) / 2 : 2000 + (start - 1216) / 2);
            }
            return ScriptedReply{ScriptedServer::ReplyTo(q, words)};
        });
        ASSERT_TRUE(controller.IsListening());
        Stand s("127.0.1.39");
        s.thread.Resume();
        ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.points.size() >= size_t(Stored); }, 15000)) << name;
        s.calls.RunUntil([] { return false; }, 200);   // nothing more comes
        s.thread.Stop();

        EXPECT_TRUE(failed) << name;
        ASSERT_EQ(s.calls.points.size(), size_t(Stored)) << name;
        ExpectWholeCurve(s.calls.points, 2);
        for (int i = 0; i < Stored; ++i) {
            EXPECT_EQ(s.calls.points[i].pressure, uint32_t(1000 + i)) << name;
            EXPECT_EQ(s.calls.points[i].temperature, 2000 + i) << name;
        }
    }
}

// The GUI takes the polls late: a new test it sees in one makes the thread fetch that test from its
// first point, each point once, though the thread had gone on with the old counter; no poll is lost.
TEST(TThreadMB, ANewTestTakenLateByTheGuiIsFetchedFromItsFirstPointEachOnce)
{
    KelsimProcess sim(
        {"--addr", "127.0.1.48", "--speed", "10", "--stab-seconds", "0", "--test-seconds", "600", "--stop-to-idle"});
    ASSERT_TRUE(sim.Ready());
    Stand s("127.0.1.48");
    ASSERT_TRUE(StartTestAsTheFrame(s, sim));
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.points.size() >= 5; }, 10000));
    sim.Command("stop");
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.State() == 1; }, 5000));
    const size_t firstTest = s.calls.points.size();
    sim.Command("start");
    SleepMs(3500);   // the GUI busy: the new test's stored points pass the old counter meanwhile
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.points.size() >= firstTest + 40; }, 15000));
    s.thread.Stop();

    ASSERT_EQ(s.pointsAtRewind, firstTest);
    const auto& p = s.calls.points;
    ExpectWholeCurve({p.begin(), p.begin() + long(firstTest)}, 1);
    ExpectWholeCurve({p.begin() + long(firstTest), p.end()}, 1);
    const QStringList counts = s.calls.statusTexts[2];
    ASSERT_EQ(size_t(counts.size()), s.calls.polls.size() + 1);
    for (int i = 1; i < counts.size(); ++i)
        EXPECT_EQ(counts[i], QStringLiteral("Опросов: %1").arg(i));
}

// Once the GUI has taken a test's first polls, the thread fetches that test's new points without
// waiting for the GUI: a GUI busy for a while finds them all fetched, and then gets each once, in order.
TEST(TThreadMB, ARunningTestsPointsAreFetchedWhileTheGuiIsBusy)
{
    KelsimProcess sim({"--addr", "127.0.1.49", "--speed", "10", "--stab-seconds", "0", "--test-seconds", "600"});
    ASSERT_TRUE(sim.Ready());
    Stand s("127.0.1.49");
    ASSERT_TRUE(StartTestAsTheFrame(s, sim));
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.points.size() >= 15; }, 10000));
    const int before = s.thread.NextPoint();
    SleepMs(2500);   // the GUI busy: a poll or two come meanwhile
    const int during = s.thread.NextPoint();
    ASSERT_TRUE(s.calls.RunUntil([&] { return int(s.calls.points.size()) >= during + 10; }, 10000));
    s.thread.Stop();

    EXPECT_GE(during, before + 5);
    ExpectWholeCurve(s.calls.points, 1);
}

TEST(TThreadMB, RunsWriteJobsInQueueOrder)
{
    KelsimProcess sim({"--addr", "127.0.1.43", "--stab-seconds", "60"});
    ASSERT_TRUE(sim.Ready());
    Stand s("127.0.1.43");
    s.thread.Resume();
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.polls.size() >= 1; }, 5000));
    SleepMs(100);   // the thread now waits for its next poll, about 0.9 s away
    const size_t pollsWhenQueued = s.calls.polls.size();
    const auto queuedAt = Clock::now();
    const uint16_t params[5] = {12, 300, 40, 15, 0};
    const uint16_t one = 1;
    s.thread.Tasks().AddWriteRegisters(2, 5, params);   // "Старт"
    s.thread.Tasks().AddWriteRegisters(0, 1, &one);
    s.thread.Tasks().AddWriteRegisters(1, 1, &one);   // "Стоп" at once
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.writes.size() == 3; }, 5000));
    // The jobs woke it: they ran at once, not at the end of its wait.
    EXPECT_LT(Clock::now() - queuedAt, std::chrono::milliseconds(600));
    const size_t pollsAfterJobs = s.calls.polls.size();
    EXPECT_EQ(pollsAfterJobs, pollsWhenQueued);
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.polls.size() > pollsAfterJobs; }, 5000));
    s.thread.Stop();

    for (const auto& [ok, task] : s.calls.writes)
        EXPECT_TRUE(ok);
    EXPECT_EQ(s.calls.writes[0].second.count, 5);
    EXPECT_EQ(s.calls.writes[2].second.start, 1);
    const QStringList writes = sim.Requests().filter(QRegularExpression("fn=(6|16) "));
    EXPECT_EQ(writes, (QStringList{"fn=16 start=2 count=5", "fn=6 start=0 count=1", "fn=6 start=1 count=1"}));
    const auto& p = s.calls.polls.back();
    EXPECT_EQ(p.holding[2], 12);
    EXPECT_EQ(p.holding[3], 300);
    EXPECT_EQ(p.input[1], 4);   // started, then stopped
}

TEST(TThreadMB, StopWhileConnectingEndsPromptlyWithoutConnection)
{
    Stand s("127.0.1.44");   // nobody listens
    s.thread.Resume();
    ASSERT_TRUE(s.calls.RunUntil([&] { return !s.calls.statusTexts[2].isEmpty(); }, 5000));
    SleepMs(300);
    const auto t0 = Clock::now();
    s.thread.Stop();
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_EQ(s.calls.statusTexts[0], QStringList{"Подключение..."});
    EXPECT_FALSE(s.data.Text("tcp.log").contains("Подключение OK"));
    EXPECT_TRUE(s.data.Text("tcp.log").contains("Подключение к 127.0.1.44:502"));
}

// A refused attempt serves out its 3 s wait, then 0.5 s pause: a controller switched on just
// after the first attempt is reached on the second, about 3.5 s after the start.
TEST(TThreadMB, RetriesAControllerThatIsOffAboutEveryThreeAndAHalfSeconds)
{
    Stand s("127.0.1.46");
    const auto t0 = Clock::now();
    s.thread.Resume();
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.statusTexts[2].size() == 1; }, 5000));
    SleepMs(300);   // the first attempt is refused meanwhile
    KelsimProcess sim({"--addr", "127.0.1.46"});
    ASSERT_TRUE(sim.Ready());
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.statusTexts[0].size() == 2; }, 8000));
    const auto connectedAfter = Clock::now() - t0;
    s.thread.Stop();
    EXPECT_EQ(s.calls.statusTexts[0], (QStringList{"Подключение...", "Подключение OK"}));
    EXPECT_GE(connectedAfter, std::chrono::milliseconds(3000));
    EXPECT_LE(connectedAfter, std::chrono::milliseconds(5000));
}

// A controller claiming more stored points than it holds: the download stops at 600 and never
// reads the temperature block as pressure.
TEST(TThreadMB, StoredPointCountIsCappedAtTheControllersSize)
{
    std::atomic<int> highestPressureRead{0};
    ScriptedServer controller("127.0.1.45", 502, [&](const QByteArray& q, int) {
        const int start = (uint8_t(q[8]) << 8) | uint8_t(q[9]);
        const int n = (uint8_t(q[10]) << 8) | uint8_t(q[11]);
        QList<uint16_t> words(n, 0);
        if (q[7] == 4 && start == 0) {
            words[1] = 3;   // testing
            words[14] = 5000;
            words[15] = 1;
        } else if (q[7] == 4 && start < 1216) {
            highestPressureRead = std::max<int>(highestPressureRead, start);
        }
        return ScriptedReply{ScriptedServer::ReplyTo(q, words)};
    });
    ASSERT_TRUE(controller.IsListening());
    Stand s("127.0.1.45");
    s.thread.Resume();
    ASSERT_TRUE(s.calls.RunUntil([&] { return s.calls.points.size() >= 600 && s.calls.polls.size() >= 2; }, 20000));
    s.thread.Stop();
    EXPECT_EQ(s.calls.points.size(), 600u);
    EXPECT_EQ(highestPressureRead, 16 + 2 * 599);
}

}   // namespace
