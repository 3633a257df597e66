#include "ui/common/BoxesOnTop.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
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

// Activates the window once it is first exposed, or, when a modal box is open then, once the last such box has
// closed.
class TActivateWhenMapped : public QObject {
public:
    explicit TActivateWhenMapped(QWidget *window) : QObject(window), FWindow(window)
    {
        window->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if ((e->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow *>(watched)->isExposed()) ||
            (e->type() == QEvent::Hide && watched->isWidgetType())) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, &TActivateWhenMapped::ActivateAfterBoxes);
        }
        return false;
    }

private:
    void ActivateAfterBoxes()
    {
        if (QWidget *box = QApplication::activeModalWidget(); box && box != FWindow) {
            box->installEventFilter(this);
            return;
        }
        deleteLater();
        FWindow->activateWindow();
    }

    QWidget *FWindow;
};

}   // namespace

void ShowInFront(QWidget *window)
{
    const bool mapped = window->windowHandle() && window->windowHandle()->isExposed();
    window->setAttribute(Qt::WA_ShowWithoutActivating, !mapped);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    window->raise();
    if (mapped)
        window->activateWindow();
    else
        new TActivateWhenMapped(window);
}

void KeepBoxesAboveTopWindows(QObject *owner)
{
    if (qApp)
        new TBoxLifter(owner);
}
