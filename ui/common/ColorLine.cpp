/*
 * Keeps two end points in parent coordinates and a pen. Every change of a point or of the pen
 * width goes through UpdateBounds, which moves and resizes the widget around the line. paintEvent
 * then maps the points into widget coordinates by subtracting pos(). Colour and style changes only
 * repaint, as they leave the bounds unchanged.
 */
#include "ui/common/ColorLine.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

TColorLine::TColorLine(QWidget *owner) : QWidget(owner), FPen(Qt::black, 1, Qt::SolidLine)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No background is filled, so only the line itself paints over the parent.
    setAttribute(Qt::WA_NoSystemBackground);
    UpdateBounds();
}

void TColorLine::Set(int x1, int y1, int x2, int y2)
{
    // A stand's now-line is set at every poll, mostly where it already is.
    if (FStart == QPoint(x1, y1) && FEnd == QPoint(x2, y2))
        return;
    FStart = QPoint(x1, y1);
    FEnd = QPoint(x2, y2);
    UpdateBounds();
}

void TColorLine::Set(const LINEINFO &li) { Set(li.x1, li.y1, li.x2, li.y2); }

void TColorLine::SetStart(QPoint p)
{
    // Unlike Set, this does not skip an unchanged point.
    FStart = p;
    UpdateBounds();
}

void TColorLine::SetEnd(QPoint p)
{
    FEnd = p;
    UpdateBounds();
}

void TColorLine::SetColor(const QColor &c)
{
    FPen.setColor(c);
    update();
}

void TColorLine::SetPenWidth(int w)
{
    FPen.setWidth(w);
    UpdateBounds();
}

void TColorLine::SetPenStyle(Qt::PenStyle s)
{
    FPen.setStyle(s);
    update();
}

int TColorLine::GetLength() const
{
    const qint32 dx = FEnd.x() - FStart.x();
    const qint32 dy = FEnd.y() - FStart.y();
    // The length is truncated to an int: dx 3, dy 4 gives 5; dx 1, dy 1 gives 1.
    return int(std::sqrt(double(dx * dx + dy * dy)));
}

TColorLine &TColorLine::operator=(const TColorLine &other)
{
    // Copies only the points and the pen, not the parent; each setter resizes or repaints on its
    // own.
    SetStart(other.FStart);
    SetEnd(other.FEnd);
    SetColor(other.GetColor());
    SetPenWidth(other.GetPenWidth());
    SetPenStyle(other.GetPenStyle());
    return *this;
}

// The widget spans the line plus one pen width on every side, so a wide pen is never clipped.
void TColorLine::UpdateBounds()
{
    const int w = FPen.width();
    const int left = std::min(FStart.x(), FEnd.x());
    const int top = std::min(FStart.y(), FEnd.y());
    // A line from (10,20) to (50,20) with width 2 gets geometry (8, 18, 44, 4), so even a flat
    // line has a height of 2w.
    setGeometry(left - w, top - w, std::abs(FEnd.x() - FStart.x()) + 2 * w, std::abs(FEnd.y() - FStart.y()) + 2 * w);
    update();
}

void TColorLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(FPen);
    // With pos() at (8,18), the start (10,20) is drawn at (2,2) inside the widget.
    p.drawLine(FStart - pos(), FEnd - pos());
}
