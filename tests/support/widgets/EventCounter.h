#pragma once
// Counts the events of one type that reach the objects it is installed on, letting every event through.
#include <QEvent>
#include <QObject>

class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : FType(type) {}
    int count = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == FType;
        return false;
    }

private:
    QEvent::Type FType;
};
