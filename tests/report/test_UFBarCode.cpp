// The label window on the built-in label and on a template file: the bar code read back by a scanner,
// the printed sheet's size, serial numbers that Code 39 cannot carry, the printer named by the
// template, design-only mode, F3 and Esc.
#include "report/BuiltinReport.h"
#include "report/LabelPrinter.h"
#include "report/ReportXml.h"
#include "report/UFBarCode.h"
#include "report/UFReport.h"
#include "tests/report/support/ReportRecord.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalAnswers.h"

#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Prints into a PDF file instead of asking; counts the prints.
struct PdfPrinting {
    // Takes the place of the print dialog: each call counts itself, sends the printer's output to
    // a PDF at the given path and answers true, as if the user confirmed.
    explicit PdfPrinting(const QString& file)
    {
        TFormBarcode::PrintDialog = [this, file](QWidget*, QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        };
    }
    // Clears the static hook, because its lambda holds this object's address and would outlive it.
    ~PdfPrinting() { TFormBarcode::PrintDialog = nullptr; }
    // How many times printing reached the dialog; a refusal before the dialog leaves this at 0.
    int asked = 0;
};

// Returns the text of the memo named MemoName, or an empty string when that name is missing or
// belongs to an object of another kind.
QString MemoText(const TFormBarcode& form)
{
    const auto* memo = form.frxReport1.Find<TReportMemo>(QStringLiteral("MemoName"));
    return memo ? memo->Text : QString();
}

}

TEST(FormBarcode, BuiltinLabelIsReadBackAndPrintedAtItsOwnSize)
{
    TempDataFolder data;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    PdfPrinting printing(pdf);
    TFormBarcode form(nullptr, false, QStringLiteral("A1234"), QStringLiteral("Стандарт"));
    // ReportFileName stays empty when the form uses its built-in label rather than a template
    // file.
    EXPECT_TRUE(form.ReportFileName.isEmpty());
    EXPECT_EQ(MemoText(form), QStringLiteral("Стандарт"));

    const QString png = dir.filePath(QStringLiteral("label.png"));
    // Rendered at 300, matching the -r 300 given to pdftoppm below, so the screen image and the
    // print are scanned alike.
    ASSERT_TRUE(RenderReportPage(form.Prepared.Pages[0], 300).save(png));
    // With -q, zbarimg prints only each decoded symbol as TYPE:data, so the whole trimmed output
    // must be one Code 39 result carrying the serial.
    EXPECT_EQ(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).trimmed(),
              QStringLiteral("CODE-39:A1234"));

    EXPECT_TRUE(form.BitBtnPrintClick());
    EXPECT_EQ(printing.asked, 1);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // 89 x 36 mm is 252.3 x 102.0 points
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +252(\\.\\d+)? x 102(\\.\\d+)? pts"))))
        << info.toStdString();
    // pdftotext with "-" writes to standard output; the type must be real text in the PDF, not
    // only drawn shapes.
    EXPECT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Стандарт")));
    const QString printed = dir.filePath(QStringLiteral("printed"));
    // With -singlefile, pdftoppm writes printed.png with no page number, which is why .png is
    // added when scanning.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, printed});
    // The bars must still scan after going through the PDF.
    EXPECT_EQ(RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), printed + QStringLiteral(".png")}).trimmed(),
              QStringLiteral("CODE-39:A1234"));
}

// Each serial is refused before the dialog: lower case, a first letter outside the Latin alphabet,
// an empty serial and an underscore all lie outside the Code 39 character set.
TEST(FormBarcode, SerialsThatCode39CannotCarryAreRefusedBeforePrinting)
{
    TempDataFolder data;
    QTemporaryDir dir;
    PdfPrinting printing(dir.filePath(QStringLiteral("label.pdf")));
    for (const char* serial : {"a1234", "А1234", "", "A_1"}) {
        // fromUtf8 keeps the non-Latin letter as one character rather than several bytes.
        TFormBarcode form(nullptr, false, QString::fromUtf8(serial), QStringLiteral("Стандарт"));
        // Exactly one box is expected for each refused serial; it is accepted and its title
        // recorded.
        ModalAnswers answers({ModalAnswers::Done(QDialog::Accepted)});
        EXPECT_FALSE(form.BitBtnPrintClick()) << serial;
        EXPECT_EQ(answers.Titles, QStringList{QStringLiteral("Штрих-код")}) << serial;
    }
    // No serial reached the dialog, and no PDF was written.
    EXPECT_EQ(printing.asked, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("label.pdf"))));
}

TEST(FormBarcode, LongSerialsArePrintedWholeOrRefused)
{
    TempDataFolder data;
    QTemporaryDir dir;
    // Letters, digits and hyphens only, all in Code 39, so a refusal can come only from the
    // length.
    const QString all = QStringLiteral("SN-2026-0042-ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // 30 is the longest length that prints; 43 is the only one above it.
    for (int length : {15, 19, 30, 43}) {
        const QString serial = all.left(length), pdf = dir.filePath(QStringLiteral("label%1.pdf").arg(length));
        // A fresh hook and PDF path for each length, so counts and files do not carry over.
        PdfPrinting printing(pdf);
        TFormBarcode form(nullptr, false, serial, QStringLiteral("Стандарт"));
        const QString shown = dir.filePath(QStringLiteral("shown%1.png").arg(length));
        ASSERT_TRUE(RenderReportPage(form.Prepared.Pages[0], 300).save(shown));
        const QString read = RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), shown}).trimmed();
        if (length > 30) {
            // Too long for readable bars: shown as text, refused with a box before the print dialog.
            EXPECT_EQ(read, QString());
            ModalAnswers answers({ModalAnswers::Done(QDialog::Accepted)});
            EXPECT_FALSE(form.BitBtnPrintClick());
            EXPECT_EQ(answers.Titles, QStringList{QStringLiteral("Штрих-код")});
            EXPECT_EQ(printing.asked, 0);
            EXPECT_FALSE(QFileInfo::exists(pdf));
            continue;
        }
        // The shown bars scan to exactly the serial, with no character cut off.
        EXPECT_EQ(read, QStringLiteral("CODE-39:") + serial);
        EXPECT_TRUE(form.BitBtnPrintClick()) << length;
        const QString printed = dir.filePath(QStringLiteral("printed%1").arg(length));
        // The same serial must also scan from the printed page.
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, printed});
        EXPECT_EQ(
            RunTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), printed + QStringLiteral(".png")}).trimmed(),
            QStringLiteral("CODE-39:") + serial);
    }
}

TEST(FormBarcode, LongTextsStayInsideTheirObjects)
{
    TempDataFolder data;
    QString serial;
    // Cycles through the 36 Code 39 letters and digits, giving a valid serial of 200 characters,
    // well past the printable length.
    for (int i = 0; i < 200; ++i)
        serial += QLatin1Char("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[i % 36]);
    const QString type = QStringLiteral(
        "Радиатор биметаллический секционный 22 кПа для систем отопления многоквартирных домов, серия 500");
    // With truncate true, leftJustified pads the type with Ж or cuts it to exactly 100 characters.
    TFormBarcode form(nullptr, false, serial, type.leftJustified(100, QChar(u'Ж'), true));
    const TReportPage& page = form.Prepared.Pages[0];
    // Every object is checked by index and named when it fails.
    for (size_t i = 0; i < page.Objects.size(); ++i)
        EXPECT_EQ(InkOutside(page, i), 0) << page.Objects[i]->Name.toStdString();
}

TEST(FormBarcode, TemplatePrinterIsFoundByNameThenLooselyThenByDescription)
{
    // Four printers as name and description; the third has no description.
    const QList<TPrinterName> printers = {{QStringLiteral("Office"), QStringLiteral("Big printer")},
                                          {QStringLiteral("label_printer"), QStringLiteral("Stickers")},
                                          {QStringLiteral("Label printer"), QString()},
                                          {QStringLiteral("q3"), QStringLiteral("Shop Floor Labels")}};
    // "Shop" is only part of a description, so partial text chooses nothing, and an empty wish
    // chooses nothing even though one description is empty.
    const struct {
        const char* wanted;
        const char* chosen;
    } rows[] = {{"Label printer", "Label printer"},   // exact wins over the loose match before it
                {"LABEL PRINTER", "label_printer"},   // blank and "_" equal, case ignored: the first that fits
                {"Office", "Office"},
                {"shop floor labels", "q3"},   // the description
                {"Stickers", "label_printer"},
                {"Shop", ""},
                {"", ""}};
    for (const auto& r : rows)
        EXPECT_EQ(ChooseTemplatePrinter(QString::fromUtf8(r.wanted), printers), QString::fromUtf8(r.chosen))
            << r.wanted;
    // With no printers, nothing can be chosen.
    EXPECT_EQ(ChooseTemplatePrinter(QStringLiteral("Office"), {}), QString());
}

TEST(FormBarcode, TemplateFileIsUsedAndObjectsOfAnotherKindStayAsTheyAre)
{
    TempDataFolder data;
    TReportTemplate label = BuiltinLabelTemplate();
    // "MemoName" is a bar code here: the memo filling leaves it alone, the bar code still gets the serial.
    label.Pages[0].Objects.erase(label.Pages[0].Objects.begin() + 1);
    label.Pages[0].Add<TReportBarCode>(QStringLiteral("MemoName"), QRectF(0, 0, 100, 20))->Text = QStringLiteral("X");
    // A name no printer is expected to match, so the form's PrinterName stays empty.
    label.PrinterName = QStringLiteral("no such printer");
    // Saved where the form looks for its template, so the form must read this file instead of the
    // built-in label.
    ASSERT_TRUE(SaveReportTemplate(LabelTemplateFile(), label));
    TFormBarcode form(nullptr, false, QStringLiteral("B77"), QStringLiteral("Стандарт"));
    EXPECT_EQ(form.ReportFileName, LabelTemplateFile());
    EXPECT_EQ(form.frxReport1.Find<TReportBarCode>(QStringLiteral("MemoName"))->Text, QStringLiteral("X"));
    EXPECT_EQ(form.frxReport1.Find<TReportBarCode>(QStringLiteral("BarCode"))->Text, QStringLiteral("B77"));
    EXPECT_TRUE(form.PrinterName.isEmpty());
}

TEST(FormBarcode, DesignOnlyCreatesTheFileOpensTheDesignerAndCloses)
{
    TempDataFolder data;
    QString designedFile, designedSerial;
    // Records the file and the bar code text instead of opening a designer window.
    TFormReport::Designer = [&](QWidget*, TReportTemplate& report, const QString& file) {
        designedFile = file;
        designedSerial = report.Find<TReportBarCode>(QStringLiteral("BarCode"))->Text;
    };
    const auto reset = qScopeGuard([] { TFormReport::Designer = nullptr; });
    QTimer guard;   // the window must close by itself; this only ends a hang
    guard.setSingleShot(true);
    // If the form is still open when the timer fires, it is rejected so the test can end.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (FormBarcode)
            FormBarcode->reject();
    });
    guard.start(5000);
    // The last argument chooses design-only mode; the call must return while the guard is still
    // running.
    OpenFormBarcode(nullptr, QStringLiteral("123456789"), QStringLiteral("Стандарт"), true);
    // A guard that had fired would no longer be active.
    EXPECT_TRUE(guard.isActive()) << "closed by the guard, not by itself";
    EXPECT_EQ(designedFile, LabelTemplateFile());
    EXPECT_EQ(designedSerial, QStringLiteral("123456789"));
    TReportTemplate saved;
    // Design-only mode must have written the file, holding the type in the memo and the 89 x 36 mm
    // page.
    ASSERT_TRUE(LoadReportTemplate(LabelTemplateFile(), saved));
    EXPECT_EQ(saved.Find<TReportMemo>(QStringLiteral("MemoName"))->Text, QStringLiteral("Стандарт"));
    EXPECT_EQ(saved.Pages[0].SizeMm(), QSizeF(89, 36));
}

TEST(FormBarcode, F3OpensTheDesignerAndEscClosesWithoutPrinting)
{
    TempDataFolder data;
    QTemporaryDir dir;
    PdfPrinting printing(dir.filePath(QStringLiteral("label.pdf")));
    int designed = 0;
    // The designer changes the memo, so after F3 the prepared page must show the new text.
    TFormReport::Designer = [&](QWidget*, TReportTemplate& report, const QString&) {
        ++designed;
        report.Find<TReportMemo>(QStringLiteral("MemoName"))->Text = QStringLiteral("Изменено");
    };
    const auto reset = qScopeGuard([] { TFormReport::Designer = nullptr; });
    TFormBarcode form(nullptr, false, QStringLiteral("A1"), QStringLiteral("Стандарт"));
    form.show();
    // F3 must work even though the edit button is hidden.
    EXPECT_FALSE(form.BitBtnEdit->isVisible());
    QTest::keyClick(&form, Qt::Key_F3);
    EXPECT_EQ(designed, 1);
    // The change shows on the prepared page, so F3 prepares the label again from the edited
    // template.
    EXPECT_EQ(form.Prepared.Pages[0].Objects[1]->Name, QStringLiteral("MemoName"));
    EXPECT_EQ(static_cast<TReportMemo&>(*form.Prepared.Pages[0].Objects[1]).Text, QStringLiteral("Изменено"));
    // Esc on a QDialog rejects it, which gives the Rejected result.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(printing.asked, 0);
    EXPECT_FALSE(QFileInfo::exists(LabelTemplateFile())) << "only the designer writes the file";
}
