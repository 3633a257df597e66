#pragma once
// The release-notes text of the update server: version headers of four numbers, newest first, each
// followed by its changes. No widgets, so the parsing rules are testable on their own.

#include "ui/common/FileVersion.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TReleaseChange {
    int ImageIndex = 4;   // 1..10 by the kind mark
    QString Text;
};

struct TReleaseVersion {
    TFileVersion Version;
    QString Remark;   // "(date)" as the header has it, or empty
    QList<TReleaseChange> Changes;
};

// The lines of the release notes as the server sends them: Windows-1251, "\n" or "\r\n" ends a line.
QStringList ReleaseNotesLines(const QByteArray &body);

// a is newer than b: major, then minor, then release, then build, as numbers.
bool IsNewerVersion(const TFileVersion &a, const TFileVersion &b);
// "major.minor.release.build".
QString FullVersionText(const TFileVersion &version);
// The image of a change by its kind mark; 4 for a mark the list does not know.
int ChangeImageIndex(QChar kind);

// The versions newer than installed, newest first. Tabs count as four blanks; a line of fewer than two
// characters is skipped, changes before the first header are dropped, and the parsing stops at a header
// with fewer than three dots or one not newer than installed.
QList<TReleaseVersion> ParseReleaseNotes(const QStringList &lines, const TFileVersion &installed);
