/*
 * Opens the file, creating it if absent; on success, positions at its end.
 */
#include "data/Appfile.h"

TAppendFile::TAppendFile(const QString& fileName)
{
    if (Open(fileName, GENERIC_WRITE | FILE_APPEND_DATA, FILE_ATTRIBUTE_NORMAL, OPEN_ALWAYS, 0))
        Seek(0, FILE_END);
}
