/*
 * Provides the server ends of loopback TCP links for the link tests. LoopbackListener owns a
 * bound, listening socket and hands out accepted connections after a poll with a time-out.
 * ScriptedServer runs a background thread over such a listener: it frames each Modbus TCP request
 * by the length field in its header, appends it to a list under a mutex, and carries out the
 * reply, delay, repeat or close that the test's handler returns. Both the accept poll and the read
 * poll wake every 10 ms to check the stop flag, so the destructor can set the flag and join the
 * thread.
 */
#include "tests/comm/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

LoopbackListener::LoopbackListener(const char* address, uint16_t port)
{
    // SOCK_CLOEXEC closes this descriptor across exec, so helper processes a test starts do not
    // inherit the listening socket.
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a later test bind the same address and port again while connections from
    // an earlier one are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    // On a bind or listen failure the descriptor is closed and set to -1, so IsListening() reports
    // false and Accept() returns -1 at once; the backlog is 8 pending connections.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_fd, 8) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

LoopbackListener::~LoopbackListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int LoopbackListener::Accept(int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    // The descriptor is checked before poll is called, so a failed listener never polls. A poll
    // time-out (0) and a poll error (-1) both give -1, just as no connection does.
    if (m_fd < 0 || ::poll(&p, 1, timeoutMs) <= 0)
        return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

// m_thread is declared after every other member, so the serving thread starts only once the
// listener, handler, mutex and counters are constructed.
ScriptedServer::ScriptedServer(const char* address, uint16_t port, Handler handler)
    : m_listener(address, port), m_handler(std::move(handler)), m_thread([this] { Serve(); })
{
}

ScriptedServer::~ScriptedServer()
{
    // Serve sees the flag within about 10 ms of waiting, but a handler's delayMs or againMs sleep
    // runs to its end first and holds up the join.
    m_stop = true;
    m_thread.join();
}

QList<QByteArray> ScriptedServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QByteArray ScriptedServer::ReplyTo(const QByteArray& request, const QList<uint16_t>& words)
{
    // Keeps the 7-byte MBAP header and the function code. For function 3 or 4 with two words this
    // makes 8 + 1 + 4 = 13 bytes and a length field of 7. Any other function echoes the 4 bytes
    // after the function code, giving 12 bytes and a length field of 6.
    QByteArray r = request.left(8);
    const uint8_t fn = uint8_t(request[7]);
    if (fn == 3 || fn == 4) {
        r.append(char(words.size() * 2));
        for (uint16_t w : words) {
            r.append(char(w >> 8));
            r.append(char(w & 0xFF));
        }
    } else {
        r.append(request.mid(8, 4));
    }
    // The MBAP length counts every byte after its own field, from the unit id on, which is why the
    // first 6 bytes are subtracted.
    const int len = r.size() - 6;
    r[4] = char(len >> 8);
    r[5] = char(len & 0xFF);
    return r;
}

namespace {
// Reads exactly n bytes unless the link closes or the server stops.
bool ReadFull(int fd, char* buf, int n, const std::atomic<bool>& stop)
{
    int got = 0;
    // Polls in 10 ms slices so a set stop flag ends the wait. A recv of 0 (peer closed) or an
    // error gives false; a stop before n bytes arrive also gives false through the final check.
    while (got < n && !stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        const ssize_t k = ::recv(fd, buf + got, size_t(n - got), 0);
        if (k <= 0)
            return false;
        got += int(k);
    }
    return got == n;
}
}   // namespace

// Serves one connection at a time until the peer closes, a handler asks to close, or the stop flag
// is set; only then does it accept the next connection.
void ScriptedServer::Serve()
{
    while (!m_stop) {
        const int fd = m_listener.Accept(10);
        if (fd < 0)
            continue;
        ++m_connections;
        for (;;) {
            char head[6];
            if (!ReadFull(fd, head, 6, m_stop))
                break;
            // The big-endian length field in bytes 4 and 5 says how many bytes follow the 6-byte
            // header. The full request is stored as the header plus those bytes.
            const int len = (uint8_t(head[4]) << 8) | uint8_t(head[5]);
            QByteArray request(head, 6);
            request.resize(6 + len);
            if (!ReadFull(fd, request.data() + 6, len, m_stop))
                break;
            // The index is taken under the same lock as the append, so it matches the request's
            // position in the list Requests() returns.
            int index;
            {
                std::lock_guard lock(m_mutex);
                m_requests.append(request);
                index = int(m_requests.size()) - 1;
            }
            // The handler runs outside the lock, so a test calling Requests() is never blocked by
            // a handler's work or by the sleeps that follow.
            const ScriptedReply reply = m_handler(request, index);
            if (reply.delayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            if (!reply.bytes.isEmpty())
                ::send(fd, reply.bytes.constData(), size_t(reply.bytes.size()), MSG_NOSIGNAL);
            // The counter is raised after the first send, even when the reply bytes are empty, and
            // before any repeat send.
            ++m_replied;
            // A repeat sends the same bytes again after againMs; it happens even when close is
            // set, because the close check comes after it.
            if (reply.againMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.againMs));
                ::send(fd, reply.bytes.constData(), size_t(reply.bytes.size()), MSG_NOSIGNAL);
            }
            if (reply.close)
                break;
        }
        ::close(fd);
    }
}
