/*
 * Tests the grid-printing code. FitTextPiece, CountWrappedLines and DrawWrappedText are checked on
 * a fixed-pitch font, so widths can be counted in characters. PagesQuestion is checked for the
 * form of the page word it uses for each count. PrintStringGrid is driven through the options
 * dialog TFormPrint, the confirmation box and the shared Printer(), which GridPrint points at a
 * PDF in the test folder. The PDF is then read back as text with pdftotext. ModalAnswers answers
 * each modal in turn and records its title and text. The options land in IniFile section
 * "Printer".
 */
#include "archive/Uprintsg.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/ModalAnswers.h"
#include "ui/dialogs/UFPrint.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A fixed-pitch font on an image: every character is as wide as "M".
class Wrapping : public ::testing::Test {
protected:
    // The painter is bound to the image so its font metrics can be measured without a screen.
    Wrapping() : image(100, 100, QImage::Format_RGB32), canvas(&image)
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(10);
        canvas.setFont(font);
        // With a fixed-pitch font, this one width holds for every character.
        cw = canvas.fontMetrics().horizontalAdvance(QLatin1Char('M'));
    }
    int Chars(int n) const { return n * cw; }
    QImage image;
    QPainter canvas;
    int cw = 0;
};

// The cases show the rules. A piece breaks after a blank or hyphen, at the rightmost one that
// fits. Without a break, it takes the longest prefix that fits. A single character is taken even
// when nothing is wide enough. Empty text yields false, and a break at index 0 is not used: "
// abcdefgh" at width 3 gives " ab".
TEST_F(Wrapping, FitTextPieceCases)
{
    struct Row {
        const char *name;
        QString text;
        int widthChars;
        bool fits;
        QString piece;
    };
    const QList<Row> rows = {
        {"whole text fits", QStringLiteral("abc"), 3, true, QStringLiteral("abc")},
        {"empty text", QString(), 10, false, QString()},
        {"lone character too wide", QStringLiteral("W"), 0, true, QStringLiteral("W")},
        {"nothing fits", QStringLiteral("ab"), 0, false, QString()},
        {"two words break after the blank", QStringLiteral("alpha beta"), 7, true, QStringLiteral("alpha ")},
        {"rightmost fitting break", QStringLiteral("a-b-c-defgh"), 6, true, QStringLiteral("a-b-c-")},
        {"no break: last character that fits", QStringLiteral("abcdefghij"), 4, true, QStringLiteral("abcd")},
        {"break at index 0 is not used", QStringLiteral(" abcdefgh"), 3, true, QStringLiteral(" ab")},
    };
    for (const Row &row : rows) {
        // Preset so each case shows the piece is overwritten, to empty when it returns false.
        QString piece = QStringLiteral("stale");
        EXPECT_EQ(FitTextPiece(canvas.fontMetrics(), Chars(row.widthChars), row.text, piece), row.fits) << row.name;
        EXPECT_EQ(piece, row.piece) << row.name;
    }
}

// 300 characters that would all fit in width are cut to a piece of 127.
TEST_F(Wrapping, PieceHoldsAtMost127Characters)
{
    QString piece;
    ASSERT_TRUE(FitTextPiece(canvas.fontMetrics(), Chars(1000), QString(300, QLatin1Char('x')), piece));
    EXPECT_EQ(piece.size(), 127);
}

TEST_F(Wrapping, CountAndDrawAgree)
{
    // Width of six characters plus 8 pixels. In the comment's split, the blank stays at the end of
    // its line.
    const int w = Chars(6) + 8;   // six characters inside the margins
    EXPECT_EQ(CountWrappedLines(canvas.fontMetrics(), w, QString()), 0);
    // "abc ", "def ", "ghijkl", "mn"
    EXPECT_EQ(CountWrappedLines(canvas.fontMetrics(), w, QStringLiteral("abc def ghijklmn")), 4);
    // Only the first 255 characters are wrapped.
    EXPECT_EQ(CountWrappedLines(canvas.fontMetrics(), w, QString(600, QLatin1Char('x'))), (255 + 5) / 6);
    // A column narrower than one character prints nothing of a longer text.
    EXPECT_EQ(CountWrappedLines(canvas.fontMetrics(), 8, QStringLiteral("abc")), 0);
    EXPECT_EQ(CountWrappedLines(canvas.fontMetrics(), 8, QStringLiteral("a")), 1);
    // Drawing at (0, 0) with 12-pixel lines returns the same count as CountWrappedLines.
    EXPECT_EQ(DrawWrappedText(canvas, w, QStringLiteral("abc def ghijklmn"), 0, 0, 12), 4);
}

TEST(PagesQuestion, PageWordAgreesWithCount)
{
    // Counts 1, 2 and 4, then 5, 11 and 21, pick the three page-word endings the function must
    // produce.
    const QList<std::pair<int, const char *>> rows = {
        {1, "Действительно напечатать 1 страницу?"},  {2, "Действительно напечатать 2 страницы?"},
        {4, "Действительно напечатать 4 страницы?"},  {5, "Действительно напечатать 5 страниц?"},
        {11, "Действительно напечатать 11 страниц?"}, {21, "Действительно напечатать 21 страниц?"},
    };
    for (const auto &[pages, text] : rows)
        EXPECT_EQ(PagesQuestion(pages), QString::fromUtf8(text)) << pages;
}

class GridPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdf = folder.Path(QStringLiteral("out.pdf"));
        // PDF output lets printing run with no physical printer.
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        Printer()->setOutputFileName(pdf);
        Printer()->setPageSize(QPageSize(QPageSize::A4));
    }

    // Row 0 holds a caption for each column; every column is 80 pixels wide.
    QTableWidget *Grid(int rows, int columns)
    {
        grid.setRowCount(rows);
        grid.setColumnCount(columns);
        for (int c = 0; c < columns; ++c) {
            grid.setColumnWidth(c, 80);
            grid.setItem(0, c, new QTableWidgetItem(QStringLiteral("Кол%1").arg(c)));
        }
        return &grid;
    }

    QString PdfText() const
    {
        QProcess p;
        // "-layout" keeps the page arrangement in the text and "-" writes it to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    ArchiveFolder folder;
    QString pdf;
    QTableWidget grid;
};

// The options dialog gets a text in Edit1 and is accepted with result 1; the page question is
// answered Yes. The PDF must then hold that text, the page number, the title and every caption.
// The options saved in the ini must be that text, orientation true and font size 9.
TEST_F(GridPrint, CaptionsOnlyPrintOnePageAfterConfirmation)
{
    Grid(1, 3);
    ModalAnswers answers({
        [](QWidget *modal) {
            auto *dialog = qobject_cast<TFormPrint *>(modal);
            dialog->Edit1->setText(QStringLiteral("Цех №2"));
            dialog->done(1);
        },
        ModalAnswers::Button(QMessageBox::Yes),
    });
    PrintStringGrid(nullptr, QStringLiteral("Отчет о проверках герметичности"), &grid, 240);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_EQ(answers.Titles.at(1), QStringLiteral("Внимание"));
    EXPECT_EQ(answers.Texts.at(1).toStdString(), std::string("Действительно напечатать 1 страницу?"));
    const QString text = PdfText();
    for (const char *part : {"Цех №2", "Страница 1", "Отчет о проверках герметичности", "Кол0", "Кол1", "Кол2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    const QString section = QStringLiteral("Printer");
    EXPECT_EQ(IniFile->ReadString(section, QStringLiteral("Disp"), QString()), QStringLiteral("Цех №2"));
    EXPECT_TRUE(IniFile->ReadBool(section, QStringLiteral("Orientation"), false));
    EXPECT_EQ(IniFile->ReadInteger(section, QStringLiteral("FontSize"), 0), 9);
}

// 120 rows need more than one page. The captions repeat on each page, so "Кол1" occurs once per
// page number.
TEST_F(GridPrint, RowsFlowOntoFurtherPagesWithCaptionsRepeated)
{
    Grid(120, 2);
    for (int r = 1; r < 120; ++r)
        grid.setItem(r, 1, new QTableWidgetItem(QStringLiteral("строка %1").arg(r)));
    ModalAnswers answers({ModalAnswers::Done(1), ModalAnswers::Button(QMessageBox::Yes)});
    PrintStringGrid(nullptr, QString(), &grid, 80);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_TRUE(answers.Texts.at(1).endsWith(QStringLiteral(" страницы?"))) << answers.Texts.at(1).toStdString();
    const QString text = PdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Страница 2")));
    EXPECT_EQ(text.count(QStringLiteral("Кол1")), text.count(QStringLiteral("Страница ")));
    EXPECT_TRUE(text.contains(QStringLiteral("строка 119")));
    // A row moves whole: no row number is printed twice.
    EXPECT_EQ(text.count(QStringLiteral("строка 61 ")) + text.count(QStringLiteral("строка 61\n")), 1);
}

// Written before printing so the options dialog starts from this font size.
TEST_F(GridPrint, RowTallerThanAPageIsPrintedOnce)
{
    // A huge font: three lines are taller than the page below the captions.
    IniFile->WriteInteger(QStringLiteral("Printer"), QStringLiteral("FontSize"), 200);
    Grid(3, 2);
    // An empty caption cell must not break the layout.
    grid.setItem(0, 0, new QTableWidgetItem);
    grid.setItem(1, 1, new QTableWidgetItem(QStringLiteral("abcdefghijklmnopqrstuvwxyz")));
    grid.setItem(2, 1, new QTableWidgetItem(QStringLiteral("y")));
    ModalAnswers answers({ModalAnswers::Done(1), ModalAnswers::Button(QMessageBox::Yes)});
    PrintStringGrid(nullptr, QString(), &grid, 80);
    ASSERT_EQ(answers.Texts.size(), 2);
    // The tall row still goes onto its own page once, so the job has two pages and does not keep
    // moving the row to a new page.
    EXPECT_EQ(answers.Texts.at(1).toStdString(), std::string("Действительно напечатать 2 страницы?"));
}

// 21 columns are refused with a message after the options dialog. The options are still stored,
// but no PDF is written.
TEST_F(GridPrint, TwentyOneColumnsAreRefusedAfterStoringTheOptions)
{
    Grid(2, 21);
    ModalAnswers answers({ModalAnswers::Done(1), ModalAnswers::Button(QMessageBox::Ok)});
    PrintStringGrid(nullptr, QString(), &grid, 1600);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_EQ(answers.Titles.at(1), QStringLiteral("Печать невозможна..."));
    EXPECT_EQ(answers.Texts.at(1).toStdString(), std::string("Слишком много столбцов"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(IniFile->ValueExists(QStringLiteral("Printer"), QStringLiteral("Disp")));
}

// 20 columns is the most that still prints.
TEST_F(GridPrint, TwentyColumnsPrint)
{
    Grid(2, 20);
    ModalAnswers answers({ModalAnswers::Done(1), ModalAnswers::Button(QMessageBox::Yes)});
    PrintStringGrid(nullptr, QString(), &grid, 1600);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_TRUE(QFile::exists(pdf));
}

// Result 2 from the options dialog cancels before anything is stored or asked. Answering No to the
// page question shows both modals but writes no file.
TEST_F(GridPrint, CancelStoresNothingAndNoDiscardsTheJob)
{
    Grid(2, 2);
    {
        ModalAnswers answers({ModalAnswers::Done(2)});
        PrintStringGrid(nullptr, QString(), &grid, 100);
        EXPECT_EQ(answers.Titles.size(), 1);
    }
    EXPECT_FALSE(IniFile->ValueExists(QStringLiteral("Printer"), QStringLiteral("Disp")));
    ModalAnswers answers({ModalAnswers::Done(1), ModalAnswers::Button(QMessageBox::No)});
    PrintStringGrid(nullptr, QString(), &grid, 100);
    EXPECT_EQ(answers.Titles.size(), 2);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(GridPrint, PrinterChosenInTheOptionsTakesTheJob)
{
    Grid(2, 2);
    grid.setItem(1, 1, new QTableWidgetItem(QStringLiteral("строка")));
    const QString chosen = folder.Path(QStringLiteral("chosen.pdf"));
    ModalAnswers answers({
        [](QWidget *modal) {
            // The zero timer clicks the setup button from inside the options dialog's own event
            // loop, once it is open.
            QTimer::singleShot(0, qobject_cast<TFormPrint *>(modal)->ButtonSetup, &QPushButton::click);
        },
        [chosen](QWidget *modal) {
            auto *dialog = qobject_cast<QPrintDialog *>(modal);
            if (!dialog) {
                ADD_FAILURE() << "a choice of the printer, not only of the page";
                // Rejecting any other dialog keeps the test from hanging on it.
                return qobject_cast<QDialog *>(modal)->reject();
            }
            EXPECT_EQ(dialog->printer(), Printer());
            dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(chosen);
            dialog->accept();
        },
        ModalAnswers::Done(1),
        ModalAnswers::Button(QMessageBox::Yes),
    });
    PrintStringGrid(nullptr, QString(), &grid, 80);
    EXPECT_EQ(answers.Texts.size(), 4);
    EXPECT_FALSE(QFile::exists(pdf));
    // PdfText reads the file named by pdf.
    pdf = chosen;
    EXPECT_TRUE(PdfText().contains(QStringLiteral("строка")));
}

TEST_F(GridPrint, PrinterThatCannotTakeTheJobIsReported)
{
    Grid(2, 2);
    // A folder that does not exist, so the printer cannot take the job; a third modal must report
    // it.
    Printer()->setOutputFileName(folder.Path(QStringLiteral("gone/out.pdf")));
    ModalAnswers answers(
        {ModalAnswers::Done(1), ModalAnswers::Button(QMessageBox::Yes), ModalAnswers::Button(QMessageBox::Ok)});
    PrintStringGrid(nullptr, QString(), &grid, 80);
    ASSERT_EQ(answers.Texts.size(), 3);
    EXPECT_EQ(answers.Texts.at(2).toStdString(), std::string("Отчёт не напечатан: принтер недоступен."));
}

}   // namespace
