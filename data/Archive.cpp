/*
 * Builds record file paths and checks serial numbers before filing. ArchiveFileName joins the day
 * folder from ArchiveDayFolder, which creates each missing level, with a name built from the
 * serial and the hour and minute of the date-time. Blank serials, "." and ".." get fixed names;
 * others pass through ArchiveNameChars. SerNumRefusal tests each character by a Windows-1251 round
 * trip.
 */
#include "data/Archive.h"

#include "data/Clock.h"
#include "data/Codepage.h"
#include "data/Func.h"

#include <QDir>
#include <algorithm>

namespace {

QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Code points up to 32: the space and the C0 controls such as tab and newline.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 32; }

// The serial number as it appears in a record file name.
QString ArchiveSerialName(const QString& serNum)
{
    // An empty serial also passes all_of, so it too becomes the dashes.
    if (std::all_of(serNum.begin(), serNum.end(), IsBlankOrControl))
        return QStringLiteral("--------");
    if (serNum == QLatin1String(".") || serNum == QLatin1String(".."))
        return QStringLiteral("_");
    return ArchiveNameChars(serNum);
}

}   // namespace

QString ArchiveNameChars(const QString& text)
{
    QString name = text;
    // Control characters and the nine listed characters become "_": "A/B:1" gives "A_B_1".
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name;
}

QString TrimSerNum(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString SerNumRefusal(const QString& serNum)
{
    QString lacking;
    // Walks code points rather than UTF-16 units, so a character outside the BMP is tested whole.
    for (const char32_t code : serNum.toUcs4()) {
        const QString c = QString::fromUcs4(&code, 1);
        // A character that changes on the round trip is missing from the code page; each is listed
        // once.
        if (FromCp1251(ToCp1251(c)) != c && !lacking.contains(c))
            lacking += c;
    }
    if (lacking.isEmpty())
        return {};
    return QStringLiteral("Серийный номер не может содержать символы «%1»: их нет в кодировке файлов архива "
                          "(Windows-1251).")
        .arg(lacking);
}

QString ArchiveDayFolder(double dateTime)
{
    const QDate d = DaysToDateTime(dateTime).date();
    QString folder = DataFolder + QStringLiteral("Archive");
    // mkdir returns false on an existing folder and the result is ignored, so only missing levels
    // are made.
    QDir().mkdir(folder);
    for (const QString& level : {QString::number(d.year()), TwoDigits(d.month()), TwoDigits(d.day())}) {
        folder += QLatin1Char('/') + level;
        QDir().mkdir(folder);
    }
    return folder;
}

QString ArchiveFileName(const QString& serNum, double dateTime, int n)
{
    const QTime t = DaysToDateTime(dateTime).time();
    QString name =
        ArchiveSerialName(serNum) + QLatin1Char(' ') + TwoDigits(t.hour()) + QLatin1Char('-') + TwoDigits(t.minute());
    // Serial "SN1" at 14:05 with n=2 gives "SN1 14-05 (2).ini"; n of 0 or less adds nothing.
    if (n > 0)
        name += QStringLiteral(" (%1)").arg(n);
    return ArchiveDayFolder(dateTime) + QLatin1Char('/') + name + QStringLiteral(".ini");
}
