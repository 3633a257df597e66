#pragma once
// The update check: the release notes fetched from the update server, the newer versions listed with their
// changes, and on "Обновить" the download window. The addresses are the "SETUP" keys "UpdateNotesUrl" and
// "UpdateFileUrl"; the installer's SHA-256 is read from the file at its address plus ".sha256".

#include "ui/common/FileVersion.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;

QUrl UpdateNotesUrl();
QUrl UpdateFileUrl();
// Both addresses are http or https and no check or download runs now.
bool UpdateCheckAvailable();

// The whole check, run by the main menu's "Проверить обновление ...". It returns at once; the request runs
// while the event loop goes on, and its answer opens the boxes and windows.
void CheckForUpdate(QWidget *owner);

// The list of the versions newer than the installed one.
class TFormUpgrade : public QDialog {
    Q_OBJECT
public:
    explicit TFormUpgrade(QWidget *owner);
    ~TFormUpgrade() override;

    QLabel *LabelVersion;
    QPushButton *BitBtnUpgrade;
    QTreeWidget *TreeView1;

    TFileVersion Installed;   // read from the program in the constructor
    TFileVersion Newest;      // the newest version the notes list

    // Fills the tree from the release notes' lines; answers how many versions are newer than Installed.
    int ParseReleaseNotes(const QStringList &lines);
    void BitBtnUpgradeClick();
};

extern TFormUpgrade *FormUpgrade;
