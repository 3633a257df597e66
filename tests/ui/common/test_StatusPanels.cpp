/*
 * Checks that a five-panel status bar sizes its panels to their texts. With usual texts the panels
 * keep their given widths; with longer texts they grow so each text fits, panels stay edge to
 * edge, and the indicator in panel 3 sits after that panel's text and inside the panel. A panel
 * that has grown keeps its width when its text becomes short again.
 */
#include "ui/common/StatusPanels.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The panel's text runs from its contents' left edge; nothing may cover or cut it.
int TextRight(const QLabel *p) { return p->contentsRect().left() + p->fontMetrics().horizontalAdvance(p->text()); }

}   // namespace

TEST(StatusPanels, TextsAreNeverCutNorCoveredByTheirIndicator)
{
    TStatusPanels bar({220, 150, 150, 160, 200});
    auto *led = new QWidget;
    led->resize(10, 10);
    bar.SetIndicator(3, led);
    const QString usual[] = {"Параметры окружающей среды", "Температура: 22.4 °C", "Влажность: 41.0 %",
                             "Давление: 756 мм рт.ст.", "Датчик A=1 Опрос: 123"};
    for (int i = 0; i < 5; ++i)
        bar.SetPanelText(i, usual[i]);
    EXPECT_EQ(bar.Panel(3)->x(), 520) << "the usual texts fit the usual widths";

    bar.SetPanelText(1, QStringLiteral("Температура: -22.4 °C (датчик не отвечает)"));
    bar.SetPanelText(3, QStringLiteral("Давление: 1013 мм рт.ст. (ошибка датчика)"));
    for (int i = 0; i < bar.PanelCount(); ++i) {
        const QLabel *p = bar.Panel(i);
        // The +1 is needed because QRect::right() is left + width - 1, so a text may end exactly
        // at the last pixel.
        EXPECT_LE(TextRight(p), p->contentsRect().right() + 1) << i;
        if (i > 0) {
            // geometry().right() + 1 is the first pixel after the previous panel, so there is
            // neither a gap nor an overlap.
            EXPECT_EQ(p->x(), bar.Panel(i - 1)->geometry().right() + 1) << i;
        }
    }
    EXPECT_GE(led->x(), TextRight(bar.Panel(3)));
    EXPECT_LE(led->geometry().right(), bar.Panel(3)->width());

    const int wide = bar.Panel(1)->width();
    bar.SetPanelText(1, QStringLiteral("Т"));
    EXPECT_EQ(bar.Panel(1)->width(), wide) << "a panel does not jump back as its value changes";
}
