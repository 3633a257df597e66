#pragma once
// A curve's thin line drawn into a picture with the very pixels QPainter gives it. The painter strokes
// a one-pixel line point by point through several calls and checks each pixel against its clip; a
// day's curve of 1,440 points cost a fifth of showing an ambient day. Here the same steps are taken
// in one loop: the same fixed-point arithmetic, the same care at the joins (no pixel twice, no gap
// where a line turns), the same cut at the picture's edges.

#include <QImage>
#include <QPen>
#include <QPolygonF>
#include <QRect>

// The picture of line drawn with pen by a painter on a transparent picture of bounds' size moved by
// -bounds.topLeft(), then that picture laid again k pixels right and k pixels down for each k < spread:
// a picture spread - 1 pixels wider and higher than bounds. A null image where the painter is not
// followed: a pen other than a solid, opaque, flat-ended pen of one pixel, a line closed on itself
// (the painter starts it from its end) or of fewer than two points.
QImage ThinLinePicture(const QPolygonF& line, const QRect& bounds, const QPen& pen, int spread);
