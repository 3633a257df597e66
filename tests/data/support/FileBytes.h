#pragma once
// Byte-level helpers for tests that compare files exactly.

#include <QByteArray>
#include <QString>

QString FixturePath(const QString& name);    // a file under tests/data/fixtures
QByteArray ReadBytes(const QString& path);   // empty when the file cannot be read
void WriteBytes(const QString& path, const QByteArray& bytes);
