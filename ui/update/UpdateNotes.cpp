/*
 * Turns the release-notes text into versions and their changes. ReleaseNotesLines decodes and
 * splits the body. ParseReleaseNotes walks the lines in order: each line starting with a digit
 * opens a version, and every other line is added to the version before it. It stops at the first
 * version that IsNewerVersion finds not newer than the installed one.
 */
#include "ui/update/UpdateNotes.h"

#include "data/Codepage.h"

#include <tuple>

namespace {

// The decimal number at the start of text: its leading digits, 0 without any, kept modulo 65536.
quint16 LeadingNumber(QStringView text)
{
    quint16 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Each step wraps at 65536, so "70000" gives 4464.
        value = quint16(value * 10 + (c.unicode() - '0'));
    }
    return value;
}

}   // namespace

QStringList ReleaseNotesLines(const QByteArray &body)
{
    // A trailing "\r" is dropped, so "\r\n" and "\n" end lines alike; a body ending in a newline
    // leaves a last empty line, which the parser skips.
    QStringList lines = FromCp1251(body).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool IsNewerVersion(const TFileVersion &a, const TFileVersion &b)
{
    return std::tie(a.Major, a.Minor, a.Release, a.Build) > std::tie(b.Major, b.Minor, b.Release, b.Build);
}

QString FullVersionText(const TFileVersion &v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

int ChangeImageIndex(QChar kind)
{
    // Position + 1 is the image; "?" holds the place of image 4, which every other mark gets too.
    static const QString marks = QStringLiteral("+*-?!.#$%^");
    const qsizetype i = marks.indexOf(kind);
    // For "+" position 0 gives image 1, and for "^" position 9 gives 10.
    return i < 0 ? 4 : int(i) + 1;
}

QList<TReleaseVersion> ParseReleaseNotes(const QStringList &lines, const TFileVersion &installed)
{
    QList<TReleaseVersion> versions;
    for (QString line : lines) {
        line.replace(QLatin1Char('\t'), QStringLiteral("    "));
        if (line.size() < 2)
            continue;
        if (line.at(0) < QLatin1Char('0') || line.at(0) > QLatin1Char('9')) {
            // The mark and the character after it are cut off: "+ Added export" becomes image 1
            // with "Added export".
            if (!versions.isEmpty())
                versions.last().Changes.append({ChangeImageIndex(line.at(0)), line.mid(2)});
            continue;
        }
        // Only the first 63 characters are searched for the dots and the remark.
        const QString header = line.left(63);
        qsizetype dots[3];
        qsizetype from = 0;
        for (qsizetype &dot : dots) {
            dot = header.indexOf(QLatin1Char('.'), from);
            if (dot < 0)
                return versions;
            from = dot + 1;
        }
        TReleaseVersion v;
        v.Version.Major = LeadingNumber(header);
        v.Version.Minor = LeadingNumber(QStringView(header).mid(dots[0] + 1));
        v.Version.Release = LeadingNumber(QStringView(header).mid(dots[1] + 1));
        v.Version.Build = LeadingNumber(QStringView(header).mid(dots[2] + 1));
        const qsizetype paren = header.indexOf(QLatin1Char('('), dots[2] + 1);
        if (paren >= 0)
            v.Remark = header.mid(paren).trimmed();
        // The notes run newest first, so every later version is older too.
        if (!IsNewerVersion(v.Version, installed))
            return versions;
        versions.append(v);
    }
    return versions;
}
