/*
 * Tests TTCPClient against loopback listeners, each test on its own 127.0.1.x address so that
 * tests never share a port. The tests cover connect time-outs, local binding, peer close, reset,
 * flushing and receive waits. They check how each outcome is reported through Status, LastLength
 * and LastError, with errors given as Windows Sockets numbers. The last tests check the mapping
 * between errno and those numbers in both directions.
 */
#include "comm/Tcp.h"
#include "comm/Wsaerror.h"
#include "tests/comm/support/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// Addresses: 127.0.1.110 to 127.0.1.117, one per test.
namespace {

using Clock = std::chrono::steady_clock;

// Connect only starts the attempt; WaitConnected gives it up to 2 s to finish.
bool ConnectTo(TTCPClient& c, const char* remote, uint16_t port, const char* local = "")
{
    return c.Connect(local, 0, remote, port) && c.WaitConnected(2000);
}

TEST(TTCPClient, RefusedAttemptServesOutItsWaitAsTimeOut)
{
    TTCPClient c;
    // Connect succeeds though nobody listens, because it only starts the attempt.
    ASSERT_TRUE(c.Connect("", 0, "127.0.1.110", 5020));   // nobody listens
    // Each of two waits spends its full 60 ms (at least 55 allowing timer slack) and reports
    // TimedOut, also after the refusal is known.
    for (int i = 0; i < 2; ++i) {
        const auto t0 = Clock::now();
        EXPECT_FALSE(c.WaitConnected(60));
        EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(55));
        EXPECT_EQ(c.LastError(), wsa::TimedOut);
        EXPECT_FALSE(c.Connected());
    }
}

TEST(TTCPClient, BindsToTheChosenLocalInterface)
{
    LoopbackListener server("127.0.1.111", 5020);
    TTCPClient c;
    ASSERT_TRUE(ConnectTo(c, "127.0.1.111", 5020, "127.0.1.112"));
    EXPECT_TRUE(c.Connected());
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &c.LocalAddress().sin_addr, text, sizeof text);
    EXPECT_STREQ(text, "127.0.1.112");
    EXPECT_NE(c.LocalAddress().sin_port, 0);
    const int fd = server.Accept();
    ASSERT_GE(fd, 0);
    close(fd);
}

TEST(TTCPClient, UnresolvableOrEmptyPeerFailsToStart)
{
    TTCPClient c;
    EXPECT_FALSE(c.Connect("", 0, "", 502));
    EXPECT_FALSE(c.IsOpen());
    // The local name cannot be resolved, since names under .invalid never resolve, so Connect
    // fails with a nonzero Status and LastError.
    EXPECT_FALSE(c.Connect("not-an-address.invalid", 0, "127.0.1.110", 502));
    EXPECT_NE(c.Status(), 0);
    EXPECT_NE(c.LastError(), 0);
}

TEST(TTCPClient, RecvAfterPeerClosedReadsNothingWithoutError)
{
    LoopbackListener server("127.0.1.113", 5020);
    TTCPClient c;
    ASSERT_TRUE(ConnectTo(c, "127.0.1.113", 5020));
    close(server.Accept());
    ASSERT_TRUE(c.Select(true, false, false, 1000));
    char b;
    // At end of stream, Recv returns false with StatusShort, length 0 and no error, so a closed
    // peer is told apart from an I/O error.
    EXPECT_FALSE(c.Recv(&b, 1));
    EXPECT_EQ(c.Status(), TTCPClient::StatusShort);
    EXPECT_EQ(c.LastLength(), 0);
    EXPECT_EQ(c.LastError(), 0);
}

TEST(TTCPClient, SendToAResetPeerFailsWithoutSignal)
{
    LoopbackListener server("127.0.1.114", 5020);
    TTCPClient c;
    ASSERT_TRUE(ConnectTo(c, "127.0.1.114", 5020));
    const int fd = server.Accept();
    // A linger time of zero makes close reset the connection.
    linger hard{1, 0};   // close with RST
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const char data[4] = {1, 2, 3, 4};
    bool failed = false;
    // The process must survive these sends, so a send to the reset peer must not raise a signal.
    for (int i = 0; i < 3 && !failed; ++i)   // the first send may still be accepted locally
        failed = !c.Send(data, 4);
    ASSERT_TRUE(failed);
    EXPECT_EQ(c.Status(), TTCPClient::StatusIoError);
    EXPECT_EQ(c.LastLength(), -1);
    // ConnReset comes from ECONNRESET and Shutdown from EPIPE, as the table below maps them.
    EXPECT_TRUE(c.LastError() == wsa::ConnReset || c.LastError() == wsa::Shutdown) << c.LastError();
}

TEST(TTCPClient, FlushDiscardsWhatIsWaitingAndCloseIsIdempotent)
{
    LoopbackListener server("127.0.1.115", 5020);
    TTCPClient c;
    c.Flush();   // no socket: nothing happens
    ASSERT_TRUE(ConnectTo(c, "127.0.1.115", 5020));
    const int fd = server.Accept();
    c.Flush();   // nothing waiting
    EXPECT_EQ(c.Available(), 0);

    const QByteArray flood(10000, 'x');   // more than one discard chunk
    ASSERT_EQ(send(fd, flood.constData(), flood.size(), 0), flood.size());
    // Waits until all 10000 bytes are readable or a 10 ms select finds nothing new.
    while (c.Available() < flood.size() && c.Select(true, false, false, 10)) {
    }
    c.Flush();
    EXPECT_EQ(c.Available(), 0);

    EXPECT_TRUE(c.Close());
    EXPECT_FALSE(c.IsOpen());
    EXPECT_FALSE(c.Connected());
    // A second Close also succeeds and leaves Status at 0.
    EXPECT_TRUE(c.Close());
    EXPECT_EQ(c.Status(), 0);
    close(fd);
}

// The receive's own wait: what came at once, time-out as "would block" (never a wait for ever when no
// wait is asked), and the peer's close as 0, with the waits set anew on a new connection.
TEST(TTCPClient, RecvWithinWaitsAtMostItsTimeAndTakesWhatCame)
{
    LoopbackListener server("127.0.1.116", 5020);
    TTCPClient c;
    char b[64];
    EXPECT_EQ(c.RecvWithin(b, sizeof b, 10), -1);
    EXPECT_EQ(c.Status(), TTCPClient::StatusNoSocket);
    // Two rounds on one client check that the waits are set anew after a Close and a new
    // connection.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ConnectTo(c, "127.0.1.116", 5020));
        const int fd = server.Accept();
        ASSERT_GE(fd, 0);
        // With nothing sent, both 0 ms and 40 ms return -1 with WouldBlock after at least three
        // quarters of the asked time.
        for (const int ms : {0, 40}) {
            const auto t0 = Clock::now();
            EXPECT_EQ(c.RecvWithin(b, sizeof b, ms), -1) << ms;
            EXPECT_EQ(c.LastError(), wsa::WouldBlock) << ms;
            EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(ms * 3 / 4)) << ms;
        }
        std::thread peer([fd] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            send(fd, "abcde", 5, 0);
        });
        EXPECT_EQ(c.RecvWithin(b, sizeof b, 5000), 5);   // as soon as they come, fewer than asked
        peer.join();
        close(fd);
        // After the peer closes, the receive returns 0 rather than -1.
        EXPECT_EQ(c.RecvWithin(b, sizeof b, 5000), 0);
        EXPECT_TRUE(c.Close());
    }
}

TEST(TTCPClient, OperationsWithoutSocketReportIt)
{
    TTCPClient c;
    char b = 0;
    EXPECT_FALSE(c.Send(&b, 1));
    EXPECT_EQ(c.Status(), TTCPClient::StatusNoSocket);
    EXPECT_FALSE(c.Recv(&b, 1));
    EXPECT_EQ(c.Status(), TTCPClient::StatusNoSocket);
    EXPECT_EQ(c.Available(), 0);
    // Without a socket, SetBlocking fails and leaves NotSock in LastError.
    EXPECT_FALSE(c.WaitConnected(0));
    EXPECT_FALSE(c.SetBlocking(true));
    EXPECT_EQ(c.LastError(), wsa::NotSock);
}

TEST(WsaErrorFromErrno, MapsTheNumbersTheLinksCompare)
{
    // Each row pairs an errno with the expected number. 0 stays 0, EWOULDBLOCK and EINPROGRESS
    // both give WouldBlock, EPIPE gives Shutdown and EBADF gives NotSock.
    const struct {
        int err, wsa;
    } rows[] = {
        {0, 0},
        {EWOULDBLOCK, wsa::WouldBlock},
        {EINPROGRESS, wsa::WouldBlock},
        {EMSGSIZE, wsa::MsgSize},
        {ECONNABORTED, wsa::ConnAborted},
        {ECONNRESET, wsa::ConnReset},
        {EPIPE, wsa::Shutdown},
        {ETIMEDOUT, wsa::TimedOut},
        {ECONNREFUSED, wsa::ConnRefused},
        {EBADF, wsa::NotSock},
    };
    for (const auto& r : rows)
        EXPECT_EQ(WsaErrorFromErrno(r.err), r.wsa) << "errno " << r.err;
}

// Error texts come from the system, which knows errno, not the Windows Sockets numbers.
TEST(ErrnoFromWsaError, LeadsBackToAnErrnoOfTheSameMeaning)
{
    // Each code must survive the trip to errno and back.
    for (int code : {wsa::AddrNotAvail, wsa::ConnRefused, wsa::MsgSize, wsa::TimedOut})
        EXPECT_EQ(WsaErrorFromErrno(ErrnoFromWsaError(code)), code) << code;
    EXPECT_EQ(ErrnoFromWsaError(wsa::AddrNotAvail), EADDRNOTAVAIL);
    EXPECT_EQ(ErrnoFromWsaError(0), 0);
    // 0 and an unknown code such as 12345 pass through unchanged.
    EXPECT_EQ(ErrnoFromWsaError(12345), 12345);
}

}   // namespace
