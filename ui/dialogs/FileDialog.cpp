#include "FileDialog.h"

QString ChooseFile(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                   const QString &filter, const QString &suffix, const QString &proposed)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QLatin1String(name));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
