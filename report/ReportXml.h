#pragma once
// The program's template file format: XML with a version attribute, read and written whole.
// Elements and attributes it does not know are kept and written back as they came.

#include "report/ReportModel.h"

#include <QByteArray>
#include <QString>

inline constexpr int ReportFormatVersion = 1;
// Levels of elements a template may nest, its root included; a deeper file is damaged.
inline constexpr int MaxTemplateNesting = 256;

QByteArray ReportTemplateToXml(const TReportTemplate& report);
// False, leaving `report` as it was, when the text does not parse or breaks a limit of TemplateBytes.h;
// *error then names the line (a text above the size limit has none).
bool ReportTemplateFromXml(const QByteArray& xml, TReportTemplate& report, QString* error = nullptr);

// The file written with the checked write; false with *error when that fails (the old file stays).
bool SaveReportTemplate(const QString& fileName, const TReportTemplate& report, QString* error = nullptr);
// False with *error naming the file and the line when the file cannot be read or does not parse.
bool LoadReportTemplate(const QString& fileName, TReportTemplate& report, QString* error = nullptr);
