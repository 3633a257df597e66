/*
 * Reads fields out of a controller's 130-byte description at fixed offsets, and builds command
 * frames addressed by MAC: a letter, the MAC, a data length byte, the data and a checksum byte.
 * The wait functions poll a UDP socket in 10 ms steps for a restart or description answer.
 */
#include "comm/Kelnet.h"

#include "comm/Udp.h"
#include "data/Codepage.h"

#include <QThread>

#include <cstring>

const uint8_t KelPasswordMask[9] = {0x5A, 0xA5, 0x3C, 0xC3, 0x69, 0x96, 0x0F, 0xF0, 0x55};

bool NET_DEVICE_INFO::IsDescription(QByteArrayView datagram)
{
    return datagram.size() == Size && datagram.startsWith(QByteArrayView("KEL"));
}

NET_DEVICE_INFO NET_DEVICE_INFO::From(QByteArrayView datagram)
{
    NET_DEVICE_INFO info;
    // A short datagram leaves the rest of the description zero; a longer one is cut to 130 bytes.
    std::memcpy(info.b, datagram.data(), std::min<qsizetype>(datagram.size(), Size));
    return info;
}

IPADR NET_DEVICE_INFO::AdrAt(int offset) const
{
    IPADR adr;
    std::memcpy(adr.b, b + offset, 4);
    return adr;
}

QString NET_DEVICE_INFO::Text(int offset, int width) const
{
    const auto *start = reinterpret_cast<const char *>(b + offset);
    // A text ends at its first zero byte or after width bytes, whichever comes first, and is
    // decoded with FromCp1251.
    return FromCp1251(QByteArrayView(start, qstrnlen(start, width)));
}

QString NET_DEVICE_INFO::Model() const { return Text(0, 8); }
QString NET_DEVICE_INFO::Name() const { return Text(40, 16); }
QString NET_DEVICE_INFO::TableName() const { return b[40] == 0xFF ? QString() : Name(); }
QString NET_DEVICE_INFO::Comment() const { return Text(56, 48); }

QString NET_DEVICE_INFO::Version() const { return QStringLiteral("%1.%2").arg(b[32]).arg(b[33]); }

// The last part is a little-endian word: bytes 3, 7, 2, 1 at offsets 34 to 37 give "3-7-258".
QString NET_DEVICE_INFO::SerialText() const { return QStringLiteral("%1-%2-%3").arg(b[34]).arg(b[35]).arg(Word(36)); }

QString NET_DEVICE_INFO::LinkText() const
{
    static const char *const texts[] = {"NO LINK", "Half Duplex 10 Mb", "Full Duplex 10 Mb", "Half Duplex 100 Mb",
                                        "Full Duplex 100 Mb"};
    return b[120] < std::size(texts) ? QString::fromLatin1(texts[b[120]]) : QString();
}

QByteArray NET_DEVICE_INFO::Password() const
{
    QByteArray pass;
    for (int i = 0; i < 9; ++i) {
        // Each of up to 9 bytes is XORed with the mask; the first byte that unmasks to zero ends
        // the password.
        const char c = char(b[121 + i] ^ KelPasswordMask[i]);
        if (c == 0)
            break;
        pass += c;
    }
    return pass;
}

bool NET_DEVICE_INFO::IsSameDevice(const NET_DEVICE_INFO &other) const
{
    return IsSameMac(Mac(), other.Mac()) && Ip() == other.Ip() && Gateway() == other.Gateway() &&
           Mask() == other.Mask();
}

uint8_t KelChecksum(QByteArrayView bytes)
{
    uint8_t sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    // Negating the sum makes the whole frame add up to 0 modulo 256: a sum of 0x1F3 gives 0x0D.
    return uint8_t(-sum);
}

QByteArray KelCommand(char letter, const uint8_t mac[6], QByteArrayView data)
{
    QByteArray frame;
    frame += letter;
    frame.append(reinterpret_cast<const char *>(mac), 6);
    frame += char(data.size());
    frame += data;
    // The checksum covers letter, MAC, length and data; n data bytes give an n + 9 byte frame.
    frame += char(KelChecksum(frame));
    return frame;
}

QByteArray KelRestartFrame(const uint8_t mac[6]) { return KelCommand('R', mac, {}); }

namespace {

void AppendAdr(QByteArray &out, const IPADR &adr) { out.append(reinterpret_cast<const char *>(adr.b), 4); }

// Fixed-width text field: cut to width bytes, the rest zero.
void AppendText(QByteArray &out, const QString &text, int width)
{
    QByteArray bytes = ToCp1251(text).left(width);
    bytes.append(width - bytes.size(), '\0');
    out += bytes;
}

}   // namespace

QByteArray KelNetFrame(const uint8_t mac[6], const IPADR &ip, const IPADR &mask, const IPADR &gateway, const IPADR &dns,
                       bool dhcp)
{
    // Data is 0x81, the four addresses in the order ip, mask, gateway, dns, the DHCP flag and a
    // zero: 19 bytes, a 28-byte frame.
    QByteArray data(1, char(0x81));
    for (const IPADR *adr : {&ip, &mask, &gateway, &dns})
        AppendAdr(data, *adr);
    data += char(dhcp ? 1 : 0);
    data += '\0';
    return KelCommand('W', mac, data);
}

QByteArray KelSetupFrame(const NET_DEVICE_INFO &info, uint8_t groupAdr, uint8_t mbAdr, const QString &name,
                         const QString &comment)
{
    QByteArray data(1, char(0x82));
    // Data is 73 bytes: 0x82, six description bytes, the group and Modbus addresses, then 16 name
    // and 48 comment bytes.
    data.append(reinterpret_cast<const char *>(info.b + 32), 6);
    data += char(groupAdr);
    data += char(mbAdr);
    AppendText(data, name, 16);
    AppendText(data, comment, 48);
    return KelCommand('W', info.Mac(), data);
}

QByteArray KelEchoFrame(const uint8_t mac[6], uint64_t n)
{
    QByteArray data(64, '\0');
    // With 64 data bytes the request is 73 bytes long, the size KelEchoMatches expects.
    for (int i = 0; i < 64; ++i)
        data[i] = char((i + n) % 256);
    return KelCommand('L', mac, data);
}

bool KelEchoMatches(QByteArrayView answer, QByteArrayView request)
{
    // A good answer is the letter, a zero byte and 0x40 (64), then the request's 64 data bytes,
    // which follow its letter, MAC and length.
    return answer.size() == 67 && request.size() == 73 && answer.first(3) == QByteArrayView("L\0\x40", 3) &&
           answer.sliced(3) == request.sliced(8, 64);
}

bool KelWaitRestart(TUDP &socket)
{
    for (int i = 0; i < KelWaitSteps; ++i) {
        QThread::msleep(KelWaitStepMs);
        if (socket.Available() <= 0)
            continue;
        char c = 0;
        if (socket.ReceiveFrom(&c, 1, nullptr, false) && socket.lastLength == 1 && c == 'R')
            return true;
    }
    return false;
}

bool KelWaitDescription(TUDP &socket, const uint8_t mac[6], NET_DEVICE_INFO &answer)
{
    for (int i = 0; i < KelWaitSteps; ++i) {
        QThread::msleep(KelWaitStepMs);
        // While Available reports fewer than 130 bytes there is no full description yet, so the
        // step is skipped.
        if (socket.Available() < NET_DEVICE_INFO::Size)
            continue;
        QByteArray buffer(NET_DEVICE_INFO::Size, '\0');
        socket.ReceiveFrom(buffer.data(), buffer.size(), nullptr, false);
        if (socket.lastLength != NET_DEVICE_INFO::Size || !NET_DEVICE_INFO::IsDescription(buffer))
            continue;
        const NET_DEVICE_INFO seen = NET_DEVICE_INFO::From(buffer);
        if (std::memcmp(seen.Mac(), mac, 6) == 0) {
            answer = seen;
            return true;
        }
    }
    return false;
}
