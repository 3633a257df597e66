#pragma once
// Preparing a template into the pages of a report, and drawing those pages with QPainter on any
// device at any resolution (screen, printer, PDF, pictures).

#include "report/ReportModel.h"

#include <QFont>
#include <functional>

class QPainter;

struct TReportCallbacks {
    std::function<QString(const QString& name)> GetValue;     // a report variable's value
    std::function<void(TReportObject& object)> BeforePrint;   // before each object is prepared
};

struct TPreparedReport {
    std::vector<TReportPage> Pages;
};

// Told after each page of a long run over the pages (print, exports), so that the window can keep answering.
using TReportProgress = std::function<void(qint64 done, qint64 total)>;

// Copies the template's pages, calls BeforePrint for every object, fills the variables in square
// brackets of memo texts and continues cross views that outgrow their page on copies of that page.
TPreparedReport PrepareReport(const TReportTemplate& report, const TReportCallbacks& callbacks = {});

// A cross view's grid in units: its row and column keys in order, each column as wide as its widest
// text with the padding, and the height of every row.
struct TCrossLayout {
    QList<int> rows, columns;
    QList<double> widths;   // per column
    double rowHeight = 0;
};
inline constexpr double CrossCellPadding = 3;   // units around a cell's text
// Paging needs the rows only; measuring every text is left to the drawing of each page.
TCrossLayout CrossLayout(const TReportCross& cross, bool columns = true);

// "[name]" replaced where name is "Page#", "TotalPages#" or one of `variables`; other brackets stay.
QString ExpandReportText(const QString& text, const std::function<bool(const QString&, QString&)>& resolve);

// The page's paper filling `target` (the painter's coordinates), white, with its visible objects.
void DrawReportPage(QPainter& painter, const TReportPage& page, const QRectF& target);
QImage RenderReportPage(const TReportPage& page, double dpi);
// One object of the page as the page draws it, under a painter that maps report units to the device's pixels.
void DrawReportObject(QPainter& painter, const TReportPage& page, const TReportObject& object, double dpi);

// The font of a template for a device of that many dots per inch under a painter that maps report
// units to device pixels. "Arial" and "Tahoma" are drawn with metric-compatible free fonts.
QFont ReportFont(const TReportFont& font, double deviceDpi);

// A text laid into a box of report units: in the template's font, wrapped at words where the object
// wraps (anywhere when a word is longer than the line), and smaller until it fits (down to 4 points).
struct TFittedText {
    QFont Font;      // for the device
    double Points;   // the size that fits
    int Flags;       // alignment and wrapping for QPainter::drawText
};
TFittedText FitReportText(const QString& text, const TReportFont& font, const QSizeF& box, Qt::Alignment align,
                          bool wrap, double deviceDpi);
// Where a memo's text goes: its rectangle less a small padding.
QRectF MemoTextBox(const TReportMemo& memo);
