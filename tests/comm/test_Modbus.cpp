#include "comm/Modbus.h"
#include "comm/Serial.h"
#include "comm/Serlog.h"
#include "comm/Tcp.h"
#include "tests/comm/support/LoopbackPeer.h"
#include "tests/comm/support/PtyLine.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes WithCrc(Bytes frame)
{
    const int n = int(frame.size());
    frame.resize(n + 2);
    rtu::AppendCrc(frame.data(), n);
    return frame;
}

// The reply of a sensor at `slave` with registers 0..n-1 holding 0x0100 + i.
Bytes Reply(uint8_t slave, int n)
{
    Bytes r{slave, 3, uint8_t(2 * n)};
    for (int i = 0; i < n; ++i) {
        r.push_back(1);
        r.push_back(uint8_t(i));
    }
    return WithCrc(r);
}

}   // namespace

TEST(RtuFrame, RequestAndCrc)
{
    uint8_t frame[8];
    const int n = rtu::BuildReadHolding(frame, 1, 0, 13);
    EXPECT_EQ(COM_MODBUS::CRC16(frame, n), 0x0F84);
    ASSERT_EQ(rtu::AppendCrc(frame, n), 8);
    EXPECT_EQ(Bytes(frame, frame + 8), (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x0D, 0x84, 0x0F}));
    EXPECT_TRUE(rtu::CrcMatches(frame, 8));
    frame[3] ^= 1;
    EXPECT_FALSE(rtu::CrcMatches(frame, 8));
    EXPECT_FALSE(rtu::CrcMatches(frame, 2));
}

// The master on a real pty, the test as the slave: one row per reply shape.
struct ScriptRow {
    const char *name;
    Bytes reply;
    int result;
    const char *logText;
};

void PrintTo(const ScriptRow &row, std::ostream *os) { *os << row.name; }

class RtuOverPty : public testing::TestWithParam<ScriptRow> {};

TEST_P(RtuOverPty, ResultCodeAndLogText)
{
    const ScriptRow &row = GetParam();
    PtyLine line;
    QTemporaryDir dir;
    SERIAL_LOG log(dir.filePath(QStringLiteral("Dorvan.log")));
    log.SetActive(true);

    COM port;
    port.SetDevice(line.SlavePath());
    port.stopBits = 0;
    ASSERT_TRUE(port.Open());
    // Rows with an answer wait long enough for a loaded machine to hand it over; silent rows stay short.
    COM_MODBUS master(1, row.result == MB_NO_ANSWER ? 100 : 3000, &port, nullptr);
    master.SetLog(&log);

    std::thread slave([&] {
        if (line.Read(8, 1000).size() == 8)
            line.Write(row.reply);
    });
    uint16_t words[13] = {};
    const bool ok = master.ReadHoldingRegisters(0, 13, words);
    slave.join();

    EXPECT_EQ(ok, row.result == MB_OK);
    EXPECT_EQ(master.resultCode, row.result);
    if (row.result == MB_OK) {
        EXPECT_EQ(words[0], 0x0100);
        EXPECT_EQ(words[12], 0x010C);
    }
    if (row.result == MB_EXCEPTION) {
        EXPECT_EQ(master.exceptionCode, 2);
    }
    log.SetActive(false);
    QFile file(log.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QString::fromUtf8(row.logText))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" 84   >  "))) << "request bytes are logged one a line";
}

namespace {

Bytes Truncated(Bytes b, size_t n)
{
    b.resize(n);
    return b;
}

Bytes Corrupted(Bytes b)
{
    b.back() ^= 0xFF;
    return b;
}

}   // namespace

INSTANTIATE_TEST_SUITE_P(
    Replies, RtuOverPty,
    testing::Values(
        ScriptRow{"normal", Reply(1, 13), MB_OK, "Получен правильный ответ..."},
        ScriptRow{"cut_short", Truncated(Reply(1, 13), 20), MB_SHORT_REPLY, "Нет остальных байтов ответа..."},
        ScriptRow{"other_slave", Reply(2, 13), MB_WRONG_SLAVE, "Неправильный байт адреса Slave в ответе..."},
        ScriptRow{"exception", WithCrc({1, 0x83, 2}), MB_EXCEPTION, "Исключительная ситуация протокола MODBUS..."},
        ScriptRow{"exception_bad_crc", Corrupted(WithCrc({1, 0x83, 2})), MB_BAD_CRC, "Ошибка CRC в ответе..."},
        ScriptRow{"exception_cut", {1, 0x83}, MB_SHORT_REPLY, "Нет остальных байтов ответа..."},
        ScriptRow{"bad_crc", Corrupted(Reply(1, 13)), MB_BAD_CRC, "Ошибка CRC в ответе..."},
        ScriptRow{"silence", {}, MB_NO_ANSWER, "Нет ответа..."},
        ScriptRow{"one_byte", {1}, MB_NO_ANSWER, "Нет ответа..."},
        ScriptRow{"noise", Bytes(40, 0x55), MB_WRONG_SLAVE, "Неправильный байт адреса Slave в ответе..."}),
    [](const testing::TestParamInfo<ScriptRow> &info) { return std::string(info.param.name); });

TEST(RtuOverPtyLine, BytesLeftFromAnEarlierReplyAreDiscarded)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    ASSERT_TRUE(port.Open());
    COM_MODBUS master(1, 3000, &port, nullptr);
    line.Write(Bytes(7, 0xEE));   // stale bytes after an earlier frame
    std::thread slave([&] {
        if (line.Read(8, 1000).size() == 8)
            line.Write(Reply(1, 2));
    });
    uint16_t words[2] = {};
    EXPECT_TRUE(master.ReadHoldingRegisters(0, 2, words));
    slave.join();
    EXPECT_EQ(words[1], 0x0101);
}

TEST(RtuMaster, RefusesCountsTheReplyBufferCannotHold)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    ASSERT_TRUE(port.Open());
    COM_MODBUS master(1, 50, &port, nullptr);
    std::vector<uint16_t> words(200);
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 126, words.data()));
    EXPECT_EQ(master.resultCode, MB_NOT_SENT);
    EXPECT_TRUE(line.Read(8, 50).empty());
}

TEST(RtuMaster, AbortEndsTheWaitAtOnce)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    ASSERT_TRUE(port.Open());
    COM_MODBUS master(1, 10000, &port, nullptr);
    int checks = 0;
    master.SetAbort([&] { return ++checks > 3; });
    uint16_t word = 0;
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 1, &word));
    EXPECT_EQ(master.resultCode, MB_NO_ANSWER);
    EXPECT_LE(checks, 10);
}

// With the stop's descriptor the silent line is waited on in one piece, not in 10 ms slices, and the
// descriptor turning readable ends the wait at once.
TEST(RtuMaster, StopDescriptorEndsAWaitThatIsNotSliced)
{
    PtyLine line;
    COM port;
    port.SetDevice(line.SlavePath());
    ASSERT_TRUE(port.Open());
    const int stop = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(stop, 0);
    std::atomic<bool> stopped{false};
    int checks = 0;
    COM_MODBUS master(1, 300, &port, nullptr);
    master.SetAbort([&] { return ++checks, stopped.load(); }, stop);
    uint16_t word = 0;
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 1, &word));
    EXPECT_EQ(master.resultCode, MB_NO_ANSWER);
    EXPECT_LE(checks, 5);   // 30 in slices

    master.replyTimeout = 10000;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stopped = true;
        const uint64_t one = 1;
        EXPECT_EQ(write(stop, &one, sizeof one), ssize_t(sizeof one));
    });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 1, &word));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    stopper.join();
    close(stop);
}

namespace {

// A one-shot RTU-over-TCP peer: accepts one link, then runs its script on the socket.
class RtuPeer {
public:
    RtuPeer(const char *address, uint16_t port) : listener(address, port) {}
    ~RtuPeer()
    {
        if (worker.joinable())
            worker.join();
    }
    template <class Script>
    void Run(Script script)
    {
        worker = std::thread([this, script] {
            const int fd = listener.Accept();
            if (fd < 0)
                return;
            script(fd);
            ::close(fd);
        });
    }

private:
    LoopbackListener listener;
    std::thread worker;
};

Bytes ReadSome(int fd, size_t n)
{
    Bytes b(n);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::recv(fd, b.data() + got, n - got, 0);
        if (r <= 0)
            break;
        got += size_t(r);
    }
    b.resize(got);
    return b;
}

bool ConnectTo(TTCPClient &client, const char *address, uint16_t port)
{
    // the wait ends as soon as the link is up; its bound only stops a test that would hang
    return client.Connect(QStringLiteral("127.0.2.1"), 0, QString::fromLatin1(address), port) &&
           client.WaitConnected(10000);
}

// Times the calling thread blocked and was woken again.
long WakeUps()
{
    std::ifstream status("/proc/thread-self/status");
    const std::string field = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size()));
    return -1;
}

// Waits until the peer's reset reached the socket: it reads as ready with the error pending.
bool ResetArrived(const TTCPClient &client)
{
    pollfd p{client.Socket(), POLLIN, 0};
    return ::poll(&p, 1, 10000) == 1 && (p.revents & (POLLERR | POLLHUP | POLLIN));
}

}   // namespace

TEST(RtuOverTcp, ReadsTheSameFramesUnchanged)
{
    RtuPeer server("127.0.2.2", 4502);
    server.Run([](int fd) {
        if (ReadSome(fd, 8) == WithCrc({5, 3, 0, 0, 0, 13}))
            ::send(fd, Reply(5, 13).data(), Reply(5, 13).size(), 0);
        ReadSome(fd, 1);   // hold the link until the client closes
    });
    TTCPClient client;
    ASSERT_TRUE(ConnectTo(client, "127.0.2.2", 4502));
    COM_MODBUS master(5, 500, nullptr, &client);
    uint16_t words[13] = {};
    EXPECT_TRUE(master.ReadHoldingRegisters(0, 13, words));
    EXPECT_EQ(words[4], 0x0104);
    EXPECT_FALSE(master.linkLost);
    client.Close();
}

// A serial server that passes on 20 of the 31 bytes and goes quiet: the request ends with the time-out's
// result, the wait for the rest blocking in the receive instead of waking every millisecond to look.
TEST(RtuOverTcp, HalfAReplyIsAwaitedInTheReceive)
{
    RtuPeer server("127.0.2.5", 4502);
    std::promise<void> finished;
    server.Run([done = finished.get_future().share()](int fd) {
        if (ReadSome(fd, 8).size() == 8)
            ::send(fd, Reply(1, 13).data(), 20, 0);
        done.wait();
    });
    TTCPClient client;
    ASSERT_TRUE(ConnectTo(client, "127.0.2.5", 4502));
    const int stop = eventfd(0, EFD_CLOEXEC);   // as the sensor thread sets it
    COM_MODBUS master(1, 1000, nullptr, &client);
    master.SetAbort([] { return false; }, stop);
    uint16_t words[13] = {};
    const long before = WakeUps();
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 13, words));
    const long wakeUps = WakeUps() - before;
    finished.set_value();
    EXPECT_EQ(master.resultCode, MB_SHORT_REPLY);
    EXPECT_FALSE(master.linkLost);
    EXPECT_LT(wakeUps, 100) << "about 1,000 when it looks every millisecond";
    close(stop);
}

TEST(RtuOverTcp, PeerClosingWhileAReplyIsAwaitedMarksTheLinkLost)
{
    RtuPeer server("127.0.2.3", 4502);
    server.Run([](int fd) { ReadSome(fd, 8); });
    TTCPClient client;
    ASSERT_TRUE(ConnectTo(client, "127.0.2.3", 4502));
    COM_MODBUS master(1, 2000, nullptr, &client);
    uint16_t word = 0;
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 1, &word));
    EXPECT_EQ(master.resultCode, MB_NO_ANSWER);
    EXPECT_TRUE(master.linkLost);
}

TEST(RtuOverTcp, FailedSendMarksTheLinkLost)
{
    RtuPeer server("127.0.2.4", 4502);
    std::promise<void> connected;
    server.Run([seen = connected.get_future().share()](int fd) {
        // Only once the client saw the link up: a reset before would fail the connect instead.
        seen.wait();
        // Reset rather than close, as a serial server does when it drops an idle client.
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    });
    TTCPClient client;
    const bool up = ConnectTo(client, "127.0.2.4", 4502);
    connected.set_value();
    ASSERT_TRUE(up);
    ASSERT_TRUE(ResetArrived(client));
    COM_MODBUS master(1, 100, nullptr, &client);
    uint16_t word = 0;
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 1, &word));
    EXPECT_EQ(master.resultCode, MB_NOT_SENT);
    EXPECT_TRUE(master.linkLost);
}

TEST(RtuOverTcp, NoConnectedSocketIsNotSent)
{
    TTCPClient client;
    COM_MODBUS master(1, 100, nullptr, &client);
    uint16_t word = 0;
    EXPECT_FALSE(master.ReadHoldingRegisters(0, 1, &word));
    EXPECT_EQ(master.resultCode, MB_NOT_SENT);
}
