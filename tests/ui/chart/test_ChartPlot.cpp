#include "ui/chart/ChartPlot.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct TWideCase {
    const char* name;
    int width;
    Qt::PenStyle style;
    double wave;     // the curve's height around 21
    double lo, hi;   // the value axis
};

// A wide curve is drawn as the thin line laid again one pixel right and one down per extra pixel of
// width: the chart must show exactly those pixels, also where the line runs out of the plot.
TEST(ChartPlot, WideCurveHasThePixelsOfItsThinLineAtEachOffset)
{
    const TWideCase cases[] = {
        {"flat two-pixel curve", 2, Qt::SolidLine, 1, 0, 40},
        {"three pixels, dashed", 3, Qt::DashLine, 1, 0, 40},
        {"cut a few pixels into the plot's top", 2, Qt::SolidLine, 1, -8, 22},
        {"cut at the plot's bottom", 2, Qt::SolidLine, 1, 21.5, 60},
        {"running out of the chart", 2, Qt::SolidLine, 1, 21.8, 30},
        {"over the whole height", 2, Qt::SolidLine, 40, -20, 62},
    };
    for (const TWideCase& c : cases) {
        SCOPED_TRACE(c.name);
        TChartPlot chart;
        chart.resize(640, 420);
        chart.AddSeries(QStringLiteral("T"), c.style);
        chart.SetWidth(0, c.width);
        chart.SetColor(0, QColor(20, 90, 200));
        QList<QPointF> points;
        for (int m = 0; m < 1440; ++m)
            points.append({m / 1440.0, 21 + c.wave * std::sin(m / 37.0) + 0.3 * std::sin(m * 1.7)});
        chart.Replace(0, points);
        chart.ZoomTo(0, 1, c.lo, c.hi);   // fixed, so that the axes stay the same without the curve
        const QImage shown = chart.grab().toImage();

        chart.SetActive(0, false);
        QImage expected = chart.grab().toImage();
        const TAxisMap xm = chart.XMap(), ym = chart.YMap();
        QPolygonF line;
        for (const QPointF& p : points)
            line.append({xm.ToPixel(p.x()), ym.ToPixel(p.y())});
        QPainter p(&expected);
        p.setClipRect(chart.PlotRect().adjusted(0, 0, 1, 1));
        p.setPen(QPen(chart.Series(0).color, 1, c.style, Qt::FlatCap, Qt::BevelJoin));
        p.drawPolyline(line);
        for (int k = 1; k < c.width; ++k) {
            p.drawPolyline(line.translated(k, 0));
            p.drawPolyline(line.translated(0, k));
        }
        p.end();
        EXPECT_TRUE(shown == expected);
    }
}

}   // namespace
