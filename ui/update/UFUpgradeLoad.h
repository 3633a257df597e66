#pragma once
// The download window: fetches the installer and its SHA-256, keeps the checked file in "Update" of the
// data folder, hands it to the desktop's associated program and, once that has started, closes the program.

#include <QByteArray>
#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class THttpGet;
struct THttpResult;

class TFormUpgradeLoad : public QDialog {
    Q_OBJECT
public:
    explicit TFormUpgradeLoad(QWidget *owner);
    ~TFormUpgradeLoad() override;

    QLabel *LabelInfo;
    QLabel *LabelProgress;
    QProgressBar *ProgressBar1;
    QPushButton *ButtonBreak;

    // The installer's file name in "Update": the last part of its address.
    static QString InstallerFileName();
    static QString InstallerPath();  // "Update/<name>" in the data folder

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
    QByteArray installer_;
};

extern TFormUpgradeLoad *FormUpgradeLoad;
