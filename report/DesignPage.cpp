/*
 * Draws and edits the designer's current page. Object rectangles are kept in units relative to the
 * printable area's top left. PaperRect, ToUnits and ToWidget convert between those units and
 * widget pixels through the designer's Zoom and the paper's place in the widget. Every edit goes
 * through TFormDesigner: selecting, the Change call before a drag, mouse moves and resizes snapped
 * to whole millimetres, deletion, text editing, page switching and zoom. The widget itself keeps
 * only where a drag started and whether one is under way.
 */
#include "report/DesignPage.h"

#include "report/ReportRender.h"
#include "report/UFDesigner.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <cmath>
#include <vector>

TDesignPage::TDesignPage(TFormDesigner& designer) : QWidget(&designer), FDesigner(designer)
{
    setFocusPolicy(Qt::StrongFocus);
}

QSize TDesignPage::sizeHint() const
{
    const QSizeF paper = FDesigner.Page().SizeUnits() * FDesigner.Zoom;
    // Rounded up so the whole paper fits: a paper of 1000.2 × 700 pixels at the current zoom asks
    // for 1041 × 740 with the Gap on each side.
    return QSize(int(std::ceil(paper.width())), int(std::ceil(paper.height()))) + QSize(2 * Gap, 2 * Gap);
}

QRectF TDesignPage::PaperRect() const
{
    const QSizeF paper = FDesigner.Page().SizeUnits() * FDesigner.Zoom;
    // Centred across a view wider than the paper, at the top of a taller one.
    return QRectF(QPointF(std::max(double(Gap), (width() - paper.width()) / 2), Gap), paper);
}

QPointF TDesignPage::ToUnits(const QPointF& widget) const
{
    // The inverse of ToWidget. With zoom 2, paper at (20, 20) and the printable area at (10, 10),
    // widget point (60, 60) maps to (40, 40) / 2 − (10, 10) = (10, 10).
    return (widget - PaperRect().topLeft()) / FDesigner.Zoom - FDesigner.Page().PrintableUnits().topLeft();
}

QRectF TDesignPage::ToWidget(const QRectF& units) const
{
    const double zoom = FDesigner.Zoom;
    const QPointF topLeft =
        PaperRect().topLeft() + (units.topLeft() + FDesigner.Page().PrintableUnits().topLeft()) * zoom;
    return QRectF(topLeft, units.size() * zoom);
}

int TDesignPage::ObjectAt(const QPointF& units) const
{
    const auto& objects = FDesigner.Page().Objects;
    // Searched from the last object so that the one drawn on top wins. Each rectangle is widened
    // by 2 units on every side so that a zero-height line can still be hit.
    for (int i = int(objects.size()) - 1; i >= 0; --i)
        if (objects[size_t(i)]->Rect.adjusted(-2, -2, 2, 2).contains(units))
            return i;
    return -1;
}

bool TDesignPage::event(QEvent* e)
{
    // Handled here rather than in keyPressEvent because QWidget::event uses Tab and Backtab for
    // moving focus before keyPressEvent sees them. Ctrl or Alt with Tab is passed on. Backtab or
    // Shift+Tab selects backwards.
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            FDesigner.SelectNext(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier) ? 1 : -1);
            return true;
        }
    }
    return QWidget::event(e);
}

void TDesignPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Paint order: background, the rendered page, dotted frames for the printable area and for
    // each object, a dashed frame for the selection, and the name tags on top.
    p.fillRect(rect(), palette().color(QPalette::Mid));
    const TReportPage& page = FDesigner.Page();
    DrawReportPage(p, page, PaperRect());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::lightGray, 0, Qt::DotLine));
    p.drawRect(ToWidget(QRectF(QPointF(), page.PrintableUnits().size())));
    for (const auto& o : page.Objects)
        p.drawRect(ToWidget(o->Rect));
    if (const TReportObject* o = FDesigner.SelectedObject()) {
        p.setPen(QPen(QColor(0, 90, 200), 0, Qt::DashLine));
        p.drawRect(ToWidget(o->Rect));
    }
    DrawNames(p);
}

void TDesignPage::DrawNames(QPainter& p)
{
    // A small tag in each object's top right corner, where a caption's text seldom reaches (above a
    // line or any object lower than the tag), below the tags of objects sharing that corner; the
    // selected object's tag last, so that it is never hidden.
    QFont font = this->font();
    font.setPointSizeF(7);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const auto& objects = FDesigner.Page().Objects;
    std::vector<QRectF> placed;
    auto tag = [&](int i) {
        const QRectF at = ToWidget(objects[size_t(i)]->Rect);
        const bool selected = i == FDesigner.Selected;
        // Elided to the object's width, but never narrower than 48 pixels, so tiny objects still
        // show a readable name.
        const QString name =
            metrics.elidedText(objects[size_t(i)]->Name, Qt::ElideRight, std::max(at.width(), 48.0) - 4);
        QRectF box(QPointF(), QSizeF(metrics.horizontalAdvance(name) + 4, metrics.height()));
        box.moveTopRight(at.topRight());
        // An object shorter than the tag gets its tag above it instead of over its content.
        if (at.height() < box.height())
            box.moveBottom(at.top());
        // Each hit moves the box down to that tag's bottom. The scan then restarts, because the
        // new place may overlap a tag already passed. A box is only ever moved down, so no placed
        // tag pushes it twice, and the loop ends.
        for (auto hit = placed.begin(); hit != placed.end();)
            if (hit->intersects(box)) {
                box.moveTop(hit->bottom());
                hit = placed.begin();
            } else {
                ++hit;
            }
        placed.push_back(box);
        p.fillRect(box, selected ? QColor(0, 90, 200) : QColor(255, 255, 225, 210));
        p.setPen(selected ? QColor(Qt::white) : QColor(0, 60, 140));
        p.drawText(box, Qt::AlignCenter, name);
    };
    for (int i = 0; i < int(objects.size()); ++i)
        if (i != FDesigner.Selected)
            tag(i);
    // Tested through SelectedObject so that a Selected of −1 is never used as an index.
    if (FDesigner.SelectedObject())
        tag(FDesigner.Selected);
}

void TDesignPage::mousePressEvent(QMouseEvent* e)
{
    const QPointF at = ToUnits(e->position());
    // ObjectAt's −1 for empty space is passed on as is.
    FDesigner.Select(ObjectAt(at));
    FDragFrom = at;
    FDragging = false;
}

void TDesignPage::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || !FDesigner.SelectedObject())
        return;
    // Movement is applied in whole millimetres, and only once the cursor has moved at least half a
    // millimetre.
    const QPointF delta = ToUnits(e->position()) - FDragFrom;
    const double dx = std::round(delta.x() / UnitsPerMm), dy = std::round(delta.y() / UnitsPerMm);
    if (dx == 0 && dy == 0)
        return;
    if (!FDragging)
        FDesigner.Change();   // one undo step for the whole drag
    FDragging = true;
    TReportObject* o = FDesigner.SelectedObject();
    // Shift resizes instead of moving. Width stays at least 1 mm, while height may reach 0 so that
    // a line can stay flat.
    if (e->modifiers() & Qt::ShiftModifier)
        o->Rect.setSize(QSizeF(std::max(UnitsPerMm, SnapMm(o->Rect.width() + dx * UnitsPerMm)),
                               std::max(0.0, SnapMm(o->Rect.height() + dy * UnitsPerMm))));
    else
        o->Rect.moveTopLeft(QPointF(SnapMm(o->Rect.left() + dx * UnitsPerMm), SnapMm(o->Rect.top() + dy * UnitsPerMm)));
    // Advanced by the applied steps only, so a remainder is kept. After 1.4 mm the object moves 1
    // mm, and the other 0.4 mm counts toward the next step.
    FDragFrom += QPointF(dx, dy) * UnitsPerMm;
    FDesigner.ShowSelection();
}

void TDesignPage::mouseReleaseEvent(QMouseEvent*) { FDragging = false; }

void TDesignPage::mouseDoubleClickEvent(QMouseEvent*) { FDesigner.EditMemoText(); }

void TDesignPage::keyPressEvent(QKeyEvent* e)
{
    // Shift turns every arrow step into a resize of the selection, by the same amount.
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    auto step = [&](double dx, double dy) {
        resize ? FDesigner.ResizeSelected(dx, dy) : FDesigner.MoveSelected(dx, dy);
    };
    const bool selected = FDesigner.SelectedObject();
    switch (e->key()) {
    // Without a selection the arrows scroll the page.
    case Qt::Key_Left: selected ? step(-1, 0) : e->ignore(); break;
    case Qt::Key_Right: selected ? step(1, 0) : e->ignore(); break;
    case Qt::Key_Up: selected ? step(0, -1) : e->ignore(); break;
    case Qt::Key_Down: selected ? step(0, 1) : e->ignore(); break;
    case Qt::Key_Delete: FDesigner.DeleteSelected(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: FDesigner.EditMemoText(); break;
    case Qt::Key_PageDown:
    // Steps to the neighbouring page by the designer's PageIndex; Page Down goes forward.
    case Qt::Key_PageUp: FDesigner.ShowPage(FDesigner.PageIndex + (e->key() == Qt::Key_PageDown ? 1 : -1)); break;
    default: QWidget::keyPressEvent(e);
    }
}

void TDesignPage::wheelEvent(QWheelEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) {
        e->ignore();   // the scroll box scrolls
        return;
    }
    if (const int delta = e->angleDelta().y())
        FDesigner.ZoomStep(delta > 0 ? 1 : -1, mapTo(FDesigner.ScrollBox->viewport(), e->position()));
    // Accepted even when nothing zoomed, so that Ctrl with the wheel never scrolls the page.
    e->accept();
}
