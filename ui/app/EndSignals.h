#pragma once
// SIGTERM and SIGHUP (a system shutdown, a closed session) reach the event loop instead of ending the
// process at once: the handler only writes the signal's number into a pipe that a notifier reads.

#include <QObject>
#include <csignal>

class QSocketNotifier;

class TEndSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time. The destructor puts the previous handlers back.
    explicit TEndSignals(QObject *parent = nullptr);
    ~TEndSignals() override;

signals:
    void Received(int signal);

private:
    QSocketNotifier *FNotifier = nullptr;
    struct sigaction FPrevious[2] = {};
};
