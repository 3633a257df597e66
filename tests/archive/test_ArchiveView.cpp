/*
 * Drives the archive window through its own slots, keys and clicks to test search, record display,
 * chart windows and layout widths. Each test gets a fresh archive folder with three records (A123,
 * B7, and C12 with no type or start) and an open window whose tree has finished loading. Find,
 * ClickTree and WaitForHitsInFlight are the shared steps: Find waits for the search thread to end
 * before reading the hit rows. TearDown then expects the window and any search to close cleanly.
 */
#include "archive/ArchiveSearchPage.h"
#include "archive/SearchThread.h"
#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Numtext.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/EventCounter.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFChart.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/ReportOpener.h"
#include "ui/common/StatusPanels.h"
#include "ui/common/TextRows.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Fixture holding the on-disk records and the open archive window; tests can close and reopen the
// window through `w`.
class ArchiveView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // B7 gets its own type and state, so hit lines can be told apart from A123, which is
        // written from a default record.
        TestRecord b7;
        b7.SerNum = QStringLiteral("B7");
        b7.Type = QStringLiteral("Особый");
        b7.Adr = 0;
        b7.State = 4;
        // Only A123's path is kept, because tests compare HitPaths and ShownPath against it.
        a123 = folder.Write(QStringLiteral("A123 10-15.ini"), {});
        folder.Write(QStringLiteral("B7 12-30.ini"), b7);
        // No type name and no start: matched by its name alone.
        ArchiveFolder::WriteBytes(folder.Root() + QStringLiteral("/2024/03/15/C12 11-00.ini"),
                                  "[TEST]\r\nSerNum=C12\r\n");
        // The tree loads in the background; tests would see an empty or partly filled tree without
        // the wait below.
        OpenFormArchive(nullptr, false);
        w = FormArchive;
        ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    }
    // A false result here fails the test that left a window or search behind.
    void TearDown() override { EXPECT_TRUE(CloseArchiveWindow()); }

    // The running search has handed hits over that the window has not taken (no events are run here).
    void WaitForHitsInFlight()
    {
        // Polls with 1 ms sleeps for up to 10 s without running the event loop, so hits the thread
        // has queued stay queued. The next step then meets a search that still has calls in
        // flight.
        TSearchThread *search = w->Search->SearchThread();
        ASSERT_NE(search, nullptr);
        QElapsedTimer waited;
        waited.start();
        while (!search->HitsWaiting() && waited.elapsed() < 10000)
            QThread::msleep(1);
        ASSERT_TRUE(search->HitsWaiting());
    }

    // Returns the hit rows as text after the whole search has run. A default `filter` clears the
    // type box, so no type filtering applies.
    QStringList Find(const QString &serial, const QString &filter = QString())
    {
        w->Search->EditSerNum->setText(serial);
        w->Search->ComboBoxTypes->setEditText(filter);
        w->Search->ButtonFindClick();
        // The search thread pointer goes null when the search ends; reading rows earlier would
        // give a partial list.
        EXPECT_TRUE(WaitUntil([this] { return !w->Search->SearchThread(); }));
        EXPECT_TRUE(w->PanelMsg->isHidden());
        QStringList lines;
        for (int i = 0; i < w->Search->HitTexts->rowCount(); ++i)
            lines << w->Search->HitTexts->Text(i);
        // Row texts and HitPaths must stay in step, or a click on row i would open another
        // record's file.
        EXPECT_EQ(w->Search->HitPaths.size(), lines.size());
        return lines;
    }

    // Fails, naming the text, when no item matches exactly at any depth; with duplicates the first
    // match is chosen.
    void ClickTree(const QString &text)
    {
        const auto items = w->TreeView->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        w->TreeView->setCurrentItem(items.first());
        w->TreeViewClick();
    }

    ArchiveFolder folder;
    QString a123;
    TFormArchive *w = nullptr;
};

// Matching is a case-sensitive substring of the file name, after the serial text is trimmed; the
// trimmed text is written back into the edit box.
TEST_F(ArchiveView, SearchMatchesTheFileNameWithCase)
{
    const QString a = QStringLiteral("15/03/2024   A123 10-15 [Стандарт]  s3");
    const QString b = QStringLiteral("15/03/2024   B7 12-30 [Особый]  s0");
    EXPECT_EQ(Find(QStringLiteral("12")), (QStringList{a, b, QStringLiteral("C12 11-00")}));   // B7 by its time
    EXPECT_EQ(w->Search->HitPaths.first(), a123);
    // Lower-case "a" finds nothing, although A123 holds an upper-case A.
    EXPECT_EQ(Find(QStringLiteral("a")), QStringList());
    EXPECT_EQ(Find(QStringLiteral(" \t A123 \r")), QStringList{a});
    EXPECT_EQ(w->Search->EditSerNum->text(), QStringLiteral("A123"));
    // Blank input trims to empty, which finds nothing and leaves the box empty.
    EXPECT_EQ(Find(QStringLiteral("  ")), QStringList());
    EXPECT_EQ(w->Search->EditSerNum->text(), QString());
}

// Enough hits that a search is still running, or has calls in flight, when the next step comes.
QStringList WriteManyHits(int count)
{
    const QByteArray bytes = "[TEST]\r\nStartTime=45366.5\r\nAdr=2\r\n[PROFILE]\r\nName=Series\r\n";
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::asprintf("M%04d 10-00", i);
        ArchiveFolder::WriteBytes(DataFolder +
                                      QString::asprintf("Archive/2024/%02d/%02d/", i / 28 % 12 + 1, i % 28 + 1) + name +
                                      QStringLiteral(".ini"),
                                  bytes);
        // Builds each record's expected hit line directly, so the test does not rely on search
        // output for its reference list.
        lines << QStringLiteral("15/03/2024   ") + name + QStringLiteral(" [Series]  s2");
    }
    // listed as the archive is walked: month, then day
    std::sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) {
        // Characters 14–17 of a line are the four digits after "M", since the date and three
        // spaces take up 13 characters.
        const int i = a.mid(14, 4).toInt(), j = b.mid(14, 4).toInt();
        // Sorts by month folder, then day, then index. Past i = 335 the month wraps: i = 336 has
        // the key (0, 336) and lands in 01/01 right after M0000.
        return std::pair(i / 28 % 12, i % 28 * 1000 + i) < std::pair(j / 28 % 12, j % 28 * 1000 + j);
    });
    return lines;
}

TEST_F(ArchiveView, HitsComeInArchiveOrderAndANewSearchDropsTheRunningOne)
{
    // 400 records make a search long enough that the later steps catch it still running.
    const QStringList many = WriteManyHits(400);
    // The first search runs to its end and checks the archive order from WriteManyHits.
    EXPECT_EQ(Find(QStringLiteral("M0")), many);
    w->Search->EditSerNum->setText(QStringLiteral("M0"));
    // Started without waiting, so a second Find arrives while this search still has hits queued.
    w->Search->ButtonFindClick();
    ASSERT_NE(w->Search->SearchThread(), nullptr);
    EXPECT_FALSE(w->PanelMsg->isHidden());
    WaitForHitsInFlight();
    const QStringList line{QStringLiteral("15/03/2024   A123 10-15 [Стандарт]  s3")};
    EXPECT_EQ(Find(QStringLiteral("A123")), line);
    // Counts are read only after every search thread has ended, so late hits from the dropped
    // search would already show up in the rows.
    ASSERT_TRUE(WaitUntil([] { return TSearchThread::Alive() == 0; }));
    EXPECT_EQ(w->Search->HitTexts->rowCount(), 1) << "no stale hits of the dropped search";
    EXPECT_EQ(w->Search->HitPaths, QStringList{a123});
}

TEST_F(ArchiveView, EscStopsTheSearchThenClosesTheWindow)
{
    WriteManyHits(400);
    w->Search->EditSerNum->setText(QStringLiteral("M"));
    w->Search->ButtonFindClick();
    WaitForHitsInFlight();
    // The first Esc only stops the search; the window stays open, which the FormArchive check
    // confirms.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(w->Search->SearchThread(), nullptr);
    EXPECT_TRUE(w->PanelMsg->isHidden());
    ASSERT_TRUE(WaitUntil([] { return TSearchThread::Alive() == 0; }));
    // Hits that were queued when Esc came must not reach the list.
    EXPECT_EQ(w->Search->HitTexts->rowCount(), 0) << "hits in flight at the stop are dropped";
    EXPECT_EQ(FormArchive, w);
    // With no search running, a second Esc closes the window and FormArchive becomes null.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(FormArchive, nullptr);
}

TEST_F(ArchiveView, WindowGoesMidSearch)
{
    WriteManyHits(400);
    // The first pass closes the window and the second deletes it. FormArchive is null after
    // either, so the second pass reopens the window first.
    for (const bool closed : {true, false}) {
        if (!FormArchive) {
            OpenFormArchive(nullptr, false);
            w = FormArchive;
            ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
        }
        w->Search->EditSerNum->setText(QStringLiteral("M"));
        w->Search->ButtonFindClick();
        ASSERT_NE(w->Search->SearchThread(), nullptr);
        if (closed)
            w->close();
        else
            delete w;   // by its owner, without closing
        EXPECT_EQ(FormArchive, nullptr);
        EXPECT_TRUE(CloseArchiveWindow()) << "the search ended and freed itself";
    }
}

// Name characters such as '/', ':' and '\' appear as '_' in the file name. A search by the serial,
// by a part with ':', or by the file name's own form all find the one record.
TEST_F(ArchiveView, SearchTextGetsTheFileNameReplacement)
{
    TestRecord odd;
    odd.SerNum = QStringLiteral("К/7:2\\x");
    folder.Write(QStringLiteral("К_7_2_x 09-00.ini"), odd);
    for (const QString &text : {odd.SerNum, QStringLiteral("7:2"), QStringLiteral("К_7")})
        EXPECT_EQ(Find(text).size(), 1) << text.toStdString();
}

TEST_F(ArchiveView, TypeFilterIsASubstringWithCase)
{
    // Two hits: A123 has "Стандарт" in its type, and C12, which has no type, is not excluded by
    // the filter.
    EXPECT_EQ(Find(QStringLiteral("1"), QStringLiteral("Станд")).size(), 2);   // A123 and C12 without a type
    // The filter is case-sensitive, so lower-case "станд" leaves only the untyped C12.
    EXPECT_EQ(Find(QStringLiteral("1"), QStringLiteral("станд")), QStringList{QStringLiteral("C12 11-00")});
    w->mShowTypes->trigger();   // off: the type still filters, but is not shown
    w->mShowAdr->trigger();
    // The two actions reload the tree, and Find must wait until that load is over.
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    // Hidden types and the changed address setting drop the bracketed type and the trailing state
    // from the hit line.
    EXPECT_EQ(Find(QStringLiteral("A1"), QStringLiteral("Станд")),
              QStringList{QStringLiteral("15/03/2024   A123 10-15")});
}

TEST_F(ArchiveView, HitShowsItsRecord)
{
    Find(QStringLiteral("A123"));
    w->Search->ListBox1->setCurrentIndex(w->Search->HitTexts->index(0));
    w->Search->ListBox1Click();
    ASSERT_FALSE(w->PanelInfo->isHidden());
    EXPECT_EQ(w->ShownPath, a123);
    EXPECT_EQ(w->StatusBar1->PanelText(1), a123);
    EXPECT_EQ(w->LabelSerNum->text(), QStringLiteral("A123"));
    EXPECT_EQ(w->LabelResult->text(), REF_TEST::StateToText(5));
    EXPECT_EQ(w->LabelType->text(), QStringLiteral("Стандарт"));
    EXPECT_EQ(w->LabelAdr->text(), QStringLiteral("3"));
    EXPECT_EQ(w->LabelOperator->text(), QStringLiteral("Иванов"));
    EXPECT_EQ(w->LabelTime->text(), QStringLiteral("01:02:05"));
    EXPECT_TRUE(w->LabelStartTime->text().startsWith(QStringLiteral("10")));
    EXPECT_TRUE(w->LabelStartTime->text().endsWith(QStringLiteral("2024")));
    // The pressure goes through FloatToText1, so the expected text follows that function's number
    // format.
    EXPECT_EQ(w->LabelPrab->text(), FloatToText1(22) + QStringLiteral(" кПа"));
    EXPECT_EQ(w->LabelPdrop->text(), QStringLiteral("50 Па"));
    EXPECT_EQ(w->LabelTemperature->text(), QString());   // no ambient value stored
    EXPECT_EQ(w->FrameChart->Test(), &w->ShownRecord);
    EXPECT_EQ(w->FrameChart->Chart1->Series(CurveP).points.size(), 3);

    // The lambdas capture nothing, so they hand back what they received through static locals.
    static REF_TEST *reported = nullptr;
    ReportOpener = [](QWidget *, REF_TEST *test) { reported = test; };
    w->BitBtnReportClick();
    // The hook is reset right away so later tests do not call into this test's lambda.
    ReportOpener = nullptr;
    EXPECT_EQ(reported, &w->ShownRecord) << "the report gets the record on display";
    static QString labelled;
    LabelOpener = [](QWidget *, const QString &serNum, const QString &type, bool) { labelled = serNum + u'|' + type; };
    w->BitBtnBarCodeClick();
    LabelOpener = nullptr;
    EXPECT_EQ(labelled, w->ShownRecord.SerNum + u'|' + w->ShownRecord.Profile.GetName());
    EXPECT_FALSE(w->ShownRecord.SerNum.isEmpty());

    // The file went away meanwhile: the view is cleared, not shown stale.
    QFile::remove(a123);
    // The same row is clicked again after its file is gone, which exercises the path where the
    // reload fails.
    w->Search->ListBox1Click();
    EXPECT_TRUE(w->PanelInfo->isHidden());
    EXPECT_EQ(w->ShownPath, QString());
    EXPECT_EQ(w->StatusBar1->PanelText(1), QString());
}

TEST_F(ArchiveView, ArrowKeysInTheHitListShowTheirRecords)
{
    // The window must be shown and active, or the key click would not reach the list.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Find(QStringLiteral("12"));   // A123, B7, C12
    EXPECT_TRUE(w->PanelInfo->isHidden()) << "a refill chooses nothing";
    w->Search->ListBox1->setFocus();
    w->Search->ListBox1->setCurrentIndex(w->Search->HitTexts->index(0));
    // Moving the current row with the keyboard shows that row's record, with no click slot called
    // by the test.
    QTest::keyClick(w->Search->ListBox1, Qt::Key_Down);
    EXPECT_EQ(w->Search->ListBox1->currentIndex().row(), 1);
    EXPECT_EQ(w->ShownPath, w->Search->HitPaths.at(1));
    EXPECT_EQ(w->LabelSerNum->text(), QStringLiteral("B7"));
}

TEST_F(ArchiveView, TreeChoiceKeepsTheTemperatureCurveAsLastLeft)
{
    ClickTree(QStringLiteral("A123 10-15 [Стандарт] s3"));
    ASSERT_FALSE(w->PanelInfo->isHidden());
    EXPECT_TRUE(w->FrameChart->pmShowItems[CurveP]->isChecked());
    EXPECT_FALSE(w->FrameChart->pmShowItems[CurveT]->isChecked());
    // Turning the temperature curve on is stored in the ini file under Archive/ShowT. A folder
    // node then hides the panel without losing the choice.
    w->FrameChart->pmShowItems[CurveT]->setChecked(true);
    ClickTree(QStringLiteral("15"));   // a folder node
    EXPECT_TRUE(w->PanelInfo->isHidden());
    EXPECT_TRUE(IniFile->ReadBool(QStringLiteral("Archive"), QStringLiteral("ShowT"), false));
    ClickTree(QStringLiteral("B7 12-30 [Особый] s0"));
    EXPECT_EQ(w->LabelSerNum->text(), QStringLiteral("B7"));
    // B7 opens with the stored curve choice, not the defaults A123 opened with.
    EXPECT_TRUE(w->FrameChart->pmShowItems[CurveT]->isChecked());
    EXPECT_FALSE(w->FrameChart->pmShowItems[CurveTenv]->isChecked());
}

// A long record costs a paint of the chart each time it is drawn: a click draws it once.
TEST_F(ArchiveView, ClickInTheTreePaintsTheChartOnce)
{
    EventCounter paints(QEvent::Paint);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->FrameChart->Chart1->installEventFilter(&paints);
    for (const QString &record : {QStringLiteral("A123 10-15 [Стандарт] s3"), QStringLiteral("B7 12-30 [Особый] s0")}) {
        // Paints already pending are run before the count is reset, so only the paints caused by
        // the click are counted.
        QCoreApplication::processEvents();
        paints.count = 0;
        ClickTree(record);
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.count, 1) << record.toStdString();
    }
}

TEST_F(ArchiveView, EachChartCommandOpensAWindowThatClosesWithTheArchive)
{
    ClickTree(QStringLiteral("A123 10-15 [Стандарт] s3"));
    // Each call opens a further chart window, so two calls make two child windows.
    w->FrameChart1pmShowGraphClick();
    w->FrameChart1pmShowGraphClick();
    const auto windows = w->findChildren<TFormChart *>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("График тестирования S/N:A123"));
    EXPECT_EQ(windows[1]->FrameChart->Test(), &w->ShownRecord);
    QPointer<TFormChart> chart = windows[0];
    w->close();
    // The chart windows are deleted later; running deferred deletes lets the QPointer show that
    // they are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chart.isNull());
}

}   // namespace

TEST_F(ArchiveView, EveryTabWholeAndTheWidthKeptAsRecordsAreShown)
{
    // A record as long as real ones get: the window must not widen to its serial number or type name.
    TestRecord longer;
    longer.SerNum = QStringLiteral("SN-2026-0099999999999999-LONGEST-SERIAL");
    longer.Type = QStringLiteral("Контроль плотности соединений трубопроводной арматуры DN150 PN40 высокого давления");
    // 600 points along with a long serial and type check that wide content does not widen the
    // window.
    longer.Points = 600;
    folder.Write(longer.SerNum + QStringLiteral(" 12-45.ini"), longer);
    w->ReloadTree();
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    w->show();
    QCoreApplication::processEvents();
    const QTabBar *tabs = w->PageControl1->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        // Each tab must end inside the tab bar and be at least as wide as its text, so no tab is
        // cut or elided.
        EXPECT_LE(tabs->tabRect(i).right(), tabs->width()) << tabs->tabText(i).toStdString();
        EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i))) << i;
    }
    const int width = w->width();
    for (int i = 0; i < 4; ++i) {
        // Alternates the short and long record four times; the window width must stay at its first
        // value throughout.
        Find(i % 2 ? QStringLiteral("LONGEST") : QStringLiteral("A123"));
        w->Search->ListBox1->setCurrentIndex(w->Search->HitTexts->index(0));
        w->Search->ListBox1Click();
        QCoreApplication::processEvents();
        // what would widen the window: its layout's minimum beyond its width
        EXPECT_LE(w->minimumSizeHint().width(), width) << "record " << i;
        QCoreApplication::processEvents();
        EXPECT_EQ(w->width(), width) << "record " << i;
    }
    // A record with every value filled in: the window still fits a 1024 px screen, frame and all.
    const QString full = folder.Root() + QStringLiteral("/2024/03/15/D1 23-58.ini");
    ArchiveFolder::WriteBytes(full, "[TEST]\r\nSerNum=D1\r\nStartTime=46088.998\r\nEndTime=46088.999\r\nTime=86399\r\n"
                                    "State=5\r\nAdr=255\r\nTemperature=-21.5\r\nPressure=750\r\nHumidity=100\r\n"
                                    "[PROFILE]\r\nPressure=22\r\nPressureDrop=50\r\n");
    w->ShowRecord(full);
    // The condition is never true, so the call waits out its whole timeout.
    WaitUntil([] { return false; }, 300);   // every layout settled
    // 20 px are left for the window frame on a 1024 px screen.
    EXPECT_LE(w->minimumSizeHint().width(), 1024 - 20);
    EXPECT_EQ(w->width(), width);
    // Tree entries are never cut: the tree scrolls sideways instead.
    w->TreeView->expandAll();
    QCoreApplication::processEvents();
    const QFontMetrics metrics = w->TreeView->fontMetrics();
    // Each tree item's visual rect must hold its whole text, so long names make the tree scroll
    // sideways.
    for (QTreeWidgetItemIterator it(w->TreeView); *it; ++it)
        EXPECT_GE(w->TreeView->visualItemRect(*it).width(), metrics.horizontalAdvance((*it)->text(0)))
            << (*it)->text(0).toStdString();
}

// At the window's first size, on a 1024 px screen as on a larger one, a short type name shows whole beside the
// other panels filled with their longest values, also after a first run that showed no record.
TEST_F(ArchiveView, AShortTypeNameShowsWholeAtTheFirstSize)
{
    const QString record = folder.Root() + QStringLiteral("/2024/03/15/D2 23-58.ini");
    const QByteArray bytes =
        "[TEST]\r\nSerNum=D2\r\nOperator=admin\r\nStartTime=46088.998\r\nEndTime=46088.999\r\n"
        "Time=86399\r\nState=5\r\nAdr=255\r\nTemperature=-21.5\r\nPressure=750\r\nHumidity=100\r\n"
        "[PROFILE]\r\nPressure=22\r\nPressureDrop=50\r\nName=\xc1\xfb\xf1\xf2\xf0\xe0\xff\r\n";   // "Быстрая"
    ArchiveFolder::WriteBytes(record, bytes);
    // Closed once before any record was shown, as when it opens on the statistics: that stores no widths of
    // panels never laid out.
    ASSERT_TRUE(CloseArchiveWindow());
    OpenFormArchive(nullptr, false);
    w = FormArchive;
    ASSERT_TRUE(WaitUntil([this] { return !w->TreeLoader(); }));
    w->ShowRecord(record);
    WaitUntil([] { return false; }, 300);   // every layout settled
    ASSERT_EQ(w->LabelType->text(), QStringLiteral("Быстрая"));
    // The first size is checked exactly, and the type label must not elide "Быстрая" at that size.
    EXPECT_EQ(w->width(), 1013);
    EXPECT_FALSE(static_cast<TElidedLabel *>(w->LabelType)->Elided()) << w->LabelType->width();
}
