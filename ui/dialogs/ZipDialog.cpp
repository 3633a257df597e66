/*
 * Wraps the ZIP file chooser and the export and import of "*.ini" files. Each run happens under a
 * TWorkProgress, whose callback is handed to the archive routine. The progress object lives in its
 * own inner block. Its window and the wait cursor are therefore gone before any error box appears.
 */
#include "ui/dialogs/ZipDialog.h"

#include "data/Clock.h"
#include "ui/common/Zip.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/WorkProgress.h"

namespace {

QString RunZipDialog(QWidget *owner, const char *name, const QString &title, QFileDialog::AcceptMode mode,
                     const QString &proposed)
{
    return ChooseFile(owner, name, title, mode, QStringLiteral("ZIP файлы (*.zip)"), QStringLiteral("zip"), proposed);
}

const QString ErrorCaption = QStringLiteral("Ошибка");

}   // namespace

QString ChooseZipToSave(QWidget *owner, const QString &title, const QString &prefix)
{
    // The proposed name is the prefix, then today's date from Clock::Now() as day, month and
    // four-digit year joined by underscores, then ".zip".
    const QString proposed =
        prefix + Clock::Now().date().toString(QStringLiteral("dd_MM_yyyy")) + QStringLiteral(".zip");
    return RunZipDialog(owner, "SaveDialogZip", title, QFileDialog::AcceptSave, proposed);
}

QString ChooseZipToOpen(QWidget *owner, const QString &title, const QString &proposed)
{
    return RunZipDialog(owner, "OpenDialogZip", title, QFileDialog::AcceptOpen, proposed);
}

void ExportZipFiles(QWidget *owner, const QString &zipFile, const QString &folder)
{
    QString error;
    bool written;
    {
        TWorkProgress progress(owner, "ZipProgress", QStringLiteral("Запись ZIP файла..."));
        written = ZipCreate(zipFile, folder, {QStringLiteral("*.ini")}, &error, progress.Callback());
    }
    if (!written)
        ShowMessageError(owner, error, ErrorCaption);
}

void ImportZipFiles(QWidget *owner, const QString &zipFile, const QString &folder)
{
    QString error;
    QStringList tooLarge;
    bool read;
    {
        TWorkProgress progress(owner, "ZipProgress", QStringLiteral("Чтение ZIP файла..."));
        read = ZipExtract(zipFile, folder, QStringLiteral("*.ini"), &error, nullptr, &tooLarge, progress.Callback());
    }
    // The skipped files are appended to any error text already present, with a blank line between
    // the two parts only in that case. The limit is shown in whole megabytes by integer division
    // of ZipMaxEntrySize.
    if (!tooLarge.isEmpty())
        error += QStringLiteral("%1Пропущены файлы больше %2 МБ:\n%3")
                     .arg(error.isEmpty() ? QString() : QStringLiteral("\n\n"))
                     .arg(ZipMaxEntrySize / (1024 * 1024))
                     .arg(tooLarge.join(QLatin1Char('\n')));
    // An extraction that succeeded but skipped files still shows the box, so the operator learns
    // what is missing.
    if (!read || !tooLarge.isEmpty())
        ShowMessageError(owner, error, ErrorCaption);
}
