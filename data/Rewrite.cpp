#include "data/Rewrite.h"

#include "data/Fastini.h"

#include <QFile>

bool RewriteIniFile(TFastIniFile& ini)
{
    bool ok;
    if (ini.SectionCount() == 0)
        ok = QFile::remove(ini.FileName()) || !QFile::exists(ini.FileName());
    else
        ok = ini.UpdateFile();
    ini.DiscardChanges();   // a second attempt from the destructor would blur the result
    return ok;
}
