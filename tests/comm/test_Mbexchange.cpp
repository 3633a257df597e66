#include "comm/UMainThread.h"
#include "data/Ticks.h"
#include "tests/comm/support/LoopbackPeer.h"
#include "tests/comm/support/StandKit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

// Addresses: 127.0.1.120 to 127.0.1.128, one per test; port 502.
namespace {

using Clock = std::chrono::steady_clock;

ScriptedReply Good(const QByteArray& request, int)
{
    const int n = (uint8_t(request[10]) << 8) | uint8_t(request[11]);
    QList<uint16_t> words;
    for (int i = 0; i < n; ++i)
        words.append(uint16_t(0x0100 + i));
    return {ScriptedServer::ReplyTo(request, words)};
}

// The reply time-out of exchanges that must succeed: never reached, however loaded the machine.
constexpr int Patient = 5000;

struct Link {
    Link(const char* address, ScriptedServer::Handler handler, int timeOut = Patient)
        : server(address, 502, std::move(handler)), frame(address, timeOut), thread(&frame, nullptr)
    {
        ok = server.IsListening() && ConnectForTest(thread, address);
    }
    TempDataFolder data;
    ScriptedServer server;
    TestFrame frame;
    TThreadMB thread;
    bool ok = false;
};

// A thread connected to a listener whose end of the link the test drives by hand (fd; the test closes it).
struct HandLink {
    HandLink(const char* address, int timeOut) : server(address, 502), frame(address, timeOut), thread(&frame, nullptr)
    {
        if (server.IsListening() && ConnectForTest(thread, address))
            fd = server.Accept();
    }
    TempDataFolder data;
    LoopbackListener server;
    TestFrame frame;
    TThreadMB thread;
    int fd = -1;
};

TEST(StandExchange, ReadsDecodeHighByteFirstAndTransactionIdsRunOn)
{
    Link link("127.0.1.120", Good);
    ASSERT_TRUE(link.ok);
    uint16_t w[3] = {};
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(link.thread.ReadInputRegisters(16, 3, w)) << i;
    EXPECT_EQ(w[0], 0x0100);
    EXPECT_EQ(w[2], 0x0102);
    const QByteArray r300 = link.server.Requests().at(299);
    EXPECT_EQ(uint8_t(r300[0]), 0x2C);
    EXPECT_EQ(uint8_t(r300[1]), 0x01);
    EXPECT_EQ(link.thread.LinkStateValue(), TThreadMB::Up);
}

// Each reply is the good one with one field altered; the read must answer as the row says.
TEST(StandExchange, RejectsWrongRepliesAndKeepsTheWords)
{
    const struct {
        const char* name;
        std::function<void(QByteArray&)> alter;
        bool accepted;
    } rows[] = {
        {"identifier bytes swapped", [](QByteArray& r) { std::swap(r[0], r[1]); }, false},
        {"protocol identifier 1", [](QByteArray& r) { r[3] = 1; }, false},
        {"byte count 2n+2", [](QByteArray& r) { r[8] = char(r[8] + 2); }, false},
        {"unit identifier 7", [](QByteArray& r) { r[6] = 7; }, true},
    };
    for (const auto& row : rows) {
        Link link("127.0.1.121", [&](const QByteArray& q, int i) {
            ScriptedReply r = Good(q, i);
            row.alter(r.bytes);
            return r;
        });
        ASSERT_TRUE(link.ok);
        uint16_t w[2] = {7, 7};
        EXPECT_EQ(link.thread.ReadHoldingRegisters(0, 2, w), row.accepted) << row.name;
        EXPECT_EQ(w[0], row.accepted ? 0x0100 : 7) << row.name;
        EXPECT_EQ(link.thread.LinkStateValue(), TThreadMB::Up) << row.name;
        EXPECT_EQ(link.thread.ErrorCode(), 0) << row.name;
    }
}

TEST(StandExchange, ExceptionReplyCostsOneTimeOutAndIsCounted)
{
    Link link(
        "127.0.1.122",
        [](const QByteArray& q, int i) {
            if (i > 0)
                return Good(q, i);
            QByteArray r = q.left(9);
            r[5] = 3;
            r[7] = char(uint8_t(q[7]) | 0x80);
            r[8] = 2;
            return ScriptedReply{r};
        },
        300);
    ASSERT_TRUE(link.ok);
    uint16_t w[2];
    const auto t0 = Clock::now();
    EXPECT_FALSE(link.thread.ReadInputRegisters(0, 2, w));
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(290));
    EXPECT_TRUE(link.data.Text("tcp.log").contains("    Получено байтов: 9\r\n"));
    link.frame.SetTimeOut(Patient);
    EXPECT_TRUE(link.thread.ReadInputRegisters(0, 2, w));   // the link stays up
}

TEST(StandExchange, OversizedRequestsSendNothing)
{
    Link link("127.0.1.123", Good);
    ASSERT_TRUE(link.ok);
    uint16_t w[128];
    EXPECT_FALSE(link.thread.ReadInputRegisters(0, 124, w));
    EXPECT_EQ(link.thread.ErrorCode(), TThreadMB::WriteError);
    EXPECT_TRUE(link.data.Text("tcp.log").contains("    Ошибка записи\r\n"));
    EXPECT_FALSE(link.thread.WriteMultipleRegisters(0, 122, w));
    EXPECT_EQ(link.thread.ErrorCode(), TThreadMB::ReadError);
    EXPECT_TRUE(link.data.Text("tcp.log").contains("    Ошибка чтения\r\n"));
    EXPECT_FALSE(link.thread.ReadInputRegisters(0, 126, w));
    EXPECT_TRUE(link.thread.ReadInputRegisters(0, 123, w));   // the largest read that fits
    EXPECT_EQ(link.server.Requests().size(), 1);
    EXPECT_EQ(link.thread.LinkStateValue(), TThreadMB::Up);
}

TEST(StandExchange, PeerLeavingDuringTheWaitEndsItAtOnce)
{
    const struct {
        bool reset;
        int code;
    } rows[] = {{false, TThreadMB::PeerClosed}, {true, TThreadMB::PeerAborted}};
    for (const auto& row : rows) {
        HandLink link("127.0.1.124", 5000);
        ASSERT_GE(link.fd, 0);
        std::thread peer([&] {
            char request[12];
            recv(link.fd, request, sizeof request, MSG_WAITALL);   // unread data would turn a close into a reset
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (row.reset) {
                linger hard{1, 0};
                setsockopt(link.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            }
            close(link.fd);
        });
        uint16_t w[2];
        const auto t0 = Clock::now();
        EXPECT_FALSE(link.thread.ReadInputRegisters(0, 2, w));
        EXPECT_LT(Clock::now() - t0, std::chrono::seconds(1));   // the time-out is 5 s
        peer.join();
        EXPECT_EQ(link.thread.ErrorCode(), row.code);
        EXPECT_EQ(link.thread.LinkStateValue(), TThreadMB::Broken);
        EXPECT_TRUE(link.data.Text("tcp.log").contains(TThreadMB::ErrorText(row.code) + "\r\n"));
        EXPECT_FALSE(link.thread.Client().IsOpen());
        EXPECT_FALSE(link.thread.ReadInputRegisters(0, 2, w));   // no connection: fails at once
    }
}

// Bad input from the wire: the reading fails (or not) without harm, and the link recovers within
// the exchanges a row allows. Exchanges are spaced as polls are, and each waits until the reply
// before it has arrived (or, for the flood, began to), so what arrives late is discarded before it.
TEST(StandExchange, BadRepliesDoNotPoisonTheLink)
{
    const struct {
        const char* name;
        std::function<ScriptedReply(const QByteArray&)> first;
        int recoveredBy;   // exchange number that must succeed at the latest
    } rows[] = {
        {"short", [](const QByteArray& q) { return ScriptedReply{q.left(5)}; }, 2},
        {"long", [](const QByteArray& q) { return ScriptedReply{Good(q, 0).bytes + QByteArray(40, 'z')}; }, 2},
        {"garbage", [](const QByteArray&) { return ScriptedReply{QByteArray(300, char(0xA5))}; }, 2},
        {"late",
         [](const QByteArray& q) {
             return ScriptedReply{Good(q, 0).bytes, 150};
         },
         3},
        {"flood", [](const QByteArray&) { return ScriptedReply{QByteArray(1 << 18, char(0xFF))}; }, 8},
        // A reply sent twice, the second time after the exchange ended: taken for the next request's,
        // which it fails, and discarded with what follows it before the one after.
        {"twice",
         [](const QByteArray& q) {
             return ScriptedReply{Good(q, 0).bytes, 0, false, 30};
         },
         3},
    };
    for (const auto& row : rows) {
        Link link(
            "127.0.1.125", [&](const QByteArray& q, int i) { return i == 0 ? row.first(q) : Good(q, i); }, 100);
        ASSERT_TRUE(link.ok) << row.name;
        uint16_t w[2] = {};
        int exchange = 1;
        link.thread.ReadInputRegisters(0, 2, w);
        link.frame.SetTimeOut(Patient);
        const auto arrived = [&] { return link.server.Replied() >= exchange || link.thread.Client().Available() > 0; };
        for (;;) {
            SleepMs(100);
            for (const auto until = Clock::now() + std::chrono::milliseconds(Patient);
                 !arrived() && Clock::now() < until;)
                SleepMs(1);
            if (exchange >= row.recoveredBy || link.thread.ReadInputRegisters(0, 2, w))
                break;
            ++exchange;
        }
        EXPECT_LT(exchange, row.recoveredBy) << row.name;
        EXPECT_EQ(w[1], 0x0101) << row.name;
        EXPECT_TRUE(link.thread.ReadInputRegisters(0, 2, w)) << row.name;   // and stays good
        EXPECT_EQ(link.thread.LinkStateValue(), TThreadMB::Up) << row.name;
    }
}

TEST(StandExchange, WritesUseTheirFunctionsAndIgnoreTheEcho)
{
    Link link("127.0.1.126", [](const QByteArray& q, int i) {
        ScriptedReply r = Good(q, i);
        r.bytes[11] = char(0x77);   // echo another value
        return r;
    });
    ASSERT_TRUE(link.ok);
    const uint16_t words[5] = {30, 22, 50, 20, 1};
    EXPECT_TRUE(link.thread.WriteSingleRegister(1, 1));
    EXPECT_TRUE(link.thread.WriteMultipleRegisters(2, 5, words));
    const auto req = link.server.Requests();
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].toHex(','), "01,00,00,00,00,06,01,06,00,01,00,01");
    EXPECT_EQ(req[1].toHex(','), "02,00,00,00,00,11,01,10,00,02,00,05,0a,00,1e,00,16,00,32,00,14,00,01");
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A controller that answers with part of a reply, or a byte at a time, and keeps the link open: the
// exchange waits for the rest without spinning (its thread's processor time stays a small share of
// the wait, where a busy wait takes about all of it) and ends as before.
TEST(StandExchange, PartOfAReplyIsAwaitedWithoutSpinning)
{
    const struct {
        const char* name;
        int bytes;   // of the 13-byte reply to a read of two registers, sent one at a time when gapMs > 0
        int gapMs;
        bool zeroLength;   // the 7-byte header says its frame is 0 bytes long
        bool accepted;
        const char* counted;   // the "Получено байтов: " line, when its number is certain
    } rows[] = {
        {"half a reply", 6, 0, false, false, "6"},
        {"a header of length 0", 7, 0, true, false, "7"},
        {"a byte every 150 ms", 13, 150, false, false, nullptr},
        {"a byte every 5 ms", 13, 5, false, true, "13"},
    };
    for (const auto& row : rows) {
        HandLink link("127.0.1.128", 1000);
        ASSERT_GE(link.fd, 0);
        std::atomic<bool> done{false};
        std::thread peer([&] {
            char request[12];
            if (recv(link.fd, request, sizeof request, MSG_WAITALL) != 12)
                return;
            QByteArray reply = ScriptedServer::ReplyTo(QByteArray(request, 12), {0x0100, 0x0101});
            if (row.zeroLength)
                reply[5] = 0;
            reply.truncate(row.bytes);
            for (int i = 0; i < reply.size() && !done; i += row.gapMs > 0 ? 1 : int(reply.size())) {
                if (row.gapMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(row.gapMs));
                send(link.fd, reply.constData() + i, row.gapMs > 0 ? 1 : size_t(reply.size()), MSG_NOSIGNAL);
            }
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        uint16_t w[2] = {};
        const auto t0 = Clock::now();
        const double cpu0 = ThreadCpuMs();
        EXPECT_EQ(link.thread.ReadInputRegisters(0, 2, w), row.accepted) << row.name;
        const double cpuMs = ThreadCpuMs() - cpu0;
        const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        done = true;
        peer.join();
        close(link.fd);
        EXPECT_LT(cpuMs, wallMs / 20) << row.name << ": " << cpuMs << " ms of processor in " << wallMs << " ms";
        EXPECT_EQ(link.thread.LinkStateValue(), TThreadMB::Up) << row.name;
        EXPECT_EQ(link.thread.ErrorCode(), 0) << row.name;
        if (row.accepted) {
            EXPECT_EQ(w[1], 0x0101) << row.name;
        } else {
            EXPECT_GE(wallMs, 990) << row.name;   // the whole time-out
        }
        if (row.counted) {
            EXPECT_TRUE(
                link.data.Text("tcp.log").contains(QStringLiteral("    Получено байтов: %1\r\n").arg(row.counted)))
                << row.name;
        }
    }
}

TEST(TcpLog, TracesOnlyWithTheFlagAndDumpsRequests)
{
    Link link("127.0.1.127", Good);
    ASSERT_TRUE(link.ok);
    link.frame.SetDebug(false);
    EXPECT_TRUE(link.thread.WriteSingleRegister(1, 1));
    EXPECT_FALSE(QFile::exists(link.data.Path("tcp.log")));
    link.frame.SetDebug(true);
    EXPECT_TRUE(link.thread.WriteSingleRegister(1, 1));
    const QStringList lines = link.data.Text("tcp.log").split("\r\n");
    ASSERT_GE(lines.size(), 3);
    const QRegularExpression text(R"(^\d\d:\d\d:\d\d\.\d{4}    Послано байтов: 12$)");
    const QRegularExpression dump(R"(^\d\d:\d\d:\d\d\.\d{4} <- 02,00,00,00,00,06,01,06,00,01,00,01$)");
    EXPECT_TRUE(text.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(dump.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith("    Получено байтов: 12"));
}

}   // namespace
