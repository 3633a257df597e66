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

    enum TAcquired { Acquired, Running, Unusable };
    // Acquired when this process now holds the lock (atomic against another process starting at once);
    // Running only when a live process holds it; Unusable when the folder cannot take the lock file.
    TAcquired TryAcquire();
    // Start-up: true when this process goes on; otherwise the running copy was woken (exit code 0), or
    // a box named the folder and why it cannot be written (exit code 1).
    bool Start(int &exitCode);
    // Why nothing can be written in the data folder; empty when a file can be written there.
    QString WriteError() const;
    // Asks the instance that holds the lock to bring its window forward; false when none answered.
    bool WakeRunning() const;
    // Serves wake requests by bringing the window (and its open modal dialog) to the front.
    void Listen(QWidget *window);

    QString ServerName() const { return FServerName; }

signals:
    void Woken();

private:
    void BringForward();

    QString FFolder;
    QLockFile FLock;
    QString FServerName;
    QWidget *FWindow = nullptr;
    std::unique_ptr<QLocalServer> FServer;
};
