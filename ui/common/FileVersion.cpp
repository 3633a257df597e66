/*
 * Parses dotted four-part version strings into TFileVersion. GetFileVersion answers only for the
 * running program's own path, and it takes the numbers from the compiled-in TAMBEROLIN_VERSION
 * text rather than from the file. VersionText and ProgramVersionText show only the first three
 * parts.
 */
#include "ui/common/FileVersion.h"

#include <QCoreApplication>

bool ParseFileVersion(const QString &text, TFileVersion &version)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // "1.2.3" and "1.2.3.4.5" are both rejected.
    if (parts.size() != 4)
        return false;
    quint16 n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        // Each part must fit 16 bits, so "1.2.3.70000" fails.
        if (!ok || v > 65535)
            return false;
        n[i] = quint16(v);
    }
    // The output is written only on success; on failure the caller's value is untouched.
    version = {n[0], n[1], n[2], n[3]};
    return true;
}

bool GetFileVersion(const QString &fileName, quint16 &major, quint16 &minor, quint16 &release, quint16 &build)
{
    TFileVersion v;
    // An empty name, any other file or an unparsable version text all give false, leaving the
    // outputs unchanged.
    if (fileName.isEmpty() || fileName != QCoreApplication::applicationFilePath() ||
        !ParseFileVersion(QStringLiteral(TAMBEROLIN_VERSION), v))
        return false;
    major = v.Major;
    minor = v.Minor;
    release = v.Release;
    build = v.Build;
    return true;
}

QString VersionText(const TFileVersion &v)
{
    return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Release);
}

QString ProgramVersionText()
{
    TFileVersion v;
    if (!GetFileVersion(QCoreApplication::applicationFilePath(), v.Major, v.Minor, v.Release, v.Build))
        return {};
    return VersionText(v);
}
