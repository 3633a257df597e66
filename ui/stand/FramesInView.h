#pragma once
#include <QObject>
#include <functional>

class QRect;
class QWidget;

// Keeps repaints to the stand frames the scroll box shows. A frame scrolled out of view has its updates
// off, so the texts its polls set there cost no repaint work (with 64 stands most are out of view, and
// each dirty widget is weighed against every frame below it); it is painted anew as it comes into view.
// Lives as long as the box, and watches every widget placed in it.
class TFramesInView : public QObject {
public:
    // box: the scroll box's content widget; its parent (the viewport) is what is in view. shown is told the
    // part of a frame in view (frame coordinates; empty once it leaves the view) after its updates were turned
    // on or off, and again at each move while it is in view.
    explicit TFramesInView(QWidget *box, std::function<void(QWidget *frame, const QRect &part)> shown = {});

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void WatchView();
    void Check(QWidget *frame) const;
    void CheckAll() const;

    QWidget *FBox;
    QWidget *FView = nullptr;
    std::function<void(QWidget *, const QRect &)> FShown;
};
