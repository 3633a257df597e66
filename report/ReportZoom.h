#pragma once
// The zooms that the preview and the designer offer: fixed ones, where 1 is the paper's true size on
// the screen, then fitting the page's width or the whole page into the room there is.

#include <QSizeF>

class QComboBox;

inline constexpr double ReportZooms[] = {0.5, 0.75, 1, 1.5, 2};
inline constexpr int ZoomFitWidth = 5, ZoomFitPage = 6;   // the entries after the fixed zooms

// "50%" ... "200%", "По ширине страницы", "Страница целиком".
void AddReportZooms(QComboBox* combo);
// The zoom at which the page (in screen pixels at 1) fills the room's width or, for the whole page,
// fits the room both ways.
double FitReportZoom(const QSizeF& page, const QSizeF& room, bool wholePage);
