/*
 * Starts other programs and finds the one the desktop associates with a document. RunProcess
 * either starts a program detached and reports a fixed still-running code, or waits for it with
 * the child's output on this process's own channels. When a start fails, it works out an errno
 * from the program's path. FindAssociatedProgram walks the document's type, its aliases and its
 * ancestors through mimeapps.list and mimeinfo.cache, and the first desktop file whose Exec line
 * gives a command wins.
 */
#include "ui/common/FuncRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <cerrno>

namespace {

// The exit code reported for a detached start.
constexpr int StillActive = 259;

// A failed start gives no errno, so one is derived: a name with a slash is taken as a path,
// otherwise it is looked up on PATH; missing gives ENOENT, not executable gives EACCES, and
// executable yet failing gives EIO.
int StartErrorNumber(const QString &program)
{
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return ENOENT;
    return QFileInfo(path).isExecutable() ? EIO : EACCES;
}

// The entries of one group of a freedesktop key file (mimeapps.list, mimeinfo.cache, *.desktop).
QString KeyFileValue(const QString &path, const QString &group, const QString &key)
{
    // The first matching key in the group wins; lines before any header belong to no group, and an
    // unreadable file gives an empty string.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

QString FindDesktopFile(const QString &id)
{
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = QDir(dir).filePath(id);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// Desktop ids for a type: user and system defaults first, then added associations, then the caches.
QStringList DesktopIdsFor(const QString &mime)
{
    QStringList lists;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    const QStringList appDirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &dir : appDirs)
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    QStringList ids;
    // All defaults come before any added association; repeated ids do no harm, as the first one
    // that yields a command ends the search.
    for (const char *group : {"Default Applications", "Added Associations"})
        for (const QString &list : lists)
            ids << KeyFileValue(list, QString::fromLatin1(group), mime).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &dir : appDirs)
        ids << KeyFileValue(QDir(dir).filePath(QStringLiteral("mimeinfo.cache")), QStringLiteral("MIME Cache"), mime)
                   .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return ids;
}

// The Exec line with its field codes filled in; the document always stays one whole argument.
QStringList ExpandExec(const QString &exec, const QString &document)
{
    QStringList command;
    bool documentPlaced = false;
    // Field codes count only as whole tokens: for "viewer --new %f" and /tmp/a b.txt the result is
    // viewer, --new, /tmp/a b.txt, while a token such as --file=%f is kept as it stands.
    for (const QString &token : QProcess::splitCommand(exec)) {
        if (token == QLatin1String("%f") || token == QLatin1String("%F")) {
            command << document;
            documentPlaced = true;
        } else if (token == QLatin1String("%u") || token == QLatin1String("%U")) {
            command << QUrl::fromLocalFile(document).toString();
            documentPlaced = true;
        } else if (token.size() == 2 && token.startsWith(QLatin1Char('%'))) {
            continue;   // %i, %c, %k and deprecated codes carry nothing we have
        } else {
            QString t = token;
            command << t.replace(QLatin1String("%%"), QLatin1String("%"));
        }
    }
    // With no file code the document goes last, so "viewer" gives viewer, /tmp/a b.txt; an empty
    // Exec stays empty and the caller tries the next id.
    if (!command.isEmpty() && !documentPlaced)
        command << document;
    return command;
}

}   // namespace

bool RunProcess(const QString &program, const QStringList &arguments, bool wait, int *exitCode,
                const QString &currentFolder, qint64 *processId)
{
    if (!wait) {
        qint64 pid = 0;
        if (!QProcess::startDetached(program, arguments, currentFolder, &pid)) {
            if (exitCode)
                *exitCode = StartErrorNumber(program);
            return false;
        }
        if (exitCode)
            *exitCode = StillActive;
        if (processId)
            *processId = pid;
        return true;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(currentFolder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    // No timeout; once the process has started, the result is true whatever its exit code.
    if (!process.waitForStarted(-1)) {
        if (exitCode)
            *exitCode = StartErrorNumber(program);
        return false;
    }
    if (processId)
        *processId = process.processId();
    process.waitForFinished(-1);
    if (exitCode)
        *exitCode = process.exitCode();
    return true;
}

QStringList FindAssociatedProgram(const QString &document)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(document);
    // A type with no program of its own falls back to an alias or an ancestor, such as text/plain.
    QStringList mimes{type.name()};
    mimes << type.aliases() << type.allAncestors();
    for (const QString &mime : mimes) {
        for (const QString &id : DesktopIdsFor(mime)) {
            const QString desktop = FindDesktopFile(id);
            if (desktop.isEmpty())
                continue;
            const QStringList command =
                ExpandExec(KeyFileValue(desktop, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")), document);
            if (!command.isEmpty())
                return command;
        }
    }
    return {};
}
