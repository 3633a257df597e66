/*
 * Decides whether a widget can fill its own background with no visible change, by walking up its
 * parents to the first one that fills or to the window. It then switches autoFillBackground to
 * match.
 */
#include "ui/common/PlainFill.h"

#include <QWidget>

namespace {

bool Overlapped(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return false;
    // Only shown siblings that are not windows count, and any intersection, even a corner, does.
    for (const QObject *o : parent->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(o);
        if (sibling && sibling != w && !sibling->isHidden() && !sibling->isWindow() &&
            sibling->geometry().intersects(w->geometry()))
            return true;
    }
    return false;
}

}   // namespace

bool OnPlainFill(const QWidget *w)
{
    const QBrush &own = w->palette().brush(w->backgroundRole());
    if (own.style() != Qt::SolidPattern || !own.isOpaque())
        return false;
    for (const QWidget *p = w; !p->isWindow(); p = p->parentWidget()) {
        if (Overlapped(p))
            return false;
        const QWidget *under = p->parentWidget();
        // A child reaching over its parent's frame (a frame squeezed to its top bar) would fill the frame's lines.
        if (!under->contentsRect().contains(p->geometry()))
            return false;
        if (under->testAttribute(Qt::WA_StyledBackground))
            return false;
        // The first filling ancestor ends the walk, and its brush must equal the child's exactly;
        // a window passed in gives false, as the loop never runs.
        if (under->autoFillBackground() || under->isWindow())
            return under->palette().brush(under->backgroundRole()) == own;
    }
    return false;
}

void FillOwnBackground(QWidget *w)
{
    const bool fill = OnPlainFill(w);
    if (w->autoFillBackground() != fill)
        w->setAutoFillBackground(fill);
}
