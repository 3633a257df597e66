#pragma once
// The save and open dialogs of ZIP files, shared by the archive export and the settings backup.
#include <QString>

class QWidget;

// A ZIP file to write: the dialog asks before overwriting and proposes "<prefix><dd_mm_yyyy>.zip" for
// today. Empty when cancelled.
QString ChooseZipToSave(QWidget *owner, const QString &title, const QString &prefix);

// An existing ZIP file to read; proposed is offered as the name. Empty when cancelled.
QString ChooseZipToOpen(QWidget *owner, const QString &title, const QString &proposed = QString());
