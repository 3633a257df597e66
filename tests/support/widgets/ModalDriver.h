#pragma once
// Drives modal boxes from a test: the action runs on the next modal widget that opens.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Polls every 10 ms for a modal widget other than the one active now and runs the action on it once.
void OnNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000);
// Runs each action on the next modal widget, one modal after the other. Modal widgets whose objectName
// is in passOver (a progress window that shows only when the work is slow) are left alone.
void OnModals(QList<std::function<void(QWidget *)>> actions, const QStringList &passOver = {});
// Clicks the button of that objectName in the next modal widget.
void ClickInNextModal(const QString &buttonName, int timeoutMs = 10000);
// Processes events until the condition holds or the time is up; returns the condition.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
// The same for a condition that the window manager may still undo: it must hold at ten checks in a row, 50 ms
// apart.
bool WaitSteadily(const std::function<bool()> &condition, int timeoutMs = 30000);
