/*
 * Builds the ambient read-out as a grid of bordered labels: five columns, each a bold header cell
 * on top of an empty value cell, placed from a table of pixel positions. ShowDateTime fills the
 * date and time cells from a day count. The other value cells and the three kept header labels are
 * left to the owner through the public pointers.
 */
#include "ui/chart/UFrEnvInfo.h"

#include "data/Clock.h"

#include <QLabel>

namespace {
// One centred, boxed label with its own text and background colours; autoFillBackground is needed,
// or the Window colour set in the palette would not be painted.
QLabel* Cell(QWidget* owner, const QRect& r, const QString& text, const QColor& color, const QColor& back, bool bold)
{
    auto* label = new QLabel(text, owner);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    f.setBold(bold);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(r);
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Window, back);
    label->setPalette(pal);
    return label;
}
}

TFrameEnvInfo::TFrameEnvInfo(QWidget* owner) : QWidget(owner)
{
    // Each column starts one pixel before the previous one ends (0 + 77 = 77, next at 76), so
    // neighbouring borders share a line. The value row at y 21 overlaps the 22-pixel header row
    // the same way, and 21 + 22 = 43 fills the height; the last column ends at 248 + 82 = 330.
    setFixedSize(330, 43);
    // value points at the member to fill; headerLabel is null for date and time, whose header
    // labels are not kept.
    struct Column {
        int x, width;
        const char* header;
        QColor headerColor, valueBack;
        QLabel** value;
        const char* name;
        QLabel** headerLabel;
    };
    const QColor white(Qt::white), pale(0xD9, 0xFF, 0xFF);
    const Column columns[] = {
        {0, 77, "Дата", Qt::black, white, &LabelDate, "LabelDate", nullptr},
        {76, 60, "Время", Qt::black, white, &LabelTime, "LabelTime", nullptr},
        {135, 60, "T,°C", Qt::black, pale, &LabelT, "LabelT", &HeaderT},
        {194, 55, "H,%", Qt::blue, pale, &LabelH, "LabelH", &HeaderH},
        {248, 82, "P,мм.рт.ст", Qt::red, pale, &LabelP, "LabelP", &HeaderP},
    };
    const QColor headerBack(0xFF, 0xFF, 0xD2);
    for (const Column& c : columns) {
        QLabel* header =
            Cell(this, QRect(c.x, 0, c.width, 22), QString::fromUtf8(c.header), c.headerColor, headerBack, true);
        // Only the value cells get object names; the header cells stay unnamed.
        if (c.headerLabel)
            *c.headerLabel = header;
        *c.value = Cell(this, QRect(c.x, 21, c.width, 22), QString(), Qt::black, c.valueBack, false);
        (*c.value)->setObjectName(QLatin1String(c.name));
    }
}

void TFrameEnvInfo::ShowDateTime(double days)
{
    const QDateTime dt = DaysToDateTime(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Day before month, zero-padded. Only hours and minutes are shown, so seconds are dropped.
    LabelDate->setText(QString::asprintf("%02d/%02d/%04d", d.day(), d.month(), d.year()));
    LabelTime->setText(QString::asprintf("%02d:%02d", t.hour(), t.minute()));
}
