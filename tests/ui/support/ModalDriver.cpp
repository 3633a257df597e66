/*
 * Runs an action on the next modal widget from a 10 ms timer, so that a test can queue it before
 * making the blocking call. It also waits on a condition while processing events.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void OnNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    // The box open now is remembered, so that the action waits for a new one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    // The clock is on the heap because the timer's lambda outlives this function; the lambda
    // deletes it when it finishes.
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && modal != before.data();
        // When the time runs out the timer stops without running the action.
        if (found || clock->elapsed() > timeoutMs) {
            timer->stop();
            // The timer is deleted later because this code runs inside its own timeout signal.
            timer->deleteLater();
            delete clock;
            if (found)
                action(modal);
        }
    });
    timer->start(10);
}

void ClickInNextModal(const QString &buttonName, int timeoutMs)
{
    OnNextModal(
        [buttonName](QWidget *w) {
            if (auto *b = w->findChild<QAbstractButton *>(buttonName))
                b->click();
        },
        timeoutMs);
}

bool WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Each pass processes events for at most 10 ms, then checks the condition again.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
