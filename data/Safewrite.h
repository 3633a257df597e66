#pragma once
// The checked write of a whole file: a temporary file in the same folder, every write checked,
// fsync, then a rename over the old file. On failure the old file stays as it was.

#include <QByteArrayView>
#include <QString>

// true on success; on failure *error (when given) receives the errno of the step that failed.
bool WriteFileChecked(const QString& fileName, QByteArrayView bytes, int* error = nullptr);
