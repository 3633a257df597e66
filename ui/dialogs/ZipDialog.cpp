#include "ZipDialog.h"

#include "Clock.h"
#include "FileDialog.h"

namespace {

QString RunZipDialog(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                     const QString &proposed)
{
    return ChooseFile(owner, name, title, mode, QStringLiteral("ZIP файлы (*.zip)"), QStringLiteral("zip"), proposed);
}

} // namespace

QString ChooseZipToSave(QWidget *owner, const QString &title, const QString &prefix)
{
    const QString proposed = prefix + Clock::Now().date().toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".zip");
    return RunZipDialog(owner, "SaveDialogZip", title, QFileDialog::AcceptSave, proposed);
}

QString ChooseZipToOpen(QWidget *owner, const QString &title, const QString &proposed)
{
    return RunZipDialog(owner, "OpenDialogZip", title, QFileDialog::AcceptOpen, proposed);
}
