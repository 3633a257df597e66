/*
 * Wraps one IPv4 datagram socket, opened either bound and connected to one peer or bound for
 * broadcast. Failures are reported as a kind and a code converted by WsaErrorFromErrno, stored in
 * ErrorKind and ErrorCode. Receives never block. Drain moves the waiting datagrams into an
 * in-memory queue and charges each one its length plus a fixed overhead. Once the charge passes
 * the limit taken from the receive buffer, it drops the oldest. Available, NextLength, Take and
 * Flush all read through that queue, so every size they give is that of whole queued datagrams.
 */
#include "comm/Udp.h"

#include "comm/Tcp.h"
#include "comm/Wsaerror.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr int MaxDatagram = 65536;
// What a queued datagram costs beyond its bytes, as the system charges its own buffer, so that a flood
// of empty datagrams is bounded too.
constexpr int DatagramCharge = 256;

}   // namespace

TUDP::TUDP()
{
    remote.sin_family = AF_INET;
    local.sin_family = AF_INET;
}

TUDP::~TUDP() { Close(); }

void TUDP::Begin()
{
    ErrorKind = 0;
    ErrorCode = 0;
}

bool TUDP::Fail(int kind, uint32_t code)
{
    ErrorKind = kind;
    ErrorCode = code;
    return false;
}

// Resolution and socket creation shared by both opens: steps 2 to 4.
bool TUDP::Prepare(const QString &localHost, const QString &remoteHost, uint16_t localPort, uint16_t remotePort)
{
    // The TTCPClient is used only for name look-ups; a failure becomes kind 2 for the local host
    // and kind 3 for the remote one.
    TTCPClient resolver;   // one home for name look-ups
    in_addr localAddr{}, remoteAddr{};
    if (!resolver.Resolve(localHost, localAddr))
        return Fail(2, uint32_t(resolver.LastError()));
    if (!resolver.Resolve(remoteHost, remoteAddr))
        return Fail(3, uint32_t(resolver.LastError()));
    // The socket is left open on return, so the callers close it themselves when a later step
    // fails.
    handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return Fail(4, uint32_t(WsaErrorFromErrno(errno)));
    local = {};
    local.sin_family = AF_INET;
    local.sin_port = htons(localPort);
    local.sin_addr = localAddr;
    remote = {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(remotePort);
    remote.sin_addr = remoteAddr;
    return true;
}

bool TUDP::OpenConnected(const QString &localHost, uint16_t localPort, const QString &remoteHost, uint16_t remotePort)
{
    Begin();
    // An open socket or a blank host ends the call with kind 1 before any look-up is made.
    if (handle >= 0 || localHost.trimmed().isEmpty() || remoteHost.trimmed().isEmpty())
        return Fail(1, NoSocket);
    if (!Prepare(localHost, remoteHost, localPort, remotePort))
        return false;
    // errno is saved first because close may overwrite it.
    auto failClosing = [this](int kind) {
        const int err = errno;
        ::close(handle);
        handle = -1;
        return Fail(kind, uint32_t(WsaErrorFromErrno(err)));
    };
    if (::bind(handle, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)
        return failClosing(6);
    // Connected, the system delivers only this peer's datagrams.
    if (remotePort != 0 && ::connect(handle, reinterpret_cast<const sockaddr *>(&remote), sizeof remote) != 0)
        return failClosing(7);
    // getsockname reads back the address actually bound, including the port the system picks when
    // localPort is 0.
    socklen_t len = sizeof local;
    if (::getsockname(handle, reinterpret_cast<sockaddr *>(&local), &len) != 0)
        return failClosing(8);
    MarkOpen();
    return true;
}

bool TUDP::OpenBroadcast(const QString &localHost, uint16_t localPort, const QString &remoteHost, uint16_t remotePort)
{
    Begin();
    if (handle >= 0 || localHost.trimmed().isEmpty() || remoteHost.trimmed().isEmpty())
        return Fail(1, 0);
    if (!Prepare(localHost, remoteHost, localPort, remotePort))
        return false;
    // When the local address is the broadcast address, the socket is left unbound and the system
    // binds it on the first send.
    if (local.sin_addr.s_addr != htonl(INADDR_BROADCAST) &&
        ::bind(handle, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const int err = errno;
        ::close(handle);
        handle = -1;
        return Fail(6, uint32_t(WsaErrorFromErrno(err)));
    }
    MarkOpen();
    return true;
}

void TUDP::MarkOpen()
{
    int size = 0;
    socklen_t len = sizeof size;
    // The queue limit is the receive buffer size the system reports, or 65536 if that size cannot
    // be read.
    queueLimit = ::getsockopt(handle, SOL_SOCKET, SO_RCVBUF, &size, &len) == 0 && size > 0 ? size : MaxDatagram;
    open = true;
}

bool TUDP::SetBroadcast(bool on)
{
    Begin();
    if (handle < 0)
        return Fail(1, NoSocket);
    const int32_t flag = on ? 1 : 0;
    if (::setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &flag, sizeof flag) != 0)
        return Fail(2, uint32_t(WsaErrorFromErrno(errno)));
    return true;
}

bool TUDP::SendTo(const void *bytes, int length, const sockaddr_in &to)
{
    Begin();
    if (handle < 0 || !bytes || length < 0)
        return Fail(1, NoSocket);
    const ssize_t sent =
        ::sendto(handle, bytes, size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent < 0)
        return Fail(2, uint32_t(WsaErrorFromErrno(errno)));
    if (sent < length)
        return Fail(3, uint32_t(WsaErrorFromErrno(errno)));
    // Only complete sends are counted.
    bytesSent += length;
    return true;
}

int TUDP::Drain()
{
    // The 64 KiB scratch buffer is allocated on the first drain and reused afterwards.
    if (scratch.isEmpty())
        scratch.resize(MaxDatagram);
    // A queue's worth per call at most, so that a flood never keeps the caller here.
    for (int64_t taken = 0; taken < queueLimit;) {
        Datagram d{};
        socklen_t len = sizeof d.from;
        // With MSG_TRUNC, recvfrom returns a datagram's full length even when it is longer than
        // the buffer, which is why the copy below is capped.
        const ssize_t got = ::recvfrom(handle, scratch.data(), size_t(scratch.size()), MSG_DONTWAIT | MSG_TRUNC,
                                       reinterpret_cast<sockaddr *>(&d.from), &len);
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        d.data = scratch.left(int(std::min<ssize_t>(got, MaxDatagram)));
        // With a limit of 2560, seven 100-byte datagrams fit (7 × 356 = 2492), and an eighth
        // pushes out the oldest.
        const int64_t charge = d.data.size() + DatagramCharge;
        taken += charge;
        charged += charge;
        queue.push_back(std::move(d));
        while (charged > queueLimit && !queue.empty())   // the oldest go first
            PopFront();
    }
    return 0;
}

void TUDP::PopFront()
{
    charged -= queue.front().data.size() + DatagramCharge;
    queue.pop_front();
}

bool TUDP::Refill()
{
    Begin();
    if (handle < 0)
        return Fail(1, NoSocket);
    const int err = Drain();
    if (err != 0 && queue.empty())
        return Fail(1, uint32_t(WsaErrorFromErrno(err)));
    return true;
}

// The overhead is taken back out: queued datagrams of 10 and 30 bytes are charged 552, and 552 − 2
// × 256 gives 40.
int TUDP::Available() { return Refill() ? int(charged - int64_t(queue.size()) * DatagramCharge) : 0; }

// An empty datagram at the front also gives 0.
int TUDP::NextLength() { return Refill() && !queue.empty() ? int(queue.front().data.size()) : 0; }

bool TUDP::Take(void *buffer, int size, sockaddr_in *from, bool peek, uint32_t otherLengthCode)
{
    Begin();
    lastLength = 0;
    if (handle < 0 || size < 1 || !buffer)
        return Fail(1, NoSocket);
    const int err = Drain();
    // An empty queue is kind 4, with the drain's error or, failing that, EWOULDBLOCK.
    if (queue.empty())
        return Fail(4, uint32_t(WsaErrorFromErrno(err != 0 ? err : EWOULDBLOCK)));
    const Datagram &d = queue.front();
    const int length = int(d.data.size());
    if (from)
        *from = d.from;
    if (length > size) {
        // As the platform does: the datagram does not fit, the receive fails and the datagram is gone.
        if (!peek)
            PopFront();
        return Fail(4, uint32_t(wsa::MsgSize));
    }
    std::memcpy(buffer, d.data.constData(), size_t(length));
    lastLength = length;
    if (!peek)
        PopFront();
    // A datagram shorter than the buffer is still copied and lastLength is set, but the call
    // returns kind 5. Only exact fits are counted in bytesReceived.
    if (length != size)
        return Fail(5, otherLengthCode);
    bytesReceived += length;
    return true;
}

bool TUDP::ReceiveFrom(void *buffer, int size, sockaddr_in *from, bool peek)
{
    // ReceiveFrom reports a short datagram with the code OtherLength, while Read reports it with
    // 0.
    return Take(buffer, size, from, peek, OtherLength);
}

bool TUDP::Read(void *buffer, int size, bool peek)
{
    // The receive itself succeeded, so the system's error code is 0 here.
    return Take(buffer, size, nullptr, peek, 0);
}

int TUDP::Flush()
{
    bytesDrained = 0;
    int reads = 0;
    // Each pass takes one datagram. The loop ends once Available gives 0, which also happens when
    // only empty datagrams are left queued.
    for (int waiting; (waiting = Available()) > 0; ++reads) {
        // One datagram per read, in a buffer of its own length rather than all that is waiting.
        QByteArray fresh(std::max(NextLength(), 1), Qt::Uninitialized);
        Read(fresh.data(), int(fresh.size()), false);
        bytesDrained += lastLength;
    }
    return reads;
}

bool TUDP::Close()
{
    Begin();
    // The queue is dropped even when no socket is open. A failed close is reported as kind 1, but
    // the handle is reset all the same.
    queue.clear();
    charged = 0;
    if (handle < 0)
        return true;
    const bool closed = ::close(handle) == 0;
    if (!closed)
        Fail(1, uint32_t(WsaErrorFromErrno(errno)));
    handle = -1;
    open = false;
    return closed;
}
