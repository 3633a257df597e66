#pragma once
#include <QWidget>

// A thin bar that resizes its target when dragged: a horizontal bar sets the height of the widget above
// it, a vertical bar the width of the widget to its right.
class TSplitBar : public QWidget {
    Q_OBJECT
public:
    TSplitBar(Qt::Orientation orientation, QWidget *parent, int thickness = 4);
    void SetTarget(QWidget *target) { FTarget = target; }
    QWidget *Target() const { return FTarget; }

signals:
    void Moved(int size);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    Qt::Orientation FOrientation;
    QWidget *FTarget = nullptr;
    int FStartPos = 0, FStartSize = 0;
};
