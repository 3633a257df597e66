/*
 * Tests the small drawing controls and colour helpers. The line widget sizes itself to the
 * bounding box of its two points widened by the pen, and it paints in its own coordinates. The
 * LED's fill follows its state and the colour set for that state. The helpers cover contrasting
 * text colour, HSL conversion and the integer colour format kept in settings.
 */
#include "ui/common/ColorLine.h"
#include "ui/common/Colors.h"
#include "ui/common/LED.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(ColorLine, BoundsAndDrawingFollowPointsAndPenWidth)
{
    QWidget parent;
    parent.resize(100, 100);
    TColorLine line(&parent);
    line.SetPenWidth(2);
    // Bounding box x 4..10 and y 8..20 grows by the pen width 2 on each side: origin (2,6), size
    // 6+4 by 12+4.
    line.Set(10, 20, 4, 8);
    EXPECT_EQ(line.geometry(), QRect(2, 6, 10, 16));
    // Points are kept in parent coordinates, so subtracting pos gives the widget-local ends (10-2,
    // 20-6) and (4-2, 8-6).
    EXPECT_EQ(line.Start() - line.pos(), QPoint(8, 14));
    EXPECT_EQ(line.End() - line.pos(), QPoint(2, 2));

    line.SetPenWidth(1);
    const QRect thin = line.geometry();
    line.SetPenWidth(3);
    // Each extra pixel of pen width adds one pixel of margin on every side. Colour and style leave
    // the geometry alone.
    EXPECT_EQ(line.geometry(), thin.adjusted(-2, -2, 2, 2));

    const QRect before = line.geometry();
    line.SetColor(Qt::red);
    line.SetPenStyle(Qt::DashLine);
    EXPECT_EQ(line.geometry(), before);
}

TEST(ColorLine, PaintsTheLineInItsOwnCoordinates)
{
    QWidget parent;
    parent.resize(50, 50);
    TColorLine line(&parent);
    line.SetColor(Qt::blue);
    line.Set(5, 10, 25, 10);
    QImage img(line.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    line.render(&img);
    // Local row 1 carries the line and row 0 stays background, so the line is painted shifted by
    // the widget's own position.
    EXPECT_EQ(QColor(img.pixel(10, 1)), QColor(Qt::blue));   // (15, 10) on the parent
    EXPECT_EQ(QColor(img.pixel(10, 0)), QColor(Qt::white));
}

TEST(ColorLine, LengthIsCutToWholePixels)
{
    const struct {
        QPoint a, b;
        int length;
    } rows[] = {{{0, 0}, {3, 4}, 5}, {{0, 0}, {1, 1}, 1}, {{7, 7}, {7, 7}, 0}, {{-3, 0}, {3, 8}, 10}};
    TColorLine line;
    for (const auto &r : rows) {
        line.Set(r.a.x(), r.a.y(), r.b.x(), r.b.y());
        EXPECT_EQ(line.GetLength(), r.length) << r.b.x() << "," << r.b.y();
    }
}

TEST(ColorLine, AssignmentCopiesPointsAndPen)
{
    TColorLine a, b;
    a.Set(LINEINFO{1, 2, 30, 40});
    a.SetColor(Qt::green);
    a.SetPenWidth(4);
    a.SetPenStyle(Qt::DotLine);
    b = a;
    EXPECT_EQ(b.Start(), QPoint(1, 2));
    EXPECT_EQ(b.End(), QPoint(30, 40));
    EXPECT_EQ(b.GetColor(), QColor(Qt::green));
    EXPECT_EQ(b.GetPenWidth(), 4);
    EXPECT_EQ(b.GetPenStyle(), Qt::DotLine);
    EXPECT_EQ(b.geometry(), a.geometry());
}

TEST(LED, FillFollowsStateAndColours)
{
    TLED led;
    EXPECT_EQ(led.size(), QSize(15, 15));
    EXPECT_EQ(led.FillColor(), QColor(255, 0, 0));
    // Changing the colour of the state that is not shown leaves the current fill unchanged.
    led.SetOnColor(Qt::yellow);   // off: the off fill stays
    EXPECT_EQ(led.FillColor(), QColor(255, 0, 0));
    led.SetState(true);
    EXPECT_EQ(led.FillColor(), QColor(Qt::yellow));
    led.SetOffColor(Qt::blue);   // on: the on fill stays
    EXPECT_EQ(led.FillColor(), QColor(Qt::yellow));
    led.SetState(false);
    EXPECT_EQ(led.FillColor(), QColor(Qt::blue));

    QImage img(led.size(), QImage::Format_ARGB32);
    led.render(&img);
    EXPECT_EQ(QColor(img.pixel(7, 7)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::black));
}

TEST(Colors, ContrastTextColorByLightness)
{
    const struct {
        const char *name;
        QColor colour;
        QColor text;
    } rows[] = {
        {"yellow_lightness_half", QColor(255, 255, 0), Qt::white},
        {"white", QColor(255, 255, 255), Qt::black},
        {"light_grey_0_753", QColor(192, 192, 192), Qt::black},
        {"grey_just_below", QColor(190, 190, 190), Qt::white},
        {"black", QColor(0, 0, 0), Qt::white},
    };
    for (const auto &r : rows)
        EXPECT_EQ(ContrastTextColor(r.colour), r.text) << r.name;
}

TEST(Colors, HslOfPrimariesAndSettingsValues)
{
    double h = -1, s = -1, l = -1;
    ColorToHSL(QColor(0, 0, 255), &h, &s, &l);
    // Hue is a fraction of the full circle, so blue at 240 degrees is 4/6.
    EXPECT_DOUBLE_EQ(h, 4.0 / 6);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(l, 0.5);
    // Null pointers skip the outputs that are not wanted.
    ColorToHSL(QColor(255, 0, 128), &h, nullptr, nullptr);   // red maximum, green below blue
    EXPECT_NEAR(h, (6 - 128.0 / 255) / 6, 1e-12);
    ColorToHSL(QColor(128, 128, 128), &h, &s, nullptr);
    // A grey has no dominant channel, so hue and saturation come out zero.
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);

    // The integer keeps red in the lowest byte and blue in the highest: 0x5CB900 gives red 0,
    // green 0xB9 and blue 0x5C.
    EXPECT_EQ(ColorFromTColor(6076672), QColor(0, 185, 92));
    EXPECT_EQ(TColorFromColor(QColor(255, 0, 255)), 16711935);
}
