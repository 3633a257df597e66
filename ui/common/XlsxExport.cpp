#include "ui/common/XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {
constexpr double MaxColumnWidth = 39;   // characters; the widest column the grid exports ever had

// The library prints numbers into the sheet XML with the C library, which follows the process locale
// that Qt adopts from the user: a decimal comma there makes the workbook unreadable. This thread
// speaks "C" while the workbook is written.
class CNumericLocale {
public:
    CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", nullptr)), old_(c_ ? uselocale(c_) : nullptr) {}
    ~CNumericLocale()
    {
        if (c_) {
            uselocale(old_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t old_;
};
}

QString XlsxSheetName(const QString& name)
{
    QString s = name;
    for (QChar& c : s) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    s = s.left(LXW_SHEETNAME_MAX);
    if (s.startsWith(QLatin1Char('\'')))
        s[0] = QLatin1Char('_');
    if (s.endsWith(QLatin1Char('\'')))
        s[s.size() - 1] = QLatin1Char('_');
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

bool SaveTextSheet(const QString& fileName, const QString& sheetName, const QList<QStringList>& rows, int firstRow,
                   QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo target(fileName);
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        return fail(temp.errorString());
    // A temporary file is private; the saved workbook is an ordinary document.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    temp.close();

    const CNumericLocale numbers;
    lxw_workbook* book = workbook_new(tempName.constData());
    if (!book)
        return fail(QStringLiteral("cannot create the workbook"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, XlsxSheetName(sheetName).toUtf8().constData());
    QList<int> widths;
    for (int r = 0; sheet && r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& text = rows[r][c];
            if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(firstRow + r), lxw_col_t(c), text.toUtf8().constData(),
                                       nullptr);
            if (widths.size() <= c)
                widths.resize(c + 1);
            widths[c] = std::max(widths[c], int(text.size()));
        }
    }
    for (int c = 0; sheet && c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(MaxColumnWidth, widths[c] + 2.0), nullptr);
    const lxw_error result = workbook_close(book);   // frees the workbook whatever the outcome
    if (!sheet || result != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        return fail(QString::fromUtf8(lxw_strerror(result)));
    }
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp.fileName());
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return true;
}
