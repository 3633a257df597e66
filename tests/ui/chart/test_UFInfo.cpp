/*
 * Exercises the record information window. ShowTest fills its labels and export rows from a record
 * and keeps its own copy. Start and end times appear only past their cut-off dates. SaveExport
 * writes a workbook or returns false with an error text. The chart's Info command opens a window
 * only once a record is loaded, and a new one on each trigger, with the latest held in the global
 * FormInfo.
 */
#include "data/Clock.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/chart/UFInfo.h"
#include "ui/chart/UFrChart.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

double Days(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return DateTimeToDays(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
}

// Builds the record every case starts from: address 3, state 5, a 30-minute profile, no ambient
// values and two curve points, which the window counts as "2".
REF_TEST MakeTest()
{
    REF_TEST t;
    t.SerNum = QStringLiteral("A-17");
    t.Operator = QStringLiteral("Иванов");
    t.Profile.SetName(QStringLiteral("Стандарт"));
    t.Profile.Time = 30;
    t.State = 5;
    t.Adr = 3;
    // Start and end lie exactly 30 minutes apart, the same as Profile.Time.
    t.StartTime = Days(2024, 5, 6, 7, 8, 9);
    t.EndTime = Days(2024, 5, 6, 7, 38, 9);
    t.Ambient = ENVIRONMENT_DATA{};   // no ambient values
    t.Curve.Add();
    t.Curve.Add();
    return t;
}

// QList::value gives an empty value for a missing row or column, so an absent cell reads as an
// empty string instead of failing.
QString Row(const TFormInfo &f, int row) { return f.ExportRows().value(row).value(1); }

}   // namespace

TEST(FormInfo, ShowsTheRecordAndKeepsItsOwnCopy)
{
    TempDataFolder folder;
    auto t = std::make_unique<REF_TEST>(MakeTest());
    TFormInfo form(nullptr);
    form.ShowTest(*t);
    t.reset();   // the window must not lean on the record it was opened for

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Информация S/N: A-17"));
    EXPECT_EQ(form.LabelState->text(), QStringLiteral("5 (Установка исправна...)"));
    EXPECT_EQ(form.LabelUserResult->text(), QStringLiteral("Исправна"));
    EXPECT_EQ(form.LabelCurDataCount->text(), QStringLiteral("2"));
    EXPECT_EQ(form.LabelLen->text(), QStringLiteral("30 мин"));
    EXPECT_EQ(form.LabelAdr->text(), QStringLiteral("3"));
    EXPECT_TRUE(form.LabelStartTime->text().startsWith(QStringLiteral("07")));
    EXPECT_TRUE(form.LabelStartTime->text().endsWith(QStringLiteral("2024")));
    for (QLabel *l : {form.LabelTemperature, form.LabelHumidity, form.LabelPressure})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();

    const auto rows = form.ExportRows();
    // Row 0 names the stand by its address 3, row 7 holds the profile length and row 10 the
    // result. Rows 11 to 13 stay empty, like the three ambient labels.
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows[0][0], QStringLiteral("Информация о стенде 3"));
    EXPECT_EQ(rows[6][0], QStringLiteral("Окончание  теста"));
    EXPECT_EQ(Row(form, 7), QStringLiteral("30"));
    EXPECT_EQ(Row(form, 10), QStringLiteral("Исправна"));
    for (int r : {11, 12, 13})
        EXPECT_TRUE(Row(form, r).isEmpty());
}

TEST(FormInfo, StartAndEndTimesFollowTheirCutOffDates)
{
    TempDataFolder folder;
    struct Case {
        const char *name;
        double start;
        bool inWindow, inExport;
    } cases[] = {
        {"on 1 January 2000", Days(2000, 1, 1), false, false},
        {"between 2000 and 2016", Days(2010, 3, 4, 5, 6, 7), true, false},
        {"after 2016", Days(2020, 3, 4, 5, 6, 7), true, true},
    };
    // Start and end share one instant in each case. The window shows both only after 1 January
    // 2000, export row 5 needs a date after 2016, and row 6 follows the window.
    for (const auto &c : cases) {
        REF_TEST t = MakeTest();
        t.StartTime = t.EndTime = c.start;
        TFormInfo form(nullptr);
        form.ShowTest(t);
        EXPECT_EQ(!form.LabelStartTime->text().isEmpty(), c.inWindow) << c.name;
        EXPECT_EQ(!form.LabelEndTime->text().isEmpty(), c.inWindow) << c.name;
        EXPECT_EQ(!Row(form, 5).isEmpty(), c.inExport) << c.name;
        EXPECT_EQ(!Row(form, 6).isEmpty(), c.inWindow) << c.name;
    }
}

TEST(FormInfo, ExportWritesAWorkbookAndReportsAnUnwritableFile)
{
    TempDataFolder folder;
    TFormInfo form(nullptr);
    form.ShowTest(MakeTest());
    QString error;
    EXPECT_TRUE(form.SaveExport(folder.Path(QStringLiteral("info.xlsx")), &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("info.xlsx"))));
    // A path under folders that do not exist must fail and leave a non-empty error text.
    EXPECT_FALSE(form.SaveExport(folder.Path(QStringLiteral("no/such/folder/info.xlsx")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FormInfo, ChartMenuOpensAWindowOnlyForARecord)
{
    TempDataFolder folder;
    QWidget host;
    auto *chart = new TFrameChart(&host);
    // The action is enabled before any record is loaded, yet triggering it then opens nothing.
    ASSERT_TRUE(chart->pmInfo->isEnabled());
    chart->pmInfo->trigger();
    EXPECT_EQ(FormInfo, nullptr);

    REF_TEST t = MakeTest();
    chart->LoadTest(&t, QStringLiteral("A-17"));
    chart->pmInfo->trigger();
    ASSERT_NE(FormInfo, nullptr);
    EXPECT_EQ(FormInfo->parentWidget(), &host);
    EXPECT_EQ(FormInfo->LabelSerNum->text(), QStringLiteral("A-17"));
    TFormInfo *first = FormInfo;
    chart->pmInfo->trigger();   // several may be open at once
    EXPECT_NE(FormInfo, first);
    QTest::keyClick(FormInfo, Qt::Key_Escape);   // Esc closes and frees it
    // Closing frees the window later, so FormInfo is polled for up to 2000 ms until it is null
    // again.
    EXPECT_TRUE(WaitFor([] { return FormInfo == nullptr; }, 2000));
}
