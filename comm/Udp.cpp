#include "Udp.h"

#include "Tcp.h"
#include "Wsaerror.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr int MaxDatagram = 65536;

} // namespace

TUDP::TUDP()
{
    remote.sin_family = AF_INET;
    local.sin_family = AF_INET;
}

TUDP::~TUDP()
{
    Close();
}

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
    TTCPClient resolver; // one home for name look-ups
    in_addr localAddr{}, remoteAddr{};
    if (!resolver.Resolve(localHost, localAddr))
        return Fail(2, uint32_t(resolver.LastError()));
    if (!resolver.Resolve(remoteHost, remoteAddr))
        return Fail(3, uint32_t(resolver.LastError()));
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

bool TUDP::OpenConnected(const QString &localHost, uint16_t localPort, const QString &remoteHost,
                         uint16_t remotePort)
{
    Begin();
    if (handle >= 0 || localHost.trimmed().isEmpty() || remoteHost.trimmed().isEmpty())
        return Fail(1, NoSocket);
    if (!Prepare(localHost, remoteHost, localPort, remotePort))
        return false;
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
    socklen_t len = sizeof local;
    if (::getsockname(handle, reinterpret_cast<sockaddr *>(&local), &len) != 0)
        return failClosing(8);
    open = true;
    return true;
}

bool TUDP::OpenBroadcast(const QString &localHost, uint16_t localPort, const QString &remoteHost,
                         uint16_t remotePort)
{
    Begin();
    if (handle >= 0 || localHost.trimmed().isEmpty() || remoteHost.trimmed().isEmpty())
        return Fail(1, 0);
    if (!Prepare(localHost, remoteHost, localPort, remotePort))
        return false;
    if (local.sin_addr.s_addr != htonl(INADDR_BROADCAST)
        && ::bind(handle, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const int err = errno;
        ::close(handle);
        handle = -1;
        return Fail(6, uint32_t(WsaErrorFromErrno(err)));
    }
    open = true;
    return true;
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
    const ssize_t sent = ::sendto(handle, bytes, size_t(length), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
    if (sent < 0)
        return Fail(2, uint32_t(WsaErrorFromErrno(errno)));
    if (sent < length)
        return Fail(3, uint32_t(WsaErrorFromErrno(errno)));
    bytesSent += length;
    return true;
}

int TUDP::Drain()
{
    QByteArray buffer(MaxDatagram, Qt::Uninitialized);
    for (;;) {
        Datagram d{};
        socklen_t len = sizeof d.from;
        const ssize_t got = ::recvfrom(handle, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT | MSG_TRUNC,
                                       reinterpret_cast<sockaddr *>(&d.from), &len);
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        d.data = buffer.left(int(std::min<ssize_t>(got, MaxDatagram)));
        queue.push_back(std::move(d));
    }
}

int TUDP::Available()
{
    Begin();
    if (handle < 0) {
        Fail(1, NoSocket);
        return 0;
    }
    const int err = Drain();
    if (err != 0 && queue.empty()) {
        Fail(1, uint32_t(WsaErrorFromErrno(err)));
        return 0;
    }
    int total = 0;
    for (const Datagram &d : queue)
        total += int(d.data.size());
    return total;
}

bool TUDP::Take(void *buffer, int size, sockaddr_in *from, bool peek, uint32_t otherLengthCode)
{
    Begin();
    lastLength = 0;
    if (handle < 0 || size < 1 || !buffer)
        return Fail(1, NoSocket);
    const int err = Drain();
    if (queue.empty())
        return Fail(4, uint32_t(WsaErrorFromErrno(err != 0 ? err : EWOULDBLOCK)));
    const Datagram &d = queue.front();
    const int length = int(d.data.size());
    if (from)
        *from = d.from;
    if (length > size) {
        // As the platform does: the datagram does not fit, the receive fails and the datagram is gone.
        if (!peek)
            queue.pop_front();
        return Fail(4, uint32_t(wsa::MsgSize));
    }
    std::memcpy(buffer, d.data.constData(), size_t(length));
    lastLength = length;
    if (!peek)
        queue.pop_front();
    if (length != size)
        return Fail(5, otherLengthCode);
    bytesReceived += length;
    return true;
}

bool TUDP::ReceiveFrom(void *buffer, int size, sockaddr_in *from, bool peek)
{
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
    for (int waiting; (waiting = Available()) > 0; ++reads) {
        QByteArray fresh(waiting, Qt::Uninitialized);
        Read(fresh.data(), waiting, false);
        bytesDrained += lastLength; // one datagram per read, not all that was waiting
    }
    return reads;
}

bool TUDP::Close()
{
    Begin();
    queue.clear();
    if (handle < 0)
        return true;
    const bool closed = ::close(handle) == 0;
    if (!closed)
        Fail(1, uint32_t(WsaErrorFromErrno(errno)));
    handle = -1;
    open = false;
    return closed;
}
