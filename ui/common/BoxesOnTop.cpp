#include "ui/common/BoxesOnTop.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool TopWindowShown(const QWidget *besides)
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != besides && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

class TBoxLifter : public QObject {
public:
    explicit TBoxLifter(QObject *owner) : QObject(owner) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // Before the box is mapped, so the window manager stacks it from the start; without the widget
        // being made anew, as changing the flags of a window that is being shown would do.
        if (e->type() == QEvent::Show && !e->spontaneous() && watched->isWidgetType()) {
            auto *box = static_cast<QWidget *>(watched);
            if (box->isWindow() && box->isModal() && !box->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                TopWindowShown(box)) {
                box->overrideWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
                if (QWindow *w = box->windowHandle())
                    w->setFlags(box->windowFlags());
            }
        }
        return false;
    }
};

}   // namespace

void KeepBoxesAboveTopWindows(QObject *owner)
{
    if (qApp)
        new TBoxLifter(owner);
}
