#pragma once
// The save and open dialogs of ZIP files and the progress of their work, shared by the archive and
// ambient history exports and the settings backup.
#include <QString>

class QWidget;

// A ZIP file to write: the dialog asks before overwriting and proposes "<prefix><dd_mm_yyyy>.zip" for
// today. Empty when cancelled.
QString ChooseZipToSave(QWidget *owner, const QString &title, const QString &prefix);

// An existing ZIP file to read; proposed is offered as the name. Empty when cancelled.
QString ChooseZipToOpen(QWidget *owner, const QString &title, const QString &proposed = QString());

// Writes every "*.ini" file under folder into zipFile, or extracts the "*.ini" entries of zipFile into
// folder, with the wait cursor and a progress window, serving the event loop between steps so that the
// windows stay drawn. A failure, or an entry skipped as too large, is named in an error box.
void ExportZipFiles(QWidget *owner, const QString &zipFile, const QString &folder);
void ImportZipFiles(QWidget *owner, const QString &zipFile, const QString &folder);
