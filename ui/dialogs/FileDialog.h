#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

// A modal file choice: the dialog carries `name` as objectName so placement and tests find it. It opens in
// the data folder unless the proposed name carries a folder of its own. Answers the chosen path, or the
// empty text when the operator cancels; selectedFilter, when given, receives the filter chosen.
QString ChooseFile(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                   const QString &filter, const QString &suffix, const QString &proposed = QString(),
                   QFileDialog::Options options = {}, QString *selectedFilter = nullptr);
