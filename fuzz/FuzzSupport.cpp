/*
 * Gives fuzz targets one temporary folder per process, made on first use, with file write and read
 * helpers over it.
 */
#include "fuzz/FuzzSupport.h"

#include "data/Func.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

QString Scratch(const QString &name)
{
    static QTemporaryDir dir;
    // The lambda runs once, at the first Scratch call, and sets DataFolder to the folder with a
    // trailing slash.
    static const bool set = [] {
        DataFolder = dir.path() + QLatin1Char('/');
        return true;
    }();
    (void)set;
    return name.isEmpty() ? dir.path() : dir.filePath(name);
}

QString WriteScratch(const QString &name, const QByteArray &bytes)
{
    const QString path = Scratch(name);
    QFile f(path);
    // A failed open or a short write aborts the run through the oracle check.
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    return path;
}

QByteArray ReadWhole(const QString &path)
{
    QFile f(path);
    // An unreadable path gives an empty array, like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
