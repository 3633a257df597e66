/*
 * Watches the scroll box, its viewport and every widget in the box through one event filter. On
 * each move or resize it works out how much of each frame the viewport shows. A frame that leaves
 * the view has its updates switched off, and one that enters has them switched on. The callback
 * hears of each such change and of every move while the frame is in view.
 */
#include "ui/stand/FramesInView.h"

#include <QChildEvent>
#include <QRect>
#include <QWidget>

TFramesInView::TFramesInView(QWidget *box, std::function<void(QWidget *, const QRect &)> shown)
    : QObject(box), FBox(box), FShown(std::move(shown))
{
    FBox->installEventFilter(this);
    // Widgets already in the box are watched now; later ones through ChildAdded.
    for (QObject *child : FBox->children())
        if (child != this)
            child->installEventFilter(this);
    WatchView();
}

void TFramesInView::WatchView()
{
    if (FView)
        FView->removeEventFilter(this);
    FView = FBox->parentWidget();
    if (FView)
        FView->installEventFilter(this);
    CheckAll();
}

bool TFramesInView::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
        // Checked at its first move or resize, once it is built and placed.
        if (watched == FBox)
            static_cast<QChildEvent *>(e)->child()->installEventFilter(this);
        break;
    case QEvent::ParentChange:
        if (watched == FBox)
            WatchView();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // Scrolling moves the box: the frames coming into view take updates before the exposed part is painted.
        if (watched == FBox || watched == FView)
            CheckAll();
        else if (watched->isWidgetType())
            Check(static_cast<QWidget *>(watched));
        break;
    default: break;
    }
    // Never consumes an event.
    return false;
}

void TFramesInView::Check(QWidget *frame) const
{
    if (frame->isWindow() || frame->parentWidget() != FBox)
        return;
    // at is the frame's origin in viewport coordinates. Example: a box at y -300 and a frame at y
    // 250 give at.y -50. The viewport rect moved down by 50 then cuts a 100-high frame to its
    // lower half, y 50 to 99.
    const QPoint at = FBox->pos() + frame->pos();
    const QRect part = FView ? frame->rect() & FView->rect().translated(-at) : frame->rect();
    const bool shown = !part.isEmpty();
    // The attribute is set while updates are off, so equality means the state must flip.
    if (frame->testAttribute(Qt::WA_ForceUpdatesDisabled) == shown)
        frame->setUpdatesEnabled(shown);
    else if (!shown)
        return;   // still out of view
    if (FShown)
        FShown(frame, part);
}

void TFramesInView::CheckAll() const
{
    for (QObject *child : FBox->children())
        if (child->isWidgetType())
            Check(static_cast<QWidget *>(child));
}
