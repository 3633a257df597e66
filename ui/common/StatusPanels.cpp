#include "ui/common/StatusPanels.h"

#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace {
constexpr int TextMargin = 3;
constexpr int IndicatorGap = 4;
}

TStatusPanels::TStatusPanels(const QList<int> &widths, QWidget *parent) : QFrame(parent), FWidths(widths)
{
    setFixedHeight(22);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    for (qsizetype i = 0; i < widths.size(); ++i) {
        auto *panel = new QLabel(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(TextMargin, 0, TextMargin, 0);
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
        FPanels << panel;
        FIndicators << nullptr;
    }
    LayOut();
}

QString TStatusPanels::PanelText(int index) const
{
    const QLabel *p = FPanels.value(index);
    return p ? p->text() : QString();
}

void TStatusPanels::SetPanelText(int index, const QString &text)
{
    QLabel *p = FPanels.value(index);
    // A text that stays as it was has been measured already: shaping it again is most of the cost.
    if (p && p->text() != text) {
        p->setText(text);
        // Panels only grow, so a text that fits its panel leaves every geometry as it is.
        if (NeededWidth(index) > FWidths[index])
            LayOut();
    }
}

void TStatusPanels::SetIndicator(int index, QWidget *indicator)
{
    if (index < 0 || index >= FPanels.size() || !indicator)
        return;
    indicator->setParent(FPanels[index]);
    FIndicators[index] = indicator;
    LayOut();
}

int TStatusPanels::NeededWidth(qsizetype index) const
{
    const QLabel *p = FPanels[index];
    // The frame is drawn inside the margins; the indicator sits inside the frame, right of the text.
    const QWidget *led = FIndicators[index];
    const int reserve = led ? led->width() + 2 * IndicatorGap : 0;
    return p->fontMetrics().horizontalAdvance(p->text()) + 2 * TextMargin + 2 * p->frameWidth() + reserve;
}

void TStatusPanels::LayOut()
{
    int x = 0;
    for (qsizetype i = 0; i < FPanels.size(); ++i) {
        QLabel *p = FPanels[i];
        QWidget *led = FIndicators[i];
        FWidths[i] =
            std::max(FWidths[i], NeededWidth(i));   // panels only grow, so that they do not jump as values change
        const int w = i + 1 < FPanels.size() ? FWidths[i] : std::max(FWidths[i], width() - x);
        p->setGeometry(x, 1, w, 20);
        if (led)
            led->move(w - TextMargin - p->frameWidth() - IndicatorGap - led->width(),
                      (p->height() - led->height()) / 2);
        x += w;
    }
}

void TStatusPanels::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    LayOut();
}

void TStatusPanels::mousePressEvent(QMouseEvent *e)
{
    emit MouseDown(int(e->position().x()));
    QFrame::mousePressEvent(e);
}
