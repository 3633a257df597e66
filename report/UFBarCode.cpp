/*
 * Shows a barcode label and prints it. The template starts as the built-in label, or the data
 * folder's template file if that loads. The unit's serial and type name are filled into it, it is
 * prepared, and its first page is painted scaled into the preview. Printing refuses a serial that
 * Code 39 cannot carry, then checks that the bars stay readable at the printer's resolution both
 * before and after the print dialog, and draws the page onto a sheet of the label's own size. F3,
 * and design-only mode, open the designer hook and re-prepare afterwards. OpenFormBarcode keeps
 * the dialog in the global only while it runs.
 */
#include "report/UFBarCode.h"

#include "data/Func.h"
#include "report/BuiltinReport.h"
#include "report/LabelPrinter.h"
#include "report/ReportBarCode.h"
#include "report/ReportXml.h"
#include "report/UFReport.h"
#include "ui/common/Placement.h"
#include "ui/dialogs/UFMessage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

// Non-null only while OpenFormBarcode's modal loop runs.
TFormBarcode* FormBarcode = nullptr;

// The template file that is looked for at start, and where design-only mode saves the built-in
// label when none exists.
QString LabelTemplateFile() { return DataFolder + QStringLiteral("Barcode.fr3"); }

TLabelPreview::TLabelPreview(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Inactive, QPalette::Mid));
    setPalette(p);
}

// Holds the page without owning it; Prepare re-points it each time Prepared is rebuilt, so it
// never outlives its pages.
void TLabelPreview::SetPage(const TReportPage* page)
{
    FPage = page;
    update();
}

void TLabelPreview::paintEvent(QPaintEvent*)
{
    if (!FPage)
        return;
    QPainter painter(this);
    // An 8-pixel margin on each side; a 400×200 page in a 384×144 room scales to 288×144 and is
    // centred.
    const QRectF room = QRectF(rect()).adjusted(8, 8, -8, -8);
    QSizeF size = FPage->SizeUnits();
    size.scale(room.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(room.center());
    DrawReportPage(painter, *FPage, target);
}

// Built from the built-in label first, so a missing file or one that fails to load still leaves a
// usable template; a failed load leaves it untouched.
TFormBarcode::TFormBarcode(QWidget* owner, bool designOnly, const QString& serNum, const QString& typeName)
    : QDialog(owner), frxReport1(BuiltinLabelTemplate())
{
    setObjectName(QStringLiteral("FormBarcode"));
    setWindowTitle(QStringLiteral("Штрих-код"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    KeepPlacement(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frxPreview1 = new TLabelPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setMinimumHeight(160);
    layout->addWidget(frxPreview1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 4, 4, 4);
    BitBtnEdit = new QPushButton(QStringLiteral("Редактирование"), this);
    BitBtnEdit->setObjectName(QStringLiteral("BitBtnEdit"));
    BitBtnEdit->hide();   // F3 runs it
    BitBtnPrint = new QPushButton(QStringLiteral("Печать"), this);
    BitBtnPrint->setObjectName(QStringLiteral("BitBtnPrint"));
    BitBtnPrint->setMinimumHeight(56);
    BitBtnPrint->setDefault(true);
    bottom->addWidget(BitBtnEdit);
    bottom->addWidget(BitBtnPrint, 1);
    layout->addLayout(bottom);
    resize(402, 224);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TFormBarcode::BitBtnPrintClick);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TFormBarcode::BitBtnEditClick);

    if (QFileInfo::exists(LabelTemplateFile())) {
        QString error;
        if (LoadReportTemplate(LabelTemplateFile(), frxReport1, &error))
            ReportFileName = LabelTemplateFile();
        else
            ShowMessageError(owner, error + QStringLiteral("\nИспользуется встроенная этикетка."), windowTitle());
    }
    // Filled before Prepare, because the prepared page takes the template's texts as they are at
    // that moment.
    Fill(serNum, typeName);
    // An empty result leaves QPrinter on its default printer when printing.
    PrinterName = ChooseTemplatePrinter(frxReport1.PrinterName, SystemPrinters());
    Prepare();
    if (designOnly)
        DesignOnly();
}

void TFormBarcode::Fill(const QString& serNum, const QString& typeName)
{
    // A user's template without these objects is left as it is and still prepares.
    if (auto* memo = frxReport1.Find<TReportMemo>(QStringLiteral("MemoName")))
        memo->Text = typeName;
    if (auto* bar = frxReport1.Find<TReportBarCode>(QStringLiteral("BarCode")))
        bar->Text = serNum;
}

void TFormBarcode::Prepare()
{
    // Prepared owns the pages the preview points into; with no pages the preview draws nothing.
    Prepared = PrepareReport(frxReport1);
    frxPreview1->SetPage(Prepared.Pages.empty() ? nullptr : &Prepared.Pages[0]);
}

void TFormBarcode::DesignOnly()
{
    // Saving and reloading gives the designer a file to edit; if the save fails, the designer
    // still opens on the in-memory label at the default path.
    if (!QFileInfo::exists(LabelTemplateFile())) {
        QString error;
        if (!SaveReportTemplate(LabelTemplateFile(), frxReport1, &error))
            ShowMessageError(parentWidget(), error, windowTitle());
        else if (LoadReportTemplate(LabelTemplateFile(), frxReport1, &error))
            ReportFileName = LabelTemplateFile();
    }
    BitBtnEditClick();
    // Queued, because this runs inside the constructor: a direct reject would come before exec,
    // and exec would then show the dialog anyway.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// True only when the page was sent to the printer. A refusal keeps the form open, while a
// cancelled print dialog still closes it.
bool TFormBarcode::BitBtnPrintClick()
{
    // zint would print small letters as capitals and drop what it cannot hold: a label that reads back
    // otherwise than the unit's number is worse than none.
    const auto* bar = frxReport1.Find<TReportBarCode>(QStringLiteral("BarCode"));
    // A serial too long for the label would stretch the box past the screen.
    const QString shown = !bar ? QString() : bar->Text.size() > 40 ? bar->Text.left(39) + QChar(0x2026) : bar->Text;
    // With no barcode object, both checks pass. The text shown cuts a 50-character serial to 39
    // characters plus an ellipsis.
    if (bar && !Code39CanCarry(bar->Text)) {
        ShowMessageError(
            this,
            QStringLiteral("Серийный номер \"%1\" нельзя напечатать штрих-кодом Code 39:\nдопустимы цифры, "
                           "заглавные латинские буквы, пробел и знаки - . $ / + %.")
                .arg(shown),
            windowTitle());
        return false;
    }
    if (Prepared.Pages.empty())
        return false;
    const TReportPage& page = Prepared.Pages[0];
    // A code that no scanner reads is worse than none: refused before anything is printed.
    const auto unreadable = [&](double dpi) {
        TBarLayout layout;
        // LayoutBarCode failing at this dpi makes the lambda report the refusal and return true.
        if (!bar || LayoutBarCode(*bar, dpi, layout))
            return false;
        ShowMessageError(
            this,
            QStringLiteral("Серийный номер \"%1\" (знаков: %2)\nне помещается на этикетку штрих-кодом, который прочтёт "
                           "сканер,\nпри разрешении принтера %3 точек на дюйм. Этикетка не напечатана.")
                .arg(shown)
                .arg(bar->Text.size())
                .arg(qRound(dpi)),
            windowTitle());
        return true;
    };
    // HighResolution gives the device's own resolution, which the first check uses.
    QPrinter printer(QPrinter::HighResolution);
    if (!PrinterName.isEmpty())
        printer.setPrinterName(PrinterName);
    // The label's own size as the sheet; the page is scaled onto whatever sheet the printer ends with.
    printer.setPageLayout(QPageLayout(QPageSize(page.SizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    // Checked before any dialog, so a label that cannot be printed is refused without asking for a
    // printer.
    if (unreadable(printer.resolution()))
        return false;
    // A PrintDialog hook, when set, replaces the modal dialog and must return whether to print.
    const bool chosen = PrintDialog ? PrintDialog(this, printer) : [&] {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        return dialog.exec() == QDialog::Accepted;
    }();
    if (chosen) {
        // The fit's scale times 96 gives the dots per inch the bars really get: a page 384 units
        // wide drawn 2400 pixels wide gives 2400/384×96 = 600.
        const QRectF sheet = printer.pageLayout().fullRectPixels(printer.resolution());
        QSizeF size = page.SizeUnits();
        size.scale(sheet.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(sheet.center());
        // The printer chosen, and the scale onto its sheet, decide how fine the bars come out.
        if (unreadable(target.width() / page.SizeUnits().width() * 96))
            return false;
        QPainter painter;
        // A printer that will not start leaves the form open for another try.
        if (!painter.begin(&printer)) {
            ShowMessageError(this,
                             QStringLiteral("Не удалось начать печать на принтере \"%1\".").arg(printer.printerName()),
                             windowTitle());
            return false;
        }
        DrawReportPage(painter, page, target);
        painter.end();
    }
    // Also reached after a cancelled dialog, so the form closes whenever the checks passed.
    accept();
    return chosen;
}

void TFormBarcode::BitBtnEditClick()
{
    // With no designer hook, F3 does nothing, and design-only mode just closes.
    if (!TFormReport::Designer)
        return;
    TFormReport::Designer(this, frxReport1, ReportFileName.isEmpty() ? LabelTemplateFile() : ReportFileName);
    // Re-prepared so that the preview and printing follow the edited template.
    Prepare();
}

void TFormBarcode::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        reject();
    else if (e->key() == Qt::Key_F3)
        BitBtnEditClick();
    else
        QDialog::keyPressEvent(e);
}

void OpenFormBarcode(QWidget* owner, const QString& serNum, const QString& typeName, bool designOnly)
{
    // Deleted and cleared as soon as exec returns, so no pointer to the dialog should be kept
    // beyond that.
    FormBarcode = new TFormBarcode(owner, designOnly, serNum, typeName);
    FormBarcode->exec();
    delete FormBarcode;
    FormBarcode = nullptr;
}
