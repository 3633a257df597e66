#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

// A modal file choice: the dialog carries `name` as objectName so placement and tests find it.
// Answers the chosen path, or the empty text when the operator cancels.
QString ChooseFile(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                   const QString &filter, const QString &suffix, const QString &proposed = QString());
