#pragma once
// The painted line chart under every curve chart of the program: line series over one time axis
// (days, labelled in minutes and seconds) and one value axis, rubber-band zoom and its undo, scrolling
// with the middle button, point markers and value marks. It draws only what falls on each pixel
// column, so a 50,000-point record paints as fast as a short one.

#include "ui/chart/ChartPaint.h"
#include "ui/chart/ChartScale.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QWidget>
#include <cmath>
#include <utility>

struct TChartSeries {
    QString title;
    QList<QPointF> points;   // x ascending
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    int width = 2;
    bool active = true;
    bool pointsVisible = false;
    bool marksVisible = false;
    TValueRange yRange;
};

class TChartPlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinGradientLightness = 170;   // of the gradient's top colour, 0..255

    explicit TChartPlot(QWidget* parent = nullptr);

    int AddSeries(const QString& title, Qt::PenStyle style = Qt::SolidLine);
    int SeriesCount() const { return int(series_.size()); }
    const TChartSeries& Series(int i) const { return series_[i]; }
    void Clear(int i);
    // Keeps x ascending: a point earlier than the last is inserted in its place.
    void Append(int i, QPointF p);
    void Replace(int i, QList<QPointF> points);
    void SetActive(int i, bool on);
    void SetColor(int i, const QColor& c);
    void SetWidth(int i, int width);
    void SetPointsVisible(int i, bool on);
    void SetMarksVisible(int i, bool on);

    void SetGradient(bool visible, const QColor& start);
    bool GradientVisible() const { return gradient_; }
    void SetAxisTitles(const QString& bottom, const QString& left);
    // The bottom axis' ticks; widestLabel sizes the room one label takes. Times since a start by default.
    using TTickFunction = QList<TAxisTick> (*)(double min, double max, int maxTicks);
    void SetTimeTicks(TTickFunction ticks, const QString& widestLabel);

    // Zoom: both axes fixed to a range until UndoZoom gives them back their automatic range.
    void ZoomTo(double x0, double x1, double y0, double y1);
    void UndoZoom();
    bool Zoomed() const { return zoomed_; }

    QRect PlotRect() const;
    TAxisMap XMap() const;
    TAxisMap YMap() const;
    double XToPixel(double x) const { return XMap().ToPixel(x); }
    double PixelToX(double px) const { return XMap().FromPixel(px); }

    // The active series whose line passes within a few pixels of pos, the topmost first, and the
    // index of its point nearest to pos.
    bool SeriesAt(QPoint pos, int& series, int& index) const;

signals:
    void ViewChanged();   // after a zoom, its undo, a scroll and a resize
    void SeriesClicked(int series, int index, Qt::MouseButton button, QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TValueRange AutoXRange() const;
    TValueRange AutoYRange() const;
    // dirty: what the paint covers.
    void DrawAxes(class QPainter& p, const QRect& plot, const TAxisMap& xm, const TAxisMap& ym,
                  const QRect& dirty) const;
    void DrawSeries(class QPainter& p, const TChartSeries& s, const TAxisMap& xm, const TAxisMap& ym) const;
    bool DrawWideFromPicture(class QPainter& p, const class QPolygonF& line, const TChartSeries& s) const;
    // The points a paint draws of a series (first > last: none), and whether it draws each of them (else a
    // pixel column's first, lowest, highest and last).
    static std::pair<int, int> DrawnPoints(const TChartSeries& s, const TAxisMap& xm);
    static int Columns(const TAxisMap& xm) { return std::max(1, int(std::abs(xm.p1 - xm.p0))); }
    static bool DrawsEveryPoint(const TChartSeries& s, const TAxisMap& xm);
    static bool SameMap(const TAxisMap& a, const TAxisMap& b)
    {
        return a.min == b.min && a.max == b.max && a.p0 == b.p0 && a.p1 == b.p1;
    }

    std::vector<TChartSeries> series_;
    bool gradient_ = true;
    QColor gradientStart_ = Qt::white;
    QString bottomTitle_, leftTitle_;
    TTickFunction timeTicks_ = TimeAxisTicks;
    QString widestTimeLabel_ = QStringLiteral("000:00");
    bool zoomed_ = false;
    TValueRange zoomX_, zoomY_;

    enum class Drag { None, Zoom, Scroll, Click } drag_ = Drag::None;
    QPoint dragStart_, dragNow_;
    mutable QSize FLabelRoom;   // left of and below the plot: the value labels, the times and the titles
    mutable TChartPaint FPaint;
};
