/*
 * Prints a table view as paged rows of wrapped cell text. PrintStringGrid reads the stored
 * settings, lets the operator edit the header and font in the print dialog, and stores the
 * choices. TGridPages then lays out the same pages twice: first without a canvas to count them for
 * the confirmation question, then onto the printer. Model row 0 serves as the column captions on
 * every page. Column 0 is sized to its own text, and the other columns share the rest of the width
 * in proportion to their widths in the view.
 */
#include "archive/Uprintsg.h"

#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "ui/common/FuncUi.h"
#include "ui/dialogs/UFPrint.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <algorithm>

namespace {

// Grids with more columns than this are refused.
constexpr int MaxColumns = 20;
// Longer cell texts are cut to this many characters before wrapping.
constexpr int MaxCellText = 255;
// The longest piece tried for one printed line.
constexpr int MaxPiece = 127;

QString CellText(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Texts are placed by their top, as the lines are counted.
void DrawTextTop(QPainter& canvas, int x, int y, const QString& text)
{
    // drawText places text by its baseline; adding the ascent makes y the top of the line.
    canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
}


// Wraps one cell text; draws the lines too when given a canvas.
int WrapText(const QFontMetrics& fm, int w, const QString& text, QPainter* canvas, int x, int y, int lineHeight)
{
    // Each pass takes the longest piece of the rest that fits within w - 8, which leaves 4 pixels
    // of padding on each side. The loop stops if FitTextPiece finds no piece. Counting and drawing
    // share this loop, so they always agree.
    const QString copy = text.left(MaxCellText);
    int lines = 0;
    QString piece;
    for (qsizetype at = 0; at < copy.size() && FitTextPiece(fm, w - 8, copy.mid(at), piece); at += piece.size()) {
        ++lines;
        if (canvas) {
            DrawTextTop(*canvas, x + 4, y, piece);
            y += lineHeight;
        }
    }
    return lines;
}

// Characters after which a line may break; the break character stays at the end of the earlier
// piece.
bool IsBreak(QChar c) { return QStringView(u" .,-/_;:").contains(c); }


}   // namespace

QString PagesQuestion(int pages)
{
    // Word form by count: 1 gives страницу, 3 gives страницы, 5 gives страниц.
    const char* tail = pages == 1 ? " страницу?" : pages >= 2 && pages <= 4 ? " страницы?" : " страниц?";
    return QStringLiteral("Действительно напечатать ") + QString::number(pages) + QString::fromUtf8(tail);
}

QString GetPrintHeader() { return Settings::PrintHeader.Read(IniFile); }

// Tries, in order: the first 127 characters whole; a lone character even if too wide, so that
// wrapping always moves on; then, scanning right to left, the text up to and including each break
// character after the first position, keeping the first that fits; then the longest fitting prefix
// of what remains of the candidate. Returns false on empty text or when not even one character
// fits.
bool FitTextPiece(const QFontMetrics& fm, int width, const QString& text, QString& piece)
{
    piece.clear();
    if (text.isEmpty())
        return false;
    QString candidate = text.left(MaxPiece);
    if (fm.horizontalAdvance(candidate) <= width) {
        piece = candidate;
        return true;
    }
    if (text.size() == 1) {
        piece = text;
        return true;
    }
    for (qsizetype i = candidate.size() - 2; i >= 1; --i) {
        if (!IsBreak(candidate.at(i)))
            continue;
        candidate.truncate(i + 1);
        if (fm.horizontalAdvance(candidate) <= width) {
            piece = candidate;
            return true;
        }
    }
    for (qsizetype n = candidate.size() - 1; n >= 1; --n) {
        if (fm.horizontalAdvance(candidate.left(n)) <= width) {
            piece = candidate.left(n);
            return true;
        }
    }
    return false;
}

int CountWrappedLines(const QFontMetrics& fm, int w, const QString& text)
{
    return WrapText(fm, w, text, nullptr, 0, 0, 0);
}

int DrawWrappedText(QPainter& canvas, int w, const QString& text, int x, int y, int lineHeight)
{
    return WrapText(canvas.fontMetrics(), w, text, &canvas, x, y, lineHeight);
}

namespace {

// One grid laid out on pages of W x H printer pixels; drawn only when given a canvas.
class TGridPages {
public:
    TGridPages(const QTableView* grid, const QFont& font, QPrinter* printer, int W, int H, const QString& title,
               const QString& header, int totalWidth)
        : m_grid(grid), m_fm(font, printer), m_printer(printer), W(W), H(H), m_title(title), m_header(header)
    {
        // Widths are measured with the printer as the paint device, so they come out in printer
        // pixels.
        const int n = grid->model()->columnCount();
        // A caller without a width of its own measures the columns against their own sum.
        if (totalWidth <= 0) {
            totalWidth = 0;
            // Column 0 is left out because it gets its own width below.
            for (int c = 1; c < n; ++c)
                totalWidth += grid->columnWidth(c);
            // At least 1, so that the division below never divides by zero.
            totalWidth = std::max(1, totalWidth);
        }
        m_w.resize(n);
        m_x.resize(n);
        // Column 0 is as wide as the wider of the row count's digits and its caption, plus 32. For
        // example, 250 rows measures the text 250.
        if (n > 0)
            m_w[0] = std::max(m_fm.horizontalAdvance(QString::number(grid->model()->rowCount())),
                              m_fm.horizontalAdvance(CellText(grid, 0, 0))) +
                     32;
        for (int c = 1; c < n; ++c)
            m_w[c] = int(qint64(grid->columnWidth(c)) * (W - m_w[0]) / totalWidth);
        // The resize leaves m_x[0] at 0, and each later column starts where the previous one ends.
        for (int c = 1; c < n; ++c)
            m_x[c] = m_x[c - 1] + m_w[c - 1];
        L = m_fm.height() + 4;   // the height of any text in this font, "№NA09ЩДЦ" too
    }

    // The number of pages.
    int Run(QPainter* canvas)
    {
        // Page count and position start over, so the counting run and the drawing run break pages
        // at the same rows.
        m_canvas = canvas;
        m_pages = 0;
        StartPage();
        const int firstRowY = m_y;
        const int n = int(m_w.size());
        // Data starts at row 1, because row 0 holds the captions.
        for (int r = 1; r < m_grid->model()->rowCount();) {
            int k = 0;
            for (int c = 0; c < n; ++c)
                k = std::max(k, CountWrappedLines(m_fm, m_w[c], CellText(m_grid, r, c)));
            // A row taller than a whole page is printed cut off rather than paging without end.
            if (m_y + k * L >= H && m_y > firstRowY) {
                ColumnLines();
                StartPage();
                continue;
            }
            if (m_canvas)
                for (int c = 0; c < n; ++c)
                    DrawWrappedText(*m_canvas, m_w[c], CellText(m_grid, r, c), m_x[c], m_y, L);
            m_y += k * L;
            ++r;
            // A separator line and a 4-pixel gap follow a row only when they still fit on the
            // page.
            if (m_y + 4 < H) {
                if (m_canvas)
                    m_canvas->drawLine(0, m_y, W, m_y);
                m_y += 4;
            }
        }
        // Draws the column lines of the last page.
        ColumnLines();
        return m_pages;
    }

private:
    void Text(int x, int y, const QString& text)
    {
        if (m_canvas)
            DrawTextTop(*m_canvas, x, y, text);
    }

    // Draws a rule of the given width across the page at m_y, then returns the pen to width 1.
    void Rule(int penWidth)
    {
        if (!m_canvas)
            return;
        QPen pen = m_canvas->pen();
        pen.setWidth(penWidth);
        m_canvas->setPen(pen);
        m_canvas->drawLine(0, m_y, W, m_y);
        pen.setWidth(1);
        m_canvas->setPen(pen);
    }

    void ColumnLines()
    {
        // Draws vertical lines at every column boundary except the left edge, from below the top
        // line down to the current y.
        if (m_canvas)
            for (qsizetype c = 1; c < m_w.size(); ++c)
                m_canvas->drawLine(m_x[c], L, m_x[c], m_y);
    }

    void StartPage()
    {
        // A new printer page is started only when drawing and only after the first page.
        if (m_canvas && m_pages > 0)
            m_printer->newPage();
        ++m_pages;
        if (!m_header.isEmpty())
            Text(5, 0, m_header);
        const QString number = QStringLiteral("Страница ") + QString::number(m_pages);
        Text(W - 5 - m_fm.horizontalAdvance(number), 0, number);
        if (!m_title.isEmpty())
            Text((W - m_fm.horizontalAdvance(m_title)) / 2, 0, m_title);
        // The header sits on the left, the page number on the right and the title in the middle,
        // all on the top line. They are followed by a thick rule, the centered captions and a
        // second rule, which leaves m_y at 2L + 8.
        m_y = L;
        Rule(3);
        m_y += 4;
        for (qsizetype c = 0; c < m_w.size(); ++c) {
            const QString caption = CellText(m_grid, 0, int(c));
            Text(m_x[c] + (m_w[c] - m_fm.horizontalAdvance(caption)) / 2, m_y, caption);
        }
        m_y += L;
        Rule(3);
        m_y += 4;
    }

    const QTableView* m_grid;
    QFontMetrics m_fm;
    QPrinter* m_printer;
    const int W;
    const int H;
    QString m_title;
    QString m_header;
    QList<int> m_w, m_x;
    int L = 0;
    QPainter* m_canvas = nullptr;
    int m_pages = 0;
    int m_y = 0;
};

}   // namespace

void PrintStringGrid(QWidget* owner, const QString& title, const QTableView* grid, int totalWidth)
{
    QPrinter* printer = Printer();
    QString header = GetPrintHeader();
    const bool landscape = Settings::PrintLandscape.Read(IniFile);
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QFont font;
    QColor fontColor = Qt::black;
    LoadFont(font, fontColor, Settings::PrintFont);

    {
        TFormPrint dialog(owner);
        dialog.Edit1->setText(header);
        dialog.PrintFont = font;
        // Any dialog result other than 1 cancels the print.
        if (dialog.exec() != 1)
            return;
        header = dialog.Edit1->text();
        font = dialog.PrintFont;
    }
    SaveFont(font, fontColor, Settings::PrintFont);
    if (IniFile) {
        // The orientation is stored as the printer has it after the dialog.
        Settings::PrintLandscape.Write(*IniFile, printer->pageLayout().orientation() == QPageLayout::Landscape);
        Settings::PrintHeader.Write(*IniFile, header);
    }

    const int n = grid->model()->columnCount();
    if (n > MaxColumns) {
        QMessageBox::critical(owner, QStringLiteral("Печать невозможна..."), QStringLiteral("Слишком много столбцов"));
        return;
    }

    // The pages are laid out once to count them and, after the operator agrees, again onto the
    // printer: a job once begun cannot be taken back from every printer.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    TGridPages layout(grid, font, printer, page.width(), page.height(), title, header, totalWidth);
    // The counting run only; nothing is drawn.
    const int pages = layout.Run(nullptr);
    if (QMessageBox::question(owner, QStringLiteral("Внимание"), PagesQuestion(pages),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QPainter canvas;
    bool printed = canvas.begin(printer);
    if (printed) {
        canvas.setFont(font);
        canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        canvas.setBrush(Qt::NoBrush);
        layout.Run(&canvas);
        // Counts as printed only if painting ends without failure and the printer is not in its
        // error state.
        printed = canvas.end() && printer->printerState() != QPrinter::Error;
    }
    // A printer that is gone or refuses the job must not pass for a print-out.
    if (!printed)
        QMessageBox::critical(owner, QStringLiteral("Печать невозможна..."),
                              QStringLiteral("Отчёт не напечатан: принтер недоступен."));
}
