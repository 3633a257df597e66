#include "SettingsBackup.h"

#include "Func.h"
#include "UFMessage.h"
#include "UFOkDialog.h"
#include "Workstation.h"
#include "Zip.h"
#include "ZipDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString ErrorCaption = QStringLiteral("Ошибка");

} // namespace

void BackupSettings(QWidget *owner)
{
    const QString zipFile = ChooseZipToSave(owner, QStringLiteral("Экспорт резервной копии"), QStringLiteral("Tamberolin_backup "));
    if (zipFile.isEmpty())
        return;
    QStringList files;
    for (const char *name : {"Tamberolin.ini", "Profiles.ini", "Stends.ini", "Barcode.fr3", "Report.fr3"})
        if (QFileInfo(DataFolder + QLatin1String(name)).isFile())
            files << QLatin1String(name);
    QString error;
    if (!ZipCreateFiles(zipFile, DataFolder, files, &error))
        ShowMessageError(owner, error, ErrorCaption);
}

bool RestoreSettings(QWidget *owner)
{
    const QString zipFile = ChooseZipToOpen(owner, QStringLiteral("Импорт резервной копии"));
    if (zipFile.isEmpty())
        return false;
    QString error;
    const int count = ZipFileCount(zipFile, &error);
    if (count <= 0) {
        ShowMessageError(owner,
                         count < 0 ? error
                                   : QStringLiteral("Zip архив \"") + zipFile + QStringLiteral("\" не содержит файлы..."),
                         ErrorCaption);
        return false;
    }
    if (!AskYesNo(owner, QStringLiteral("Действительно импортировать\nрезервную копию ?..."), QStringLiteral("Внимание")))
        return false;
    if (!ZipExtract(zipFile, DataFolder, QStringLiteral("*.ini"), &error)
        || !ZipExtract(zipFile, DataFolder, QStringLiteral("*.fr3"), &error))
        ShowMessageError(owner, error, ErrorCaption);
    else
        emit Workstation().SettingsReplaced();
    return true;
}
