/*
 * Fills a zoom combo with the fixed percentages and then the two fit entries, and computes a fit
 * zoom from the page and room sizes.
 */
#include "report/ReportZoom.h"

#include <QComboBox>
#include <algorithm>

void AddReportZooms(QComboBox* combo)
{
    for (double z : ReportZooms)
        combo->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
    combo->addItem(QStringLiteral("По ширине страницы"));
    combo->addItem(QStringLiteral("Страница целиком"));
}

double FitReportZoom(const QSizeF& page, const QSizeF& room, bool wholePage)
{
    if (page.isEmpty() || room.isEmpty())
        return 1;
    const double byWidth = room.width() / page.width();
    // The whole page takes the tighter ratio: a page of 800×1100 in a room of 400×1100 gives
    // min(0.5, 1) = 0.5.
    return wholePage ? std::min(byWidth, room.height() / page.height()) : byWidth;
}
