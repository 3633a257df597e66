// The stand link against a Modbus server written independently of ours (pymodbus).
#include "comm/UMainThread.h"
#include "tests/comm/support/StandKit.h"

#include <QProcess>

#include <gtest/gtest.h>

// Address: 127.0.1.50, port 502.
namespace {

TEST(StandLinkAgainstPymodbus, PollsDownloadsAndWrites)
{
    // The server runs as its own Python process with its output forwarded to the test's channels,
    // so its messages appear in the test log; it is given the address and port to listen on.
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    server.start("/usr/bin/python3", {TAMBEROLIN_FIXTURES "/pymodbus_stand_server.py", "127.0.1.50", "502"});
    ASSERT_TRUE(server.waitForStarted(5000));
    // Python starts slowly: wait for the port, so the thread's first connect finds it.
    bool listening = false;
    // At most 200 probes of up to 50 ms each bound this wait to about ten seconds. Each probe is a
    // fresh client, so a refused attempt leaves no state behind.
    for (int i = 0; i < 200 && !listening; ++i) {
        TTCPClient probe;
        listening = probe.Connect("", 0, "127.0.1.50", 502) && probe.WaitConnected(50);
    }
    ASSERT_TRUE(listening);

    TempDataFolder data;
    RecordingStandCalls calls;
    // The frame and the thread refer to each other: the thread reports through calls, and the
    // frame is handed the thread. Writes are queued only after the first download has delivered
    // all eight points.
    TestFrame frame("127.0.1.50", 500, true);
    TThreadMB thread(&frame, &calls);
    frame.thread = &thread;
    thread.Resume();
    ASSERT_TRUE(calls.RunUntil([&] { return calls.points.size() == 8; }, 10000));
    const uint16_t params[5] = {12, 300, 40, 15, 0};
    const uint16_t one = 1;
    // Five parameters go to holding registers 2 to 6, then 1 goes to register 0. Waiting for both
    // writes and then for one more poll makes the last poll read the written values.
    thread.Tasks().AddWriteRegisters(2, 5, params);
    thread.Tasks().AddWriteRegisters(0, 1, &one);
    ASSERT_TRUE(calls.RunUntil([&] { return calls.writes.size() == 2; }, 5000));
    const size_t polls = calls.polls.size();
    ASSERT_TRUE(calls.RunUntil([&] { return calls.polls.size() > polls; }, 5000));
    // A further download is requested. The wait ends when testEnds reaches 1.
    thread.Tasks().AddReadPoints();
    ASSERT_TRUE(calls.RunUntil([&] { return calls.testEnds == 1; }, 5000));
    thread.Stop();
    server.kill();
    server.waitForFinished(2000);

    // The first poll came before any write, so it shows the registers the server started with.
    const auto& first = calls.polls.front();
    EXPECT_TRUE(first.inputValid && first.holdingValid);
    EXPECT_EQ(first.input[0], 0x0203);
    EXPECT_EQ(first.input[14], 8);
    EXPECT_EQ(first.holding[2], 30);
    for (int n = 0; n < 8; ++n) {
        const auto& p = calls.points[size_t(n)];
        EXPECT_EQ(p.index, n);
        EXPECT_EQ(p.seconds, 5 * n);
        EXPECT_EQ(p.pressure, uint32_t(70000 + 100 * n));
        EXPECT_EQ(p.temperature, -123 - n);
        EXPECT_EQ(p.faults, 1);
    }
    EXPECT_TRUE(calls.writes[0].first);
    EXPECT_TRUE(calls.writes[1].first);
    // Holding 2 reads 12 and holding 6 reads 0, the first and last of params written from address
    // 2. Holding 0 reads the single 1.
    const auto& after = calls.polls.back();
    EXPECT_EQ(after.holding[0], 1);
    EXPECT_EQ(after.holding[2], 12);
    EXPECT_EQ(after.holding[6], 0);
    EXPECT_EQ(calls.points.size(), 8u);   // the final download found nothing new
}

}   // namespace
