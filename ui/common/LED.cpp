/*
 * An outlined box, 15 by 15 at first, filled with the on or off colour; each setter repaints it.
 */
#include "ui/common/LED.h"

#include <QPainter>

TLED::TLED(QWidget *owner) : QWidget(owner) { resize(15, 15); }

void TLED::SetState(bool on)
{
    FState = on;
    update();
}

void TLED::SetOnColor(const QColor &c)
{
    FOnColor = c;
    update();
}

void TLED::SetOffColor(const QColor &c)
{
    FOffColor = c;
    update();
}

void TLED::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(FillColor());
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}
