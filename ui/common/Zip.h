#pragma once
// ZIP files of data-folder files: entry names in code page 866 without the UTF-8 flag, paths relative
// to a base folder with "/" between folders. Reading takes a name as UTF-8 only when its entry says so.
#include <QString>
#include <QStringList>

// Creates zipFile anew (an old file of that name is replaced) from every file under baseFolder, sub-folders
// included, whose name matches one of the wildcard masks (case-insensitive). False with *error set on failure.
bool ZipCreate(const QString& zipFile, const QString& baseFolder, const QStringList& masks, QString* error);
// The same from the given files, paths relative to baseFolder, stored in the order given.
bool ZipCreateFiles(const QString& zipFile, const QString& baseFolder, const QStringList& files, QString* error);

// The number of files (not folders) in zipFile; -1 with *error set when it cannot be read.
int ZipFileCount(const QString& zipFile, QString* error);

// Extracts every file entry whose name matches mask into baseFolder with its stored relative path, making
// folders and replacing files. An entry whose path would leave baseFolder is skipped. False with *error set
// when the archive or a file cannot be read or written; files extracted before that stay.
bool ZipExtract(const QString& zipFile, const QString& baseFolder, const QString& mask, QString* error,
                int* extracted = nullptr);
