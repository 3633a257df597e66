#pragma once
// The datagram socket of the controller search: bound to a chosen local interface, connected to one
// peer or free to broadcast. Failures are reported by the answer and ErrorKind / ErrorCode.

#include <QByteArray>
#include <QString>

#include <netinet/in.h>

#include <cstdint>
#include <deque>

class TUDP {
public:
    static constexpr uint32_t NoSocket = 50000;      // no socket open, or a missing argument
    static constexpr uint32_t OtherLength = 50001;   // ReceiveFrom got another length than asked

    TUDP();
    virtual ~TUDP();
    TUDP(const TUDP &) = delete;
    TUDP &operator=(const TUDP &) = delete;

    // Remote port 0 binds without connecting.
    bool OpenConnected(const QString &localHost, uint16_t localPort, const QString &remoteHost, uint16_t remotePort);
    // A local "255.255.255.255" leaves the socket unbound until the first send.
    bool OpenBroadcast(const QString &localHost, uint16_t localPort, const QString &remoteHost, uint16_t remotePort);
    bool SetBroadcast(bool on);
    bool SendTo(const void *bytes, int length, const sockaddr_in &to);
    // Takes one whole datagram; one longer than size is an error and is gone.
    bool ReceiveFrom(void *buffer, int size, sockaddr_in *from, bool peek);

    virtual bool Read(void *buffer, int size, bool peek);
    // Bytes of all queued datagrams together, while one receive takes one datagram.
    virtual int Available();
    // Length of the datagram the next receive takes; 0 when none waits.
    int NextLength();
    // The queue holds at most this many bytes, the socket's receive buffer size; beyond it the oldest
    // datagrams are dropped.
    int QueueLimit() const { return queueLimit; }
    // Answers how many reads it took to empty the queue.
    virtual int Flush();

    bool Close();
    bool IsOpen() const { return open; }

    sockaddr_in remote{};
    sockaddr_in local{};
    int64_t bytesReceived = 0;
    int64_t bytesSent = 0;
    int lastLength = 0;
    int ErrorKind = 0;
    uint32_t ErrorCode = 0;
    int64_t bytesDrained = 0;

private:
    struct Datagram {
        QByteArray data;
        sockaddr_in from;
    };

    void Begin();
    bool Fail(int kind, uint32_t code);
    // Moves the datagrams the system holds into the own queue, at most a queue's worth per call; answers
    // the errno of a failed receive.
    int Drain();
    // Begin, then Drain; false (ErrorKind 1) without a socket or when the receive failed with nothing queued.
    bool Refill();
    void PopFront();
    void MarkOpen();
    bool Take(void *buffer, int size, sockaddr_in *from, bool peek, uint32_t otherLengthCode);
    bool Prepare(const QString &localHost, const QString &remoteHost, uint16_t localPort, uint16_t remotePort);

    int handle = -1;
    bool open = false;
    std::deque<Datagram> queue;
    int64_t charged = 0;   // what the queue holds, each datagram counted with its overhead
    int queueLimit = 0;
    QByteArray scratch;   // one datagram's room for the system's receive
};
