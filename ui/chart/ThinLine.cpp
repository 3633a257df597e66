#include "ui/chart/ThinLine.h"

#include <QRgba64>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The way the last piece of the line went, which decides whether a piece starts on its own first pixel.
enum TDirection { NoDirection = 0, Down = 1, Up = 2, Rightwards = 4, Leftwards = 8, Vertical = 3, Horizontal = 12 };
enum TCaps { CapBegin = 1, CapEnd = 2 };

// The painter's one-pixel stroke of a polyline without caps, piece by piece.
class TStroke {
public:
    TStroke(QImage& image, QSize device, QRgb color, int spread)
        : FBits(reinterpret_cast<QRgb*>(image.bits())),
          FStride(image.bytesPerLine() / 4),
          FWidth(device.width()),
          FHeight(device.height()),
          FColor(color),
          FSpread(spread)
    {
    }

    // Whether a point lies where no piece is cut: within a pixel around the picture.
    bool Inside(double x, double y) const { return x >= -1 && x <= FWidth + 1 && y >= -1 && y <= FHeight + 1; }

    // A piece from (x1, y1) to (x2, y2), in the picture's pixels; false where it drew nothing and was
    // shorter than a pixel, so that the next piece starts where this one did.
    bool Piece(double x1, double y1, double x2, double y2)
    {
        const bool longEnough = Long(x1, y1, x2, y2);
        if (Cut(x1, y1, x2, y2))
            return true;
        return Fixed(Fix(x1), Fix(y1), Fix(x2), Fix(y2), longEnough);
    }

    // The same for a piece between points Inside the picture, in 26.6 fixed point; inline, as the loop
    // over the points calls it at each.
    [[gnu::always_inline]] bool Fixed(int x1, int y1, int x2, int y2, bool longEnough)
    {
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        if (dx < dy)
            return Run<true>(y1, x1, y2, x2) || longEnough;
        if (!dx)
            return true;
        return Run<false>(x1, y1, x2, y2) || longEnough;
    }

    static int Fix(double v) { return int(v * 64.); }   // cut towards zero
    static bool Long(double x1, double y1, double x2, double y2)
    {
        return std::abs(x2 - x1) + std::abs(y2 - y1) >= 1.0;
    }

private:
    // Cuts the piece to a pixel around the picture, first across x, then across y; true if nothing of it
    // is left.
    bool Cut(double& x1, double& y1, double& x2, double& y2)
    {
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
            return true;
        return CutAlong(x1, y1, x2, y2, -1, FWidth + 1) || CutAlong(y1, x1, y2, x2, -1, FHeight + 1);
    }

    // Cuts the piece to lo <= u <= hi, v following the line.
    bool CutAlong(double& u1, double& v1, double& u2, double& v2, double lo, double hi)
    {
        if (u1 < lo) {
            if (u2 <= lo)
                return Gone();
            v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
            u1 = lo;
        } else if (u1 > hi) {
            if (u2 >= hi)
                return Gone();
            v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
            u1 = hi;
        }
        if (u2 < lo) {
            FLast.rx() = INT_MIN;
            v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
            u2 = lo;
        } else if (u2 > hi) {
            FLast.rx() = INT_MIN;
            v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
            u2 = hi;
        }
        return false;
    }

    bool Gone()
    {
        FLast.rx() = INT_MIN;
        return true;
    }

    // The pixels of a piece along its longer axis (y if Steep): a from a1 to a2 with b following, in 26.6
    // fixed point; b moves in 16.16 fixed point. True if it drew.
    template <bool Steep>
    [[gnu::always_inline]] bool Run(int a1, int b1, int a2, int b2)
    {
        const auto at = [](int a, int b) { return Steep ? QPoint(b, a) : QPoint(a, b); };
        const auto along = [](QPoint p) { return Steep ? p.y() : p.x(); };
        const auto across = [](QPoint& p) -> int& { return Steep ? p.rx() : p.ry(); };
        int dir = Steep ? Down : Rightwards;
        bool swapped = false;
        if (a1 > a2) {
            swapped = true;
            std::swap(a1, a2);
            std::swap(b1, b2);
            dir = Steep ? Up : Leftwards;
        }
        // A line turning back on its axis starts half a pixel early.
        int caps = 0;
        if ((FDir ^ (Steep ? Vertical : Horizontal)) == dir)
            caps = swapped ? CapEnd : CapBegin;
        const int span = a2 - a1;
        if (caps & CapBegin)
            a1 -= 32;
        if (caps & CapEnd)
            a2 += 32;
        int a = (a1 + 32) >> 6;
        int as = (a2 + 32) >> 6;
        if ((caps & CapBegin) && along(FLast) == a + 1)
            ++a;
        if (a == as)
            return false;   // before the division: most pieces of a dense curve draw nothing

        const qint64 inc = qint64(b2 - b1) * (1 << 16) / span;
        qint64 b = qint64(b1) * (1 << 10);
        if (caps & CapBegin)
            b -= inc >> 1;
        const int round = inc > 0 ? 32 : 0;
        b += qint64(a * (1 << 6) + round - a1) * inc >> 6;
        QPoint first = at(a, int(b >> 16));
        QPoint last = at(as - 1, int((b + (as - a - 1) * inc) >> 16));
        if (swapped)
            std::swap(first, last);
        const bool axisAligned = std::abs(inc) < (1 << 14);
        if (FLast.x() > INT_MIN) {
            const int offX = std::abs(FLast.x() - first.x()), offY = std::abs(FLast.y() - first.y());
            if (first == FLast) {
                // the last piece's last pixel
                if (swapped) {
                    --as;
                } else {
                    ++a;
                    b += inc;
                }
            } else if (FDir != dir &&
                       ((axisAligned && FAxisAligned && offX != 0 && offY != 0) || offX > 1 || offY > 1)) {
                // a gap at the turn
                if (swapped) {
                    ++as;
                } else {
                    --a;
                    b -= inc;
                }
            } else if (FDir == dir && offX <= 1 && offY > 1) {
                b += inc >> 1;
                across(last) = int((swapped ? b : b + (as - a - 1) * inc) >> 16);
            }
        }
        FDir = dir;
        FAxisAligned = axisAligned;
        do {
            Pixel(at(a, int(b >> 16)));
            b += inc;
        } while (++a < as);
        FLast = last;
        return true;
    }

    void Pixel(QPoint p)
    {
        if (p.x() < 0 || p.x() >= FWidth || p.y() < 0 || p.y() >= FHeight)
            return;
        QRgb* at = FBits + p.y() * FStride + p.x();
        for (int k = 0; k < FSpread; ++k) {
            at[k] = FColor;
            at[k * FStride] = FColor;
        }
    }

    QRgb* FBits;
    qsizetype FStride;
    int FWidth, FHeight;
    QRgb FColor;
    int FSpread;
    int FDir = NoDirection;
    QPoint FLast{INT_MIN, INT_MIN};   // the last pixel drawn
    bool FAxisAligned = false;
};

}   // namespace

QImage ThinLinePicture(const QPolygonF& line, const QRect& bounds, const QPen& pen, int spread)
{
    const QColor color = pen.color();
    const qsizetype n = line.size();
    if (n < 2 || spread < 1 || pen.style() != Qt::SolidLine || pen.widthF() != 1 || pen.capStyle() != Qt::FlatCap ||
        pen.brush().style() != Qt::SolidPattern || color.spec() == QColor::ExtendedRgb || !color.rgba64().isOpaque() ||
        (line.first().x() == line.last().x() && line.first().y() == line.last().y()))
        return {};
    QImage picture(bounds.size() + QSize(spread - 1, spread - 1), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    TStroke stroke(picture, bounds.size(), color.rgba64().toArgb32(), spread);
    // As the painter moves each point: its coordinates plus the move's.
    const double dx = -double(bounds.x()), dy = -double(bounds.y());
    const QPointF* p = line.constData();
    const bool inside = std::all_of(p, p + n, [&](const QPointF& q) { return stroke.Inside(q.x() + dx, q.y() + dy); });
    double x = p[0].x() + dx, y = p[0].y() + dy;
    int fx = inside ? TStroke::Fix(x) : 0, fy = inside ? TStroke::Fix(y) : 0;   // each point fixed once
    for (qsizetype i = 1; i < n; ++i) {
        const double x2 = p[i].x() + dx, y2 = p[i].y() + dy;
        int fx2 = 0, fy2 = 0;
        bool drew;
        if (inside) {
            fx2 = TStroke::Fix(x2);
            fy2 = TStroke::Fix(y2);
            drew = stroke.Fixed(fx, fy, fx2, fy2, TStroke::Long(x, y, x2, y2));
        } else {
            drew = stroke.Piece(x, y, x2, y2);
        }
        // A piece that drew nothing leaves the next one its start, so that many points within a pixel
        // leave no gap; the first and last pieces keep to their points.
        if (drew || i == 1 || i == n - 1) {
            x = x2;
            y = y2;
            fx = fx2;
            fy = fy2;
        }
    }
    return picture;
}
