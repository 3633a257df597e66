/*
 * Reads and writes whole files as raw bytes for exact comparisons, and builds paths under the
 * fixture folder given at build time by TAMBEROLIN_FIXTURES.
 */
#include "tests/data/support/FileBytes.h"

#include <QFile>
#include <gtest/gtest.h>

QString FixturePath(const QString& name) { return QStringLiteral(TAMBEROLIN_FIXTURES "/") + name; }

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal assertion here returns only from this helper, so callers should check
    // HasFatalFailure if they depend on the write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}
