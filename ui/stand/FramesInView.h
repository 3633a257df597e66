#pragma once
#include <QObject>

class QWidget;

// Keeps repaints to the stand frames the scroll box shows. A frame scrolled out of view has its updates
// off, so the texts its polls set there cost no repaint work (with 64 stands most are out of view, and
// each dirty widget is weighed against every frame below it); it is painted anew as it comes into view.
// Lives as long as the box, and watches every widget placed in it.
class TFramesInView : public QObject {
public:
    // box: the scroll box's content widget; its parent (the viewport) is what is in view.
    explicit TFramesInView(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void WatchView();
    void Check(QWidget *frame) const;
    void CheckAll() const;

    QWidget *FBox;
    QWidget *FView = nullptr;
};
