/*
 * Builds a page of three buttons, each tied to one action: opening the data folder in its
 * associated program, writing a settings backup, and restoring one. Only a restore that reports
 * success emits Restored, so the other pages show the replaced files.
 */
#include "ui/settings/SetupBackupPage.h"

#include "data/Func.h"
#include "ui/dialogs/DocumentOpener.h"
#include "ui/settings/SettingsBackup.h"

#include <QPushButton>
#include <QVBoxLayout>

TSetupBackupPage::TSetupBackupPage(QWidget *owner) : TSettingsPage(owner)
{
    auto *lay = new QVBoxLayout(this);
    ButtonOpenDir = new QPushButton(QStringLiteral("Открыть папку программы"), this);
    ButtonExport = new QPushButton(QStringLiteral("Выполнить резервирование"), this);
    ButtonImport = new QPushButton(QStringLiteral("Восстановить из резервного файла"), this);
    for (QPushButton *b : {ButtonOpenDir, ButtonExport, ButtonImport}) {
        b->setAutoDefault(false);
        lay->addWidget(b);
    }
    lay->addStretch();
    connect(ButtonOpenDir, &QPushButton::clicked, this, [this] { OpenWithAssociatedProgram(this, DataFolder); });
    connect(ButtonExport, &QPushButton::clicked, this, [this] { BackupSettings(this); });
    connect(ButtonImport, &QPushButton::clicked, this, [this] {
        // A restore that returns false, cancelled or failed, leaves the pages as they are.
        if (RestoreSettings(this))
            emit Restored();
    });
}
