#pragma once
// The data folder, the global settings file and small shared functions (QtCore only; the
// Widgets-bound helpers live in ui/).

#include "data/Numtext.h"

#include <QString>

class TFastIniFile;

// The data folder, ending in "/". Set once at start-up before any thread starts.
extern QString DataFolder;
// The one global settings file; nullptr before OpenGlobalIni and after CloseGlobalIni. GUI thread only.
extern TFastIniFile* IniFile;

// TAMBEROLIN_DATA_DIR when set; else /var/lib/<name>, created if missing; when that cannot be used,
// $XDG_DATA_HOME/<name> (~/.local/share/<name>); the program's folder as the last resort.
// An empty name stands for GetExeBaseName(). Ends in "/".
QString GetDataFolder(const QString& name);
QString GetExeBaseName();
QString GetDefaultIniName();   // DataFolder + program name + ".ini"

// Makes IniFile for DataFolder + name (GetDefaultIniName() when empty), loaded and created empty
// when missing. An object IniFile already holds is dropped without writing it back.
void OpenGlobalIni(const QString& fileName);
void CloseGlobalIni();   // written back when modified

// The system's message text for an errno value; -1 means the current errno. The module name is
// kept for callers and names no message source here.
QString SystemErrorText(int code, const QString& moduleName = QString());
