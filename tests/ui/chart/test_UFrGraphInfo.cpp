/*
 * Tests the chart's info boxes: the nearest-point lookup that picks a series value for a cursor
 * position, the graph box that shows one coloured header and value per series beside the cursor
 * time, the single cell it is built from, and the box showing the environment's date and time.
 * Values appear only for exact time matches, and the box width follows its clamped row count.
 */
#include "ui/chart/UFrEnvInfo.h"
#include "ui/chart/UFrGraphInfo.h"
#include "ui/chart/UFrInfoParam.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <gtest/gtest.h>

// Each point owns the half-open interval that starts at the midpoint from its left neighbour. So 5
// goes to index 1, 15 goes to 2, and x below the first point maps to 0. From the last point's own
// x onward nothing is found and the index becomes -1, as with an empty series.
TEST(FindNearestPoint, TiesGoToTheLaterPointAndNothingLiesAfterTheLast)
{
    const QList<QPointF> series{{0, 1}, {10, 2}, {20, 3}};
    const struct {
        double x;
        bool found;
        int index;
    } rows[] = {{4, true, 0},  {5, true, 1},    {6, true, 1},  {-3, true, 0},   {0, true, 0},
                {10, true, 1}, {14.9, true, 1}, {15, true, 2}, {20, false, -1}, {25, false, -1}};
    for (const auto& r : rows) {
        // Starting at 99 proves the function writes the index on every path, including the
        // not-found ones.
        int index = 99;
        EXPECT_EQ(FindNearestPoint(series, r.x, index), r.found) << r.x;
        EXPECT_EQ(index, r.index) << r.x;
    }
    int index = 99;
    EXPECT_FALSE(FindNearestPoint({}, 0, index));
    EXPECT_EQ(index, -1);
}

TEST(FrameGraphInfo, RowsShowOnlyExactTimesAndTheBoxFitsItsRows)
{
    TFrameGraphInfo box;
    const QList<QPointF> series{{0.001, 22.1}, {0.002, 1.23456}};
    // The time 0.002 hits the second point exactly, so 1.23456 is shown rounded to three decimals
    // with the system decimal point.
    box.SetRow(0, QStringLiteral("P,кПа"), Qt::blue, 0.002, &series);
    // 0.0015 lies between points, so no value is shown rather than a nearest one.
    box.SetRow(1, QStringLiteral("T,°C"), Qt::red, 0.0015, &series);
    box.SetRow(2, QStringLiteral("H,%"), Qt::red, 0.002, nullptr);
    box.SetRow(9, QStringLiteral("x"), Qt::red, 0.002, &series);   // outside the nine cells: ignored
    EXPECT_EQ(box.FrameInfoParam[0]->LabelHdr->text(), QStringLiteral("P,кПа"));
    EXPECT_EQ(box.FrameInfoParam[0]->LabelHdr->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(box.FrameInfoParam[0]->LabelVal->text(),
              QStringLiteral("1") + QLocale::system().decimalPoint() + QStringLiteral("235"));
    EXPECT_TRUE(box.FrameInfoParam[1]->LabelVal->text().isEmpty());
    EXPECT_TRUE(box.FrameInfoParam[2]->LabelVal->text().isEmpty());

    // Width is 74 plus 47 per row, less one, with the row count clamped to 1..9. So 0 gives one
    // column and 12 gives nine.
    box.SetRowCount(0);
    EXPECT_EQ(box.width(), 74 + 47 - 1);
    box.SetRowCount(12);
    EXPECT_EQ(box.width(), 74 + 9 * 47 - 1);
    box.SetRowCount(4);
    EXPECT_EQ(box.width(), 74 + 4 * 47 - 1);
}

TEST(FrameGraphInfo, TimeIsRedOnlyForDates)
{
    TFrameGraphInfo box;
    // Half a day with no whole days reads as 12:00:00 in black.
    box.SetTime(0.5);
    EXPECT_EQ(box.LabelTime->text(), QStringLiteral("12:00:00"));
    EXPECT_EQ(box.LabelTime->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The whole days in 46003.25 make this a date, which turns the label red, while the fraction
    // .25 still shows as 06:00:00.
    box.SetTime(46003.25);   // a date and time
    EXPECT_EQ(box.LabelTime->text(), QStringLiteral("06:00:00"));
    EXPECT_EQ(box.LabelTime->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST(FrameInfoParam, ClearSetAndEmpty)
{
    TFrameInfoParam cell;
    cell.Clear();
    EXPECT_TRUE(cell.LabelHdr->text().isEmpty());
    EXPECT_EQ(cell.LabelHdr->palette().color(QPalette::WindowText), QColor(Qt::black));
    cell.SetValue(22);
    EXPECT_EQ(cell.LabelVal->text(), QStringLiteral("22") + QLocale::system().decimalPoint() + QStringLiteral("0"));
    cell.SetEmpty();
    EXPECT_TRUE(cell.LabelVal->text().isEmpty());
}

TEST(FrameEnvInfo, DateAndTimeKeepTheirLiteralSeparators)
{
    TFrameEnvInfo box;
    // Day count from 1899-12-30 plus 0.75 (18:00) plus 30 seconds. The time label shows only hours
    // and minutes, so the seconds are dropped.
    const double days = QDate(1899, 12, 30).daysTo(QDate(2026, 3, 7)) + 0.75 + 30 / 86400.0;
    box.ShowDateTime(days);
    EXPECT_EQ(box.LabelDate->text(), QStringLiteral("07/03/2026"));
    EXPECT_EQ(box.LabelTime->text(), QStringLiteral("18:00"));
}
