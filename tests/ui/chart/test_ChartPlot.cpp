#include "ui/chart/ChartPlot.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>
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

// What a paint of the region the chart asks to repaint leaves on the last picture.
struct TRepainted : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// A live curve's new point repaints the stretch it adds, and that alone must leave the picture a whole
// paint gives: whatever the pen, its points' circles, a dense curve, a point that moves an axis.
TEST(ChartPlot, ANewPointRepaintsWhatItChanges)
{
    const struct {
        const char* name;
        int width;
        Qt::PenStyle style;
        bool circles;
        int points;    // already on the curve, over the first half of the axis
        double next;   // the new point's value
        bool narrow;   // its repaint a strip, not the chart
    } cases[] = {
        {"a stand's pressure", 2, Qt::SolidLine, false, 30, 21.7, true},
        {"thin and dashed", 1, Qt::DashLine, false, 30, 21.4, true},
        {"three pixels wide", 3, Qt::SolidLine, false, 30, 21.9, true},
        {"with its points' circles", 2, Qt::SolidLine, true, 30, 21.4, true},
        {"many points to a pixel column", 2, Qt::SolidLine, false, 20000, 21.6, true},
        {"a value beyond the axis", 2, Qt::SolidLine, false, 30, 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TChartPlot chart;
        chart.resize(500, 200);
        const int limit = chart.AddSeries(QStringLiteral("limit"), Qt::DashLine);
        chart.Replace(limit, {{0, 22}, {1, 22}});   // the time axis: the whole test, from the start
        const int curve = chart.AddSeries(QStringLiteral("P"), c.style);
        chart.SetWidth(curve, c.width);
        chart.SetPointsVisible(curve, c.circles);
        QList<QPointF> points;
        for (int k = 0; k < c.points; ++k)
            points.append({0.5 * k / c.points, 21.5 + 0.3 * std::sin(k * 0.7)});
        chart.Replace(curve, points);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        QApplication::processEvents();
        QImage shown = chart.grab().toImage();

        TRepainted repainted;
        chart.installEventFilter(&repainted);
        chart.Append(curve, {0.5, c.next});
        QApplication::processEvents();
        chart.removeEventFilter(&repainted);
        ASSERT_FALSE(repainted.region.isEmpty());
        EXPECT_EQ(repainted.region.boundingRect().width() < chart.width() / 10, c.narrow)
            << repainted.region.boundingRect().width();
        // The region's corner at its place.
        chart.render(&shown, repainted.region.boundingRect().topLeft(), repainted.region);
        EXPECT_TRUE(shown == chart.grab().toImage());
    }
}

// A paint of a part of the chart leaves out the axis texts away from that part: tiles painted one by one,
// cutting through texts and titles, must give the picture of a whole paint, which has its texts.
TEST(ChartPlot, APaintOfAPartDrawsWhatAWholePaintDrawsThere)
{
    TChartPlot chart;
    chart.resize(500, 200);
    chart.SetAxisTitles(QStringLiteral("Время, мин:с"), QStringLiteral("P, кПа"));
    const int curve = chart.AddSeries(QStringLiteral("P"), Qt::SolidLine);
    chart.Replace(curve, {{0, 21.5}, {0.5, 21.9}, {1, 21.7}});
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QApplication::processEvents();
    const QImage whole = chart.grab().toImage();
    int inked = 0;   // the value axis texts and the title, left of the plot
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < 25; ++x)
            inked += qGray(whole.pixel(x, y)) < 128;
    EXPECT_GT(inked, 20);

    QImage tiled(whole.size(), whole.format());
    tiled.setDevicePixelRatio(whole.devicePixelRatio());
    tiled.fill(Qt::magenta);
    for (int x = 0; x < chart.width(); x += 37)
        for (int y = 0; y < chart.height(); y += 23) {
            const QRect tile(x, y, 37, 23);
            chart.render(&tiled, tile.topLeft(), QRegion(tile));
        }
    EXPECT_TRUE(tiled == whole);
}

}   // namespace
