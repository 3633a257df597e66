#pragma once
#include <QString>
#include <QStringList>

// Starts program with its arguments as a list: no shell and no splitting of text ever takes part.
// With wait the call blocks until the process ends. exitCode receives the exit code after a wait, 259 (still
// running) without one, or the system error number (errno) when the start failed.
bool RunProcess(const QString &program, const QStringList &arguments, bool wait, int *exitCode = nullptr,
                const QString &currentFolder = QString(), qint64 *processId = nullptr);

// The command of the desktop's default program for the document's type, with the document as one argument
// where the program's command takes a file; empty when no program is associated.
QStringList FindAssociatedProgram(const QString &document);
