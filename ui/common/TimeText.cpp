#include "TimeText.h"

#include "Clock.h"

#include <QLocale>

QString RecordTimeText(double days)
{
    auto separator = [](const QString& format, QChar fallback) {
        for (QChar c : format)
            if (c.isPunct())
                return c;
        return fallback;
    };
    const QLocale locale = QLocale::system();
    const QChar ts = separator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    const QChar ds = separator(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    const QDateTime t = DaysToDateTime(days);
    if (!t.isValid())
        return QString();
    return QStringLiteral("%1%2%3%2%4  %5%6%7%6%8")
        .arg(t.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(ts)
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(t.time().second(), 2, 10, QLatin1Char('0'))
        .arg(t.date().day(), 2, 10, QLatin1Char('0'))
        .arg(ds)
        .arg(t.date().month(), 2, 10, QLatin1Char('0'))
        .arg(t.date().year(), 4, 10, QLatin1Char('0'));
}
