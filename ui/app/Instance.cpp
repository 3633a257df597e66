/*
 * Keeps one running program per data folder. The constructor names a lock file inside the folder
 * and a local server name derived from it. Start tries the lock: if a live process holds it, that
 * process is woken; if the lock cannot be taken, a box explains why the folder is not writable.
 * Listen serves wake requests by raising the window and any modal dialog, then emits Woken. The
 * destructor closes the server and releases the lock.
 */
#include "ui/app/Instance.h"

#include "ui/dialogs/UFMessage.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryFile>
#include <QWidget>

namespace {

// Instances on different data folders never meet: the name derives from the folder's path.
QString ServerNameFor(const QString &dataFolder)
{
    // A folder that does not exist has no canonical path, so the path as given is hashed instead.
    const QString path = QDir(dataFolder).canonicalPath().isEmpty() ? dataFolder : QDir(dataFolder).canonicalPath();
    // The first 16 hex digits of the SHA-1 of the path's UTF-8 bytes, so the name is "Tamberolin-"
    // followed by 16 hex characters.
    return QStringLiteral("Tamberolin-") +
           QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

const QByteArray WakeWord = "show\n";

}   // namespace

TInstanceGuard::TInstanceGuard(const QString &dataFolder)
    : FFolder(dataFolder),
      FLock(QDir(dataFolder).filePath(QStringLiteral("Tamberolin.lock"))),
      FServerName(ServerNameFor(dataFolder))
{
    // Only a lock whose process is gone is stale; a running program keeps its lock however long it runs.
    FLock.setStaleLockTime(0);
}

TInstanceGuard::~TInstanceGuard()
{
    if (FServer)
        FServer->close();
    FLock.unlock();
}

TInstanceGuard::TAcquired TInstanceGuard::TryAcquire()
{
    // A timeout of 0 means a single attempt with no waiting.
    if (FLock.tryLock(0))
        return Acquired;
    // A stale lock (its process gone) has been taken over by tryLock; what is left is held by a live one.
    return FLock.error() == QLockFile::LockFailedError ? Running : Unusable;
}

QString TInstanceGuard::WriteError() const
{
    // The XXXXXX becomes a unique suffix, and the probe file is removed when it goes out of scope.
    QTemporaryFile probe(QDir(FFolder).filePath(QStringLiteral("write-probe-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    // A short write or a failed flush both count as failure, for example on a full disk.
    if (probe.write("probe") != 5 || !probe.flush())
        return probe.errorString();
    return {};
}

bool TInstanceGuard::Start(int &exitCode)
{
    switch (TryAcquire()) {
    case Acquired: return true;
    case Running:
        WakeRunning();
        // The second start ends with exit code 0 whether or not the running copy answered;
        // WakeRunning's result is not checked.
        exitCode = 0;
        return false;
    case Unusable: break;
    }
    QString why = WriteError();
    // The probe can succeed while the lock still fails; a general reason is given then.
    if (why.isEmpty())
        why = QStringLiteral("не удалось создать файл блокировки");
    ShowMessageError(
        nullptr,
        QStringLiteral("Нет доступа на запись в папку данных:\n%1\n%2").arg(QDir::toNativeSeparators(FFolder), why),
        QApplication::applicationName());
    exitCode = 1;
    return false;
}

bool TInstanceGuard::WakeRunning() const
{
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    // The two-second limits keep a hung running copy from stalling this start for long.
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(WakeWord);
    const bool sent = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return sent;
}

void TInstanceGuard::Listen(QWidget *window)
{
    FWindow = window;
    FServer = std::make_unique<QLocalServer>();
    // Only the same user may connect to the socket.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // A server file left by an earlier run would make listen fail.
    QLocalServer::removeServer(FServerName);   // left by a crashed run; we hold the lock
    FServer->listen(FServerName);
    connect(FServer.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = FServer->nextPendingConnection()) {
            // Each connection deletes itself once the peer disconnects.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // trimmed drops the newline, so "show" anywhere in the chunk that arrived is
                // enough.
                if (socket->readAll().contains(WakeWord.trimmed()))
                    BringForward();
            });
        }
    });
}

void TInstanceGuard::BringForward()
{
    if (FWindow) {
        if (FWindow->isMinimized())
            FWindow->showNormal();
        FWindow->raise();
        FWindow->activateWindow();
    }
    // A modal dialog open over the window would otherwise stay behind it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != FWindow) {
        modal->raise();
        modal->activateWindow();
    }
    emit Woken();
}
