#pragma once
// The download window: streams the installer into "Update" of the data folder, fetches its SHA-256 and keeps
// the checked file there. An installer fetched over https is handed to the desktop's associated program and,
// once that has started, the program closes; one fetched over plain http could have been changed on its way
// together with its digest, so the operator is only told where it is.

#include <QByteArray>
#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTemporaryFile;
class QUrl;
class THttpGet;
struct THttpResult;

// The installer at this address may be started once its digest matches: the address is https, whose
// certificate the system checks, and no redirect steps down from it.
bool InstallerMayStart(const QUrl &url);

class TFormUpgradeLoad : public QDialog {
    Q_OBJECT
public:
    // A larger installer, announced or received, is refused.
    static qint64 MaxInstallerBytes;

    explicit TFormUpgradeLoad(QWidget *owner);
    ~TFormUpgradeLoad() override;

    QLabel *LabelInfo;
    QLabel *LabelProgress;
    QProgressBar *ProgressBar1;
    QPushButton *ButtonBreak;

    // The installer's file name in "Update": the last part of its address.
    static QString InstallerFileName();
    static QString InstallerPath();   // "Update/<name>" in the data folder

    void SetVersionText(const QString &text);
    // Starts the download; the rest follows as the answers arrive.
    void DownloadAndRun();
    void IdHTTP1WorkBegin(qint64 total);
    void IdHTTP1Work(qint64 received);
    void ButtonBreakClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void InstallerArrived(const THttpResult &result);
    void ChecksumArrived(const THttpResult &result);
    void Fail(const QString &text);

    qint64 total_ = 0;
    QString versionText_;
    QPointer<THttpGet> get_;
    QTemporaryFile *FPart = nullptr;   // the installer as it arrives, named "<name>.XXXXXX.part"
    QByteArray FDigest;                // its SHA-256 once whole
};

extern TFormUpgradeLoad *FormUpgradeLoad;
