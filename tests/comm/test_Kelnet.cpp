/*
 * Tests the controller network protocol helpers. Frame builders are checked for layout and for a
 * checksum that makes each frame's bytes add up to zero. Descriptions are parsed into
 * NET_DEVICE_INFO fields and matched to a device. The echo and wait helpers run against a
 * KelResponder on loopback over TUDP. Each KelWaits test uses its own loopback address and starts
 * its responder with Start() before sending.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <cstring>

#include "comm/Kelnet.h"
#include "comm/Udp.h"
#include "tools/kelservice/KelResponder.h"

namespace {

const uint8_t Mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

QByteArray Hex(const char *text) { return QByteArray::fromHex(text); }

TEST(Kelnet, ChecksumMakesFramesAddUpToZero)
{
    EXPECT_EQ(KelRestartFrame(Mac), Hex("520011223344550"
                                        "0AF"));
    // 0x01 + 0x02 + 0xFD = 256, which is 0 modulo 256, so the checksum byte needed is 0.
    EXPECT_EQ(KelChecksum(Hex("0102FD")), 0);   // already zero
    EXPECT_EQ(KelChecksum({}), 0);
    // Summing into a uint8_t wraps modulo 256, which is the rule the checksum byte satisfies.
    for (const QByteArray &f : {KelNetFrame(Mac, {}, {}, {}, {}, true), KelEchoFrame(Mac, 250)}) {
        uint8_t sum = 0;
        for (char c : f)
            sum += uint8_t(c);
        EXPECT_EQ(sum, 0);
    }
}

TEST(Kelnet, CommandLayouts)
{
    const QByteArray net = KelNetFrame(Mac, StrToIpAdr("10.1.2.3"), StrToIpAdr("255.255.0.0"), StrToIpAdr("10.1.0.1"),
                                       StrToIpAdr("8.8.4.4"), true);
    ASSERT_EQ(net.size(), 28);
    EXPECT_EQ(net.left(9), Hex("57001122334455"
                               "13"
                               "81"));
    // The four addresses follow in argument order, four bytes each, then two more bytes.
    EXPECT_EQ(net.mid(9, 18), Hex("0a010203"
                                  "ffff0000"
                                  "0a010001"
                                  "08080404"
                                  "0100"));

    NET_DEVICE_INFO info;
    std::memcpy(info.b + 8, Mac, 6);
    for (int i = 32; i < 38; ++i)
        info.b[i] = uint8_t(i);
    // Cut to 16 and 48 bytes of the wire code page; the Cyrillic letters are one byte each.
    const QByteArray setup = KelSetupFrame(info, 44, 12, QStringLiteral("Стенд-1234567890XYZ"),
                                           QStringLiteral("строка 1\r\nстрока 2") + QString(60, QLatin1Char('z')));
    // 9 header bytes, 6 copied from the info, 2 address bytes, 16 name bytes, 48 text bytes and 1
    // checksum: 9 + 6 + 2 + 16 + 48 + 1 = 82.
    ASSERT_EQ(setup.size(), 82);
    EXPECT_EQ(setup.left(9), Hex("57001122334455"
                                 "49"
                                 "82"));
    // These are info.b[32..37], filled with 32..37 above.
    EXPECT_EQ(setup.mid(9, 6), Hex("202122232425"));
    EXPECT_EQ(uint8_t(setup[15]), 44);
    EXPECT_EQ(uint8_t(setup[16]), 12);
    EXPECT_EQ(setup.mid(17, 16), QByteArray("\xD1\xF2\xE5\xED\xE4-1234567890"));
    EXPECT_EQ(setup.mid(33, 18), QByteArray("\xF1\xF2\xF0\xEE\xEA\xE0 1\r\n\xF1\xF2\xF0\xEE\xEA\xE0 2"));
    // 18 bytes of text plus 30 of 'z' fill the 48-byte field; the rest of the 60 'z' are cut off.
    EXPECT_EQ(setup.mid(51, 30), QByteArray(30, 'z'));

    const QByteArray shortName = KelSetupFrame(info, 0, 0, QStringLiteral("A"), QString());
    // A short name is padded with zero bytes through both text fields, 16 + 48 = 64 bytes.
    EXPECT_EQ(shortName.mid(17, 64), QByteArray("A") + QByteArray(63, '\0'));
}

TEST(Kelnet, DescriptionFields)
{
    KelResponder peer(QStringLiteral("127.0.9.40"), 0x5E);   // only its bytes are used here
    QByteArray bytes = peer.Description();
    ASSERT_TRUE(NET_DEVICE_INFO::IsDescription(bytes));
    // One byte short or one byte over are both rejected, as is a wrong first three bytes, so only
    // the exact length with the KEL prefix passes.
    EXPECT_FALSE(NET_DEVICE_INFO::IsDescription(bytes.left(129)));
    EXPECT_FALSE(NET_DEVICE_INFO::IsDescription(bytes + '\0'));
    EXPECT_FALSE(NET_DEVICE_INFO::IsDescription(QByteArray("KEX") + bytes.mid(3)));

    NET_DEVICE_INFO info = NET_DEVICE_INFO::From(bytes);
    EXPECT_EQ(info.Model(), QStringLiteral("KEL-500"));
    EXPECT_EQ(MacToStr(info.Mac()), QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(IpAdrToStr(info.Ip()), QStringLiteral("127.0.9.40"));
    EXPECT_EQ(info.Version(), QStringLiteral("2.7"));
    EXPECT_EQ(info.SerialText(), QStringLiteral("21-5-1234"));
    EXPECT_EQ(info.TableName(), QString());   // never set
    EXPECT_EQ(info.Name().size(), 16);        // its 0xFF bytes as characters
    EXPECT_EQ(info.LinkText(), QStringLiteral("Full Duplex 100 Mb"));
    EXPECT_TRUE(info.Password().isEmpty());

    // A link code the helper does not know gives an empty text.
    info.b[120] = 5;
    EXPECT_EQ(info.LinkText(), QString());
    std::memcpy(info.b + 40, "\xCA\xE5\xEB\0zz", 6);
    // The name is read in the wire code page up to the first zero byte, so the bytes after it are
    // ignored.
    EXPECT_EQ(info.Name(), QStringLiteral("Кел"));
    std::memset(info.b, 'K', 8);
    // With no terminator the model stops at its 8-byte field.
    EXPECT_EQ(info.Model(), QStringLiteral("KKKKKKKK"));   // no terminator: 8 characters at most

    peer.SetPassword("secret123");
    EXPECT_EQ(NET_DEVICE_INFO::From(peer.Description()).Password(), QByteArray("secret123"));
    peer.SetPassword("ab");
    EXPECT_EQ(NET_DEVICE_INFO::From(peer.Description()).Password(), QByteArray("ab"));

    NET_DEVICE_INFO other = NET_DEVICE_INFO::From(bytes);
    NET_DEVICE_INFO same = other;
    // A change at offset 104 or 26 still matches the same device. A change at offset 13, 17, 21 or
    // 25 gives a different device.
    same.b[104] = 1;   // current address and DNS do not make another device
    same.b[26] = 1;
    EXPECT_TRUE(other.IsSameDevice(same));
    for (int offset : {13, 17, 21, 25}) {
        NET_DEVICE_INFO changed = other;
        changed.b[offset] ^= 1;
        EXPECT_FALSE(other.IsSameDevice(changed)) << offset;
    }
}

TEST(Kelnet, EchoMatching)
{
    const QByteArray request = KelEchoFrame(Mac, 3);
    // 8 header bytes, then 64 counting bytes, then a checksum: 73 bytes.
    ASSERT_EQ(request.size(), 73);
    EXPECT_EQ(uint8_t(request[8]), 3);
    // The 64 bytes count up from the start value, so the last is 3 + 63 = 66.
    EXPECT_EQ(uint8_t(request[8 + 63]), 66);
    // Starting at 255, the second byte is 256, which wraps to 0.
    EXPECT_EQ(uint8_t(KelEchoFrame(Mac, 255)[9]), 0);   // wraps modulo 256
    // A matching answer is the three-byte head followed by exactly the 64 echoed bytes. An extra
    // byte, a different third head byte or another start value fails to match.
    const QByteArray answer = QByteArray("L\0\x40", 3) + request.mid(8, 64);
    EXPECT_TRUE(KelEchoMatches(answer, request));
    EXPECT_FALSE(KelEchoMatches(answer, KelEchoFrame(Mac, 4)));
    EXPECT_FALSE(KelEchoMatches(answer + 'x', request));
    EXPECT_FALSE(KelEchoMatches(QByteArray("L\0\x41", 3) + request.mid(8, 64), request));
}

// The command waits against a controller on loopback; each test on its own address.
class KelWaits : public ::testing::Test {
protected:
    std::unique_ptr<KelResponder> owned;
    TUDP socket;
    NET_DEVICE_INFO info;

    void Start(const char *ip)
    {
        // The same UDP port is used on every address, so each test picks its own loopback address
        // to keep its responder apart.
        owned = std::make_unique<KelResponder>(QString::fromLatin1(ip), 0x41);
        ASSERT_TRUE(owned->Listening());
        info = NET_DEVICE_INFO::From(owned->Description());
        ASSERT_TRUE(socket.OpenConnected(QStringLiteral("0.0.0.0"), 0, QString::fromLatin1(ip), KelUdpPort));
    }
    bool Send(const QByteArray &frame) { return socket.SendTo(frame.constData(), int(frame.size()), socket.remote); }
};

TEST_F(KelWaits, RestartConfirmedOnlyByOneByteR)
{
    Start("127.0.9.41");
    KelResponder &peer = *owned;
    ASSERT_TRUE(Send(KelRestartFrame(info.Mac())));
    EXPECT_TRUE(KelWaitRestart(socket));
    peer.SetRestartReply("RX");   // longer datagram: lost, no confirmation
    ASSERT_TRUE(Send(KelRestartFrame(info.Mac())));
    EXPECT_FALSE(KelWaitRestart(socket));
    // The responder got both restart commands, so the second wait failed on the reply text alone.
    EXPECT_EQ(peer.Received('R'), 2);
}

TEST_F(KelWaits, WriteAnswerSkipsOtherDatagrams)
{
    Start("127.0.9.42");
    KelResponder &peer = *owned;
    ASSERT_TRUE(Send(KelNetFrame(info.Mac(), StrToIpAdr("127.0.9.42"), StrToIpAdr("255.0.0.0"), {}, {}, true)));
    NET_DEVICE_INFO answer;
    ASSERT_TRUE(KelWaitDescription(socket, info.Mac(), answer));
    EXPECT_EQ(IpAdrToStr(answer.Mask()), QStringLiteral("255.0.0.0"));
    EXPECT_TRUE(answer.Dhcp());

    // A short stray datagram, one that does not start with "KEL" and another controller's description are
    // dropped; the real answer still counts.
    QByteArray other = peer.Description();
    // Flipping bits in byte 13 makes a description that IsSameDevice treats as another controller.
    other[13] = char(other[13] ^ 0x5a);
    peer.SendToLast(QByteArray(20, 'x'));
    peer.SendToLast(QByteArray(130, 'x'));
    peer.SendToLast(other);
    // The pause lets the three stray datagrams arrive before the real answer, so the wait has to
    // skip them.
    QThread::msleep(20);
    // The setup frame is built from the description just received, carrying group 9 and Modbus
    // address 8.
    ASSERT_TRUE(Send(KelSetupFrame(answer, 9, 8, QStringLiteral("N"), QString())));
    ASSERT_TRUE(KelWaitDescription(socket, info.Mac(), answer));
    EXPECT_EQ(std::memcmp(answer.Mac(), info.Mac(), 6), 0);
    EXPECT_EQ(answer.GroupAdr(), 9);
    EXPECT_EQ(answer.MbAdr(), 8);

    peer.SetSilent(true);
    ASSERT_TRUE(Send(KelRestartFrame(info.Mac())));
    // With the responder silent, the wait ends without an answer and reports false.
    EXPECT_FALSE(KelWaitDescription(socket, info.Mac(), answer));
}

}   // namespace
