#include "ui/chart/ChartPaint.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

struct TChartPaint::TLaid {
    QTextLayout layout;
    qreal width = 0, height = 0;   // the line's natural width and unrounded height, as drawText measures them
    unsigned paint = 0;            // the last that drew it
};

namespace {
// A pen whose one-pixel lines have the pixels of a filled rectangle or of a picture laid over: opaque,
// one plain colour, square ends (a line's last pixel is drawn).
bool PlainPen(const QPen& pen)
{
    return pen.widthF() == 1 && pen.capStyle() == Qt::SquareCap && pen.brush().style() == Qt::SolidPattern &&
           pen.color().alpha() == 255;
}
}   // namespace

TChartPaint::TChartPaint() = default;
TChartPaint::~TChartPaint() = default;

bool TChartPaint::WholePixels(const QPainter& p)
{
    const QTransform t = p.deviceTransform();
    return p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && t.type() <= QTransform::TxTranslate &&
           t.dx() == std::trunc(t.dx()) && t.dy() == std::trunc(t.dy()) && p.opacity() == 1 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver && !p.testRenderHint(QPainter::Antialiasing);
}

void TChartPaint::Begin(const QPainter& p)
{
    const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
    if (p.font() != FFont || dpi != FDpi || p.layoutDirection() != FDirection) {
        FTexts.clear();
        FFont = p.font();
        FDpi = dpi;
        FDirection = p.layoutDirection();
    }
    ++FPaint;
    FWholePixels = WholePixels(p);
}

void TChartPaint::End()
{
    std::erase_if(FTexts, [this](const auto& text) { return text.second->paint != FPaint; });
}

const TChartPaint::TLaid& TChartPaint::Laid(const QPainter& p, const QString& text)
{
    std::unique_ptr<TLaid>& laid = FTexts[text];
    if (laid) {
        laid->paint = FPaint;
        return *laid;
    }
    // One line, laid out as drawText lays it out.
    laid = std::make_unique<TLaid>();
    laid->paint = FPaint;
    QTextLayout& layout = laid->layout;
    layout.setText(text);
    layout.setFont(p.font());
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(p.layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    laid->width = line.naturalTextWidth();
    laid->height = line.ascent() + line.descent();
    layout.endLayout();
    return *laid;
}

void TChartPaint::Text(QPainter& p, const QRectF& box, int flags, const QString& text)
{
    if (text.isEmpty() || p.pen().style() == Qt::NoPen)
        return;
    if (p.layoutDirection() != Qt::LeftToRight ||
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; })) {
        p.drawText(box, flags, text);
        return;
    }
    const TLaid& t = Laid(p, text);
    const QTextLine line = t.layout.lineAt(0);
    qreal dy = 0;
    if (flags & Qt::AlignBottom)
        dy = box.height() - t.height;
    else if (flags & Qt::AlignVCenter)
        dy = (box.height() - t.height) / 2;
    // Where a text of width w starts in the box. The natural width decides the clip, the advance the place.
    const auto across = [&](qreal w) {
        return (flags & Qt::AlignRight) ? box.width() - w : (flags & Qt::AlignHCenter) ? (box.width() - w) / 2 : 0;
    };
    const bool clip = !box.contains(QRectF(box.x() + across(t.width), box.y() + dy, t.width, t.height));
    if (clip) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    line.draw(&p, QPointF(box.x() + across(line.horizontalAdvance()), box.y() + dy));
    if (clip)
        p.restore();
}

const QImage& TChartPaint::Stamp(QLine line, const QPen& pen)
{
    const QPoint delta = line.p2() - line.p1();
    TStamp& s = FStamps[delta.x() == 0 ? 1 : 0];
    if (s.image.isNull() || s.delta != delta || s.pen != pen) {
        s.image = QImage(delta.x() + 3, delta.y() + 3, QImage::Format_ARGB32_Premultiplied);
        s.image.fill(Qt::transparent);
        QPainter sp(&s.image);
        sp.setPen(pen);
        sp.drawLine(QPoint(1, 1), QPoint(1, 1) + delta);
        s.delta = delta;
        s.pen = pen;
    }
    return s.image;
}

// A line along an axis, drawn from its top or left end, is the same pixels wherever it lies: a plain one
// is the rectangle of its pixels, a dotted one the picture of the first such line drawn.
void TChartPaint::Line(QPainter& p, QLine line, const QPen& pen)
{
    const QPoint delta = line.p2() - line.p1();
    if (FWholePixels && PlainPen(pen) && (delta.x() == 0 || delta.y() == 0) && delta.x() >= 0 && delta.y() >= 0) {
        if (pen.style() == Qt::SolidLine)
            p.fillRect(QRect(line.p1(), line.p2()), pen.color());
        else
            p.drawImage(line.p1() - QPoint(1, 1), Stamp(line, pen));
        return;
    }
    p.setPen(pen);
    p.drawLine(line);
}

void TChartPaint::Frame(QPainter& p, const QRect& rect, const QPen& pen)
{
    if (FWholePixels && PlainPen(pen) && pen.style() == Qt::SolidLine && p.brush().style() == Qt::NoBrush) {
        // A stroked rectangle is a pixel wider and higher than the rectangle.
        const QRect r = rect.adjusted(0, 0, 1, 1);
        p.fillRect(QRect(r.topLeft(), QSize(r.width(), 1)), pen.color());
        p.fillRect(QRect(r.bottomLeft(), QSize(r.width(), 1)), pen.color());
        p.fillRect(QRect(r.topLeft(), QSize(1, r.height())), pen.color());
        p.fillRect(QRect(r.topRight(), QSize(1, r.height())), pen.color());
        return;
    }
    p.setPen(pen);
    p.drawRect(rect);
}
