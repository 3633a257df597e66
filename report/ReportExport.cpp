/*
 * Prints a prepared report through a painter on a paged device, which also serves for PDF; renders
 * pages to images for JPEG; and hands RTF to ReportRtf. Every file goes through QSaveFile, so the
 * named file is replaced only when its whole content is written. Each failure becomes a message
 * that names the file and the reason. Progress is reported per page as (done, total).
 */
#include "report/ReportExport.h"

#include "report/ReportRtf.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// The size is given upright in millimetres with the orientation separate, and with no margins, so
// the device origin is the paper corner DrawReportPage draws from.
QPageLayout LayoutOf(const TReportPage& page)
{
    return QPageLayout(QPageSize(page.PaperMm, QPageSize::Millimeter),
                       page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

QString WriteError(const QString& fileName, const QString& why)
{
    return QStringLiteral("Не удалось записать файл %1\n%2").arg(fileName, why);
}

// The data reaches fileName only on commit, and a failure there is reported like any other write
// error.
bool Commit(QSaveFile& file, QString* error)
{
    if (file.commit())
        return true;
    if (error)
        *error = WriteError(file.fileName(), file.errorString());
    return false;
}

}

bool PrintReportPages(QPagedPaintDevice& device, const TPreparedReport& report, int from, int to,
                      const TReportProgress& progress)
{
    // The range is clamped to the report: from 0 and to 99 over 3 pages prints 1..3; an empty
    // report or from > to prints nothing and returns false.
    from = std::max(from, 1);
    to = std::min(to, int(report.Pages.size()));
    if (from > to)
        return false;
    // The first page's layout is set before begin, as the painter starts on that page; later pages
    // set theirs before newPage.
    device.setPageLayout(LayoutOf(report.Pages[size_t(from - 1)]));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int n = from; n <= to; ++n) {
        const TReportPage& page = report.Pages[size_t(n - 1)];
        if (n > from) {
            device.setPageLayout(LayoutOf(page));
            if (!device.newPage())
                return false;
        }
        // Page units are 96 per inch, so a 300 dpi PDF scales by 3.125: an A4 width of about 793.7
        // units spans about 2480 device pixels.
        const double scale = device.logicalDpiX() / 96.0;
        const QSizeF size = page.SizeUnits() * scale;
        DrawReportPage(painter, page, QRectF(QPointF(), size));
        if (progress)
            progress(n - from + 1, to - from + 1);
    }
    return painter.end();
}

bool ExportReportPdf(const TPreparedReport& report, const QString& fileName, QString* error,
                     const TReportProgress& progress)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = WriteError(fileName, file.errorString());
        return false;
    }
    {
        // The writer lives only in this block, so it is gone before the file is committed.
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Тест герметичности"));
        pdf.setTitle(QFileInfo(fileName).completeBaseName());
        if (!PrintReportPages(pdf, report, 1, int(report.Pages.size()), progress)) {
            // Dropping the temporary data means no partial PDF replaces an existing file.
            file.cancelWriting();
            if (error)
                *error = WriteError(fileName, QStringLiteral("в отчёте нет страниц"));
            return false;
        }
    }
    return Commit(file, error);
}

QStringList ReportJpegFileNames(const QString& fileName, int pages)
{
    QStringList names{fileName};
    const QFileInfo info(fileName);
    // "out.jpg" with 3 pages gives out.jpg, out.2.jpg, out.3.jpg; "out" without a suffix gives
    // out, out.2, out.3.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size());
    for (int n = 2; n <= pages; ++n)
        names.append(base + QLatin1Char('.') + QString::number(n) + suffix);
    return names;
}

bool ExportReportJpeg(const TPreparedReport& report, const QString& fileName, QString* error,
                      const TReportProgress& progress)
{
    // Files are committed one by one, so a failure on page n leaves the pages before it written.
    const QStringList names = ReportJpegFileNames(fileName, int(report.Pages.size()));
    for (size_t i = 0; i < report.Pages.size(); ++i) {
        QSaveFile file(names[qsizetype(i)]);
        if (!file.open(QIODevice::WriteOnly) ||
            !RenderReportPage(report.Pages[i], ReportPictureDpi).save(&file, "JPEG", 95)) {
            if (error)
                *error = WriteError(file.fileName(), file.errorString());
            return false;
        }
        if (!Commit(file, error))
            return false;
        if (progress)
            progress(qint64(i) + 1, qint64(report.Pages.size()));
    }
    return true;
}

bool ExportReportRtf(const TPreparedReport& report, const QString& fileName, QString* error,
                     const TReportProgress& progress)
{
    // The whole document is built in memory before the file is opened.
    const QByteArray rtf = ReportRtf(report, progress);
    QSaveFile file(fileName);
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
        if (error)
            *error = WriteError(fileName, file.errorString());
        return false;
    }
    return Commit(file, error);
}
