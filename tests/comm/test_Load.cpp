// 32 stands polled at once, each against its own simulated controller.
#include "comm/UMainThread.h"
#include "tests/comm/support/StandKit.h"
#include "tests/support/KelsimProcess.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <memory>

// Addresses: 127.0.1.2 to 127.0.1.33, port 502.
namespace {

TEST(StandLoad, ThirtyTwoStandsPollOnceASecondWithoutCrossedOrLostReplies)
{
    constexpr int Stands = 32;
    KelsimProcess sim({"--addr", "127.0.1.2", "--count", QString::number(Stands)});
    ASSERT_TRUE(sim.Ready());
    TempDataFolder data;
    RecordingStandCalls calls;
    std::vector<std::unique_ptr<TestFrame>> frames;
    std::vector<std::unique_ptr<TThreadMB>> threads;
    std::map<TStandFrame*, int> number;
    for (int i = 0; i < Stands; ++i) {
        // A time-out a loaded machine cannot miss: a lost reply still fails, a crossed one still shows.
        frames.push_back(std::make_unique<TestFrame>(QString("127.0.1.%1").arg(2 + i), 5000, true));
        threads.push_back(std::make_unique<TThreadMB>(frames.back().get(), &calls));
        frames.back()->thread = threads.back().get();
        number[frames.back().get()] = i;
        // each controller gets its own test time, so a reply that reached the wrong stand shows
        const uint16_t params[5] = {uint16_t(100 + i), 22, 50, 20, 1};
        threads.back()->Tasks().AddWriteRegisters(2, 5, params);
    }
    for (auto& t : threads)
        t->Resume();
    QElapsedTimer run;
    run.start();
    calls.RunUntil([] { return false; }, 10000);
    const qint64 ms = run.elapsed();
    // Polls cut short by the stops below (the threads stop one after another) are no lost replies.
    const size_t polledInRun = calls.polls.size();
    for (auto& t : threads)
        t->Stop();

    std::map<int, int> polls;
    std::map<int, bool> written;
    for (const auto& w : calls.writes)
        EXPECT_TRUE(w.first);
    for (size_t k = 0; k < polledInRun; ++k) {
        const auto& p = calls.polls[k];
        const int i = number.at(p.frame);
        ++polls[i];
        EXPECT_TRUE(p.holdingValid && p.inputValid) << "stand " << i;
        if (p.holding[2] != 30) {   // the default until its write ran
            EXPECT_EQ(p.holding[2], 100 + i) << "crossed reply at stand " << i;
            written[i] = true;
        }
    }
    for (int i = 0; i < Stands; ++i) {
        EXPECT_TRUE(written[i]) << "stand " << i;
        // about once a second: 1.0 to 1.2 s per poll over the run
        EXPECT_GE(polls[i], int(ms / 1200)) << "stand " << i;
        EXPECT_LE(polls[i], int(ms / 1000) + 1) << "stand " << i;
    }
    EXPECT_EQ(calls.writes.size(), size_t(Stands));
    const QStringList log = data.Text("tcp.log").split("\r\n", Qt::SkipEmptyParts);
    for (const QString& line : log)   // whole lines only, whatever thread wrote them
        ASSERT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d\.\d{4}( <- [0-9A-F]{2}(,[0-9A-F]{2})*|    \S.*)$)")
                        .match(line)
                        .hasMatch())
            << line.toStdString();
}

}   // namespace
