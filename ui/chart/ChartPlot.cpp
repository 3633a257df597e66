#include "ui/chart/ChartPlot.h"

#include "ui/chart/ParamValue.h"
#include "ui/chart/ThinLine.h"

#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr double SecondsPerDay = 86400.0;
constexpr int HitTolerance = 4;   // pixels around a line that still count as a click on it
constexpr int MinZoomDrag = 4;    // a smaller rubber band is a click, not a zoom

// A function object, so that the sort check over a whole curve compares inline.
constexpr auto LessX = [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); };

// First index whose x is not below x (points ascending in x).
int LowerIndex(const QList<QPointF>& pts, double x)
{
    return int(std::lower_bound(pts.begin(), pts.end(), QPointF(x, 0), LessX) - pts.begin());
}

double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = len2 > 0 ? ((p - a).x() * d.x() + (p - a).y() * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}
}

TChartPlot::TChartPlot(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 80);
}

int TChartPlot::AddSeries(const QString& title, Qt::PenStyle style)
{
    TChartSeries s;
    s.title = title;
    s.style = style;
    series_.push_back(s);
    return int(series_.size()) - 1;
}

void TChartPlot::Clear(int i)
{
    series_[i].points.clear();
    series_[i].yRange = {};
    update();
}

void TChartPlot::Append(int i, QPointF p)
{
    TChartSeries& s = series_[i];
    const TAxisMap xm = XMap(), ym = YMap();
    const bool everyPoint = DrawsEveryPoint(s, xm);
    const bool atEnd = s.points.isEmpty() || s.points.last().x() <= p.x();
    if (atEnd)
        s.points.append(p);
    else
        s.points.insert(std::upper_bound(s.points.begin(), s.points.end(), p, LessX), p);
    s.yRange.Include(p.y());
    // A live curve grows by a point a second: on the same axes, drawn the same way, only the stretch from its
    // last point to the new one changes (value marks reach further).
    if (!atEnd || s.points.size() < 2 || s.marksVisible || !SameMap(XMap(), xm) || !SameMap(YMap(), ym) ||
        DrawsEveryPoint(s, xm) != everyPoint) {
        update();
        return;
    }
    const double from = xm.ToPixel(s.points[s.points.size() - 2].x()), to = xm.ToPixel(p.x());
    const int margin = s.width + 5;   // the pen, a point's circle and antialiasing
    const QRect plot = PlotRect().adjusted(0, 0, 1, 1);
    update(QRect(QPoint(int(std::floor(std::min(from, to))) - margin, plot.top()),
                 QPoint(int(std::ceil(std::max(from, to))) + margin, plot.bottom()))
               .intersected(plot));
}

void TChartPlot::Replace(int i, QList<QPointF> points)
{
    if (!std::is_sorted(points.begin(), points.end(), LessX))
        std::stable_sort(points.begin(), points.end(), LessX);
    TChartSeries& s = series_[i];
    s.yRange = {};
    for (const QPointF& p : points)
        s.yRange.Include(p.y());
    s.points = std::move(points);
    update();
}

void TChartPlot::SetActive(int i, bool on)
{
    series_[i].active = on;
    update();
}

void TChartPlot::SetColor(int i, const QColor& c)
{
    series_[i].color = c;
    update();
}

void TChartPlot::SetWidth(int i, int width)
{
    series_[i].width = width;
    update();
}

void TChartPlot::SetPointsVisible(int i, bool on)
{
    series_[i].pointsVisible = on;
    update();
}

void TChartPlot::SetMarksVisible(int i, bool on)
{
    series_[i].marksVisible = on;
    update();
}

void TChartPlot::SetGradient(bool visible, const QColor& start)
{
    gradient_ = visible;
    // The curves' colours are chosen for a light ground: a dark skin colour is lightened, its hue kept, so
    // that a black pressure curve stays visible at the top of the chart.
    const QColor hsl = start.toHsl();
    gradientStart_ =
        QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), std::max(hsl.lightness(), MinGradientLightness));
    update();
}

void TChartPlot::SetTimeTicks(TTickFunction ticks, const QString& widestLabel)
{
    timeTicks_ = ticks;
    widestTimeLabel_ = widestLabel;
    update();
}

void TChartPlot::SetAxisTitles(const QString& bottom, const QString& left)
{
    bottomTitle_ = bottom;
    leftTitle_ = left;
    FLabelRoom = QSize();
    update();
}

void TChartPlot::ZoomTo(double x0, double x1, double y0, double y1)
{
    // A scroll past the largest double stops there.
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) ||
        !std::isfinite(y1))
        return;
    zoomed_ = true;
    zoomX_ = {x0, x1, false};
    zoomY_ = {y0, y1, false};
    update();
    emit ViewChanged();
}

void TChartPlot::UndoZoom()
{
    zoomed_ = false;
    update();
    emit ViewChanged();
}

TValueRange TChartPlot::AutoXRange() const
{
    TValueRange r;
    for (const TChartSeries& s : series_) {
        if (s.active && !s.points.isEmpty()) {
            r.Include(s.points.first().x());
            r.Include(s.points.last().x());
        }
    }
    if (r.empty)
        return {0, 60 / SecondsPerDay, false};
    if (r.max == r.min)
        r.max = r.min + 60 / SecondsPerDay;
    return r;
}

TValueRange TChartPlot::AutoYRange() const
{
    TValueRange r;
    for (const TChartSeries& s : series_) {
        if (s.active)
            r.Include(s.yRange);
    }
    return PaddedRange(r, 0.05);
}

QRect TChartPlot::PlotRect() const
{
    // Measured once per font and titles: a stand's chart places its now-line at every poll.
    if (!FLabelRoom.isValid()) {
        const QFontMetrics fm(font());
        FLabelRoom = {10 + (leftTitle_.isEmpty() ? 0 : fm.height() + 4) +
                          fm.horizontalAdvance(QStringLiteral("-0000.00")),
                      fm.height() + 8 + (bottomTitle_.isEmpty() ? 0 : fm.height() + 2)};
    }
    return QRect(QPoint(FLabelRoom.width(), 8), QPoint(width() - 14, height() - FLabelRoom.height()));
}

TAxisMap TChartPlot::XMap() const
{
    const QRect r = PlotRect();
    const TValueRange x = zoomed_ ? zoomX_ : AutoXRange();
    return {x.min, x.max, double(r.left()), double(r.right())};
}

TAxisMap TChartPlot::YMap() const
{
    const QRect r = PlotRect();
    const TValueRange y = zoomed_ ? zoomY_ : AutoYRange();
    return {y.min, y.max, double(r.bottom()), double(r.top())};
}

void TChartPlot::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (gradient_) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, gradientStart_);
        g.setColorAt(1, Qt::white);
        p.fillRect(rect(), g);
    } else {
        p.fillRect(rect(), Qt::white);
    }
    const QRect plot = PlotRect();
    if (plot.width() < 4 || plot.height() < 4)
        return;
    const TAxisMap xm = XMap(), ym = YMap();
    DrawAxes(p, plot, xm, ym, e->rect());
    p.save();
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    for (const TChartSeries& s : series_) {
        if (s.active && !s.points.isEmpty())
            DrawSeries(p, s, xm, ym);
    }
    p.restore();
    if (drag_ == Drag::Zoom) {
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
}

void TChartPlot::DrawAxes(QPainter& p, const QRect& plot, const TAxisMap& xm, const TAxisMap& ym,
                          const QRect& dirty) const
{
    const QFontMetrics fm(font());
    const QPen gridPen(QColor(160, 160, 160), 1, Qt::DotLine);
    const QPen axisPen(Qt::black, 1);
    // A new point repaints a strip of the plot only: the texts away from it are not laid out (with a margin
    // for the edge pixels of their glyphs).
    const auto shown = [&](const QRect& box) { return box.adjusted(-2, -2, 2, 2).intersects(dirty); };
    FPaint.Begin(p);
    FPaint.Frame(p, plot, axisPen);
    p.setPen(axisPen);   // of the texts

    const auto yTicks = ValueAxisTicks(ym.min, ym.max, std::max(2, plot.height() / (fm.height() * 2)));
    for (const TAxisTick& t : yTicks) {
        const int y = int(std::lround(ym.ToPixel(t.value)));
        FPaint.Line(p, QLine(plot.left() + 1, y, plot.right() - 1, y), gridPen);
        FPaint.Line(p, QLine(plot.left() - 4, y, plot.left(), y), axisPen);
        const QRect box(0, y - fm.height() / 2, plot.left() - 7, fm.height());
        if (shown(box))
            FPaint.Text(p, box, Qt::AlignRight | Qt::AlignVCenter, t.text);
    }
    const int labelWidth = fm.horizontalAdvance(widestTimeLabel_) + 16;
    const auto xTicks = timeTicks_(xm.min, xm.max, std::max(2, plot.width() / labelWidth));
    for (const TAxisTick& t : xTicks) {
        const int x = int(std::lround(xm.ToPixel(t.value)));
        FPaint.Line(p, QLine(x, plot.top() + 1, x, plot.bottom() - 1), gridPen);
        FPaint.Line(p, QLine(x, plot.bottom(), x, plot.bottom() + 4), axisPen);
        QRect box(x - labelWidth / 2, plot.bottom() + 5, labelWidth, fm.height());
        if (box.right() >= width())
            box.moveRight(width() - 1);   // the last label stays whole at the edge
        if (shown(box))
            FPaint.Text(p, box, Qt::AlignCenter, t.text);
    }
    if (const QRect box(plot.left(), plot.bottom() + 5 + fm.height(), plot.width(), fm.height() + 2);
        !bottomTitle_.isEmpty() && shown(box)) {
        FPaint.Text(p, box, Qt::AlignCenter, bottomTitle_);
    }
    if (!leftTitle_.isEmpty() && shown(QRect(0, 0, plot.left(), height()))) {   // left of the axis texts
        p.save();
        p.translate(4, plot.center().y());
        p.rotate(-90);
        FPaint.Text(p, QRect(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignCenter, leftTitle_);
        p.restore();
    }
    FPaint.End();
}

// The thin lines side by side are the same thin line moved by whole pixels: drawn once into a picture
// of its bounds and the picture laid at each offset, they cost one line instead of 2 * width - 1.
// The pixels are the same where the line lies wholly inside the chart (no line is cut short at the
// edge of what it is drawn on, which would move its pixels), is opaque, and goes to pixels at whole
// offsets. Where its bounds are large for its points (a curve over the whole height) the picture
// would cost more than the lines. A solid line is drawn into the picture at every offset at once.
bool TChartPlot::DrawWideFromPicture(QPainter& p, const QPolygonF& line, const TChartSeries& s) const
{
    constexpr int PixelsPerPoint = 32;
    if (s.width < 2 || s.color.alpha() != 255 || !TChartPaint::WholePixels(p))
        return false;
    const QRect bounds = line.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    if (!rect().contains(bounds) || qint64(bounds.width()) * bounds.height() > qint64(PixelsPerPoint) * line.size())
        return false;
    const QImage wide = ThinLinePicture(line, bounds, p.pen(), s.width);
    if (!wide.isNull()) {
        p.drawImage(bounds.topLeft(), wide);
        return true;
    }
    QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter pp(&picture);
    pp.translate(-bounds.topLeft());
    pp.setPen(p.pen());
    pp.drawPolyline(line);
    pp.end();
    p.drawImage(bounds.topLeft(), picture);
    for (int k = 1; k < s.width; ++k) {
        p.drawImage(bounds.topLeft() + QPoint(k, 0), picture);
        p.drawImage(bounds.topLeft() + QPoint(0, k), picture);
    }
    return true;
}

std::pair<int, int> TChartPlot::DrawnPoints(const TChartSeries& s, const TAxisMap& xm)
{
    const QList<QPointF>& pts = s.points;
    // One point beyond each edge, so that lines run out of the plot instead of stopping short.
    const int first = std::max(0, LowerIndex(pts, xm.min) - 1);
    const int last = std::min(int(pts.size()) - 1,
                              int(std::upper_bound(pts.begin(), pts.end(), QPointF(xm.max, 0), LessX) - pts.begin()));
    return {first, last};
}

bool TChartPlot::DrawsEveryPoint(const TChartSeries& s, const TAxisMap& xm)
{
    const auto [first, last] = DrawnPoints(s, xm);
    return last - first + 1 <= 4 * Columns(xm);
}

void TChartPlot::DrawSeries(QPainter& p, const TChartSeries& s, const TAxisMap& xm, const TAxisMap& ym) const
{
    const QList<QPointF>& pts = s.points;
    const auto [first, last] = DrawnPoints(s, xm);
    if (first > last)
        return;
    const int columns = Columns(xm);

    QPolygonF line;
    if (last - first + 1 <= 4 * columns) {
        line.resize(last - first + 1);
        QPointF* out = line.data();
        for (int i = first; i <= last; ++i)
            *out++ = QPointF(xm.ToPixel(pts[i].x()), ym.ToPixel(pts[i].y()));
    } else {
        // Many points share a pixel column: its first, lowest, highest and last value draw the same picture.
        line.reserve(4 * columns + 8);
        int i = first;
        while (i <= last) {
            const double px = std::floor(xm.ToPixel(pts[i].x()));
            double lo = pts[i].y(), hi = lo;
            const double firstY = lo;
            int j = i;
            while (j + 1 <= last && std::floor(xm.ToPixel(pts[j + 1].x())) == px) {
                ++j;
                lo = std::min(lo, pts[j].y());
                hi = std::max(hi, pts[j].y());
            }
            line.append(QPointF(px, ym.ToPixel(firstY)));
            if (j > i) {
                line.append(QPointF(px, ym.ToPixel(lo)));
                line.append(QPointF(px, ym.ToPixel(hi)));
                line.append(QPointF(px, ym.ToPixel(pts[j].y())));
            }
            i = j + 1;
        }
    }
    // A wide pen is stroked into a polygon whose fill costs seconds when a dense curve zigzags over
    // the whole height; thin lines side by side draw the same width on the fast path.
    p.setPen(QPen(s.color, 1, s.style, Qt::FlatCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    if (!DrawWideFromPicture(p, line, s)) {
        p.drawPolyline(line);
        for (int k = 1; k < s.width; ++k) {
            p.drawPolyline(line.translated(k, 0));
            p.drawPolyline(line.translated(0, k));
        }
    }

    if (s.pointsVisible) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(s.color.darker(130), 1));
        p.setBrush(s.color);
        double lastX = -1e9;
        for (int i = first; i <= last; ++i) {
            const QPointF c(xm.ToPixel(pts[i].x()), ym.ToPixel(pts[i].y()));
            if (c.x() - lastX < 1.0 && i != last)
                continue;   // points closer than a pixel would only overdraw each other
            lastX = c.x();
            p.drawEllipse(c, 3, 3);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (s.marksVisible) {
        const QFontMetrics fm(font());
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 225));
        double right = -1e9;
        const int narrowest = fm.horizontalAdvance(QStringLiteral("0.0")) + 6;
        for (int i = first; i <= last; ++i) {
            const QPointF c(xm.ToPixel(pts[i].x()), ym.ToPixel(pts[i].y()));
            if (c.x() - narrowest / 2.0 < right)
                continue;   // covered by the previous mark whatever its text
            const QString text = FormatParamValue(pts[i].y());
            const int w = fm.horizontalAdvance(text) + 6;
            const QRectF box(c.x() - w / 2.0, c.y() - fm.height() - 10, w, fm.height() + 2);
            if (box.left() < right)
                continue;   // a mark that would cover the previous one is left out
            right = box.right() + 2;
            p.drawLine(c, QPointF(c.x(), box.bottom()));
            p.drawRect(box);
            p.drawText(box, Qt::AlignCenter, text);
        }
    }
}

bool TChartPlot::SeriesAt(QPoint pos, int& series, int& index) const
{
    const TAxisMap xm = XMap(), ym = YMap();
    for (int k = int(series_.size()) - 1; k >= 0; --k) {
        const TChartSeries& s = series_[k];
        if (!s.active || s.points.isEmpty())
            continue;
        const QList<QPointF>& pts = s.points;
        const int from = std::max(0, LowerIndex(pts, xm.FromPixel(pos.x() - HitTolerance)) - 1);
        const int to = std::min(int(pts.size()) - 1, LowerIndex(pts, xm.FromPixel(pos.x() + HitTolerance)));
        for (int i = from; i <= to; ++i) {
            const QPointF a(xm.ToPixel(pts[i].x()), ym.ToPixel(pts[i].y()));
            const QPointF b = i < to ? QPointF(xm.ToPixel(pts[i + 1].x()), ym.ToPixel(pts[i + 1].y())) : a;
            if (DistanceToSegment(pos, a, b) <= HitTolerance) {
                series = k;
                index = (i < to &&
                         std::hypot(b.x() - pos.x(), b.y() - pos.y()) < std::hypot(a.x() - pos.x(), a.y() - pos.y()))
                            ? i + 1
                            : i;
                return true;
            }
        }
    }
    return false;
}

void TChartPlot::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange)
        FLabelRoom = QSize();
    QWidget::changeEvent(e);
}

void TChartPlot::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    emit ViewChanged();
}

void TChartPlot::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    int s, i;
    if (e->button() == Qt::MiddleButton) {
        if (SeriesAt(pos, s, i)) {
            emit SeriesClicked(s, i, e->button(), pos);
            return;
        }
        drag_ = Drag::Scroll;
    } else if (e->button() == Qt::LeftButton) {
        drag_ = Drag::Click;
    } else {
        return QWidget::mousePressEvent(e);
    }
    dragStart_ = dragNow_ = pos;
}

void TChartPlot::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (drag_ == Drag::Click && (pos - dragStart_).manhattanLength() >= MinZoomDrag)
        drag_ = Drag::Zoom;
    if (drag_ == Drag::Zoom) {
        dragNow_ = pos;
        update();
    } else if (drag_ == Drag::Scroll) {
        const TAxisMap xm = XMap(), ym = YMap();
        const double dx = xm.FromPixel(dragNow_.x()) - xm.FromPixel(pos.x());
        const double dy = ym.FromPixel(dragNow_.y()) - ym.FromPixel(pos.y());
        dragNow_ = pos;
        ZoomTo(xm.min + dx, xm.max + dx, ym.min + dy, ym.max + dy);
    }
    QWidget::mouseMoveEvent(e);
}

void TChartPlot::mouseReleaseEvent(QMouseEvent* e)
{
    const Drag drag = drag_;
    drag_ = Drag::None;
    const QPoint pos = e->position().toPoint();
    if (drag == Drag::Click) {
        int s, i;
        if (SeriesAt(pos, s, i))
            emit SeriesClicked(s, i, e->button(), pos);
    } else if (drag == Drag::Zoom) {
        update();
        // Dragging down and to the right zooms into the band; dragging back up or left undoes the zoom.
        if (pos.x() > dragStart_.x() && pos.y() > dragStart_.y()) {
            const TAxisMap xm = XMap(), ym = YMap();
            ZoomTo(xm.FromPixel(dragStart_.x()), xm.FromPixel(pos.x()), ym.FromPixel(pos.y()),
                   ym.FromPixel(dragStart_.y()));
        } else {
            UndoZoom();
        }
    }
    QWidget::mouseReleaseEvent(e);
}
