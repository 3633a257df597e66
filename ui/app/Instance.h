#pragma once
// One running program per data folder: a lock file that only one process can hold, and a local socket
// through which a second start asks the running one to come forward.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QWidget;

class TInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit TInstanceGuard(const QString &dataFolder);
    ~TInstanceGuard() override;

    // True when this process now holds the lock; atomic against another process starting at once.
    bool TryAcquire();
    // Asks the instance that holds the lock to bring its window forward; false when none answered.
    bool WakeRunning() const;
    // Serves wake requests by bringing the window (and its open modal dialog) to the front.
    void Listen(QWidget *window);

    QString ServerName() const { return FServerName; }

signals:
    void Woken();

private:
    void BringForward();

    QLockFile FLock;
    QString FServerName;
    QWidget *FWindow = nullptr;
    std::unique_ptr<QLocalServer> FServer;
};
