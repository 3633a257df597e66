/*
 * Gives each test a fresh temporary data folder and points the program's data-folder setting and
 * the TAMBEROLIN_DATA_DIR variable at it. The settings file is opened there.
 */
#include "tests/support/TempDataFolder.h"

#include "data/Func.h"

#include <QFile>

TempDataFolder::TempDataFolder()
{
    qputenv("TAMBEROLIN_DATA_DIR", dir_.path().toUtf8());
    DataFolder = dir_.path() + QLatin1Char('/');
    OpenGlobalIni(QStringLiteral("Tamberolin.ini"));
}

// The ini file is closed here, in the destructor body, which runs before the member dir_ deletes
// the folder.
TempDataFolder::~TempDataFolder() { CloseGlobalIni(); }

QString TempDataFolder::Path(const QString &name) const { return DataFolder + name; }

QString TempDataFolder::Text(const QString &name) const
{
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
