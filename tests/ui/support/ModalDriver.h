#pragma once
// Drives modal boxes from a test: the action runs on the next modal widget that opens.
#include <QString>
#include <functional>

class QWidget;

// Polls every 10 ms for a modal widget other than the one active now and runs the action on it once.
void OnNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000);
// Clicks the button of that objectName in the next modal widget.
void ClickInNextModal(const QString &buttonName, int timeoutMs = 10000);
// Processes events until the condition holds or the time is up; returns the condition.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
