#include "ui/common/Placement.h"

#include "data/Fastini.h"
#include "data/Func.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>

namespace {

template <class T>
T *ChildOf(const QObject *owner)
{
    for (QObject *child : owner->children())
        if (auto *found = dynamic_cast<T *>(child))
            return found;
    return nullptr;
}

// The window manager's frame around the window's client area; none until it is framed. While the window manager
// takes the window in, the frame may be told before it is sized (smaller than the window): no frame yet either.
QMargins OwnFrame(const QWidget *form)
{
    const QRect outer = form->frameGeometry(), inner = form->geometry();
    const QMargins m{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom()};
    return std::min({m.left(), m.top(), m.right(), m.bottom()}) < 0 ? QMargins() : m;
}

// Holds a window's frame at the place it was put until the window manager has framed it. Qt sends every
// resize with the client's place, and until the frame is known that place is the frame's: a window that
// grows after it is shown (its layout settling late) would have its client area put where its frame
// belongs, the title bar above it. Each such resize is followed by the frame's place again.
class TFrameHolder : public QObject {
public:
    TFrameHolder(QWidget *form, const QPoint &frame) : QObject(form), FFrame(frame) { form->installEventFilter(this); }
    void SetFrame(const QPoint &frame) { FFrame = frame; }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *form = static_cast<QWidget *>(watched);
        const bool framed = !OwnFrame(form).isNull();
        if (e->type() == QEvent::Hide || (framed && (e->type() == QEvent::Move || e->type() == QEvent::Resize))) {
            form->removeEventFilter(this);
            deleteLater();
            // A resize that crossed the window manager's answer may still have put the client area at the
            // frame's place: now that the frame is known, put the frame there once.
            if (framed && form->frameGeometry().topLeft() != FFrame)
                form->move(FFrame);
        } else if (e->type() == QEvent::Resize && !framed) {
            if (QWindow *w = form->windowHandle())
                w->setFramePosition(FFrame);
        }
        return false;
    }

private:
    QPoint FFrame;
};

// Puts the window's frame at p. Until the window manager has framed a window, Qt knows no frame margins
// and would take p for the client area, so a window shown for the first time has its frame position handed
// to the window manager directly. Its native window takes the widget's size first: one made before its
// layout sized it would otherwise be given that size when mapped, and with it p as the client's place.
void MoveFrame(QWidget *form, const QPoint &p)
{
    form->move(p);
    QWindow *w = form->windowHandle();
    if (!w || !form->isWindow() || w->isVisible())
        return;
    w->resize(form->size());
    w->setFramePosition(p);
    if (auto *holder = ChildOf<TFrameHolder>(form))
        holder->SetFrame(p);
    else
        new TFrameHolder(form, p);
}

// Where a frame goes to lie within area: moved left and up as far as needed, never past its left or top.
QPoint InsidePosition(const QRect &frame, const QRect &area)
{
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}

bool KeepWhole(QWidget *form, bool shrink);

// A window without an owner, whose frame would tell the window manager's, shows before its frame is known: once
// it is framed, its whole frame is kept on the screen again (the title bar and the border could reach past the
// screen's edge), the window shrunk to the screen when it is larger. Checked after each move, resize or paint
// until it is whole, a few times at most: the window manager's first answers may still show an earlier geometry. The
// frame can become known after the window's last move, with no event to the window: until it is, it is looked
// for every 50 ms while the window shows, for half a minute at most (a window manager may never frame it).
class TOnScreenOnceFramed : public QObject {
public:
    explicit TOnScreenOnceFramed(QWidget *form) : QObject(form), FForm(form)
    {
        form->installEventFilter(this);
        FLookForFrame.setInterval(50);
        connect(&FLookForFrame, &QTimer::timeout, this, [this] {
            if (++FLooks == 600)
                Finish();
            else
                Check();
        });
    }

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            Finish();
        else if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Paint)
            Check();
        return false;
    }

private:
    void Check()
    {
        if (FPending || !FForm->isVisible())
            return;
        if (OwnFrame(FForm).isNull()) {
            if (!FLookForFrame.isActive())
                FLookForFrame.start();
            return;
        }
        FLookForFrame.stop();
        FPending = true;   // after the frame's place is settled (TFrameHolder)
        QTimer::singleShot(0, this, [this] {
            FPending = false;
            if (KeepWhole(FForm, true) || ++FChecks == 5)
                Finish();
        });
    }

    void Finish()
    {
        FLookForFrame.stop();
        FForm->removeEventFilter(this);
        deleteLater();
    }

    QWidget *FForm;
    QTimer FLookForFrame;
    bool FPending = false;
    int FChecks = 0, FLooks = 0;
};

// Moves a window so that its whole frame lies on the free area of its screen; shrink: first makes one larger
// than that area fit it (only once the window manager has framed the window: it may still apply an earlier size
// to a window it has not mapped yet). True when the window was whole already.
bool KeepWhole(QWidget *form, bool shrink)
{
    const QMargins margins = FrameMargins(form);
    const QScreen *s = QGuiApplication::screenAt(QRect(form->pos(), form->size().grownBy(margins)).center());
    if (!s)
        s = form->screen();
    if (!s)
        return true;
    const QRect area = s->availableGeometry();
    const QSize most = area.size().shrunkBy(margins);
    const bool shrunk = shrink && (form->width() > most.width() || form->height() > most.height());
    if (shrunk)
        form->resize(form->size().boundedTo(most));
    const QPoint p = InsidePosition(QRect(form->pos(), form->size().grownBy(margins)), area);
    const bool moved = p != form->pos();
    if (moved)
        MoveFrame(form, p);
    if (margins.isNull() && form->isWindow() && !ChildOf<TOnScreenOnceFramed>(form))
        new TOnScreenOnceFramed(form);
    return !shrunk && !moved;
}

class TPlacementKeeper : public QObject {
public:
    explicit TPlacementKeeper(QWidget *form) : QObject(form) { form->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *form = static_cast<QWidget *>(watched);
        if (e->type() == QEvent::Show && !e->spontaneous() && !FRestored) {
            FRestored = true;
            RestoreFormPlacement(form);
        } else if (e->type() == QEvent::Hide && !e->spontaneous()) {
            SaveFormPlacement(form);
        }
        return false;
    }

private:
    bool FRestored = false;
};

}   // namespace

void ReadFormPlacement(const TFastIniFile &ini, const QString &section, QWidget *form)
{
    if (!form || !ini.ValueExists(section, QStringLiteral("Left")))
        return;
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), form->x());
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), form->y());
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), form->width());
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), form->height());
    form->resize(width, height);
    MoveFrame(form, {left, top});
}

void WriteFormPlacement(TFastIniFile &ini, const QString &section, const QWidget *form)
{
    if (!form)
        return;
    ini.WriteInteger(section, QStringLiteral("Left"), form->x());
    ini.WriteInteger(section, QStringLiteral("Top"), form->y());
    ini.WriteInteger(section, QStringLiteral("Width"), form->width());
    ini.WriteInteger(section, QStringLiteral("Height"), form->height());
}

TFastIniFile &operator<<(TFastIniFile &ini, const QWidget *form)
{
    if (form)
        WriteFormPlacement(ini, form->objectName(), form);
    return ini;
}

void SaveFormPlacement(const QWidget *form)
{
    if (IniFile && form)
        WriteFormPlacement(*IniFile, form->objectName(), form);
}

void RestoreFormPlacement(QWidget *form)
{
    if (!form)
        return;
    if (IniFile)
        ReadFormPlacement(*IniFile, form->objectName(), form);
    KeepFormOnScreen(form);
    // Stored on a larger screen: a window of the program's is kept whole on this one, as far as its owner's frame
    // tells the window manager's; the main window does so itself.
    if (form->parentWidget())
        KeepFrameOnScreen(form);
}

void KeepPlacement(QWidget *form)
{
    if (form)
        new TPlacementKeeper(form);
}

QRect GetDesktopRect()
{
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return {};
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const QScreen *s : screens) {
        const QRect g = s->geometry();
        left = std::min(left, g.x());
        top = std::min(top, g.y());
        right = std::max(right, g.x() + g.width());
        bottom = std::max(bottom, g.y() + g.height());
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPoint OnScreenPosition(const QPoint &frameTopLeft, const QRect &desktop)
{
    const int right = desktop.x() + desktop.width(), bottom = desktop.y() + desktop.height();
    int x = frameTopLeft.x(), y = frameTopLeft.y();
    if (x >= right || x < desktop.x())
        x = 0;
    if (y >= bottom || y < desktop.y())
        y = 0;
    return {x, y};
}

void KeepFormOnScreen(QWidget *form)
{
    const QPoint p = OnScreenPosition(form->pos(), GetDesktopRect());
    if (p != form->pos())
        MoveFrame(form, p);
}

QMargins FrameMargins(const QWidget *form)
{
    const QMargins own = OwnFrame(form);
    return own.isNull() && form->parentWidget() ? OwnFrame(form->parentWidget()->window()) : own;
}

void KeepFrameOnScreen(QWidget *form) { KeepWhole(form, false); }
