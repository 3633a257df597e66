/*
 * Plays one stand controller on UDP port 1030 of the given address so tests can talk to it over
 * the network. The constructor builds a 130-byte description record, binds the socket and starts a
 * thread that runs Run. Run receives datagrams and passes each to Handle, which replies on the
 * socket. The record, counters, last sender and settings are shared between that thread and the
 * test's calls, so every access goes through m_. The destructor sets stop_ and joins the thread
 * before it closes the socket.
 */
#include "KelResponder.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// The controller family's password mask, as the firmware holds it.
const uint8_t Mask[9] = {0x5A, 0xA5, 0x3C, 0xC3, 0x69, 0x96, 0x0F, 0xF0, 0x55};

// A frame is valid when all its bytes, the trailing checksum byte included, add up to zero modulo
// 256.
bool ChecksumOk(const QByteArray &f)
{
    uint8_t sum = 0;
    for (char c : f)
        sum += uint8_t(c);
    return sum == 0;
}

}  // namespace

KelResponder::KelResponder(const QString &address, uint8_t macLast)
{
    // Layout by offset: name at 0, MAC at 8..13, the address at 14..17, three more 4-byte fields
    // at 18, 22 and 26, version and serial at 32..39, and the masked password at 121..129, which
    // ends the record exactly.
    desc_ = QByteArray(130, '\0');
    desc_.replace(0, 7, "KEL-500");
    const char mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, char(macLast)};
    desc_.replace(8, 6, QByteArray(mac, 6));
    in_addr a{};
    inet_pton(AF_INET, address.toLatin1().constData(), &a);
    const QByteArray ip(reinterpret_cast<const char *>(&a), 4);
    desc_.replace(14, 4, ip);
    desc_.replace(18, 4, QByteArray("\xFF\xFF\xFF\x00", 4));
    desc_.replace(22, 4, QByteArray("\x7F\x00\x09\xFE", 4));
    desc_.replace(26, 4, QByteArray("\x08\x08\x08\x08", 4));
    desc_[32] = 2;     // firmware 2.7
    desc_[33] = 7;
    desc_[34] = 21;    // serial 21-5-1234
    desc_[35] = 5;
    // The serial number is stored low byte first: 1234 is 0x04D2, so 0xD2 goes at 36 and 0x04 at
    // 37.
    desc_[36] = char(1234 & 0xFF);
    desc_[37] = char(1234 >> 8);
    desc_[38] = 3;
    desc_[39] = 1;
    desc_.replace(40, 16, QByteArray(16, char(0xFF)));
    // Offsets 104..119 repeat the four 4-byte fields at 14..29, copied from the bytes already
    // written above.
    desc_.replace(104, 4, ip);
    desc_.replace(108, 4, desc_.mid(18, 4));
    desc_.replace(112, 4, desc_.mid(22, 4));
    desc_.replace(116, 4, desc_.mid(26, 4));
    desc_[120] = 4;
    // With an empty password, each of the nine bytes holds the mask byte alone, because zero XOR
    // mask is the mask.
    SetPassword({});

    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_port = htons(1030);
    self.sin_addr = a;
    // If bind fails, fd_ stays at -1 and no thread starts; the destructor checks for both cases.
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&self), sizeof self) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    thread_ = std::thread([this] { Run(); });
}

KelResponder::~KelResponder()
{
    // Run polls with a 10 ms timeout, so the thread sees stop_ within about that time and join
    // returns.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray KelResponder::Description() const
{
    std::lock_guard lock(m_);
    return desc_;
}

void KelResponder::Patch(int offset, const QByteArray &bytes)
{
    std::lock_guard lock(m_);
    // Called by SetPassword and by tests to overwrite description bytes in place.
    desc_.replace(offset, bytes.size(), bytes);
}

void KelResponder::SetPassword(const QByteArray &plain)
{
    QByteArray masked(9, '\0');
    for (int i = 0; i < 9; ++i)
        masked[i] = char((i < plain.size() ? uint8_t(plain[i]) : 0) ^ Mask[i]);
    Patch(121, masked);
}

void KelResponder::SetRestartReply(const QByteArray &reply)
{
    std::lock_guard lock(m_);
    restartReply_ = reply;
}

void KelResponder::SetEchoDelay(int ms)
{
    std::lock_guard lock(m_);
    echoDelay_ = ms;
}

void KelResponder::SendToLast(const QByteArray &bytes)
{
    // The copy is taken under the lock, so the send does not hold m_ while it waits on the socket.
    sockaddr_in to;
    {
        std::lock_guard lock(m_);
        to = last_;
    }
    ::sendto(fd_, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
}

int KelResponder::Received(char letter) const
{
    std::lock_guard lock(m_);
    // Counters are indexed by the frame's first byte; a find datagram counts under 'F'.
    return counts_[uint8_t(letter)];
}

QByteArray KelResponder::LastFrame() const
{
    std::lock_guard lock(m_);
    return lastFrame_;
}

void KelResponder::Run()
{
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an error only loops back to check stop_.
        if (::poll(&p, 1, 10) <= 0)
            continue;
        QByteArray in(2048, '\0');
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t got = ::recvfrom(fd_, in.data(), size_t(in.size()), 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (got < 0)
            continue;
        // The buffer is cut to the bytes received, so size checks in Handle see the real datagram
        // length.
        in.truncate(got);
        Handle(in, from);
    }
}

void KelResponder::Handle(const QByteArray &in, const sockaddr_in &from)
{
    QByteArray reply;
    int delay = 0;
    {
        std::lock_guard lock(m_);
        last_ = from;
        // A find datagram must match the text exactly and is answered with the whole description.
        if (in == "KEL-500_FIND") {
            ++counts_[uint8_t('F')];
            reply = desc_;
        } else if (in.size() >= 9 && ChecksumOk(in) && in.mid(1, 6) == desc_.mid(8, 6) &&
                   uint8_t(in[7]) == in.size() - 9) {
            // Frame layout: a letter, the 6-byte MAC, a data length, the data, and the checksum.
            // With 64 data bytes the frame is 73 bytes and byte 7 holds 64.
            ++counts_[uint8_t(in[0])];
            lastFrame_ = in;
            const QByteArray data = in.mid(8, in.size() - 9);
            if (in[0] == 'R') {
                reply = restartReply_;
            } else if (in[0] == 'W' && data.size() == 19 && uint8_t(data[0]) == 0x81) {
                // A 0x81 write carries 18 bytes after the code byte, which replace offsets 14..31;
                // the reply is the updated record.
                desc_.replace(14, 18, data.mid(1));
                reply = desc_;
            } else if (in[0] == 'W' && data.size() == 73 && uint8_t(data[0]) == 0x82) {
                // A 0x82 write carries 72 bytes, which replace offsets 32..103.
                desc_.replace(32, 72, data.mid(1));
                reply = desc_;
            } else if (in[0] == 'L' && data.size() == 64 && echoDelay_ >= 0) {
                // The echo reply is 'L', a zero byte, 0x40 (64, the data length) and the data. A
                // negative echoDelay_ gives no reply.
                reply = QByteArray("L\0\x40", 3) + data;
                delay = echoDelay_;
            }
        }
    }
    if (silent_ || reply.isEmpty())
        return;
    // The sleep comes after the lock is released, so tests can still query the responder while a
    // reply is held back.
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::sendto(fd_, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&from), sizeof from);
}
