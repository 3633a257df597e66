#include "ui/dialogs/PlacedDialog.h"

#include "ui/common/Placement.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <algorithm>

TPlacedDialog::TPlacedDialog(QWidget *owner, const QString &name) : QDialog(owner)
{
    setObjectName(name);
    KeepPlacement(this);
}

void TPlacedDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);   // the stored placement is in place by now
    if (!FTextPanel)
        return;
    FitTextPanel();
    KeepFrameOnScreen(this);
}

void TPlacedDialog::FitTextPanel()
{
    const QScreen *s = screen();
    const QRect area = s ? s->availableGeometry() - FrameMargins(this) : QRect();
    int widest = 0;
    for (const QString &line : FTextPanel->text().split(QLatin1Char('\n')))
        widest = std::max(widest, FTextPanel->fontMetrics().horizontalAdvance(line));
    const QMargins m = FTextPanel->contentsMargins();
    const int needed = widest + m.left() + m.right() + 2 * FTextPanel->frameWidth() + 2 * FTextPanel->margin() +
                       width() - FTextPanel->width() + 16;
    // A line longer than two thirds of the screen wraps instead of widening the box further, and no
    // stored width makes the box wider than its screen.
    const int most = area.isEmpty() ? std::max(needed, width()) : area.width() * 2 / 3;
    int w = std::max(width(), std::min(needed, most));
    if (!area.isEmpty())
        w = std::min(w, area.width());
    int h = height();
    if (layout() && layout()->hasHeightForWidth())
        h = std::max(h, layout()->totalHeightForWidth(w));
    if (!area.isEmpty())
        h = std::min(h, area.height());
    if (QSize(w, h) != size())
        resize(w, h);
}

QLabel *TPlacedDialog::AddTextPanel(const QString &name, int pixelSize)
{
    auto *panel = new QLabel(this);
    panel->setObjectName(name);
    // Names, serial numbers and file names go into these texts: never read them as markup.
    panel->setTextFormat(Qt::PlainText);
    panel->setAlignment(Qt::AlignCenter);
    panel->setWordWrap(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixelSize);
    panel->setFont(f);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    FTextPanel = panel;
    return panel;
}
