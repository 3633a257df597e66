#pragma once
// The program settings window: one page each for operators, the stand network interface, the ambient
// sensor link, the test display, reports, the archive, the settings backup and skins. On "OK" the window
// stores what its pages show and tells the caller which keys changed (RunSettings reacts to them); operator
// edits, skin switches, ambient limits and template resets act at once.

#include "ui/dialogs/PlacedDialog.h"
#include "ui/settings/SettingsBinder.h"

class QPushButton;
class QTabWidget;
class TFastIniFile;
class TSettingsPage;
class TSetupArchivePage;
class TSetupBackupPage;
class TSetupLinkPage;
class TSetupOperatorsPage;
class TSetupReportPage;
class TSetupSensorPage;
class TSetupSkinsPage;
class TSetupTestPage;
class TsSkinManager;

class TFormSetup : public TPlacedDialog {
    Q_OBJECT
public:
    TFormSetup(QWidget *owner, TsSkinManager *skins);

    // Fills every page from the settings and shows the first; run again after a restore.
    void FormCreate();
    // Refusals of "OK": a message has been shown and the window stays open.
    bool FormCloseQuery();
    void done(int result) override;
    // What the pages show, into the settings; the keys whose value the operator changed.
    TChangedKeys Store(TFastIniFile &ini) const;

    QTabWidget *PageControl1;
    TSetupOperatorsPage *PageOperators;
    TSetupLinkPage *PageLink;
    TSetupSensorPage *PageSensor;
    TSetupTestPage *PageTest;
    TSetupReportPage *PageReport;
    TSetupArchivePage *PageArchive;
    TSetupBackupPage *PageBackup;
    TSetupSkinsPage *PageSkins;
    QPushButton *ButtonOk, *sButton2;

private:
    QList<TSettingsPage *> Pages() const;
};
