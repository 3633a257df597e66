#pragma once
// The settings page " Архив ": the further archive folders and what the archive takes in.

#include "ui/settings/SettingsPage.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TSetupArchivePage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSetupArchivePage(QWidget *owner = nullptr);
    void Fill(const TFastIniFile &ini) override;
    // The folder list is rewritten only when it was changed here.
    void Store(TFastIniFile &ini, TChangedKeys &changed) override;
    QString Refusal(QWidget *&focus) const override;

    // The folder as chosen in the folder dialog, after the questions.
    void AddArchiveFolder(const QString &path);
    void pmArchiveDelClick();
    bool ArchListChanged = false;

    QPushButton *ButtonOpenArchFolder;
    QListWidget *CheckListBoxArch;
    QCheckBox *CheckBoxShowArchiveOnStart, *CheckBoxNoErrorInArchive;
    QLineEdit *EditMinTestLen;

private:
    void LoadArchiveFolders(const TFastIniFile &ini);
};
