/*
 * Lays out the cursor read-out: a time label, a "Значение" caption and nine TFrameInfoParam cells
 * placed 46 pixels apart from x 74. SetTime and SetRow fill the time and one cell each.
 * SetRowCount narrows the box so unused cells fall outside it and are clipped, not hidden.
 * FindNearestPoint is a free search over a series sorted by x.
 */
#include "ui/chart/UFrGraphInfo.h"

#include "ui/chart/ChartRules.h"
#include "ui/chart/UFrInfoParam.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int FirstCellLeft = 74;
constexpr int CellStep = 46;   // neighbours overlap by one pixel
}

TFrameGraphInfo::TFrameGraphInfo(QWidget* owner) : QWidget(owner)
{
    // 489 = 74 + 8 × 46 + 47, so the ninth cell ends exactly at the box edge.
    setFixedSize(489, 37);
    LabelTime = new QLabel(QStringLiteral("00:00:00"), this);
    LabelTime->setObjectName(QStringLiteral("LabelTime"));
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(13);
    bold.setBold(true);
    LabelTime->setFont(bold);
    LabelTime->setGeometry(7, 1, 64, 17);
    auto* value = new QLabel(QStringLiteral("Значение"), this);
    QFont plain(QStringLiteral("Tahoma"));
    plain.setPixelSize(12);
    value->setFont(plain);
    value->setGeometry(12, 19, 62, 17);
    for (int i = 0; i < CellCount; ++i) {
        FrameInfoParam[i] = new TFrameInfoParam(this);
        FrameInfoParam[i]->setObjectName(QStringLiteral("FrameInfoParam%1").arg(i));
        FrameInfoParam[i]->move(FirstCellLeft + CellStep * i, 0);
        // Wipes the "PAR" and "22000" placeholders each cell sets in its own constructor.
        FrameInfoParam[i]->Clear();
    }
}

void TFrameGraphInfo::SetTime(double days)
{
    LabelTime->setText(TimeOfDayText(days));
    QPalette pal = LabelTime->palette();
    pal.setColor(QPalette::WindowText, days > 100 ? QColor(Qt::red) : QColor(Qt::black));
    LabelTime->setPalette(pal);
}

void TFrameGraphInfo::SetRow(int row, const QString& header, const QColor& headerColor, double t,
                             const QList<QPointF>* series)
{
    if (row < 0 || row >= CellCount)
        return;
    TFrameInfoParam* cell = FrameInfoParam[row];
    cell->SetHeader(header);
    cell->SetHeaderColor(headerColor);
    // Matching is by exact equality of x with t, so a t taken from another series finds nothing
    // unless the x values coincide. The default iterator is never compared, since the null case is
    // tested first.
    const auto hit = series ? std::find_if(series->begin(), series->end(), [t](const QPointF& p) { return p.x() == t; })
                            : QList<QPointF>::const_iterator();
    if (series && hit != series->end())
        cell->SetValue(hit->y());
    else
        cell->SetEmpty();
    // The value colour goes back to black on every call, whatever it was set to before.
    cell->SetValueColor(Qt::black);
}

void TFrameGraphInfo::SetRowCount(int n)
{
    // Out-of-range counts are pulled in: 0 becomes 1 and 12 becomes 9. For n = 3 the width is 74 +
    // 3 × 47 − 1 = 214.
    n = std::clamp(n, 1, CellCount);
    setFixedWidth(FrameInfoParam[0]->x() + n * FrameInfoParam[0]->width() - 1);
}

void TFrameGraphInfo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(QColor(0xFF, 0xFF, 0xD5));
    // Shrunk by one pixel so the right and bottom borders are drawn inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setBrush(QColor(0xE1, 0xFF, 0xF0));
    // Shades the lower-left band behind the "Значение" caption.
    p.drawRect(0, 18, 74, 18);
}

bool FindNearestPoint(const QList<QPointF>& series, double x, int& index)
{
    // upper_bound finds the first point whose x is strictly greater. With x values 1, 2, 4: x = 3
    // gives index 2, and the tie 4 − 3 = 3 − 2 keeps index 2. x = 2.2 moves back to index 1, since
    // 1.8 > 0.2. x = 0 gives index 0, with no earlier point to compare. x = 4 returns false.
    const auto after =
        std::upper_bound(series.begin(), series.end(), x, [](double v, const QPointF& p) { return v < p.x(); });
    if (after == series.end()) {
        index = -1;
        return false;
    }
    index = int(after - series.begin());
    if (index > 0 && series[index].x() - x > x - series[index - 1].x())
        --index;
    return true;
}
