#pragma once
// Opening a document with the desktop's program for its type, telling the operator what went wrong.
#include <QString>

class QWidget;

// Opens the document with its associated program; false when there is none or it could not be started.
bool OpenWithAssociatedProgram(QWidget *owner, const QString &document);
// The same for a command the operator chose: a missing document, a missing program for its type or a
// program that does not start is told in a message naming it.
bool OpenOrExplain(QWidget *owner, const QString &document);
