/*
 * Runs a configured QFileDialog modally and returns the first selected path. Save mode accepts any
 * name, while open mode accepts only an existing file.
 */
#include "ui/dialogs/FileDialog.h"

#include "data/Func.h"

#include <QFileInfo>

QString ChooseFile(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                   const QString &filter, const QString &suffix, const QString &proposed, QFileDialog::Options options,
                   QString *selectedFilter)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QLatin1String(name));
    dialog.setOptions(options);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // A proposed name such as report.txt starts the dialog in DataFolder, while a name such as
    // /tmp/report.txt leaves selectFile to pick the folder.
    if (!DataFolder.isEmpty() && !proposed.contains(QLatin1Char('/')))
        dialog.setDirectory(DataFolder);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // Cancel and an empty selection both return the empty string, and selectedFilter is then left
    // untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
