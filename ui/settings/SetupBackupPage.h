#pragma once
// The settings page " Резервирование ": the data folder, and the settings backup and restore.

#include "ui/settings/SettingsPage.h"

class QPushButton;

class TSetupBackupPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TSetupBackupPage(QWidget *owner = nullptr);

    QPushButton *ButtonOpenDir, *ButtonExport, *ButtonImport;

signals:
    // The settings files were replaced: every page shows them anew.
    void Restored();
};
