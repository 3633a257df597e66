/*
 * Simulates one controller's side of a UDP service exchange on port 1030. The constructor starts a
 * worker thread that polls a socket bound to the controller's own address and, with broadcasts, a
 * wildcard socket. Each datagram goes to Handle, which answers the search string with the 130-byte
 * description and acts on other frames by their first byte once checksum, MAC and length fit. One
 * mutex guards the description, replies, echo mode, counters and last sender, so setters and
 * getters may run on other threads while the worker is busy.
 */
#include "tools/kelservice/KelResponder.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// The controller family's password mask, as the firmware holds it.
const uint8_t Mask[9] = {0x5A, 0xA5, 0x3C, 0xC3, 0x69, 0x96, 0x0F, 0xF0, 0x55};

// A frame passes when all its bytes add up to zero modulo 256; for example 0x10 and 0xF0 sum to
// 0x100 and pass.
bool ChecksumOk(const QByteArray &f)
{
    uint8_t sum = 0;
    for (char c : f)
        sum += uint8_t(c);
    return sum == 0;
}

// A UDP socket on port 1030 of this address; the address and port may be shared, so that a simulator's
// responders and their broadcast sockets live side by side.
int BoundSocket(in_addr address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_port = htons(1030);
    self.sin_addr = address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&self), sizeof self) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Sent to 255.255.255.255 or to a subnet's broadcast address (last byte 255, as 127.255.255.255 on lo).
bool ToBroadcast(const msghdr &msg)
{
    // Only the wildcard socket gets IP_PKTINFO entries; without one a datagram never counts as a
    // broadcast.
    for (const cmsghdr *c = CMSG_FIRSTHDR(&msg); c;
         c = CMSG_NXTHDR(const_cast<msghdr *>(&msg), const_cast<cmsghdr *>(c)))
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            // Only the last byte of the destination is tested, so one ending in 255 passes and one
            // ending in 1 does not.
            return (ntohl(info.ipi_addr.s_addr) & 0xFF) == 0xFF;
        }
    return false;
}

}   // namespace

KelResponder::KelResponder(const QString &address, uint8_t macLast, bool broadcasts)
{
    // The layout is the name at 0, the MAC at 8..13, the address at 14..17 with three more 4-byte
    // groups up to 29, version and serial bytes from 32, the password at 121..129, and a copy of
    // bytes 14..29 at 104..119.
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
    desc_[32] = 2;   // firmware 2.7
    desc_[33] = 7;
    desc_[34] = 21;   // serial 21-5-1234
    desc_[35] = 5;
    // 1234 is 0x04D2, so byte 36 gets 0xD2 and byte 37 gets 0x04, low byte first.
    desc_[36] = char(1234 & 0xFF);
    desc_[37] = char(1234 >> 8);
    desc_[38] = 3;
    desc_[39] = 1;
    desc_.replace(40, 16, QByteArray(16, char(0xFF)));
    desc_.replace(104, 4, ip);
    desc_.replace(108, 4, desc_.mid(18, 4));
    desc_.replace(112, 4, desc_.mid(22, 4));
    desc_.replace(116, 4, desc_.mid(26, 4));
    desc_[120] = 4;
    SetPassword({});

    fd_ = BoundSocket(a);
    // Without a socket no thread starts and Listening reports false.
    if (fd_ < 0)
        return;
    if (broadcasts) {
        // On every address, told each datagram's destination: only broadcasts are taken there.
        broadcastFd_ = BoundSocket(in_addr{INADDR_ANY});
        const int on = 1;
        // If the wildcard socket cannot be set up, the main socket is closed as well, so Listening
        // reports false instead of half a service running.
        if (broadcastFd_ < 0 || ::setsockopt(broadcastFd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    thread_ = std::thread([this] { Run(); });
}

KelResponder::~KelResponder()
{
    {
        std::lock_guard lock(m_);
        // stop_ is set under the mutex so that a Handle waiting on echoChanged_ cannot test its
        // predicate and then miss this notify.
        stop_ = true;
    }
    echoChanged_.notify_all();
    // Joined before the sockets close so that Run never polls or sends on a closed descriptor.
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
    if (broadcastFd_ >= 0)
        ::close(broadcastFd_);
}

QByteArray KelResponder::Description() const
{
    std::lock_guard lock(m_);
    return desc_;
}

void KelResponder::Patch(int offset, const QByteArray &bytes)
{
    std::lock_guard lock(m_);
    desc_.replace(offset, bytes.size(), bytes);
}

void KelResponder::SetPassword(const QByteArray &plain)
{
    QByteArray masked(9, '\0');
    // Each byte is the password byte XOR the mask byte; bytes past the ninth are dropped and a
    // shorter password is padded with zeros.
    for (int i = 0; i < 9; ++i)
        masked[i] = char((i < plain.size() ? uint8_t(plain[i]) : 0) ^ Mask[i]);
    Patch(121, masked);
}

void KelResponder::SetRestartReply(const QByteArray &reply)
{
    std::lock_guard lock(m_);
    restartReply_ = reply;
}

void KelResponder::SetEcho(Echo mode)
{
    {
        std::lock_guard lock(m_);
        echo_ = mode;
    }
    echoChanged_.notify_all();
}

void KelResponder::SendToLast(const QByteArray &bytes)
{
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
    return counts_[uint8_t(letter)];
}

QByteArray KelResponder::LastFrame() const
{
    std::lock_guard lock(m_);
    return lastFrame_;
}

void KelResponder::Run()
{
    pollfd p[2] = {{fd_, POLLIN, 0}, {broadcastFd_, POLLIN, 0}};
    const nfds_t count = broadcastFd_ >= 0 ? 2 : 1;
    while (!stop_) {
        // The 10 ms timeout lets the loop see stop_ even when no datagram arrives.
        if (::poll(p, count, 10) <= 0)
            continue;
        for (nfds_t i = 0; i < count; ++i) {
            if (!(p[i].revents & POLLIN))
                continue;
            QByteArray in(2048, '\0');
            sockaddr_in from{};
            iovec data{in.data(), size_t(in.size())};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
            msghdr msg{};
            msg.msg_name = &from;
            msg.msg_namelen = sizeof from;
            msg.msg_iov = &data;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t got = ::recvmsg(p[i].fd, &msg, 0);
            if (got < 0 || (p[i].fd == broadcastFd_ && !ToBroadcast(msg)))
                continue;
            // Truncating the 2048-byte buffer to the received size is what makes the exact-length
            // tests in Handle work.
            in.truncate(got);
            // The answer leaves from the controller's own address, also to a broadcast.
            Handle(in, from);
        }
    }
}

void KelResponder::Handle(const QByteArray &in, const sockaddr_in &from)
{
    QByteArray reply;
    {
        std::unique_lock lock(m_);
        // Every datagram's sender is recorded, even one rejected below; SendToLast uses it.
        last_ = from;
        if (in == "KEL-500_FIND") {
            ++counts_[uint8_t('F')];
            reply = desc_;
        } else if (in.size() >= 9 && ChecksumOk(in) && in.mid(1, 6) == desc_.mid(8, 6) &&
                   uint8_t(in[7]) == in.size() - 9) {
            // A frame is a letter, the six MAC bytes from description bytes 8..13, a data length,
            // the data and a checksum byte, nine bytes around the data; a 64-byte echo is 73 bytes
            // with in[7] equal to 64.
            ++counts_[uint8_t(in[0])];
            lastFrame_ = in;
            const QByteArray data = in.mid(8, in.size() - 9);
            if (in[0] == 'R') {
                // An empty restart reply is caught by isEmpty below, so nothing is sent.
                reply = restartReply_;
            } else if (in[0] == 'W' && data.size() == 19 && uint8_t(data[0]) == 0x81) {
                // Data byte 0x81 selects this write; its other 18 bytes replace description bytes
                // 14..31, leaving the copy at 104 as it was.
                desc_.replace(14, 18, data.mid(1));
                reply = desc_;
            } else if (in[0] == 'W' && data.size() == 73 && uint8_t(data[0]) == 0x82) {
                desc_.replace(32, 72, data.mid(1));
                reply = desc_;
            } else if (in[0] == 'L' && data.size() == 64) {
                // While Held this waits with the mutex released, but the worker is stopped, so no
                // other datagram is handled until SetEcho or the destructor wakes it.
                echoChanged_.wait(lock, [this] { return echo_ != Echo::Held || stop_; });
                // An answered echo is 'L', a zero byte, 0x40 for the 64 data bytes, then the data
                // unchanged; Unanswered or a stop leaves the reply empty.
                if (echo_ == Echo::Answered)
                    reply = QByteArray("L\0\x40", 3) + data;
            }
        }
    }
    // Silence suppresses only the send: counters, the last frame and description writes still take
    // effect.
    if (silent_ || reply.isEmpty())
        return;
    ::sendto(fd_, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr *>(&from), sizeof from);
}
