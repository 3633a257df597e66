#pragma once
// The settings window's backup page: the workstation's configuration files of the data folder saved
// into one ZIP file and put back from one.

class QWidget;

// "Выполнить резервирование": asks for the file and writes the backup; failures are shown in a box.
void BackupSettings(QWidget *owner);

// "Восстановить из резервного файла": asks for the file, checks every entry, asks for confirmation,
// replaces the files and reloads the settings, then tells which files were restored and which entries left
// out. Refused while a stand tests; a backup that fails a check changes nothing. True once files were
// replaced, so that the window refills its controls.
bool RestoreSettings(QWidget *owner);
