#pragma once

#include <QString>

#include <netinet/in.h>
#include <sys/types.h>

#include <cstdint>

// The one TCP socket object: binds to a chosen local interface, connects without blocking, then
// sends and receives in blocking mode; the caller waits through bounded readiness tests or receives.
// It reports only through results and its fields and never throws. Owned by one thread.
class TTCPClient {
public:
    // status values
    static constexpr int StatusOk = 0;
    static constexpr int StatusNoSocket = 1;
    static constexpr int StatusIoError = 2;
    static constexpr int StatusShort = 3;
    static constexpr int StatusSetupFailed = 4;

    TTCPClient();
    ~TTCPClient();
    TTCPClient(const TTCPClient&) = delete;
    TTCPClient& operator=(const TTCPClient&) = delete;

    // Dotted address or the first IPv4 address of a host-name look-up (network byte order).
    bool Resolve(const QString& name, in_addr& address);
    // Answers true while the connection is under way or complete.
    bool Connect(const QString& localAddress, uint16_t localPort, const QString& remoteAddress, uint16_t remotePort);
    // A refused attempt stays refused: it serves out the wait and answers error 10060.
    bool WaitConnected(int ms);
    bool Send(const void* data, int n);
    bool Recv(void* buffer, int n);
    // Waits up to ms for bytes and takes up to n of those that came: their count, 0 once the peer has
    // closed, or -1 (LastError tells, 10035 when none came in time). A stopFd turning readable ends the
    // wait as a time-out. Connected sockets only.
    int RecvWithin(void* buffer, int n, int ms, int stopFd = -1);
    int Available();
    bool Select(bool read, bool write, bool except, int ms);
    // Discards what Available reports at the time of the call, in bounded chunks.
    void Flush();
    bool Close();
    bool SetBlocking(bool blocking);

    bool IsOpen() const { return m_socket >= 0; }
    int Socket() const { return m_socket; }
    bool Connected() const { return m_connected; }
    int Status() const { return m_status; }
    int LastLength() const { return m_lastLength; }
    int LastError() const { return m_lastError; }
    const sockaddr_in& LocalAddress() const { return m_local; }
    const sockaddr_in& RemoteAddress() const { return m_remote; }

private:
    void Begin();
    bool Fail(int status);              // status and errno into the fields; answers false
    bool Moved(ssize_t moved, int n);   // result of one send or receive of n bytes

    int m_socket = -1;
    bool m_connected = false;
    bool m_refused = false;   // the pending attempt failed; WaitConnected keeps answering time-out
    int m_status = 0;
    sockaddr_in m_local{};
    sockaddr_in m_remote{};
    int m_lastLength = 0;
    int m_lastError = 0;
    int m_recvTimeout = -1;   // ms the socket's blocking receive is set to wait; -1 not set
};

// The local interface address that stand and sensor links bind to ("LocalNetInterface"); the GUI
// may change it while links run, each connect reads it afresh.
void SetLocalNetInterface(const QString& address);
QString LocalNetInterface();
