#pragma once
#include <QPen>
#include <QPoint>
#include <QWidget>

// The four coordinates of a line as the chart code packs them.
struct LINEINFO {
    quint16 x1, y1, x2, y2;
};

// A straight line between two points of the parent, drawn by a child widget that sizes itself to the line.
// Mouse events pass through to the parent, as a windowless control would let them.
class TColorLine : public QWidget {
    Q_OBJECT
public:
    explicit TColorLine(QWidget *owner = nullptr);

    void Set(int x1, int y1, int x2, int y2);
    void Set(const LINEINFO &li);
    void SetStart(QPoint p);
    void SetEnd(QPoint p);
    QPoint Start() const { return FStart; }
    QPoint End() const { return FEnd; }

    QColor GetColor() const { return FPen.color(); }
    void SetColor(const QColor &c);
    int GetPenWidth() const { return FPen.width(); }
    void SetPenWidth(int w);
    Qt::PenStyle GetPenStyle() const { return FPen.style(); }
    void SetPenStyle(Qt::PenStyle s);
    int GetLength() const;

    TColorLine &operator=(const TColorLine &other);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void UpdateBounds();

    QPoint FStart, FEnd;
    QPen FPen;
};
