#pragma once
// Wakes the GUI thread for an archive thread's queued hand-over. The wake carries no data of ours (Qt
// builds and frees the queued call itself); the hand-overs wait in the thread's own queue, under its
// own lock. Made in the GUI thread; a wake still queued when the pump is freed is dropped.

#include <QObject>
#include <functional>

class THandOverPump : public QObject {
    Q_OBJECT
public:
    explicit THandOverPump(std::function<void()> take) : FTake(std::move(take)) {}

    // Any thread: `take` runs once in the GUI thread.
    void Wake() { QMetaObject::invokeMethod(this, "Take", Qt::QueuedConnection); }

public slots:
    void Take() { FTake(); }

private:
    std::function<void()> FTake;
};
