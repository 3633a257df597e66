#include "PlacedDialog.h"

#include "Placement.h"

#include <QLabel>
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
    int widest = 0;
    for (const QString &line : FTextPanel->text().split(QLatin1Char('\n')))
        widest = std::max(widest, FTextPanel->fontMetrics().horizontalAdvance(line));
    const QMargins m = FTextPanel->contentsMargins();
    const int needed = widest + m.left() + m.right() + 2 * FTextPanel->frameWidth() + 2 * FTextPanel->margin() +
                       width() - FTextPanel->width() + 16;
    const QScreen *s = screen();
    const int most = s ? s->availableGeometry().width() * 9 / 10 : needed;
    if (width() < std::min(needed, most))
        resize(std::min(needed, most), height());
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
