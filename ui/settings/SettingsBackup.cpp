#include "ui/settings/SettingsBackup.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "data/Users.h"
#include "ui/common/Workstation.h"
#include "ui/common/Zip.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/dialogs/ZipDialog.h"
#include "ui/settings/SetupOperatorsPage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace {

const QString ErrorCaption = QStringLiteral("Ошибка");
const QString SettingsFile = QStringLiteral("Tamberolin.ini");
// What a backup holds, in its order, each by its bare name; a restore takes these and nothing else.
const QStringList BackupFiles = {SettingsFile, QStringLiteral("Profiles.ini"), QStringLiteral("Stends.ini"),
                                 QStringLiteral("Barcode.fr3"), QStringLiteral("Report.fr3")};

// A restore rebuilds the stand frames from the restored stand list: a running test would lose its frame
// and never be archived, and a finished one not yet acknowledged would be met and filed again by the new
// frame, under the serial of the restored list.
bool RefusedWhileTesting(QWidget *owner)
{
    const QStringList stands = Workstation().TestingStands();
    if (stands.isEmpty())
        return false;
    ShowMessageError(owner,
                     QStringLiteral("Проверки не завершены на стендах: %1.\nВосстановить настройки можно, когда "
                                    "проверки\nзакончатся, будут записаны в архив\nи подтверждены кнопкой \"OK\".")
                         .arg(stands.join(QStringLiteral(", "))),
                     ErrorCaption);
    return true;
}

// A backup whose settings switch sign-in at start on without an administrator would lock everybody out of
// the settings: refused, with a box, before anything is replaced. Also refused when its settings file
// cannot be read.
bool RefusedLockout(QWidget *owner, const QString &zipFile)
{
    QTemporaryDir unpacked;
    QString error;
    if (!unpacked.isValid() || !ZipExtract(zipFile, unpacked.path(), SettingsFile, &error)) {
        ShowMessageError(owner, error + QStringLiteral("\n\nНастройки не изменены."), ErrorCaption);
        return true;
    }
    const QString restored = unpacked.filePath(SettingsFile);
    if (!QFileInfo(restored).isFile())   // the settings stay as they are
        return false;
    TFastIniFile ini(restored);
    USER_LIST users;
    users.Load(ini);
    if (!TSetupOperatorsPage::SignInLocksOut(Settings::AuthOnStart.Read(ini), users))
        return false;
    ShowMessageError(owner,
                     QStringLiteral("В резервной копии включена авторизация при запуске программы,\nно нет ни "
                                    "одного пользователя-администратора:\nвойти в настройки программы было бы "
                                    "нельзя.\n\nНастройки не изменены."),
                     ErrorCaption);
    return true;
}

// The entries a restore leaves out, each with its reason; empty when there are none.
QString SkippedText(const TZipExtraction &restore)
{
    QStringList lines;
    const QString tooLarge = QStringLiteral(" - больше %1 МБ").arg(ZipMaxEntrySize / (1024 * 1024));
    for (const QString &name : restore.TooLarge)
        lines << name + tooLarge;
    for (const QString &name : restore.Outside)
        lines << name + QStringLiteral(" - путь ведёт за пределы папки программы");
    for (const QString &name : restore.Unmatched)
        lines << name + (BackupFiles.contains(QFileInfo(name).fileName()) ? QStringLiteral(" - не в корне архива")
                                                                          : QStringLiteral(" - не файл настроек"));
    return lines.isEmpty() ? QString() : QStringLiteral("\n\nПропущены:\n") + lines.join(u'\n');
}

}   // namespace

void BackupSettings(QWidget *owner)
{
    const QString zipFile =
        ChooseZipToSave(owner, QStringLiteral("Экспорт резервной копии"), QStringLiteral("Tamberolin_backup "));
    if (zipFile.isEmpty())
        return;
    QStringList files;
    for (const QString &name : BackupFiles)
        if (QFileInfo(DataFolder + name).isFile())
            files << name;
    QString error;
    if (!ZipCreateFiles(zipFile, DataFolder, files, &error))
        ShowMessageError(owner, error, ErrorCaption);
}

bool RestoreSettings(QWidget *owner)
{
    if (RefusedWhileTesting(owner))
        return false;
    const QString zipFile = ChooseZipToOpen(owner, QStringLiteral("Импорт резервной копии"));
    if (zipFile.isEmpty())
        return false;
    QString error;
    const int count = ZipFileCount(zipFile, &error);
    if (count <= 0) {
        ShowMessageError(
            owner,
            count < 0 ? error : QStringLiteral("Zip архив \"") + zipFile + QStringLiteral("\" не содержит файлы..."),
            ErrorCaption);
        return false;
    }
    // Every file is read and checked before one is replaced: a damaged backup changes nothing.
    TZipExtraction restore;
    if (!restore.Prepare(zipFile, DataFolder, BackupFiles, &error)) {
        ShowMessageError(owner, error + QStringLiteral("\n\nНастройки не изменены."), ErrorCaption);
        return false;
    }
    if (restore.Ready.isEmpty()) {
        ShowMessageError(owner,
                         QStringLiteral("Zip архив \"") + zipFile +
                             QStringLiteral("\" не содержит файлов настроек.\nНастройки не изменены.") +
                             SkippedText(restore),
                         ErrorCaption);
        return false;
    }
    if (RefusedLockout(owner, zipFile))
        return false;
    if (!AskYesNo(owner, QStringLiteral("Действительно импортировать\nрезервную копию ?..."),
                  QStringLiteral("Внимание")))
        return false;
    if (RefusedWhileTesting(owner))   // a controller may have started a test meanwhile
        return false;
    // The reload rereads the settings file: what the window stored at once must be on disk by then.
    if (!restore.Ready.contains(SettingsFile))
        IniFile->UpdateFile();
    const bool replaced = restore.Commit(&error);
    if (restore.Replaced.isEmpty()) {
        ShowMessageError(owner, error + QStringLiteral("\n\nНастройки не изменены."), ErrorCaption);
        return false;
    }
    emit Workstation().SettingsReplaced();
    const QString restored =
        QStringLiteral("Восстановлены файлы:\n") + restore.Replaced.join(u'\n') + SkippedText(restore);
    if (replaced)
        ShowMessageInfo(owner, restored, QStringLiteral("Сообщение"));
    else
        ShowMessageError(owner, error + QStringLiteral("\n\n") + restored, ErrorCaption);
    return true;
}
