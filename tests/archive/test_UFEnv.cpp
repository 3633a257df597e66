/*
 * Tests the ambient-history window TFormEnv and the free functions beside it. They cover how a
 * point list becomes three chart series, how the buttons and menu items switch series, how the
 * cursor read-out colours values, where the read-out and popup are placed, the date tree built
 * from day files, zip export and import, and opening the window from the main window's status bar.
 * The EnvWindow fixture fixes the clock at Now, resets AmbientRanges and creates an 813×543 form.
 * It tears them down in reverse and clears the shared EnvPoints. Series indices 0, 1 and 2 carry
 * T, H and P, as the last test checks.
 */
#include "archive/UFEnv.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/app/UFMain.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFrEnvInfo.h"
#include "ui/common/ColorLine.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/Zip.h"
#include "ui/dialogs/UFMessage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Fixed "now" for Clock::SetFixed, so "today" is the same on every run: the tree test relies on
// December 2026 being today's month.
const QDateTime Now(QDate(2026, 12, 12), QTime(15, 0));

// Converts a time of day on date d, by default Now's date, to the day number the point lists
// store. For example, At(8, 0) is 08:00 on 12 Dec 2026.
double At(int h, int m, QDate d = Now.date()) { return DateTimeToDays(QDateTime(d, QTime(h, m))); }

// The arguments come in the order T, P, H, while the chart series are indexed T, H, P.
ENVIRONMENT_POINT Sample(double time, double t, double p, double h)
{
    ENVIRONMENT_POINT s;
    s.Time = time;
    s.T = t;
    s.P = p;
    s.H = h;
    return s;
}

// Clears first so the list holds exactly the given samples, in their order, whatever it held
// before.
void Fill(ENVIRONMENT_POINTS_LIST &list, const QList<ENVIRONMENT_POINT> &samples)
{
    list.Clear();
    for (const auto &s : samples)
        *list.Add() = s;
}

class EnvWindow : public ::testing::Test {
protected:
    EnvWindow()
    {
        // The clock is fixed before the form is built, so everything the form derives from the
        // current time sees Now.
        Clock::SetFixed(Now);
        // Restores default ranges so a test that narrows them, as the read-out test does with
        // HMax, does not affect the next one.
        AmbientRanges = TAmbientRanges{};
        form = new TFormEnv(nullptr);
        // A fixed size keeps chart pixel positions, and so the cursor tests, the same on every
        // run.
        form->resize(813, 543);
    }
    ~EnvWindow() override
    {
        delete form;
        // EnvPoints is shared state that some tests fill, so it is emptied here after the form
        // that shows it is gone.
        EnvPoints.Clear();
        Clock::Reset();
    }
    // Path under DataFolder's Env folder; an empty name gives the folder itself.
    QString Env(const QString &name = QString()) const { return DataFolder + QStringLiteral("Env/") + name; }
    void WriteDay(const QString &relative, const QList<ENVIRONMENT_POINT> &samples)
    {
        ENVIRONMENT_POINTS_LIST list;
        Fill(list, samples);
        // Day files sit in year/month subfolders, so the parent folder of the file is created
        // first.
        QDir().mkpath(QFileInfo(Env(relative)).absolutePath());
        // An ASSERT in this void helper only leaves the helper; the calling test goes on.
        ASSERT_TRUE(list.SaveToFile(Env(relative)));
    }
    // Point counts of series 0, 1 and 2, in that order.
    QList<int> SeriesSizes() const
    {
        return {int(form->Chart1->Series(0).points.size()), int(form->Chart1->Series(1).points.size()),
                int(form->Chart1->Series(2).points.size())};
    }
    QList<bool> Active() const
    {
        return {form->Chart1->Series(0).active, form->Chart1->Series(1).active, form->Chart1->Series(2).active};
    }

    ArchiveFolder folder;
    TFormEnv *form;
};

}   // namespace

// Of the five samples, the 2010 one has a time the form drops, so four points are counted. T =
// −100 is missing for T, so T keeps 21, 22 and 23. H = −1 and H = 101 are missing for H, so H
// keeps 40 and 41. P = −1 is missing for P, so P keeps 750, 751 and 752. That gives the expected
// sizes {3, 2, 3}.
TEST_F(EnvWindow, MissingValuesLeaveGapsInTheirSeriesOnlyAndInvalidTimesAreDropped)
{
    ENVIRONMENT_POINTS_LIST list;
    Fill(list,
         {Sample(At(8, 0), 21, 750, 40), Sample(At(8, 1), -100, 751, 41), Sample(At(8, 2), 22, -1, -1),
          Sample(At(8, 3), 23, 752, 101), Sample(DateTimeToDays(QDateTime(QDate(2010, 1, 1), QTime())), 1, 1, 1)});
    form->ShowPoints(list);
    EXPECT_EQ(SeriesSizes(), (QList<int>{3, 2, 3}));
    EXPECT_EQ(form->StatusBar1->PanelText(3), QStringLiteral("Точек: 4"));
    // Status panel 1 shows the list's first time, formatted as the list itself formats it.
    EXPECT_EQ(form->StatusBar1->PanelText(1), QStringLiteral("Время от: ") + list.FirstTimeText());
    EXPECT_TRUE(form->StatusBar1->PanelText(0).startsWith(QStringLiteral("Дата: ")));

    // The form must take a copy of the shared list: after one point is shown, a second point added
    // to EnvPoints still leaves one point in each series.
    EnvPoints.Clear();
    *EnvPoints.Add() = Sample(At(9, 0), 20, 740, 30);
    form->ShowPoints(EnvPoints);
    *EnvPoints.Add() = Sample(At(9, 1), 20, 740, 30);   // a later sample is not added to the copy
    EXPECT_EQ(SeriesSizes(), (QList<int>{1, 1, 1}));
}

// Button and menu rules checked in turn. Shift-click turns every series on, and Ctrl-click leaves
// only the clicked series on. A plain click toggles one series, a series menu item toggles its
// series and unchecks its button, and the "all" item turns all three on.
TEST_F(EnvWindow, SeriesFollowMenuItemsAndButtonsWithShiftAndCtrl)
{
    form->show();
    // Arguments are in series order; the buttons must mirror the series' active flags.
    form->SetSeriesChecked(false, true, false);
    EXPECT_EQ(Active(), (QList<bool>{false, true, false}));
    EXPECT_TRUE(form->Buttons[1]->isChecked());
    EXPECT_FALSE(form->Buttons[0]->isChecked());

    QTest::mouseClick(form->Buttons[0], Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Active(), (QList<bool>{true, true, true}));
    QTest::mouseClick(form->Buttons[2], Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Active(), (QList<bool>{false, false, true}));
    QTest::mouseClick(form->Buttons[0], Qt::LeftButton);   // a plain click toggles that series
    EXPECT_EQ(Active(), (QList<bool>{true, false, true}));
    form->pmSeries[2]->trigger();
    EXPECT_EQ(Active(), (QList<bool>{true, false, false}));
    EXPECT_FALSE(form->Buttons[2]->isChecked());
    form->pmAll->trigger();
    EXPECT_EQ(Active(), (QList<bool>{true, true, true}));
}

// With HMax at 60, H = 60 is still normal and drawn black, while 60.05 is above the range and red.
// T = 14.9 is red as below the default minimum.
TEST_F(EnvWindow, CursorReadOutColoursValuesOutsideTheNormalRange)
{
    AmbientRanges.HMax = 60;
    ENVIRONMENT_POINTS_LIST list;
    Fill(list, {Sample(At(8, 0), 14.9, 700, 60), Sample(At(12, 0), 20, 700, 60.05), Sample(At(14, 0), 20, 700, 50)});
    form->ShowPoints(list);
    form->show();
    // Waits until the window is on screen so the chart's pixel mapping comes from its shown
    // geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    auto colour = [](QLabel *l) { return l->palette().color(QPalette::WindowText); };

    // One pixel to the right of the 08:00 sample must still read that sample's time, 08:00.
    const int x8 = int(form->Chart1->XToPixel(At(8, 0)));
    form->ShowCursorAt({x8 + 1, 200});
    ASSERT_TRUE(form->FrameEnvInfo->isVisible());
    EXPECT_TRUE(form->Line->isVisible());
    EXPECT_EQ(form->FrameEnvInfo->LabelTime->text(), QStringLiteral("08:00"));
    EXPECT_EQ(colour(form->FrameEnvInfo->LabelH), QColor(Qt::black));   // exactly the maximum
    EXPECT_EQ(colour(form->FrameEnvInfo->LabelT), QColor(Qt::red));     // below the minimum

    form->ShowCursorAt({int(form->Chart1->XToPixel(At(12, 0))) + 1, 200});
    EXPECT_EQ(form->FrameEnvInfo->LabelTime->text(), QStringLiteral("12:00"));
    EXPECT_EQ(colour(form->FrameEnvInfo->LabelH), QColor(Qt::red));   // a hair above it
    EXPECT_EQ(colour(form->FrameEnvInfo->LabelT), QColor(Qt::black));

    form->HideCursor();
    EXPECT_FALSE(form->FrameEnvInfo->isVisible());
    EXPECT_FALSE(form->Line->isVisible());
}

// Frame 330×43 inside an 800-pixel-wide chart. The frame is centred on the line: 400 − 165 = 235.
// At the left edge, 50 − 165 is clamped to 0. At the right edge, 790 − 165 = 625 is clamped to 800
// − 330 = 470. With the mouse near the top it moves down to y = 47.
TEST(EnvPlacement, ReadOutAndPopupStayInside)
{
    const QSize frame(330, 43);
    struct Case {
        const char *name;
        int lineX, mouseY;
        QPoint expected;
    } cases[] = {
        {"centred", 400, 200, {235, 0}},
        {"left edge", 50, 200, {0, 0}},
        {"right edge", 790, 200, {470, 0}},
        {"mouse near the top", 400, 20, {235, 47}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EnvInfoPosition(c.lineX, frame, 800, c.mouseY), c.expected) << c.name;
    // The expected popups fit an offset of 24 pixels. At (100, 200), size 80×50, the popup lands
    // at x = 100 + 24 and y = 200 − 50 − 24. At (750, 30), 774 + 80 would pass 800, so x = 750 −
    // 80 − 24 = 646. And 30 − 74 is negative, so y = 30 + 24 = 54.
    EXPECT_EQ(EnvPopupPosition({100, 200}, {80, 50}, 800), QPoint(124, 126));
    EXPECT_EQ(EnvPopupPosition({750, 30}, {80, 50}, 800), QPoint(646, 54));
}

TEST_F(EnvWindow, MiddleClickOpensThePointPopup)
{
    ENVIRONMENT_POINTS_LIST list;
    Fill(list, {Sample(At(8, 5), 21.25, 700, 40), Sample(At(9, 0), 22, 700, 40)});
    form->ShowPoints(list);
    form->show();
    // A middle click on point 0 of the T series, the 08:05 sample, opens the popup with that time,
    // the T header, and the line ending at the click.
    form->Chart1ClickSeries(TFormEnv::ST, 0, Qt::MiddleButton, {100, 200});
    EXPECT_TRUE(form->PanelInfo->isVisible());
    EXPECT_EQ(form->Label1->text(), QStringLiteral("08:05:00"));
    EXPECT_EQ(form->LabelHdr->text(), QStringLiteral("T [°C]"));
    EXPECT_EQ(form->Line->End(), QPoint(100, 200));
    // A left click on a point turns on the marks of the clicked series.
    form->Chart1ClickSeries(TFormEnv::SH, 0, Qt::LeftButton, {100, 200});
    EXPECT_TRUE(form->Chart1->Series(TFormEnv::SH).marksVisible);
    // A series index outside the known ones gives an empty header.
    EXPECT_EQ(TFormEnv::SeriesHeader(7), QString());
}

// The tree is built from *.ini day files under Env, grouped as year/month/day. Today's year and
// month open expanded. Clicking a day shows its file, and "today" returns to the shared points and
// hides the tree.
TEST_F(EnvWindow, DateTreeListsDayFilesExpandsTodayAndShowsAClickedDay)
{
    form->show();
    // With nothing in Env, showing the tree still works and counts zero records.
    form->pmTree->trigger();   // an empty history folder
    EXPECT_TRUE(form->PanelTree->isVisible());
    EXPECT_EQ(form->PanelTreeStat->text(), QStringLiteral("Записей: 0"));

    WriteDay(QStringLiteral("2026/11/30.ini"), {Sample(At(10, 0, QDate(2026, 11, 30)), 20, 700, 40)});
    WriteDay(QStringLiteral("2026/12/11.ini"), {Sample(At(10, 0, QDate(2026, 12, 11)), 20, 700, 40),
                                                Sample(At(10, 1, QDate(2026, 12, 11)), 21, 700, 40)});
    // A file that is not a day file must not be counted; the temporary QFile closes it again at
    // once.
    QFile(Env(QStringLiteral("2026/12/notes.txt"))).open(QIODevice::WriteOnly);
    // This trigger hides the panel; the next one shows it again. Because no file was counted
    // before, the tree is built anew and now finds both day files.
    form->pmTree->trigger();
    form->pmTree->trigger();   // shown again with no file counted: built anew
    EXPECT_EQ(form->FileCount(), 2);
    EXPECT_EQ(form->PanelTreeStat->text(), QStringLiteral("Записей: 2"));
    QTreeWidgetItem *year = form->TreeView->topLevelItem(0);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->text(0), QStringLiteral("2026"));
    EXPECT_TRUE(year->isExpanded());
    EXPECT_FALSE(year->child(0)->isExpanded());   // November
    EXPECT_TRUE(year->child(1)->isExpanded());    // December, today's month

    // December, the second month, holds one day: the file 11.ini.
    QTreeWidgetItem *day = year->child(1)->child(0);
    EXPECT_EQ(day->text(0), QStringLiteral("11"));
    form->TreeView->setCurrentItem(day);
    form->TreeViewClick();
    EXPECT_EQ(form->StatusBar1->PanelText(3), QStringLiteral("Точек: 2"));

    // The November node stays in the tree after its file is deleted; clicking it must leave the
    // shown points as they were.
    QFile::remove(Env(QStringLiteral("2026/11/30.ini")));
    form->TreeView->setCurrentItem(year->child(0)->child(0));
    form->TreeViewClick();   // its file has gone: nothing changes
    EXPECT_EQ(form->StatusBar1->PanelText(3), QStringLiteral("Точек: 2"));

    EnvPoints.Clear();
    // Clearing EnvPoints first makes the zero count show that "today" displays the shared list.
    form->pmToday->trigger();
    EXPECT_FALSE(form->PanelTree->isVisible());
    EXPECT_FALSE(form->pmTree->isChecked());
    EXPECT_EQ(form->StatusBar1->PanelText(3), QStringLiteral("Точек: 0"));
}

// Export packs the one day file. Import, after the question is confirmed, overwrites the
// two-sample day written later with the exported one-sample file and refreshes the tree count. An
// archive with no entries is refused with a message and changes no day file.
TEST_F(EnvWindow, ZipExportAndImportReplaceDaysAndRefuseAnEmptyArchive)
{
    WriteDay(QStringLiteral("2026/12/11.ini"), {Sample(At(10, 0, QDate(2026, 12, 11)), 20, 700, 40)});
    const QString zipFile = folder.Path(QStringLiteral("env.zip"));
    form->ExportZip(zipFile);
    QString error;
    EXPECT_EQ(ZipFileCount(zipFile, &error), 1);

    WriteDay(QStringLiteral("2026/12/11.ini"),
             {Sample(At(10, 0, QDate(2026, 12, 11)), 1, 700, 40), Sample(At(11, 0, QDate(2026, 12, 11)), 2, 700, 40)});
    QString question;
    // Answers the confirmation by its widgets' object names, after recording its question text.
    OnNextModal([&](QWidget *w) {
        question = w->findChild<QLabel *>(QStringLiteral("sPanel1"))->text();
        w->findChild<QPushButton *>(QStringLiteral("sBitBtnOk"))->click();
    });
    form->ImportZip(zipFile);
    EXPECT_EQ(question, QStringLiteral("Действительно импортировать данные ?...\nКоличество файлов: 1 ..."));
    ENVIRONMENT_POINTS_LIST day;
    day.LoadFromFile(Env(QStringLiteral("2026/12/11.ini")));
    EXPECT_EQ(day.Count(), 1);
    EXPECT_EQ(form->PanelTreeStat->text(), QStringLiteral("Записей: 1"));

    const QString empty = folder.Path(QStringLiteral("empty.zip"));
    // Writes an archive that has no entries.
    ArchiveFolder::WriteBytes(empty, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    QString message;
    OnNextModal([&](QWidget *) {
        message = MessageForm->Panel1->text();
        MessageForm->sBitBtn->click();
    });
    form->ImportZip(empty);
    EXPECT_EQ(message, QStringLiteral("Zip архив \"") + empty + QStringLiteral("\" не содержит файлы..."));
    // The day file still holds the one sample from the first import.
    day.LoadFromFile(Env(QStringLiteral("2026/12/11.ini")));
    EXPECT_EQ(day.Count(), 1);
}

// With no day files, export reports that there are none and leaves an existing zip file byte for
// byte as it was.
TEST_F(EnvWindow, ZipExportOfAnEmptyHistorySaysSoAndKeepsTheOldZip)
{
    const QString zipFile = folder.Path(QStringLiteral("env.zip"));
    ArchiveFolder::WriteBytes(zipFile, "an older export");
    QString message;
    OnNextModal([&](QWidget *) {
        message = MessageForm->Panel1->text();
        MessageForm->sBitBtn->click();
    });
    form->ExportZip(zipFile);
    EXPECT_TRUE(message.contains(QStringLiteral("Нет файлов"))) << message.toStdString();
    QFile f(zipFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "an older export");
}

TEST(EnvOpen, AmbientStatusBarClickOpensAWindowWithItsSeries)
{
    QTemporaryDir dir;
    // Set before the main window is built, so it uses the temporary folder for its data.
    qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
    // The status bar click opens the history window through this hook; it is reset at the end of
    // the test.
    AmbientOpener = OpenFormEnv;
    {
        TFormTamberolin window;
        window.show();
        // 380 is also the point the window dump test clicks to open the ambient history.
        const int x = 150 + 220 + 10;   // the humidity panel
        // The series the window must start with are the ones AmbientSeriesAt gives for the clicked
        // x.
        const TAmbientFlags expected = AmbientSeriesAt(x);
        QTest::mouseClick(window.StatusBarDorvan, Qt::LeftButton, {}, QPoint(x, 5));
        ASSERT_NE(FormEnv, nullptr);
        EXPECT_EQ(FormEnv->parent(), &window);
        EXPECT_EQ(FormEnv->Chart1->Series(0).active, expected.T);
        EXPECT_EQ(FormEnv->Chart1->Series(1).active, expected.H);
        EXPECT_EQ(FormEnv->Chart1->Series(2).active, expected.P);
        // The export item may only be visible when the window reports rights.
        EXPECT_FALSE(FormEnv->mExportZIP->isVisible() && !window.HasRights());
        TFormEnv *first = FormEnv;
        QTest::mouseClick(window.StatusBarDorvan, Qt::LeftButton, {}, QPoint(x, 5));
        // FormEnv tracks the latest window opened, and a second click opens a new one.
        EXPECT_NE(FormEnv, first);   // several may be open
        // Closing the main window with UpdateStarted set skips its exit question.
        UpdateStarted = true;
        window.close();
    }
    UpdateStarted = false;
    // The history windows are children of the main window, so they go with it, and FormEnv is
    // cleared.
    EXPECT_EQ(FormEnv, nullptr);   // went with their owner
    AmbientOpener = nullptr;
}
