/*
 * Points the data folder at a temporary directory through both the environment variable and
 * DataFolder, then opens the global settings file there. The destructor closes that file before
 * dir_ removes the directory.
 */
#include "TempDataFolder.h"

#include "Func.h"

TempDataFolder::TempDataFolder()
{
    qputenv("TAMBEROLIN_DATA_DIR", dir_.path().toUtf8());
    DataFolder = dir_.path() + QLatin1Char('/');
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
}

TempDataFolder::~TempDataFolder() { CloseGlobalIni(); }

// With the default empty name this gives the folder itself, ending in "/".
QString TempDataFolder::Path(const QString &name) const { return DataFolder + name; }
