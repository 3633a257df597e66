/*
 * Tests the current-data table. The point model blanks and marks missing values, and the table
 * form exports rows to a workbook that python3 with openpyxl reads back cell by cell. Further
 * cases cover a decimal comma in the C locale, cleaning forbidden sheet names, a message box on
 * failure, and Escape ending the dialog.
 */
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/ui/support/ChartRecords.h"
#include "ui/chart/PointTableModel.h"
#include "ui/chart/UFTable.h"
#include "ui/common/XlsxExport.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
// The workbook as an independent reader sees it: sheet name, then one line per row up to the last
// filled one, cells joined by "|" (None for an empty cell).
QString ReadWorkbook(const QString& file)
{
    const char* script = "import sys, openpyxl\n"
                         "wb = openpyxl.load_workbook(sys.argv[1])\n"
                         "ws = wb.worksheets[0]\n"
                         "print(ws.title)\n"
                         "for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=6, values_only=True):\n"
                         "    print('|'.join('None' if v is None else str(v) for v in row))\n";
    QProcess py;
    // Runs python3 from a fixed path, so the reading tests need python3 and openpyxl there.
    // Without them the returned text starts with "reader failed" and the comparisons fail.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    // A run longer than 30 seconds or a nonzero exit returns the last 300 characters of stderr
    // instead, so a failed comparison shows why the read broke.
    if (!py.waitForFinished(30000) || py.exitCode() != 0)
        return QStringLiteral("reader failed: ") + QString::fromUtf8(py.readAllStandardError()).right(300);
    return QString::fromUtf8(py.readAllStandardOutput());
}
}

// The data folder is declared before the form, so it is built first and destroyed last.
struct OnePointTable : ::testing::Test {
    TempDataFolder folder;
    REF_TEST test;
    TFormTable table;

    OnePointTable()
    {
        // Fields are time, status, P, T, Te and H: one point at 0 s with status 0.
        FillRecord(test, {{0, 0, 22.1, 21.0, 23.4, 41.0}});
        table.ShowTest(&test, QString());
    }
};

TEST(PointTable, MissingValuesAreEmptyAndMarked)
{
    REF_TEST test;
    // The second point is at 3725 s, shown as 01:02:05, with status 2 and H of -1. The third has
    // status 1 and Te of -100. As checked below, status 2 blanks and marks P, status 1 marks T, -1
    // marks H and -100 marks Te.
    FillRecord(test,
               {{0, 0, 22.1, 21.0, 23.4, 41.0}, {3725, 2, 22.0, 21.37, 23.5, -1}, {7, 1, 21.9, 21.2, -100, 40.0}});
    TPointTableModel model;
    model.SetTest(&test);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.CellText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(model.CellText(1, 1), QStringLiteral("01:02:05"));
    EXPECT_EQ(model.CellText(1, 2), QString());
    EXPECT_EQ(model.CellMark(1, 2), TPointTableModel::MissingMark);
    EXPECT_EQ(model.CellText(1, 3), QStringLiteral("21.37"));
    EXPECT_EQ(model.CellMark(1, 3), 0);
    EXPECT_EQ(model.CellMark(1, 5), TPointTableModel::MissingMark);
    EXPECT_EQ(model.CellMark(2, 3), TPointTableModel::MissingMark);
    EXPECT_EQ(model.CellMark(2, 4), TPointTableModel::MissingMark);
    EXPECT_EQ(model.CellMark(0, 0), 0);
    EXPECT_EQ(model.CellMark(0, 2), 0);

    model.SetTest(nullptr);   // no record: one empty, unmarked row
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.CellText(0, 0), QString());
    EXPECT_EQ(model.CellMark(0, 2), 0);
}

TEST(PointTable, ExportReadsBackWithSheetNameHeaderAndValues)
{
    TempDataFolder folder;
    REF_TEST test;
    FillRecord(test,
               {{0, 0, 22.1, 21.0, 23.4, 41.0}, {10, 2, 22.0, 21.37, 23.5, -1}, {20, 0, 21.95, 21.2, 23.45, 40.5}});
    TFormTable table;
    table.ShowTest(&test, QStringLiteral("/data/Archive/123 10-00.ini"));
    EXPECT_EQ(table.windowTitle(), QStringLiteral("Таблица текущих данных  S/N: 123"));
    EXPECT_EQ(table.StatusPanels[2]->text(), QStringLiteral("Файл: /data/Archive/123 10-00.ini"));

    const QString file = folder.Path(QStringLiteral("points.xlsx"));
    ASSERT_TRUE(table.ExportTo(file));
    // After the sheet title come an empty first row, the header and one row per point. The second
    // point's P is None because of status 2, and its H is None because it is -1. Missing values
    // become empty cells, not zeros.
    EXPECT_EQ(ReadWorkbook(file), QStringLiteral("SN 123\n"
                                                 "None|None|None|None|None|None\n"
                                                 "№|Время|P|T|Te|H\n"
                                                 "1|00:00:00|22.1|21.0|23.4|41.0\n"
                                                 "2|00:00:10|None|21.37|23.5|None\n"
                                                 "3|00:00:20|21.95|21.2|23.45|40.5\n"));
}

// The process takes the user's locale, as Qt does at start; a decimal comma there must not reach the
// workbook's XML.
TEST_F(OnePointTable, ExportStaysReadableUnderACommaLocale)
{
    // LOCPATH is saved so the guard can restore it, or unset it if it was absent. LC_NUMERIC goes
    // back to "C" even when the test skips or fails.
    const QByteArray oldLocPath = qgetenv("LOCPATH");
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_NUMERIC, "C");
        oldLocPath.isNull() ? qunsetenv("LOCPATH") : qputenv("LOCPATH", oldLocPath);
    });
    // Without a system Russian locale, localedef compiles one into the temporary folder and
    // LOCPATH points the C library there. If that also fails, the test is skipped rather than
    // failed.
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("ru_RU"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                           folder.Path(QStringLiteral("ru_RU.UTF-8"))});
        qputenv("LOCPATH", folder.Path().toLocal8Bit());
        if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
            GTEST_SKIP() << "no comma-decimal locale here";
    }
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");
    const QString file = folder.Path(QStringLiteral("comma.xlsx"));
    ASSERT_TRUE(table.ExportTo(file));
    EXPECT_EQ(ReadWorkbook(file).section(QLatin1Char('\n'), 3, 3), QStringLiteral("1|00:00:00|22.1|21.0|23.4|41.0"));
}

TEST_F(OnePointTable, ForbiddenSheetNamesAreCleanedNotRefused)
{
    const struct {
        const char* name;
        const char* sheet;
    } rows[] = {
        {"SN 12/34", "SN 12_34"},
        {"SN [a]:b*c?d\\e", "SN _a__b_c_d_e"},
        {"SN 0123456789012345678901234567890", "SN 0123456789012345678901234567"},
        {"SN Щ-Ж'", "SN Щ-Ж_"},
        {"", "Sheet1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(XlsxSheetName(QString::fromUtf8(r.name)), QString::fromUtf8(r.sheet)) << r.name;

    // This serial, with its forbidden characters, must come back as a sheet title with each one
    // replaced and the whole cut to 31 characters.
    test.SerNum = QStringLiteral("Серия/2026:[партия]*?\\0123456789");
    table.ShowTest(&test, QString());
    const QString file = folder.Path(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(table.ExportTo(file));
    EXPECT_EQ(ReadWorkbook(file).section(QLatin1Char('\n'), 0, 0), QStringLiteral("SN Серия_2026__партия____012345"));
}

TEST_F(OnePointTable, FailedExportIsReported)
{
    bool boxShown = false;
    OnNextModal([&](QWidget* box) {
        boxShown = true;
        box->close();
    });
    EXPECT_FALSE(table.ExportTo(folder.Path(QStringLiteral("missing/points.xlsx"))));
    EXPECT_TRUE(boxShown);
}

TEST(PointTable, EscapeClosesTheTable)
{
    TempDataFolder folder;
    TFormTable table;
    table.show();
    QSignalSpy finished(&table, &QDialog::finished);
    QTest::keyClick(table.StringGrid1, Qt::Key_Escape);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(table.isVisible());
}
