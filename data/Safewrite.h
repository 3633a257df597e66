#pragma once
// The checked write of a whole file: a temporary file in the same folder, every write checked,
// fsync, then a rename over the old file. On failure the old file stays as it was.

#include <QByteArrayView>
#include <QString>

// true on success; on failure *error (when given) receives the errno of the step that failed.
bool WriteFileChecked(const QString& fileName, QByteArrayView bytes, int* error = nullptr);

// Removes the temporary files that checked writes left in the folder (not its sub-folders) when their
// process ended mid-write (a kill, a power cut); those of a process still running and every other file
// stay. Run it while holding the folder's instance lock. Returns how many were removed.
int RemoveInterruptedWrites(const QString& folder);
