#pragma once
// Grids of texts saved as ".xlsx" workbooks of one sheet.

#include <QList>
#include <QString>
#include <QStringList>

// A sheet name the format accepts: [ ] : * ? / \ become "_", at most 31 characters, no apostrophe at
// either end, never empty.
QString XlsxSheetName(const QString& name);

// Writes rows of texts into one sheet, the first row at sheet row firstRow (counted from 0), columns
// from 0, each column as wide as its longest text (at most about 40 characters). The workbook goes to
// a temporary file that then replaces the target, so a failed save leaves an older file as it was.
// False with *error set when the file cannot be written.
bool SaveTextSheet(const QString& fileName, const QString& sheetName, const QList<QStringList>& rows, int firstRow,
                   QString* error);
