#pragma once
// What a window shows, as text to compare two builds: one line per widget with its Qt class, objectName,
// visibility, enabled state, place within the window and content (texts, check states, values, items).
// Lines are sorted, so that the order in which a window creates its widgets does not count.
#include <QString>

class QWidget;

// hidePath (a temporary data folder) is written as "<data>" wherever a text holds it.
QString DumpWindow(const QWidget *window, const QString &hidePath);
