#pragma once
// Printing a prepared report and exporting it as PDF (text kept as text), JPEG (one file per page)
// and RTF (texts as text, the rest as pictures). A failed write is reported, never taken for success.
#include "report/ReportRender.h"

class QPagedPaintDevice;

// Pages from..to (1-based, inclusive) on the device, each with its own paper size and orientation;
// the device's origin must be the paper's corner.
bool PrintReportPages(QPagedPaintDevice& device, const TPreparedReport& report, int from, int to,
                      const TReportProgress& progress = {});

bool ExportReportPdf(const TPreparedReport& report, const QString& fileName, QString* error = nullptr,
                     const TReportProgress& progress = {});
// Page 1 goes to fileName, page n to the same name with ".n" before the extension.
bool ExportReportJpeg(const TPreparedReport& report, const QString& fileName, QString* error = nullptr,
                      const TReportProgress& progress = {});
QStringList ReportJpegFileNames(const QString& fileName, int pages);
bool ExportReportRtf(const TPreparedReport& report, const QString& fileName, QString* error = nullptr,
                     const TReportProgress& progress = {});

inline constexpr double ReportPictureDpi = 150;   // JPEG pages, RTF pictures
