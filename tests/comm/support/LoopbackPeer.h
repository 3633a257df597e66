#pragma once
// Server ends of loopback TCP links for the link tests.

#include <QByteArray>
#include <QList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A listening socket; the test accepts and drives the connection by hand.
class LoopbackListener {
public:
    LoopbackListener(const char* address, uint16_t port);
    ~LoopbackListener();
    bool IsListening() const { return m_fd >= 0; }
    int Accept(int timeoutMs = 2000);   // connected fd or -1; the caller closes it

private:
    int m_fd = -1;
};

// What the scripted server does with one request.
struct ScriptedReply {
    QByteArray bytes;     // sent as one write
    int delayMs = 0;      // before sending
    bool close = false;   // close the connection instead of (after) sending
    int againMs = -1;     // sends the bytes once more this long after the reply, when 0 or more
};

// A Modbus TCP peer whose every answer is chosen by the test: frames requests by their length
// field, records them, and answers through the handler. Serves one connection at a time.
class ScriptedServer {
public:
    using Handler = std::function<ScriptedReply(const QByteArray& request, int index)>;
    ScriptedServer(const char* address, uint16_t port, Handler handler);
    ~ScriptedServer();
    bool IsListening() const { return m_listener.IsListening(); }
    QList<QByteArray> Requests() const;
    int Connections() const { return m_connections.load(); }
    int Replied() const { return m_replied.load(); }   // requests whose reply has been sent whole

    // A well-formed reply to a request, for handlers that alter one field of it.
    static QByteArray ReplyTo(const QByteArray& request, const QList<uint16_t>& words = {});

private:
    void Serve();
    LoopbackListener m_listener;
    Handler m_handler;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_replied{0};
    std::thread m_thread;
};
