/*
 * Implements a TCP client in two steps. Connect starts a non-blocking connect, and WaitConnected
 * waits for it and switches the socket to blocking mode; Send, Recv and RecvWithin then move data.
 * Each public call first clears the status and error through Begin, then records a Status value
 * and a Windows-style error code translated from errno. A process-wide local interface text is
 * also kept here, guarded by a mutex.
 */
#include "comm/Tcp.h"

#include "comm/Wsaerror.h"
#include "data/Ticks.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

TTCPClient::TTCPClient()
{
    m_local.sin_family = AF_INET;
    m_remote.sin_family = AF_INET;
}

TTCPClient::~TTCPClient() { Close(); }

void TTCPClient::Begin()
{
    m_status = StatusOk;
    m_lastError = 0;
}

// Fail reads errno, so it must follow the failed system call directly; it returns false so callers
// can return its result.
bool TTCPClient::Fail(int status)
{
    m_status = status;
    m_lastError = WsaErrorFromErrno(errno);
    return false;
}

bool TTCPClient::Resolve(const QString& name, in_addr& address)
{
    const QByteArray text = name.trimmed().toUtf8();
    if (text.isEmpty()) {   // no interface chosen: any
        address.s_addr = htonl(INADDR_ANY);
        return true;
    }
    // A dotted numeric address is taken as is, with no name lookup.
    if (inet_aton(text.constData(), &address))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(text.constData(), nullptr, &hints, &found);
    // A lookup that succeeds with no result is reported as an unknown name.
    if (rc != 0 || !found) {
        m_lastError = WsaErrorFromGai(rc ? rc : EAI_NONAME);
        return false;
    }
    // The hints ask for IPv4 only, so the first result is a sockaddr_in.
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

bool TTCPClient::Connect(const QString& localAddress, uint16_t localPort, const QString& remoteAddress,
                         uint16_t remotePort)
{
    Begin();
    in_addr local{}, remote{};
    // An empty local text binds to any interface; an empty peer is no peer at all.
    if (remoteAddress.trimmed().isEmpty()) {
        m_status = StatusSetupFailed;
        m_lastError = wsa::HostNotFound;
        return false;
    }
    // Both names are resolved before Close, so a bad name leaves any open socket untouched.
    if (!Resolve(localAddress, local) || !Resolve(remoteAddress, remote)) {
        m_status = StatusSetupFailed;
        return false;
    }
    Close();
    m_local = sockaddr_in{};
    m_local.sin_family = AF_INET;
    m_local.sin_addr = local;
    m_local.sin_port = htons(localPort);
    m_remote = sockaddr_in{};
    m_remote.sin_family = AF_INET;
    m_remote.sin_addr = remote;
    m_remote.sin_port = htons(remotePort);

    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return Fail(StatusSetupFailed);
    // A local port of 0 lets the system pick one; WaitConnected reads back the address actually
    // bound.
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&m_local), sizeof m_local) != 0)
        return Fail(StatusSetupFailed);
    // Non-blocking, so connect returns at once and WaitConnected times the attempt.
    if (!SetBlocking(false)) {
        m_status = StatusSetupFailed;
        return false;
    }
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&m_remote), sizeof m_remote) == 0)
        return true;
    const int err = WsaErrorFromErrno(errno);
    // An attempt still under way counts as success; its outcome is awaited in WaitConnected.
    if (err == wsa::WouldBlock) {
        m_lastError = err;
        return true;
    }
    // Refused at once (loopback): the attempt counts as under way and times out like any other.
    if (err == wsa::ConnRefused) {
        m_refused = true;
        return true;
    }
    m_status = StatusSetupFailed;
    m_lastError = err;
    return false;
}

bool TTCPClient::WaitConnected(int ms)
{
    Begin();
    if (m_connected)
        return true;
    if (!IsOpen()) {
        m_status = StatusNoSocket;
        return false;
    }
    const uint32_t start = TickCount();
    if (!m_refused) {
        pollfd p{m_socket, POLLOUT, 0};
        // A negative ms becomes 0, because poll would wait for ever on -1.
        const int rc = ::poll(&p, 1, std::max(ms, 0));
        if (rc < 0)
            return Fail(StatusSetupFailed);
        if (rc > 0) {
            int soError = 0;
            socklen_t len = sizeof soError;
            // A nonzero SO_ERROR means the attempt failed; it is handled like a refusal and serves
            // out the wait.
            if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0)
                m_refused = true;
            else {
                socklen_t addrLen = sizeof m_local;
                if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&m_local), &addrLen) != 0)
                    return Fail(StatusSetupFailed);
                // Back to blocking, so Send and Recv wait for their data.
                if (!SetBlocking(true)) {
                    m_status = StatusSetupFailed;
                    return false;
                }
                m_connected = true;
                return true;
            }
        }
    }
    // Time-out, or a refused attempt serving out the wait, so a peer that is off is retried at
    // the caller's normal pace rather than in a tight loop.
    const int left = ms - int(TickCount() - start);
    if (left > 0)
        SleepMs(left);
    m_lastError = wsa::TimedOut;
    return false;
}

bool TTCPClient::Send(const void* data, int n)
{
    Begin();
    if (!IsOpen()) {
        m_status = StatusNoSocket;
        return false;
    }
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a negative n sends
    // nothing.
    return Moved(::send(m_socket, data, size_t(std::max(n, 0)), MSG_NOSIGNAL), n);
}

bool TTCPClient::Recv(void* buffer, int n)
{
    Begin();
    if (!IsOpen()) {
        m_status = StatusNoSocket;
        return false;
    }
    return Moved(::recv(m_socket, buffer, size_t(std::max(n, 0)), 0), n);
}

// Without a stop descriptor the wait is the socket's own receive time-out: one system call where a
// readiness test and a receive took two, at each of a stand's requests.
int TTCPClient::RecvWithin(void* buffer, int n, int ms, int stopFd)
{
    Begin();
    if (!IsOpen()) {
        m_status = StatusNoSocket;
        return -1;
    }
    int flags = 0;
    if (ms <= 0) {
        flags = MSG_DONTWAIT;   // a time-out of 0 would wait for ever
    } else if (stopFd >= 0) {
        // If the socket is readable, data is received even when the stop descriptor is also set.
        pollfd p[2] = {{m_socket, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(p, 2, ms);
        if (ready <= 0 || p[0].revents == 0) {
            if (ready >= 0)
                errno = EAGAIN;   // none in time, or stopped: told as a time-out
            Fail(StatusIoError);
            return -1;
        }
        flags = MSG_DONTWAIT;
    } else if (ms != m_recvTimeout) {
        // 1500 ms gives {1 s, 500000 µs}; the option is set only when ms changes, and Close resets
        // the cached value.
        const timeval wait{ms / 1000, (ms % 1000) * 1000};
        if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) != 0) {
            Fail(StatusIoError);
            return -1;
        }
        m_recvTimeout = ms;
    }
    const ssize_t moved = ::recv(m_socket, buffer, size_t(std::max(n, 0)), flags);
    // Gives the byte count, 0 when the peer closed, or -1 on error or time-out; unlike Recv, a
    // short count is not a failure.
    m_lastLength = int(moved);
    if (moved < 0)
        Fail(StatusIoError);
    return int(moved);
}

bool TTCPClient::Moved(ssize_t moved, int n)
{
    // With n 8 and 5 bytes moved, the status becomes StatusShort and the call answers false.
    m_lastLength = int(moved);
    if (moved < 0)
        return Fail(StatusIoError);
    if (moved < n)
        m_status = StatusShort;
    return m_status == StatusOk;
}

int TTCPClient::Available()
{
    Begin();
    if (!IsOpen()) {
        m_status = StatusNoSocket;
        return 0;
    }
    int waiting = 0;
    // On failure the answer is 0 while the status stays Ok; only the error code is set.
    if (::ioctl(m_socket, FIONREAD, &waiting) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        return 0;
    }
    return waiting;
}

bool TTCPClient::Select(bool read, bool write, bool except, int ms)
{
    Begin();
    if (!IsOpen()) {
        m_status = StatusNoSocket;
        return false;
    }
    // The except test maps to POLLPRI, urgent data.
    pollfd p{m_socket, short((read ? POLLIN : 0) | (write ? POLLOUT : 0) | (except ? POLLPRI : 0)), 0};
    const int rc = ::poll(&p, 1, std::max(ms, 0));
    if (rc < 0) {
        m_lastError = WsaErrorFromErrno(errno);
        return false;
    }
    // A closed or failed connection counts as readable, as select() reports it.
    short met = p.revents & p.events;
    if (read && (p.revents & (POLLHUP | POLLERR)))
        met |= POLLIN;
    // Answers false on time-out and also on a poll failure.
    return met != 0;
}

void TTCPClient::Flush()
{
    // Discards only the bytes already waiting at the call, reading without waiting, in chunks of
    // 4096.
    int left = Available();
    char chunk[4096];
    while (left > 0 && IsOpen()) {
        const ssize_t got = ::recv(m_socket, chunk, size_t(std::min<int>(left, sizeof chunk)), MSG_DONTWAIT);
        if (got <= 0)
            break;
        left -= int(got);
    }
}

bool TTCPClient::Close()
{
    if (!IsOpen())
        return true;
    Begin();
    ::shutdown(m_socket, SHUT_WR);
    if (::close(m_socket) != 0)
        m_lastError = WsaErrorFromErrno(errno);
    // Close answers true even when close failed; that error is kept in the last-error field.
    m_socket = -1;
    m_connected = false;
    m_refused = false;
    // -1 makes RecvWithin set the receive time-out again on the next socket.
    m_recvTimeout = -1;
    return true;
}

bool TTCPClient::SetBlocking(bool blocking)
{
    if (!IsOpen()) {
        m_lastError = wsa::NotSock;
        return false;
    }
    const int flags = ::fcntl(m_socket, F_GETFL);
    // Only O_NONBLOCK is changed; the other file flags are kept.
    if (flags < 0 || ::fcntl(m_socket, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) != 0) {
        m_lastError = WsaErrorFromErrno(errno);
        return false;
    }
    return true;
}

namespace {
// Both the setter and the reader lock this mutex, so any thread may use them; readers receive a
// copy of the text.
std::mutex g_ifaceMutex;
QString g_iface;
}   // namespace

void SetLocalNetInterface(const QString& address)
{
    std::lock_guard lock(g_ifaceMutex);
    g_iface = address;
}

QString LocalNetInterface()
{
    std::lock_guard lock(g_ifaceMutex);
    return g_iface;
}
