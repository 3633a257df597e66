#pragma once
// The settings window's backup page: the workstation's configuration files of the data folder saved
// into one ZIP file and put back from one.

class QWidget;

// "Выполнить резервирование": asks for the file and writes the backup; failures are shown in a box.
void BackupSettings(QWidget *owner);

// "Восстановить из резервного файла": asks for the file, checks it, asks for confirmation, restores the
// files and reloads the settings. True once the operator confirmed, so that the window refills its controls.
bool RestoreSettings(QWidget *owner);
