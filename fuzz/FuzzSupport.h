#pragma once
// What every fuzz target shares: an oracle check that ends the run with its reason, and a scratch
// folder of the process for files.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "oracle failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                       \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// A folder of this process, removed at exit; DataFolder points into it.
QString Scratch(const QString &name = QString());
// Writes the bytes to a file of the scratch folder and answers its path.
QString WriteScratch(const QString &name, const QByteArray &bytes);
QByteArray ReadWhole(const QString &path);
