#include "ui/chart/ChartPaint.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

QImage Ground()
{
    QImage image(420, 160, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(190, 205, 230));
    g.setColorAt(1, Qt::white);
    p.fillRect(image.rect(), g);
    return image;
}

struct TPlace {
    const char* name;
    std::function<void(QPainter&)> transform;
};

const TPlace Places[] = {
    {"as is", [](QPainter&) {}},
    {"moved by whole pixels", [](QPainter& p) { p.translate(3, 2); }},
    {"moved by half a pixel", [](QPainter& p) { p.translate(0.5, 1.5); }},
    {"turned as the left title",
     [](QPainter& p) {
         p.translate(4, 150);
         p.rotate(-90);
     }},
    {"scaled as on a dense screen", [](QPainter& p) { p.scale(1.5, 1.5); }},
};

struct TTextCase {
    const char* text;
    int flags;
    QRect box;
};

// Value labels, times, titles, a label wider and taller than its box, texts drawText treats itself.
const TTextCase Texts[] = {
    {"740", Qt::AlignRight | Qt::AlignVCenter, QRect(0, 10, 60, 14)},
    {"-12,5", Qt::AlignRight | Qt::AlignVCenter, QRect(0, 31, 61, 15)},
    {"00:00", Qt::AlignCenter, QRect(70, 40, 73, 14)},
    {"23:59:59", Qt::AlignCenter, QRect(150, 40, 30, 9)},
    {"T, °C  P, мм рт. ст.  H, %", Qt::AlignCenter, QRect(10, 70, 380, 17)},
    {"A&B ", Qt::AlignCenter, QRect(200, 10, 80, 20)},
    {"مرحبا 12 ", Qt::AlignRight | Qt::AlignVCenter, QRect(200, 120, 80, 20)},
    {"две\nстроки", Qt::AlignRight | Qt::AlignVCenter, QRect(290, 60, 80, 40)},
    {"a\tb", Qt::AlignCenter, QRect(290, 110, 80, 20)},
};

void DrawTexts(QImage& image, const QFont& font, const TPlace& place, TChartPaint* cache)
{
    QPainter p(&image);
    p.setLayoutDirection(Qt::LeftToRight);   // as a widget's painter has it
    p.setFont(font);
    p.setPen(Qt::black);
    place.transform(p);
    if (cache)
        cache->Begin(p);
    for (const TTextCase& t : Texts) {
        if (cache)
            cache->Text(p, t.box, t.flags, QString::fromUtf8(t.text));
        else
            p.drawText(t.box, t.flags, QString::fromUtf8(t.text));
    }
    if (cache)
        cache->End();
}

// Laid-out texts are drawn again on the pixels drawText gives them, also after the font changes: a
// text kept from the last font would show at its old size.
TEST(ChartPaint, TextsHaveThePixelsOfDrawTextThroughFontChanges)
{
    QFont large;
    large.setPointSize(15);
    large.setBold(true);
    QFont small;
    small.setPointSize(7);
    for (const TPlace& place : Places) {
        SCOPED_TRACE(place.name);
        TChartPaint cache;
        for (const QFont& font : {QFont(), QFont(), large, small}) {
            QImage expected = Ground(), shown = Ground();
            DrawTexts(expected, font, place, nullptr);
            DrawTexts(shown, font, place, &cache);
            EXPECT_TRUE(shown == expected) << font.toString().toStdString();
        }
    }
}

// Only the texts of the last paint are kept: a chart whose labels move on with the time holds no more.
TEST(ChartPaint, KeepsTheTextsOfTheLastPaintOnly)
{
    QImage image = Ground();
    QPainter p(&image);
    p.setLayoutDirection(Qt::LeftToRight);
    TChartPaint cache;
    for (int paint = 0; paint < 5; ++paint) {
        cache.Begin(p);
        for (int k = 0; k < 10; ++k)
            cache.Text(p, QRect(0, 10 * k, 80, 12), Qt::AlignCenter, QString::number(paint + k));
        cache.Text(p, QRect(0, 0, 80, 12), Qt::AlignCenter, QStringLiteral("0"));   // drawn twice in a paint
        cache.End();
        EXPECT_EQ(cache.TextCount(), paint == 0 ? 10 : 11);
    }
}

struct TLineCase {
    const char* name;
    QPen pen;
    QList<QLine> lines;
};

// Lines along the axes and the frame of a plot, as a chart draws them, on the pixels the painter's own
// lines give; a dotted line after one of another length or colour must not take its old picture.
TEST(ChartPaint, LinesHaveThePixelsOfThePaintersLines)
{
    const QPen grid(QColor(160, 160, 160), 1, Qt::DotLine);
    const TLineCase cases[] = {
        {"grid across", grid, {QLine(41, 20, 380, 20), QLine(41, 57, 380, 57), QLine(41, 131, 380, 131)}},
        {"grid across, shorter", grid, {QLine(41, 30, 200, 30), QLine(45, 31, 204, 31)}},
        {"grid up", grid, {QLine(60, 9, 60, 140), QLine(97, 9, 97, 140), QLine(379, 9, 379, 140)}},
        {"grid up, longer", grid, {QLine(61, 5, 61, 150), QLine(62, 4, 62, 149)}},
        {"grid in another colour", QPen(Qt::darkRed, 1, Qt::DotLine), {QLine(41, 40, 200, 40)}},
        {"dashed", QPen(Qt::blue, 1, Qt::DashLine), {QLine(41, 80, 390, 80), QLine(300, 5, 300, 150)}},
        {"ticks", QPen(Qt::black, 1), {QLine(36, 20, 40, 20), QLine(60, 141, 60, 145), QLine(10, 3, 10, 3)}},
        {"backwards and aslant", QPen(Qt::black, 1), {QLine(380, 100, 41, 100), QLine(41, 9, 380, 141)}},
        {"flat ends", QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap), {QLine(41, 110, 380, 110)}},
        {"half transparent", QPen(QColor(0, 0, 255, 128), 1), {QLine(41, 120, 380, 120)}},
    };
    for (const TPlace& place : Places) {
        SCOPED_TRACE(place.name);
        TChartPaint cache;
        for (const TLineCase& c : cases) {
            SCOPED_TRACE(c.name);
            const QRect frame(40, 8, 341, 133);
            QImage expected = Ground(), shown = Ground();
            {
                QPainter p(&expected);
                place.transform(p);
                p.setPen(QPen(Qt::black, 1));
                p.drawRect(frame);
                p.setPen(c.pen);
                for (const QLine& l : c.lines)
                    p.drawLine(l);
            }
            {
                QPainter p(&shown);
                place.transform(p);
                cache.Begin(p);
                cache.Frame(p, frame, QPen(Qt::black, 1));
                for (const QLine& l : c.lines)
                    cache.Line(p, l, c.pen);
                cache.End();
            }
            EXPECT_TRUE(shown == expected);
        }
    }
}

}   // namespace
