/*
 * Turns record times, given as day counts that DaysToDateTime converts, into day-first texts with
 * zero-padded fields. The separators are the punctuation of the system locale's short formats.
 * SecondsToText formats spans of seconds and writes the digits directly in the common case.
 */
#include "ui/common/TimeText.h"

#include "data/Clock.h"
#include "data/Numtext.h"

#include <QLocale>

namespace {

// Takes the first punctuation character of the short date or time format, else '/' or ':' when the
// format has none.
QChar Separator(bool date)
{
    const QLocale locale = QLocale::system();
    const QString format = date ? locale.dateFormat(QLocale::ShortFormat) : locale.timeFormat(QLocale::ShortFormat);
    for (QChar c : format)
        if (c.isPunct())
            return c;
    return date ? QLatin1Char('/') : QLatin1Char(':');
}

// Pads to two digits, so 7 gives "07".
QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}

QString DayText(double days)
{
    const QDate d = DaysToDateTime(days).date();
    const QChar ds = Separator(true);
    return Two(d.day()) + ds + Two(d.month()) + ds + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString HourMinuteText(double days)
{
    const QTime t = DaysToDateTime(days).time();
    return Two(t.hour()) + Separator(false) + Two(t.minute());
}

QString RecordTimeText(double days)
{
    const QDateTime t = DaysToDateTime(days);
    if (!t.isValid())
        return QString();
    // Hours and minutes come from HourMinuteText, followed by the seconds, two blanks and the
    // date.
    return HourMinuteText(days) + Separator(false) + Two(t.time().second()) + QStringLiteral("  ") + DayText(days);
}

QString SecondsToText(int32_t seconds)
{
    // For 3725 seconds, h is 1 and r is 125, which gives "01:02:05". For 125 seconds, h is 0,
    // which gives "02:05".
    const int32_t h = seconds / 3600, r = seconds % 3600;
    // Every stand shows one at each poll: the common case without a format parse.
    if (seconds >= 0 && h < 100) {
        // Eight characters hold "hh:mm:ss" and five hold "mm:ss", matching the digits and colons
        // written below.
        QString text(h != 0 ? 8 : 5, Qt::Uninitialized);
        QChar *c = text.data();
        if (h != 0) {
            c = PutDigits<2>(c, h);
            *c++ = u':';
        }
        c = PutDigits<2>(c, r / 60);
        *c++ = u':';
        PutDigits<2>(c, r % 60);
        return text;
    }
    // Negative spans and spans of 100 hours or more take this formatted path.
    if (h != 0)
        return QString::asprintf("%02d:%02d:%02d", h, r / 60, r % 60);
    return QString::asprintf("%02d:%02d", r / 60, r % 60);
}
