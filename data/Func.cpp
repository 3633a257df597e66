#include "data/Func.h"

#include "data/Fastini.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

QString DataFolder;
TFastIniFile* IniFile = nullptr;

namespace {

QString WithSlash(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

// A folder is usable when it exists (or can be made) and we may create files in it.
bool Usable(const QString& folder)
{
    return QDir().mkpath(folder) && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString ProgramFolder() { return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath(); }

}   // namespace

QString GetExeBaseName()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).completeBaseName();
}

QString GetDataFolder(const QString& name)
{
    const QString leaf = name.isEmpty() ? GetExeBaseName() : name;
    const QString own = qEnvironmentVariable("TAMBEROLIN_DATA_DIR");
    if (!own.isEmpty()) {
        // A relative folder is taken from where the program starts: later paths join it to other
        // folders, and a changed working folder must not move it.
        const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(own));
        QDir().mkpath(folder);
        return WithSlash(folder);
    }
    const QString machine = QStringLiteral("/var/lib/") + leaf;
    if (Usable(machine))
        return WithSlash(machine);
    QString userData = qEnvironmentVariable("XDG_DATA_HOME");
    if (userData.isEmpty())
        userData = QDir::homePath() + QStringLiteral("/.local/share");
    const QString user = QDir::cleanPath(userData + u'/' + leaf);
    if (Usable(user))
        return WithSlash(user);
    return WithSlash(ProgramFolder());
}

QString GetDefaultIniName() { return DataFolder + GetExeBaseName() + QStringLiteral(".ini"); }

void OpenGlobalIni(const QString& fileName)
{
    if (IniFile) {
        // After a restore the file on disk is newer than what is held here.
        IniFile->DiscardChanges();
        delete IniFile;
    }
    IniFile = new TFastIniFile(fileName.isEmpty() ? GetDefaultIniName() : DataFolder + fileName);
}

void CloseGlobalIni()
{
    delete IniFile;
    IniFile = nullptr;
}

QString SystemErrorText(int code, const QString&)
{
    if (code == -1)
        code = errno;
    if (!strerrordesc_np(code))
        return QString();   // a code the system does not know
    char buf[256];
    // GNU strerror_r: returns the text, which may or may not be buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    return QString::fromLocal8Bit(text).trimmed();
}
