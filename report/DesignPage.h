#pragma once
// The designer's view of one page: the paper at the designer's zoom with each object's frame and
// name; the mouse and the keys that select, move and resize objects; Ctrl and the wheel zoom, the
// wheel alone scrolls.

#include <QWidget>

class TFormDesigner;

class TDesignPage : public QWidget {
public:
    static constexpr int Gap = 20;   // screen pixels of background around the paper

    explicit TDesignPage(TFormDesigner& designer);
    QSize sizeHint() const override;
    // The whole paper: what the scroll box cannot show it scrolls to.
    QSize minimumSizeHint() const override { return sizeHint(); }

    QRectF PaperRect() const;                       // in this widget
    QPointF ToUnits(const QPointF& widget) const;   // within the printable area
    QRectF ToWidget(const QRectF& units) const;
    int ObjectAt(const QPointF& units) const;   // the topmost there, -1 for none

protected:
    bool event(QEvent* e) override;   // Tab and Shift+Tab select rather than leave the page
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void DrawNames(QPainter& p);
    TFormDesigner& FDesigner;
    QPointF FDragFrom;
    bool FDragging = false;
};
