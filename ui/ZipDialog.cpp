/*
 * Asks the user for a ZIP file to save or to open, through one shared Qt file dialog. It returns
 * the chosen path, or an empty string when the dialog is cancelled. The save variant proposes a
 * name made of a caller's prefix and today's date.
 */
#include "ZipDialog.h"

#include "Clock.h"

#include <QFileDialog>

namespace {

QString RunZipDialog(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                     const QString &proposed)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QLatin1String(name));
    dialog.setAcceptMode(mode);
    // Saving may name a file that does not exist yet; opening accepts only an existing one.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("ZIP файлы (*.zip)"));
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // Cancelling, or accepting with nothing selected, yields an empty string, which callers take
    // as "no file".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString ChooseZipToSave(QWidget *owner, const QString &title, const QString &prefix)
{
    // Prefix "report_" gives "report_", then a two-digit day, a two-digit month and a four-digit
    // year joined by underscores, then ".zip".
    const QString proposed = prefix + Clock::Now().date().toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".zip");
    return RunZipDialog(owner, "SaveDialogZip", title, QFileDialog::AcceptSave, proposed);
}

QString ChooseZipToOpen(QWidget *owner, const QString &title, const QString &proposed)
{
    return RunZipDialog(owner, "OpenDialogZip", title, QFileDialog::AcceptOpen, proposed);
}
