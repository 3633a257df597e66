/*
 * Paints its text cut to the contents width with a trailing "…". It reports a minimum width of
 * just the ellipsis, so a layout may shrink it. On a tooltip request with no tooltip set, it shows
 * the full text only when the text is cut.
 */
#include "ui/common/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TElidedLabel::TElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

QSize TElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // The width is the ellipsis plus margins; the height is left to QLabel.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
}

// A text exactly as wide as the contents rectangle does not count as cut.
bool TElidedLabel::Elided() const { return fontMetrics().horizontalAdvance(text()) > contentsRect().width(); }

bool TElidedLabel::event(QEvent *e)
{
    // A tooltip set by the owner wins; otherwise a cut text shows whole.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (Elided())
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // The event is taken here, so QLabel's own tooltip handling is skipped.
        return true;
    }
    return QLabel::event(e);
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = contentsRect();
    // Uses the label's alignment, palette, enabled state and foreground role, as QLabel would.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}
