/*
 * Shows a prepared report one page at a time. FPage (1-based) and FZoom hold the state. ShowPage,
 * SetZoom and ZoomChosen change that state and call Redraw. Redraw syncs the page box and the
 * buttons, then renders the current page into a pixmap inside the scroll area. Printing and the
 * three exports work on the whole held report, each with a progress window and an error box on
 * failure.
 */
#include "report/UFReportPreview.h"

#include "data/Archive.h"
#include "report/ReportExport.h"
#include "report/ReportZoom.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/WorkProgress.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

TReportPreview::TReportPreview(QWidget* owner, TPreparedReport report, const QString& title)
    : QDialog(owner), FReport(std::move(report)), FTitle(title)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Each button is added to the bar when it is made, so the bar's order is the order of these
    // calls.
    const auto button = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    ButtonPrint = button("ButtonPrint", QStringLiteral("Печать..."), QStringLiteral("Печать отчёта"));
    ButtonPdf = button("ButtonPdf", QStringLiteral("PDF..."), QStringLiteral("Экспорт в PDF"));
    ButtonJpeg = button("ButtonJpeg", QStringLiteral("JPEG..."), QStringLiteral("Экспорт в JPEG (файл на страницу)"));
    ButtonRtf = button("ButtonRtf", QStringLiteral("RTF..."), QStringLiteral("Экспорт в RTF"));
    bar->addSpacing(16);
    ComboZoom = new QComboBox(this);
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    AddReportZooms(ComboZoom);
    bar->addWidget(ComboZoom);
    bar->addSpacing(16);
    ButtonFirst = button("ButtonFirst", QStringLiteral("|<"), QStringLiteral("Первая страница"));
    ButtonPrior = button("ButtonPrior", QStringLiteral("<"), QStringLiteral("Предыдущая страница"));
    EditPage = new QSpinBox(this);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    // The range starts at 1 even with no pages, so the box always holds a valid value.
    EditPage->setRange(1, std::max(1, int(FReport.Pages.size())));
    bar->addWidget(EditPage);
    LabelPages = new QLabel(QStringLiteral("из %1").arg(FReport.Pages.size()), this);
    bar->addWidget(LabelPages);
    ButtonNext = button("ButtonNext", QStringLiteral(">"), QStringLiteral("Следующая страница"));
    ButtonLast = button("ButtonLast", QStringLiteral(">|"), QStringLiteral("Последняя страница"));
    bar->addStretch();
    auto* close = button("ButtonClose", QStringLiteral("Закрыть"), QString());
    layout->addLayout(bar);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setAlignment(Qt::AlignCenter);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    PageView = new QLabel;
    PageView->setObjectName(QStringLiteral("PageView"));
    ScrollBox->setWidget(PageView);
    layout->addWidget(ScrollBox, 1);

    connect(ButtonPrint, &QToolButton::clicked, this, &TReportPreview::PrintClick);
    connect(ButtonPdf, &QToolButton::clicked, this, &TReportPreview::ExportPdfClick);
    connect(ButtonJpeg, &QToolButton::clicked, this, &TReportPreview::ExportJpegClick);
    connect(ButtonRtf, &QToolButton::clicked, this, &TReportPreview::ExportRtfClick);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(ButtonFirst, &QToolButton::clicked, this, [this] { ShowPage(1); });
    connect(ButtonPrior, &QToolButton::clicked, this, [this] { ShowPage(FPage - 1); });
    connect(ButtonNext, &QToolButton::clicked, this, [this] { ShowPage(FPage + 1); });
    connect(ButtonLast, &QToolButton::clicked, this, [this] { ShowPage(int(FReport.Pages.size())); });
    // Redraw blocks this box's signals while it sets the value, so this connection reacts only to
    // the operator.
    connect(EditPage, &QSpinBox::valueChanged, this, &TReportPreview::ShowPage);
    connect(ComboZoom, &QComboBox::activated, this, &TReportPreview::ZoomChosen);

    // The window takes 90% of the screen, capped at 1200 × 900: a 1366 × 768 screen gives 1200 ×
    // 691.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(1200, screen.width() * 9 / 10), std::min(900, screen.height() * 9 / 10));
    ComboZoom->setCurrentIndex(2);
    Redraw();
}

void TReportPreview::ShowPage(int page)
{
    // Out-of-range pages are clamped: 0 becomes 1, 7 of 5 pages becomes 5, and with no pages the
    // result is 1.
    page = std::clamp(page, 1, std::max(1, int(FReport.Pages.size())));
    // A null pixmap means nothing has been drawn yet, so the first call always draws.
    if (page == FPage && !PageView->pixmap().isNull())
        return;
    FPage = page;
    Redraw();
}

void TReportPreview::SetZoom(double zoom)
{
    // Out-of-range factors are clamped, so a request of 10 draws at 8.
    FZoom = std::clamp(zoom, 0.1, 8.0);
    Redraw();
}

void TReportPreview::ZoomChosen(int index)
{
    // Indices below ZoomFitWidth pick fixed factors from ReportZooms; the fit entries compute a
    // factor from the current page.
    if (index < ZoomFitWidth)
        return SetZoom(ReportZooms[index]);
    if (FReport.Pages.empty())
        return;
    // The page size is scaled by logicalDpiX / 96 to screen pixels at zoom 1, and the viewport
    // loses 8 pixels each way as a margin.
    const QSizeF page = FReport.Pages[size_t(FPage - 1)].SizeUnits() * (logicalDpiX() / 96.0);
    SetZoom(FitReportZoom(page, ScrollBox->viewport()->size() - QSize(8, 8), index == ZoomFitPage));
}

void TReportPreview::Redraw()
{
    // Blocked so that setting the box does not emit valueChanged and call ShowPage again.
    EditPage->blockSignals(true);
    EditPage->setValue(FPage);
    EditPage->blockSignals(false);
    const int count = int(FReport.Pages.size());
    ButtonFirst->setEnabled(FPage > 1);
    ButtonPrior->setEnabled(FPage > 1);
    ButtonNext->setEnabled(FPage < count);
    ButtonLast->setEnabled(FPage < count);
    for (QToolButton* b : {ButtonPrint, ButtonPdf, ButtonJpeg, ButtonRtf})
        b->setEnabled(count > 0);
    // With no pages, printing and export are disabled and nothing is drawn.
    if (count == 0)
        return;
    // Drawn once per page and zoom; scrolling only shows the picture.
    const QImage image = RenderReportPage(FReport.Pages[size_t(FPage - 1)], logicalDpiX() * FZoom);
    PageView->setPixmap(QPixmap::fromImage(image));
    // The label takes the image's size, so the scroll bars match the page.
    PageView->resize(image.size());
}

void TReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    // PageDown and PageUp move one page, and ShowPage's clamping stops them at the ends.
    case Qt::Key_PageDown: ShowPage(FPage + 1); return;
    case Qt::Key_PageUp: ShowPage(FPage - 1); return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier)
            return ShowPage(1);
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier)
            return ShowPage(int(FReport.Pages.size()));
        break;
    default: break;
    }
    // Other keys, and Home or End without Ctrl, go to QDialog, so Escape still closes the preview.
    QDialog::keyPressEvent(e);
}

void TReportPreview::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);   // the page's own margins are in the drawing
    printer.setDocName(FTitle);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The dialog only offers pages that exist in the report.
    dialog.setMinMax(1, int(FReport.Pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Without a chosen range, the whole report is printed, from 1 to the page count.
    const int from = range ? printer.fromPage() : 1;
    const int to = range ? printer.toPage() : int(FReport.Pages.size());
    bool printed;
    {
        TWorkProgress progress(this, "ReportProgress", QStringLiteral("Печать отчёта..."));
        printed = PrintReportPages(printer, FReport, from, to, progress.Callback());
    }
    if (!printed)
        ShowMessageError(this, QStringLiteral("Отчёт не напечатан: принтер недоступен."), windowTitle());
}

bool TReportPreview::Export(const char* name, const QString& filter, const QString& suffix,
                            bool (*write)(const TPreparedReport&, const QString&, QString*, const TReportProgress&))
{
    const QString file = ChooseFile(this, name, QStringLiteral("Экспорт отчёта"), QFileDialog::AcceptSave, filter,
                                    suffix, ArchiveNameChars(FTitle) + QLatin1Char('.') + suffix);
    // A cancelled choice writes nothing and returns false, with no error box.
    if (file.isEmpty())
        return false;
    QString error;
    bool written;
    {
        TWorkProgress progress(this, "ReportProgress", QStringLiteral("Экспорт отчёта..."));
        written = write(FReport, file, &error, progress.Callback());
    }
    if (written)
        return true;
    ShowMessageError(this, error, windowTitle());
    return false;
}

bool TReportPreview::ExportPdfClick()
{
    return Export("SaveDialogPdf", QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"), ExportReportPdf);
}

bool TReportPreview::ExportJpegClick()
{
    return Export("SaveDialogJpeg", QStringLiteral("Рисунок JPEG (*.jpg)"), QStringLiteral("jpg"), ExportReportJpeg);
}

bool TReportPreview::ExportRtfClick()
{
    return Export("SaveDialogRtf", QStringLiteral("Документ RTF (*.rtf)"), QStringLiteral("rtf"), ExportReportRtf);
}
