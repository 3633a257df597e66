/*
 * Exercises TUDP over loopback addresses 127.0.2.x with OS-chosen ports. Pair binds a receiving
 * socket b and connects a sending socket a to b's read-back port. The tests then check datagram
 * delivery, the byte counters, Available counting every queued byte and the ErrorKind and
 * ErrorCode pairs left by refused calls. Some tests pair Available or NextLength with ReceiveFrom,
 * Read or Flush to show how each read takes one whole datagram.
 */
#include "comm/Udp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Waits until the datagrams sent on loopback are queued.
int AvailableAfter(TUDP &udp, int expected)
{
    // Polls up to 200 times with a 1 ms sleep, about 0.2 s. The last count is returned even when
    // it is below expected, so the caller's assertion shows the shortfall.
    int n = 0;
    for (int i = 0; i < 200 && (n = udp.Available()) < expected; ++i)
        usleep(1000);
    return n;
}

struct Pair {
    TUDP a, b;
    Pair(const char *hostA, const char *hostB)
    {
        // b opens first so its bound port can be read back. Its remote port 0 leaves it bound but
        // not connected.
        EXPECT_TRUE(b.OpenConnected(QString::fromLatin1(hostB), 0, QStringLiteral("127.0.0.1"), 0));
        // local.sin_port is in network byte order, hence ntohs before passing it as a plain port.
        EXPECT_TRUE(
            a.OpenConnected(QString::fromLatin1(hostA), 0, QString::fromLatin1(hostB), ntohs(b.local.sin_port)));
    }
    bool SendAB(const QByteArray &data) { return a.SendTo(data.constData(), int(data.size()), a.remote); }
};

}   // namespace

TEST(Udp, SendAndReceiveOnLoopback)
{
    Pair p("127.0.2.20", "127.0.2.21");
    EXPECT_EQ(p.a.local.sin_addr.s_addr, inet_addr("127.0.2.20"));
    // Port 0 was requested, so a nonzero value shows the port chosen by the system was stored in
    // local.
    EXPECT_NE(p.a.local.sin_port, 0) << "the bound port is read back";
    ASSERT_TRUE(p.SendAB("KEL-500_FIND"));
    EXPECT_EQ(p.a.bytesSent, 12);
    ASSERT_EQ(AvailableAfter(p.b, 12), 12);
    char buf[12];
    sockaddr_in from{};
    ASSERT_TRUE(p.b.ReceiveFrom(buf, 12, &from, false));
    EXPECT_EQ(QByteArray(buf, 12), QByteArray("KEL-500_FIND"));
    EXPECT_EQ(from.sin_addr.s_addr, inet_addr("127.0.2.20"));
    // Both ports are compared raw, in network byte order.
    EXPECT_EQ(from.sin_port, p.a.local.sin_port);
    EXPECT_EQ(p.b.bytesReceived, 12);
    EXPECT_EQ(p.b.Available(), 0);
}

TEST(Udp, AvailableCountsEveryQueuedDatagramWhileAReceiveTakesOne)
{
    Pair p("127.0.2.22", "127.0.2.23");
    const QByteArray d(130, 'x');
    ASSERT_TRUE(p.SendAB(d));
    ASSERT_TRUE(p.SendAB(d));
    ASSERT_EQ(AvailableAfter(p.b, 260), 260);
    QByteArray buf(260, 0);
    // A 260-byte request meets a 130-byte datagram. The call fails with kind 5 and OtherLength,
    // records 130 in lastLength and still consumes that datagram.
    EXPECT_FALSE(p.b.ReceiveFrom(buf.data(), 260, nullptr, false));
    EXPECT_EQ(p.b.ErrorKind, 5);
    EXPECT_EQ(p.b.ErrorCode, TUDP::OtherLength);
    EXPECT_EQ(p.b.lastLength, 130);
    EXPECT_EQ(p.b.Available(), 130) << "the second datagram stays queued";

    // Peek leaves it; Read with another length fails with kind 5 and the system code 0.
    EXPECT_TRUE(p.b.Read(buf.data(), 130, true));
    EXPECT_EQ(p.b.Available(), 130);
    // Unlike ReceiveFrom, this Read length mismatch leaves code 0. The datagram is consumed all
    // the same, so Available drops to 0.
    EXPECT_FALSE(p.b.Read(buf.data(), 200, false));
    EXPECT_EQ(p.b.ErrorKind, 5);
    EXPECT_EQ(p.b.ErrorCode, 0u);
    EXPECT_EQ(p.b.Available(), 0);
}

TEST(Udp, DatagramLongerThanTheReadFailsAndIsDropped)
{
    Pair p("127.0.2.24", "127.0.2.25");
    ASSERT_TRUE(p.SendAB("12345"));
    ASSERT_TRUE(p.SendAB("ab"));
    ASSERT_EQ(AvailableAfter(p.b, 7), 7);
    char one = 0;
    // A 1-byte read of the 5-byte datagram fails with kind 4 and the code shown. It drops that
    // datagram, leaving only the 2 bytes of "ab".
    EXPECT_FALSE(p.b.Read(&one, 1, false));
    EXPECT_EQ(p.b.ErrorKind, 4);
    EXPECT_EQ(p.b.ErrorCode, 10040u);
    EXPECT_EQ(p.b.lastLength, 0);
    EXPECT_EQ(p.b.Available(), 2) << "the long datagram is gone, the next one stays";
}

TEST(Udp, FlushDrainsOneDatagramPerRead)
{
    Pair p("127.0.2.26", "127.0.2.27");
    ASSERT_TRUE(p.SendAB(QByteArray(130, 'a')));
    ASSERT_TRUE(p.SendAB(QByteArray(20, 'b')));
    ASSERT_EQ(AvailableAfter(p.b, 150), 150);
    // Flush returns the number of datagrams drained, 2, and adds their 130 + 20 bytes to
    // bytesDrained. On an empty queue it returns 0.
    EXPECT_EQ(p.b.Flush(), 2);
    EXPECT_EQ(p.b.bytesDrained, 150);
    EXPECT_EQ(p.b.Available(), 0);
    EXPECT_EQ(p.b.Flush(), 0);
}

TEST(Udp, ConnectedTakesOnlyItsPeerUnconnectedTakesAny)
{
    Pair p("127.0.2.28", "127.0.2.29");
    TUDP stranger;
    // stranger sends to a from an address a is not connected to.
    ASSERT_TRUE(stranger.OpenConnected(QStringLiteral("127.0.2.30"), 0, QStringLiteral("127.0.2.28"),
                                       ntohs(p.a.local.sin_port)));
    ASSERT_TRUE(stranger.SendTo("zz", 2, stranger.remote));
    // b was opened with remote port 0: bound, not connected, so it hears anyone.
    TUDP other;
    ASSERT_TRUE(other.OpenConnected(QStringLiteral("127.0.2.35"), 0, QStringLiteral("127.0.2.29"), 0));
    ASSERT_TRUE(other.SendTo("yy", 2, p.b.local));
    EXPECT_EQ(AvailableAfter(p.b, 2), 2);
    // The 20 ms grace lets a stray datagram arrive before a's empty queue is asserted.
    usleep(20000);
    EXPECT_EQ(p.a.Available(), 0) << "a connected socket ignores other senders";
}

TEST(Udp, BroadcastOpenAndSend)
{
    TUDP peer;
    ASSERT_TRUE(peer.OpenConnected(QStringLiteral("127.0.2.31"), 0, QStringLiteral("127.0.0.1"), 0));
    TUDP udp;
    ASSERT_TRUE(udp.OpenBroadcast(QStringLiteral("255.255.255.255"), 0, QStringLiteral("127.0.2.31"),
                                  ntohs(peer.local.sin_port)));
    // On this already-open socket the second open is refused with kind 1 and code 0.
    EXPECT_FALSE(udp.OpenBroadcast(QStringLiteral("0.0.0.0"), 0, QStringLiteral("127.0.2.31"), 1));
    EXPECT_EQ(udp.ErrorKind, 1);
    EXPECT_EQ(udp.ErrorCode, 0u);
    ASSERT_TRUE(udp.SetBroadcast(true));
    ASSERT_TRUE(udp.SendTo("hi", 2, udp.remote)) << "an unbound socket binds at its first send";
    EXPECT_EQ(AvailableAfter(peer, 2), 2);
}

TEST(Udp, ClosedAndRefusedCalls)
{
    TUDP udp;
    // Closing a socket that was never opened succeeds, and so does closing it again.
    EXPECT_TRUE(udp.Close());
    EXPECT_TRUE(udp.Close());
    EXPECT_EQ(udp.Available(), 0);
    EXPECT_EQ(udp.ErrorKind, 1);
    EXPECT_EQ(udp.ErrorCode, TUDP::NoSocket);
    char b[4];
    EXPECT_FALSE(udp.Read(b, 4, false));
    EXPECT_EQ(udp.ErrorKind, 1);
    EXPECT_FALSE(udp.SendTo(b, 4, udp.remote));
    EXPECT_EQ(udp.ErrorKind, 1);
    EXPECT_FALSE(udp.SetBroadcast(true));
    EXPECT_EQ(udp.ErrorCode, TUDP::NoSocket);

    EXPECT_FALSE(udp.OpenConnected(QString(), 0, QStringLiteral("127.0.2.32"), 1));
    EXPECT_EQ(udp.ErrorKind, 1);
    ASSERT_TRUE(udp.OpenConnected(QStringLiteral("127.0.2.32"), 0, QStringLiteral("127.0.2.33"), 9));
    // Opening an already-open TUDP is refused with NoSocket and keeps the first socket.
    EXPECT_FALSE(udp.OpenConnected(QStringLiteral("127.0.2.32"), 0, QStringLiteral("127.0.2.33"), 9));
    EXPECT_EQ(udp.ErrorCode, TUDP::NoSocket);
    EXPECT_TRUE(udp.IsOpen()) << "a refused open keeps the open socket";
    EXPECT_FALSE(udp.Read(b, 0, false));
    EXPECT_EQ(udp.ErrorCode, TUDP::NoSocket);

    TUDP busy;
    ASSERT_TRUE(busy.OpenConnected(QStringLiteral("127.0.2.34"), 0, QStringLiteral("127.0.2.33"), 0));
    TUDP clash;
    // Binding the same address and port busy holds fails with kind 6 and leaves clash closed.
    EXPECT_FALSE(
        clash.OpenConnected(QStringLiteral("127.0.2.34"), ntohs(busy.local.sin_port), QStringLiteral("127.0.2.33"), 0));
    EXPECT_EQ(clash.ErrorKind, 6);
    EXPECT_EQ(clash.ErrorCode, 10048u);
    EXPECT_FALSE(clash.IsOpen());
}

// A flood never queues more than the receive buffer holds: the oldest datagrams make room, the newest stay.
TEST(Udp, QueueIsBoundedByTheReceiveBufferDroppingTheOldest)
{
    Pair p("127.0.2.40", "127.0.2.41");
    // Each datagram is 16000 bytes, so the limit must hold at least one.
    ASSERT_GT(p.b.QueueLimit(), 16000);
    auto datagram = [](uint32_t seq) {
        QByteArray d(16000, 'q');
        // The sequence number sits in the first 4 bytes in host order, and both ends run on one
        // host.
        std::memcpy(d.data(), &seq, sizeof seq);
        return d;
    };
    int most = 0;
    // 500 × 16000 bytes are sent with nothing read, and Available is sampled after each send.
    for (uint32_t seq = 0; seq < 500; ++seq) {
        ASSERT_TRUE(p.SendAB(datagram(seq)));
        most = std::max(most, p.b.Available());
    }
    // Sequence 1000 marks the last datagram sent, so the drain loop knows when to stop.
    ASSERT_TRUE(p.SendAB(datagram(1000)));

    std::vector<uint32_t> seen;
    // The loop stops on the marker or after 3000 passes, each empty pass sleeping 1 ms.
    for (int i = 0; i < 3000 && (seen.empty() || seen.back() != 1000); ++i) {
        most = std::max(most, p.b.Available());
        // NextLength gives the size of the next datagram, 0 when none is queued, so the buffer
        // fits exactly.
        const int n = p.b.NextLength();
        if (n == 0) {
            usleep(1000);
            continue;
        }
        QByteArray buf(n, '\0');
        ASSERT_TRUE(p.b.ReceiveFrom(buf.data(), n, nullptr, false));
        uint32_t seq;
        std::memcpy(&seq, buf.constData(), sizeof seq);
        seen.push_back(seq);
    }
    EXPECT_LE(most, p.b.QueueLimit());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 1000u) << "the newest stays";
    EXPECT_GT(seen.front(), 0u) << "the oldest made room";
    // With greater_equal, adjacent_find finds the first pair that is not strictly increasing.
    // Reaching end means no duplicates and no reordering.
    EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end(), std::greater_equal<>()) == seen.end()) << "in order";
    // Only datagrams taken by ReceiveFrom count, 16000 bytes each.
    EXPECT_EQ(p.b.bytesReceived, int64_t(seen.size()) * 16000);
}
