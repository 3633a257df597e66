#pragma once
// A controller's side of the UDP service protocol on port 1030 of one loopback address, in its own
// thread: answers the search, the restart, both writes and the echo, as a controller would. Used by the
// stand-controller simulator and by the tests.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include <netinet/in.h>

class KelResponder {
public:
    // The description starts as "KEL-500" with the given MAC and configured = current address. With
    // broadcasts it also answers what is sent to a broadcast address (every responder gets its copy).
    KelResponder(const QString &address, uint8_t macLast, bool broadcasts = false);
    ~KelResponder();

    bool Listening() const { return fd_ >= 0; }
    QByteArray Description() const;
    // Raw description bytes at an offset, as the controller would change them itself.
    void Patch(int offset, const QByteArray &bytes);
    void SetPassword(const QByteArray &plain);

    // What goes back to a restart (default "R"); empty: no answer.
    void SetRestartReply(const QByteArray &reply);
    // How echo requests are answered: at once, held back until the mode changes again (so that a test
    // decides what reaches the caller first), or not at all.
    enum class Echo { Answered, Held, Unanswered };
    void SetEcho(Echo mode);
    void SetSilent(bool silent) { silent_ = silent; }
    // One datagram to whoever spoke last.
    void SendToLast(const QByteArray &bytes);

    int Received(char letter) const;
    QByteArray LastFrame() const;

private:
    void Run();
    void Handle(const QByteArray &in, const sockaddr_in &from);

    int fd_ = -1;
    int broadcastFd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> silent_{false};
    mutable std::mutex m_;
    QByteArray desc_;
    QByteArray restartReply_ = "R";
    Echo echo_ = Echo::Answered;
    std::condition_variable echoChanged_;
    sockaddr_in last_{};
    int counts_[256] = {};
    QByteArray lastFrame_;
    std::thread thread_;
};
