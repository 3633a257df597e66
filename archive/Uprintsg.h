#pragma once
// A string grid printed as a paged table on the shared printer: header text, page number and
// title on every page, the captions of row 0 repeated, cell texts wrapped inside their columns.

#include <QString>

class QFontMetrics;
class QPainter;
class QTableView;
class QWidget;

// The page header text: "Disp" of "Printer".
QString GetPrintHeader();

// The longest leading piece of text that fits width, cut after a break character where one fits;
// false when not even one character fits (a lone character is placed all the same).
bool FitTextPiece(const QFontMetrics& fm, int width, const QString& text, QString& piece);
// Lines that text wraps into within a column of width w (4 pixels margin each side).
int CountWrappedLines(const QFontMetrics& fm, int w, const QString& text);
// Draws the wrapped lines from (x + 4, y) downwards, y being a line's top; returns their number.
int DrawWrappedText(QPainter& canvas, int w, const QString& text, int x, int y, int lineHeight);

// The final question: "Действительно напечатать N страницу?" with the page word agreeing with N.
QString PagesQuestion(int pages);

// Asks for the print options, lays the grid out on pages and, once the operator confirms the page
// count, sends the job; the pages are only sent once the operator agrees. totalWidth is what the grid's widths of columns 1..n-1 are measured against.
void PrintStringGrid(QWidget* owner, const QString& title, const QTableView* grid, int totalWidth);
