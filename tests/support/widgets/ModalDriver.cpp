/*
 * Runs actions on modal widgets from 10 ms timers, so a test can start a call that blocks in a
 * modal loop. It also waits for conditions while processing events.
 */
#include "tests/support/widgets/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

void OnNextModalExcept(std::function<void(QWidget *)> action, int timeoutMs, const QStringList &passOver)
{
    // The widget that is modal now is never acted on; only one that shows up later counts.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    // The clock is on the heap because the lambda copies only its pointer; it is deleted when the
    // timer stops.
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool found = modal && modal != before.data() && !passOver.contains(modal->objectName());
        if (found || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            // The timer is stopped before the action runs, so an action that opens its own modal
            // loop cannot fire it again.
            if (found)
                action(modal);
        }
    });
    timer->start(10);
}

}   // namespace

void OnNextModal(std::function<void(QWidget *)> action, int timeoutMs) { OnNextModalExcept(action, timeoutMs, {}); }

void OnModals(QList<std::function<void(QWidget *)>> actions, const QStringList &passOver)
{
    if (actions.isEmpty())
        return;
    OnNextModalExcept(
        [actions, passOver](QWidget *modal) {
            actions.first()(modal);
            // The next search starts only after this action has run, so each modal gets one
            // action, in order, and each step has its own 10 s limit.
            OnModals(actions.mid(1), passOver);
        },
        10000, passOver);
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

bool WaitSteadily(const std::function<bool()> &condition, int timeoutMs)
{
    int held = 0;
    return WaitFor(
        [&] {
            QTest::qWait(50);
            // held counts checks in a row that pass; one failure resets it. Ten passes 50 ms apart
            // means the condition held for about half a second.
            held = condition() ? held + 1 : 0;
            return held == 10;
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
        // Events are processed for at most 10 ms at a time, so the condition is checked often.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
