#include "StatusPanels.h"

#include <QLabel>
#include <QMouseEvent>

TStatusPanels::TStatusPanels(const QList<int> &widths, QWidget *parent) : QFrame(parent)
{
    setFixedHeight(22);
    // The panel widths are fixed; a compact font keeps the longest texts ("Давление: 756 мм рт.ст.") whole.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    int x = 0;
    for (int w : widths) {
        auto *panel = new QLabel(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        panel->setGeometry(x, 1, w, 20);
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        FPanels << panel;
        x += w;
    }
}

QString TStatusPanels::PanelText(int index) const
{
    const QLabel *p = FPanels.value(index);
    return p ? p->text() : QString();
}

void TStatusPanels::SetPanelText(int index, const QString &text)
{
    if (QLabel *p = FPanels.value(index))
        p->setText(text);
}

void TStatusPanels::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(int(e->position().x()));
    QFrame::mousePressEvent(e);
}
