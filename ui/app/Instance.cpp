#include "Instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace {

// Instances on different data folders never meet: the name derives from the folder's path.
QString ServerNameFor(const QString &dataFolder)
{
    const QString path = QDir(dataFolder).canonicalPath().isEmpty() ? dataFolder : QDir(dataFolder).canonicalPath();
    return QStringLiteral("Tamberolin-") +
           QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

const QByteArray WakeWord = "show\n";

} // namespace

TInstanceGuard::TInstanceGuard(const QString &dataFolder)
    : FLock(QDir(dataFolder).filePath(QStringLiteral("Tamberolin.lock"))), FServerName(ServerNameFor(dataFolder))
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

bool TInstanceGuard::TryAcquire() { return FLock.tryLock(0); }

bool TInstanceGuard::WakeRunning() const
{
    QLocalSocket socket;
    socket.connectToServer(FServerName);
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
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(FServerName);   // left by a crashed run; we hold the lock
    FServer->listen(FServerName);
    connect(FServer.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = FServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != FWindow) {
        modal->raise();
        modal->activateWindow();
    }
    emit Woken();
}
