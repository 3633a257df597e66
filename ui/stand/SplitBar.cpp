/*
 * Resizes the target as the bar is dragged. A press records the pointer's global coordinate along
 * the bar's axis and the target's size at that moment. Each move with the left button held sets a
 * fixed size from the offset since the press and emits Moved with it.
 */
#include "ui/stand/SplitBar.h"

#include <QMouseEvent>

TSplitBar::TSplitBar(Qt::Orientation orientation, QWidget *parent, int thickness)
    : QWidget(parent), FOrientation(orientation)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(thickness);
        setCursor(Qt::SizeVerCursor);
    } else {
        setFixedWidth(thickness);
        setCursor(Qt::SizeHorCursor);
    }
}

void TSplitBar::mousePressEvent(QMouseEvent *e)
{
    if (!FTarget)
        return;
    const QPoint g = e->globalPosition().toPoint();
    FStartPos = FOrientation == Qt::Horizontal ? g.y() : g.x();
    FStartSize = FOrientation == Qt::Horizontal ? FTarget->height() : FTarget->width();
}

void TSplitBar::mouseMoveEvent(QMouseEvent *e)
{
    if (!FTarget || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint g = e->globalPosition().toPoint();
    int size;
    if (FOrientation == Qt::Horizontal) {
        size = std::max(20, FStartSize + g.y() - FStartPos);
        FTarget->setFixedHeight(size);
    } else {   // the target lies to the right: dragging left widens it
        // Example: a start width of 100 and the pointer moved 30 px to the left gives 100 - (-30)
        // = 130. Any result under 20 is raised to 20.
        size = std::max(20, FStartSize - (g.x() - FStartPos));
        FTarget->setFixedWidth(size);
    }
    emit Moved(size);
}
