#include "ui/chart/ThinLine.h"

#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

const QPen Plain(QColor(20, 90, 200), 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);

// What the chart drew before: the painter's line on a transparent picture, laid at each offset.
QImage PaintersPicture(const QPolygonF& line, const QRect& bounds, const QPen& pen, int spread)
{
    QImage thin(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    thin.fill(Qt::transparent);
    QPainter p(&thin);
    p.translate(-bounds.topLeft());
    p.setPen(pen);
    p.drawPolyline(line);
    p.end();
    QImage wide(bounds.size() + QSize(spread - 1, spread - 1), QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::transparent);
    QPainter w(&wide);
    w.drawImage(0, 0, thin);
    for (int k = 1; k < spread; ++k) {
        w.drawImage(k, 0, thin);
        w.drawImage(0, k, thin);
    }
    return wide;
}

QPolygonF Curve(int n, double x0, double x1, const std::function<double(double)>& y)
{
    QPolygonF line;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + (x1 - x0) * i / (n - 1);
        line.append({x, y(x)});
    }
    return line;
}

struct TCurveCase {
    const char* name;
    QPolygonF line;
    QRect bounds;
};

void ExpectPaintersPixels(const TCurveCase& c, const QPen& pen)
{
    SCOPED_TRACE(c.name);
    for (int spread : {1, 2, 3}) {
        const QImage shown = ThinLinePicture(c.line, c.bounds, pen, spread);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == PaintersPicture(c.line, c.bounds, pen, spread)) << "spread " << spread;
    }
}

// Curves as a chart has them, and the ways a one-pixel stroke can go wrong: the fixed-point steps,
// the joins (a pixel twice, a gap where the line turns, a line turning back on itself), pieces
// shorter than a pixel that must leave no gap, and the cut at the picture's edges.
TEST(ThinLine, HasThePixelsOfThePaintersLine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QRect plot(37, 11, 603, 380);
    QPolygonF columns;   // many points in each pixel column, as the chart keeps them: first, low, high, last
    for (int x = 40; x < 600; ++x) {
        const double c = 200 + 90 * std::sin(x / 23.0);
        for (double y : {c, c - 7.3, c + 11.6, c + 2.2})
            columns.append({double(x), y});
    }
    QPolygonF gap = Curve(300, 40, 600, [](double x) { return 200 + 50 * std::sin(x / 40.0); });
    gap[120].ry() = nan;
    gap[121].rx() = nan;
    const TCurveCase cases[] = {
        {"a day's flat curve", Curve(1440, 38.2, 639.7, [](double x) { return 300.4 + 3 * std::sin(x / 37.0); }),
         QRect(36, 294, 606, 14)},
        {"steep", Curve(1440, 38, 639, [](double x) { return 200 + 180 * std::sin(x / 3.0); }), plot},
        {"level", Curve(700, 38.5, 639.5, [](double) { return 120.25; }), plot},
        {"upright", QPolygonF(QList<QPointF>{{100.3, 20.1}, {100.3, 370.9}, {100.8, 25.0}, {101.2, 370.0}}), plot},
        {"backwards", Curve(500, 639, 38, [](double x) { return 200 + 60 * std::sin(x / 17.0) + x / 9; }), plot},
        {"turning back up and down",
         QPolygonF(QList<QPointF>{{50, 50}, {52, 150}, {53, 60}, {53.4, 140}, {60, 61}, {70, 61.5}}), plot},
        {"pieces shorter than a pixel", Curve(5000, 40, 90, [](double x) { return 100 + 0.7 * std::sin(x * 5); }),
         plot},
        {"many points a pixel column", columns, plot},
        {"running out of the picture", Curve(900, 20, 660, [](double x) { return 200 + 220 * std::sin(x / 50.0); }),
         QRect(60, 40, 500, 300)},
        {"far off, as a zoom puts it",
         QPolygonF(QList<QPointF>{{-600000, 100}, {100, 120}, {200, 90000}, {300, 150}, {700000, -5e5}}), plot},
        {"gaps of no number", gap, plot},
        {"two points in one pixel", QPolygonF(QList<QPointF>{{100.2, 100.2}, {100.7, 100.6}}), plot},
        {"one piece", QPolygonF(QList<QPointF>{{45.5, 380.0}, {630.1, 13.2}}), plot},
        {"picture left of and above the widget", Curve(50, -20, 30, [](double x) { return x * 0.6; }),
         QRect(-25, -16, 60, 40)},
    };
    for (const TCurveCase& c : cases)
        ExpectPaintersPixels(c, Plain);
    ExpectPaintersPixels(cases[1], QPen(QColor::fromHsl(200, 170, 93), 1, Qt::SolidLine, Qt::FlatCap));
}

// Lines of random points, many of them within a pixel of the last, around and across the edges.
TEST(ThinLine, HasThePixelsOfThePaintersLineForRandomLines)
{
    std::mt19937 random(7);
    const QRect bounds(10, 20, 90, 60);
    for (int round = 0; round < 300; ++round) {
        std::uniform_real_distribution<double> step(-(1 + round % 7), 1 + round % 7);
        std::uniform_int_distribution<int> count(2, 80);
        QPolygonF line;
        QPointF at(std::uniform_real_distribution<double>(0, 110)(random),
                   std::uniform_real_distribution<double>(10, 90)(random));
        for (int i = count(random); i > 0; --i) {
            line.append(at);
            at += QPointF(step(random), step(random));
            if (round % 3 == 0)
                at = QPointF(std::round(at.x() * 2) / 2, std::round(at.y() * 2) / 2);   // on half pixels
        }
        if (line.first() == line.last())
            continue;
        ExpectPaintersPixels({"random", line, bounds}, Plain);
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            return;
        }
    }
}

// What the painter draws otherwise is left to it.
TEST(ThinLine, LeavesOtherPensAndClosedLinesToThePainter)
{
    const QPolygonF line({{10, 10}, {50, 30}, {90, 12}});
    const QRect bounds(0, 0, 100, 40);
    const QPen others[] = {
        QPen(Qt::blue, 1, Qt::DashLine, Qt::FlatCap),
        QPen(Qt::blue, 1, Qt::SolidLine, Qt::SquareCap),
        QPen(QColor(0, 0, 255, 128), 1, Qt::SolidLine, Qt::FlatCap),
        QPen(Qt::blue, 2, Qt::SolidLine, Qt::FlatCap),
        QPen(QBrush(Qt::blue, Qt::Dense4Pattern), 1, Qt::SolidLine, Qt::FlatCap),
    };
    for (const QPen& pen : others)
        EXPECT_TRUE(ThinLinePicture(line, bounds, pen, 2).isNull()) << pen.style() << ' ' << pen.capStyle();
    EXPECT_TRUE(ThinLinePicture(QPolygonF(QList<QPointF>{{10, 10}, {50, 30}, {10, 10}}), bounds, Plain, 2).isNull());
    EXPECT_TRUE(ThinLinePicture(QPolygonF(QList<QPointF>{{10, 10}}), bounds, Plain, 2).isNull());
}

}   // namespace
