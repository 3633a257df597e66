/*
 * Tests the statistics page of the archive window. Records are filed in a fresh archive and the
 * clock is fixed, because the default range is counted back from now. The window opens on the
 * statistics page, and a run starts with the report button and is waited for until its busy notice
 * hides. Results are read through Stats->Rows(): row 0 is the header, rows 1 to RecordCount() are
 * the records, then come the summary row and the period row. Time zone and locale are set per
 * test, the locale only in a child process. TearDown deletes any window left, waits until both
 * thread kinds counted by Alive() are gone and resets the clock.
 */
#include "archive/ArchiveSearchPage.h"
#include "archive/ArchiveStatPage.h"
#include "archive/StatRows.h"
#include "archive/UExpDirThread.h"
#include "archive/UExpThread.h"
#include "archive/UFArchive.h"
#include "data/Archive.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/ModalAnswers.h"
#include "ui/common/TextRows.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/UFPrint.h"
#include "ui/skins/Alphacolors.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The local time zone for the life of the guard.
class TimeZone {
public:
    // The old value is kept before TZ changes; tzset makes the C library read TZ anew, so local
    // time conversions follow it at once.
    explicit TimeZone(const char *zone) : old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        // A null old value means TZ was unset before, so it is unset again rather than set to an
        // empty zone.
        old_.isNull() ? qunsetenv("TZ") : qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

class Statistics : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Only a window still open is deleted; a test may have closed or deleted it already.
        if (FormArchive)
            delete FormArchive;
        // Both kinds of thread must have ended and freed themselves before the next test starts.
        EXPECT_TRUE(WaitUntil([] { return TExpDirThread::Alive() == 0 && TExpThread::Alive() == 0; }));
        // The clock returns to real time.
        Clock::Reset();
    }

    // The window opened at now, its tree loaded, the statistics page shown.
    TFormArchive *Open(const QDateTime &now)
    {
        // The clock is fixed before the window opens, because the default range is taken from now
        // at opening.
        Clock::SetFixed(now);
        OpenFormArchive(nullptr, false);
        EXPECT_TRUE(WaitUntil([] { return FormArchive && !FormArchive->TreeLoader(); }));
        // Tab 2 is the statistics page; tab 1 is the search page.
        FormArchive->PageControl1->setCurrentIndex(2);
        return FormArchive;
    }

    static void Run(TFormArchive *w)
    {
        // The busy notice PanelStart hides when the run ends, so its hiding marks the rows as
        // complete.
        w->Stats->BitBtnDateReport->click();
        EXPECT_TRUE(WaitUntil([w] { return w->Stats->PanelStart->isHidden(); }));
    }

    // The grid text as the page holds it, with row 0 as the header.
    static QString Cell(const TFormArchive *w, int row, int column) { return w->Stats->Rows().Text(row, column); }

    static TestRecord Record(const QString &serial, int state, const QDateTime &start)
    {
        TestRecord r;
        r.SerNum = serial;
        r.State = state;
        r.Start = start;
        return r;
    }

    void WriteRecord(const QString &serial, int state, const QDateTime &start)
    {
        // The file name is the serial with ".ini"; Write files it in a dated folder.
        folder.Write(serial + QStringLiteral(".ini"), Record(serial, state, start));
    }

    // A sound test that ended at end, filed as a stand files it: in the folder of that day.
    static void WriteEnded(const QString &serial, const QDateTime &end)
    {
        REF_TEST test;
        test.SerNum = serial;
        test.State = 5;
        test.Profile.Name = QStringLiteral("Стандарт");
        // The end time is a day count; the start lies 600 seconds earlier, which is 600/86400 of a
        // day.
        test.EndTime = DateTimeToDays(end);
        test.Time = 600;
        test.StartTime = test.EndTime - test.Time / 86400.0;
        ASSERT_TRUE(test.SaveToFile(ArchiveFileName(serial, test.EndTime, 0)));
    }

    // A click on the day a calendar holds already, as the operator picks it.
    static void ClickChosenDay(QCalendarWidget *calendar)
    {
        // setSelectedDate with the date already held changes nothing, so a real mouse click goes
        // to the centre of the current cell, and the day reads as clicked even though it is
        // unchanged.
        auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->currentIndex()).center());
    }

    // The period row's text: the user's short date format with Russian month names.
    static QString Period(const QDate &from, const QDate &to)
    {
        // Month names come from the Russian locale and the pattern from the system's short format;
        // the two dates are joined by "-" with no blanks.
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
        return russian.toString(from, format) + QLatin1Char('-') + russian.toString(to, format);
    }

    // The fixed now of most tests; the default 30-day range then starts 30 days earlier at the
    // same time of day.
    const QDateTime now{QDate(2025, 6, 7), QTime(14, 30)};
    ArchiveFolder folder;
};

TEST_F(Statistics, RowsCarryVerdictMarksAndSummary)
{
    const QDateTime day(QDate(2025, 6, 1), QTime(10, 0));
    WriteRecord(QStringLiteral("A1"), 5, day);
    WriteRecord(QStringLiteral("A2"), 4, day);
    WriteRecord(QStringLiteral("A3"), 6, day);
    // Outside the default range, so it never gives a row.
    WriteRecord(QStringLiteral("OLD"), 5, QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
    // Files outside a dated folder neither count nor stop the scan.
    folder.Write(QStringLiteral("../../../stray.ini"), Record(QStringLiteral("S"), 5, day));
    // The "../../../" climbs out of the dd, mm and yyyy folders, so stray.ini lands in the archive
    // root, beside misc/x.ini, which has no date either.
    ArchiveFolder::WriteBytes(folder.Root() + QStringLiteral("/misc/x.ini"), "[TEST]\r\nState=5\r\n");
    TFormArchive *w = Open(now);
    Run(w);

    // Six rows: the header, three records, the summary and the period.
    ASSERT_EQ(w->Stats->StringGrid1->model()->rowCount(), 6);
    EXPECT_TRUE(w->Stats->StringGrid1->isVisible());
    // State 5 gives mark 1 and the sound verdict, state 4 mark 0 and the faulty one, state 6 mark
    // -1 and no text.
    const QList<std::tuple<QString, int, QString>> rows = {
        {QStringLiteral("A1"), 1, QStringLiteral("Установка исправна...")},
        {QStringLiteral("A2"), 0, QStringLiteral("Установка НЕИСПРАВНА...")},
        {QStringLiteral("A3"), -1, QString()},   // ended without a verdict
    };
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(Cell(w, r, 0), QString::number(r));
        EXPECT_EQ(Cell(w, r, 2), std::get<0>(rows.at(r - 1)));
        EXPECT_EQ(w->Stats->Rows().Mark(r), std::get<1>(rows.at(r - 1))) << r;
        EXPECT_EQ(Cell(w, r, 3), QStringLiteral("Стандарт"));
        EXPECT_EQ(Cell(w, r, 5), QStringLiteral("Иванов"));
        EXPECT_EQ(Cell(w, r, 4), std::get<2>(rows.at(r - 1)));
    }
    // Only the digits of the date cell are compared, so the check holds under any date format.
    EXPECT_EQ(Cell(w, 1, 1).remove(QRegularExpression(QStringLiteral("\\D"))), QStringLiteral("01062025"));
    const QString decimal = QLocale::system().decimalPoint();
    EXPECT_EQ(Cell(w, 4, 3), QStringLiteral("ИСПРАВНО:"));
    // 1 of 3 is 33.3 percent, written with the system's decimal point, for example "33,3 %" where
    // that point is a comma.
    EXPECT_EQ(Cell(w, 4, 4), QStringLiteral("1 из 3 (33%1%2 %)").arg(decimal).arg(3));
    EXPECT_EQ(w->Stats->Rows().Mark(4), 0);
    EXPECT_EQ(Cell(w, 5, 3), QStringLiteral("Период:"));
    // The period runs from 30 days before now to today's date.
    EXPECT_EQ(Cell(w, 5, 4), Period(QDate(2025, 5, 8), now.date()));
    // RecordCount() is 3, so the summary sits at row 4.
    EXPECT_EQ(w->Stats->Rows().RecordCount() + 1, 4);
    // The statistics thread is gone once the run has ended.
    EXPECT_EQ(w->Stats->StatThread(), nullptr);
}

TEST_F(Statistics, RowsFollowTheDayFoldersInOrderAndDamagedRecordsAreSkipped)
{
    // Several day folders, each handed over whole: rows by day, then by file name, numbered on.
    WriteRecord(QStringLiteral("B2"), 5, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    // A1 starts later than B2 on the same day yet comes first, because within a day rows follow
    // the file name.
    WriteRecord(QStringLiteral("A1"), 4, QDateTime(QDate(2025, 6, 1), QTime(11, 0)));
    WriteRecord(QStringLiteral("C1"), 5, QDateTime(QDate(2025, 6, 3), QTime(9, 0)));
    WriteRecord(QStringLiteral("OLD"), 5, QDateTime(QDate(2025, 5, 1), QTime(10, 0)));
    const QString day2 = folder.Root() + QStringLiteral("/2025/06/02/");
    // Binary bytes and an unclosed header make a damaged record, which is skipped without stopping
    // the scan.
    ArchiveFolder::WriteBytes(day2 + QStringLiteral("BAD.ini"), QByteArray("\x00\xff[TEST\r\nState=5", 16));
    // An empty file is skipped as well.
    ArchiveFolder::WriteBytes(day2 + QStringLiteral("EMPTY.ini"), QByteArray());
    // A description without points still counts: its head is the whole file.
    ArchiveFolder::WriteBytes(day2 + QStringLiteral("NOCURVE.ini"),
                              "[TEST]\r\nSerNum=N1\r\nEndTime=45810.5\r\nState=5\r\n[PROFILE]\r\nName=Kx\r\n");
    TFormArchive *w = Open(now);
    Run(w);

    QStringList rows;
    for (int r = 1; r <= w->Stats->Rows().RecordCount(); ++r)
        rows << Cell(w, r, 0) + QLatin1Char(' ') + Cell(w, r, 2) + QLatin1Char(' ') + Cell(w, r, 3);
    // N1 of the second day sits between the rows of the first and third days; OLD lies outside the
    // range, and BAD and EMPTY give no row.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 A1 Стандарт"), QStringLiteral("2 B2 Стандарт"),
                                 QStringLiteral("3 N1 Kx"), QStringLiteral("4 C1 Стандарт")}));
    EXPECT_EQ(w->Stats->Rows().Mark(1), 0);
    EXPECT_EQ(w->Stats->Rows().Mark(3), 1);
    EXPECT_TRUE(w->Stats->Rows().Path(3).endsWith(QStringLiteral("/2025/06/02/NOCURVE.ini")));
    // Row 5 is the summary: three of the four counted records have state 5.
    EXPECT_TRUE(Cell(w, 5, 4).startsWith(QStringLiteral("3 из 4 ")));
}

TEST_F(Statistics, ManyFoldersQueuedMeanwhileKeepTheirOrderAndNumbering)
{
    // More day folders than may wait at a time, each with its own records: the rows come day by day,
    // numbered on without a gap, the counts after all of them.
    QStringList expected;
    // 28 days of 12 records each make 336 records, all inside the default range.
    for (int d = 0; d < 28; ++d) {
        const QDate date = QDate(2025, 5, 10).addDays(d);
        const QString dayFolder = folder.Root() + date.toString(QStringLiteral("/yyyy/MM/dd/"));
        for (int k = 0; k < 12; ++k) {
            const QString serial =
                QStringLiteral("D%1K%2").arg(d, 2, 10, QLatin1Char('0')).arg(k, 2, 10, QLatin1Char('0'));
            ArchiveFolder::WriteBytes(
                dayFolder + serial + QStringLiteral(".ini"),
                QStringLiteral("[TEST]\r\nSerNum=%1\r\nEndTime=%2\r\nState=%3\r\n[PROFILE]\r\nName=K\r\n")
                    .arg(serial)
                    .arg(QDate(1899, 12, 30).daysTo(date))
                    .arg(k % 3 ? 5 : 4)
                    .toLatin1());
            // The expected row text is the running number followed by the serial.
            expected << QString::number(expected.size() + 1) + QLatin1Char(' ') + serial;
        }
    }
    TFormArchive *w = Open(now);
    Run(w);

    QStringList rows;
    for (int r = 1; r <= w->Stats->Rows().RecordCount(); ++r)
        rows << Cell(w, r, 0) + QLatin1Char(' ') + Cell(w, r, 2);
    EXPECT_EQ(rows, expected);
    // 8 sound records a day over 28 days give 224 of 336; row 337 is the summary.
    EXPECT_TRUE(Cell(w, 337, 4).startsWith(QStringLiteral("224 из 336 ")));
    EXPECT_EQ(Cell(w, 338, 3), QStringLiteral("Период:"));
    // 339 rows: the header, 336 records, the summary and the period.
    EXPECT_EQ(w->Stats->StringGrid1->model()->rowCount(), 339);
}

TEST_F(Statistics, EmptyRangeGivesNeutralZeroAndRedPeriod)
{
    TFormArchive *w = Open(now);
    Run(w);
    ASSERT_EQ(w->Stats->StringGrid1->model()->rowCount(), 3);
    EXPECT_EQ(Cell(w, 1, 3), QStringLiteral("ИСПРАВНО:"));
    // With no record, the summary shows a bare "0" with mark -1, and the period row has mark 0.
    EXPECT_EQ(Cell(w, 1, 4), QStringLiteral("0"));
    EXPECT_EQ(w->Stats->Rows().Mark(1), -1);
    EXPECT_EQ(Cell(w, 2, 3), QStringLiteral("Период:"));
    EXPECT_EQ(w->Stats->Rows().Mark(2), 0);
}

TEST_F(Statistics, TestCountsWhenItsEndLiesInTheRange)
{
    // "Period" 30: from 8 May to 7 June. The records of both boundary days, filed as the stands file them,
    // and one on each day outside.
    const QDate first(2025, 5, 8), last = now.date();
    // The times run from just after midnight to just before the next one; file names carry them as
    // hhmm, so 00:00:01 gives "0000".
    const QList<QTime> times = {QTime(0, 0, 1), QTime(9, 0), QTime(11, 59), QTime(12, 1), QTime(23, 59)};
    auto write = [&](const char *prefix, const QDate &day, const QTime &at) {
        WriteEnded(QLatin1String(prefix) + at.toString(QStringLiteral("hhmm")), QDateTime(day, at));
    };
    for (const QTime &at : times) {
        write("F", first, at);
        write("L", last, at);
    }
    // B ends the day before the range's first day and A the day after today; no case counts
    // either.
    write("B", first.addDays(-1), QTime(23, 59));
    write("A", last.addDays(1), QTime(0, 0, 1));

    // The end calendar holds today from the start: it is picked with a click on that day.
    struct Row {
        const char *name;
        QTime opened;
        std::function<void(TFormArchive *)> pick;
        QStringList counted;
    };
    // Opened at 09:00, the range runs from 09:00 on the first day to 09:00 today, both ends
    // included: F0900 to F2359, plus L0000 and L0900. Opened at 14:30, it keeps F2359 and the L
    // records up to L1201. Clicking both calendars widens the range to whole days, so all ten
    // count; start and end both today give the five L records.
    const QList<Row> rows = {
        {"default at 09:00", QTime(9, 0), {}, {"F0900", "F1159", "F1201", "F2359", "L0000", "L0900"}},
        {"default at 14:30", QTime(14, 30), {}, {"F2359", "L0000", "L0900", "L1159", "L1201"}},
        {"both dates picked",
         QTime(14, 30),
         [](TFormArchive *w) {
             ClickChosenDay(w->Stats->MonthCalendarStart);
             ClickChosenDay(w->Stats->MonthCalendarEnd);
         },
         {"F0000", "F0900", "F1159", "F1201", "F2359", "L0000", "L0900", "L1159", "L1201", "L2359"}},
        {"start = end = today",
         QTime(14, 30),
         [last](TFormArchive *w) {
             w->Stats->MonthCalendarStart->setSelectedDate(last);
             ClickChosenDay(w->Stats->MonthCalendarEnd);
         },
         {"L0000", "L0900", "L1159", "L1201", "L2359"}},
    };
    for (const Row &row : rows) {
        // Each case gets a fresh window, opened at that case's time of day.
        TFormArchive *w = Open(QDateTime(last, row.opened));
        if (row.pick)
            row.pick(w);
        Run(w);
        QStringList counted;
        for (int r = 1; r <= w->Stats->Rows().RecordCount(); ++r)
            counted << Cell(w, r, 2);
        counted.sort();
        EXPECT_EQ(counted.join(QLatin1Char(' ')).toStdString(), row.counted.join(QLatin1Char(' ')).toStdString())
            << row.name;
        EXPECT_TRUE(Cell(w, w->Stats->Rows().RecordCount() + 1, 4)
                        .startsWith(QString::number(row.counted.size()) + QStringLiteral(" из ")))
            << row.name;
        // The window is deleted and its threads awaited, so the next case opens a new window with
        // its own range.
        delete w;
        EXPECT_TRUE(WaitUntil([] { return TExpDirThread::Alive() == 0 && TExpThread::Alive() == 0; }));
    }
}

// Each locale in a child of its own: the system locale is read once per process.
TEST_F(Statistics, PeriodRowNamesMonthsInRussianWhateverTheLocale)
{
    // In the child run, the locale comes from LC_ALL and the expected text from
    // TAM_EXPECTED_PERIOD; with an empty archive, row 2 is the period row.
    if (const QString expected = qEnvironmentVariable("TAM_EXPECTED_PERIOD"); !expected.isEmpty()) {
        TFormArchive *w = Open(now);
        Run(w);
        EXPECT_EQ(Cell(w, 2, 4).toStdString(), expected.toStdString());
        return;
    }
    // Month names stay Russian under every locale, while the date pattern follows each locale's
    // short format.
    const QList<std::pair<const char *, const char *>> rows = {
        {"C.UTF-8", "8 мая 2025-7 июн. 2025"},
        {"ru_RU.UTF-8", "08.05.2025-07.06.2025"},
        {"en_GB.UTF-8", "08/05/2025-07/06/2025"},
    };
    for (const auto &[locale, expected] : rows) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QLatin1String(locale));
        env.insert(QStringLiteral("TAM_EXPECTED_PERIOD"), QString::fromUtf8(expected));
        child.setProcessEnvironment(env);
        // The test binary runs again, filtered to this one test.
        child.start(QApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=Statistics.PeriodRowNamesMonthsInRussianWhateverTheLocale")});
        ASSERT_TRUE(child.waitForFinished(120000));
        // A failing child's gtest output is printed along with its locale.
        EXPECT_EQ(child.exitCode(), 0) << locale << "\n" << child.readAllStandardOutput().toStdString();
    }
}

TEST_F(Statistics, PageShowsItsEmptyGridOverTheRecordViewAndTheBusyNoticeOverTheGrid)
{
    const QString path = folder.Write(QStringLiteral("V1.ini"), Record(QStringLiteral("V1"), 5, now.addDays(-1)));
    TFormArchive *w = Open(now);
    // A fixed size gives the layout checks below the same geometry on every run.
    w->resize(1013, 609);
    w->PageControl1->setCurrentIndex(0);
    // A record is shown on the record page first, so the statistics page has a view to cover.
    w->ShowRecord(path);
    ASSERT_TRUE(w->PanelInfo->isVisible());
    w->PageControl1->setCurrentIndex(2);

    // Before the first run: the header alone, and nothing of the record view between grid and buttons.
    EXPECT_TRUE(w->Stats->StringGrid1->isVisible());
    EXPECT_TRUE(w->Stats->StringGrid1->horizontalHeader()->isVisible());
    const QImage shot = w->grab().toImage();
    // A point 20 px left of the export button, at half its height, must show the panel's plain
    // background.
    const QPoint gap = w->Stats->ButtonExport->mapTo(w, QPoint(-20, w->Stats->ButtonExport->height() / 2));
    EXPECT_EQ(shot.pixelColor(gap), w->Stats->Panel->palette().color(QPalette::Window));

    // A run's notice: whole, inside the grid, clear of the tab captions.
    w->Stats->PanelStart->show();
    // A widget's rectangle in window coordinates, so widgets with different parents can be
    // compared.
    auto inWindow = [w](const QWidget *widget) { return QRect(widget->mapTo(w, QPoint(0, 0)), widget->size()); };
    EXPECT_TRUE(inWindow(w->Stats->StringGrid1).contains(inWindow(w->Stats->PanelStart)));
    EXPECT_FALSE(inWindow(w->Stats->PanelStart).intersects(inWindow(w->PageControl1->tabBar())));
    const QLabel *notice = w->Stats->PanelStart->findChild<QLabel *>();
    // The notice label is at least as wide as its text needs, so the text is not cut.
    EXPECT_GE(notice->width(), notice->sizeHint().width());
    EXPECT_EQ(notice->text(), QStringLiteral("Выполняется поиск в архиве..."));
    w->Stats->PanelStart->hide();
}

TEST_F(Statistics, SecondRunReplacesAllRowsOfTheFirst)
{
    const QDateTime day(QDate(2025, 6, 1), QTime(10, 0));
    for (const char *serial : {"B1", "B2", "B3"})
        WriteRecord(QString::fromLatin1(serial), 5, day);
    TFormArchive *w = Open(now);
    Run(w);
    ASSERT_EQ(w->Stats->StringGrid1->model()->rowCount(), 6);
    // A row is selected before the rerun; that row no longer exists afterwards.
    w->Stats->StringGrid1->selectRow(2);
    // Two of the three records are removed, leaving one.
    QFile::remove(w->Stats->Rows().Path(2));
    QFile::remove(w->Stats->Rows().Path(3));
    Run(w);
    // Four rows: the header, one record, the summary and the period.
    ASSERT_EQ(w->Stats->StringGrid1->model()->rowCount(), 4);
    EXPECT_EQ(Cell(w, 2, 3), QStringLiteral("ИСПРАВНО:"));
    EXPECT_EQ(Cell(w, 2, 2), QString());
    EXPECT_EQ(w->Stats->Rows().RecordCount() + 1, 2);
}

TEST_F(Statistics, StartIsIgnoredWhileARunIsGoing)
{
    TFormArchive *w = Open(now);
    // A shown busy notice stands for a run in progress; the button then starts no thread.
    w->Stats->PanelStart->show();
    w->Stats->BitBtnDateReport->click();
    EXPECT_EQ(w->Stats->StatThread(), nullptr);
    EXPECT_EQ(TExpThread::Alive(), 0);
    w->Stats->PanelStart->hide();
}

TEST_F(Statistics, WindowGoneDuringARunIsNotReached)
{
    const QDateTime day(QDate(2025, 6, 1), QTime(10, 0));
    // 60 records, so the run is still going when the window is deleted.
    for (int i = 0; i < 60; ++i)
        WriteRecord(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), 5, day);
    TFormArchive *w = Open(now);
    w->Stats->BitBtnDateReport->click();
    // The thread exists straight after the click.
    ASSERT_NE(w->Stats->StatThread(), nullptr);
    delete w;   // the thread ends and frees itself without touching the window
    EXPECT_TRUE(WaitUntil([] { return TExpThread::Alive() == 0; }));
}

TEST_F(Statistics, RowOpensItsRecordSummaryRowsDoNothing)
{
    WriteRecord(QStringLiteral("D7"), 5, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    TFormArchive *w = Open(now);
    Run(w);
    // With one record, row 3 is the period row; the report command on it leaves the page as it is.
    w->Stats->StringGrid1->setCurrentIndex(w->Stats->StringGrid1->model()->index(3, 3));   // "Период:"
    w->Stats->pmSgReportClick();
    EXPECT_EQ(w->PageControl1->currentIndex(), 2);
    // Row 1 holds the record: the command moves to the search page, fills in the serial, lists one
    // hit and shows the record.
    w->Stats->StringGrid1->setCurrentIndex(w->Stats->StringGrid1->model()->index(1, 2));
    w->Stats->pmSgReport->trigger();
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_EQ(w->Search->EditSerNum->text(), QStringLiteral("D7"));
    ASSERT_EQ(w->Search->HitTexts->rowCount(), 1);
    EXPECT_EQ(w->Search->HitTexts->Text(0), QStringLiteral("D7"));
    EXPECT_EQ(w->Search->HitPaths, QStringList{w->Stats->Rows().Path(1)});
    EXPECT_EQ(w->ShownPath, w->Stats->Rows().Path(1));
}

TEST_F(Statistics, CellColoursFollowTheMark)
{
    const QDateTime day(QDate(2025, 6, 1), QTime(10, 0));
    WriteRecord(QStringLiteral("E1"), 5, day);
    WriteRecord(QStringLiteral("E2"), 4, day);
    TFormArchive *w = Open(now);
    Run(w);
    // Row 4 is "Период:", without a mark of its own: drawn as failed.
    const QList<std::tuple<int, bool, QColor>> rows = {
        {1, false, QColor(0, 255, 0)},
        {2, false, QColor(255, 0, 0)},
        {4, false, QColor(255, 0, 0)},
        {1, true, QColor(0, 0, 255)},
    };
    // Each case draws column 3 of one row into an image and reads the second pixel of the top
    // line: green for mark 1, red for mark 0 and for the period row, blue when the row is
    // selected.
    for (const auto &[row, selected, colour] : rows) {
        QImage image(40, 22, QImage::Format_RGB32);
        QPainter painter(&image);
        w->Stats->DrawCell(painter, 3, row, image.rect(), selected);
        painter.end();
        EXPECT_EQ(image.pixelColor(1, 0), colour) << row << selected;   // the gradient's top line
    }
}

// Long serials, types and operators stay inside their cells, centred or left-aligned alike, shortened
// rather than painted over the next cells.
TEST_F(Statistics, LongTextsStayInsideTheirCells)
{
    // A state-4 record whose serial, type and faulty verdict are each wider than the 60-pixel cell
    // used below.
    TestRecord record = Record(QStringLiteral("SERIAL-").repeated(8), 4, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    record.Type = QStringLiteral("Очень длинный тип проверки ").repeated(3);
    folder.Write(QStringLiteral("long.ini"), record);
    TFormArchive *w = Open(now);
    Run(w);
    const QRect cell(100, 0, 60, 22);
    for (const int column : {2, 3, 4}) {
        // The text must be wider than the cell, or the check would prove nothing.
        ASSERT_GT(QFontMetrics(w->Stats->StringGrid1->font()).horizontalAdvance(Cell(w, 1, column)), cell.width());
        QImage image(260, 22, QImage::Format_RGB32);
        // On the magenta background, any other colour outside the cell means text was drawn past
        // it.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.setFont(w->Stats->StringGrid1->font());
        // The cell starts 100 px in with room on both sides, so overflow in either direction would
        // show.
        w->Stats->DrawCell(painter, column, 1, cell, false);
        painter.end();
        int outside = 0, text = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (!cell.contains(x, y))
                    outside += c != QColor(Qt::magenta);
                else
                    text += c.red() > 200 && c.green() > 200 && c.blue() > 200;   // white on the failed red
            }
        EXPECT_EQ(outside, 0) << "column " << column;
        EXPECT_GT(text, 0) << "column " << column;
    }
}

TEST_F(Statistics, ExportWritesTheGridAndAsksToOpen)
{
    WriteRecord(QStringLiteral("F1"), 5, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    TFormArchive *w = Open(now);
    Run(w);
    const QString file = folder.Path(QStringLiteral("stat.xlsx"));
    // The save dialog gets the file name; Done(0) then ends the following box, the one titled
    // "Внимание", with result 0.
    ModalAnswers answers({
        [file](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        },
        ModalAnswers::Done(0),
    });
    w->Stats->ButtonExport->click();
    ASSERT_EQ(answers.Titles.size(), 2);
    EXPECT_EQ(answers.Titles.at(1), QStringLiteral("Внимание"));
    // openpyxl reads the first sheet back and prints each row joined by "|", with empty cells
    // printed as nothing.
    const char *script = "import sys, openpyxl\n"
                         "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                         "for row in ws.iter_rows(values_only=True):\n"
                         "    print('|'.join('' if v is None else str(v) for v in row))\n";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QStringList lines =
        QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four lines: the header, the record, the summary and the period.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("№пп|Дата|Сер.номер|Тип|Результат|Оператор"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("1|")));
    // The summary row's type and result cells: "ИСПРАВНО:" followed by "1 из 1".
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("ИСПРАВНО:|1 из 1")));
}

TEST_F(Statistics, PrintSendsTheGridWithItsTitle)
{
    WriteRecord(QStringLiteral("G1"), 5, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    TFormArchive *w = Open(now);
    Run(w);
    const QString pdf = folder.Path(QStringLiteral("stat.pdf"));
    // The shared printer writes a PDF into the test folder instead of to a device.
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setOutputFileName(pdf);
    // Done(1) accepts the print dialog, and Yes answers the box that follows it.
    ModalAnswers answers({ModalAnswers::Done(1), ModalAnswers::Button(QMessageBox::Yes)});
    w->Stats->BitBtnPrint->click();
    ASSERT_EQ(answers.Titles.size(), 2);
    QProcess p;
    // pdftotext writes the PDF's text to standard output for the checks.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Отчет о проверках герметичности")));
    EXPECT_TRUE(text.contains(QStringLiteral("G1")));
}

TEST_F(Statistics, DaysChosenByKeysOrMonthArrowsSetTheRangeAndPeriodCountsCalendarDays)
{
    const TimeZone berlin("Europe/Berlin");   // summer time began on 30 March 2025
    WriteRecord(QStringLiteral("JAN"), 5, QDateTime(QDate(2025, 1, 28), QTime(10, 0)));
    WriteRecord(QStringLiteral("FEB"), 5, QDateTime(QDate(2025, 2, 28), QTime(10, 0)));
    const QDateTime at(QDate(2025, 3, 31), QTime(14, 30));   // "Period" 30: from 1 March, 14:30

    TFormArchive *w = Open(at);
    // Closing the window stores the range length in days under Archive/Period.
    w->close();
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("Archive"), QStringLiteral("Period"), 0), 30);
    ASSERT_TRUE(CloseArchiveWindow());

    // Reopened with the stored 30 days, the range starts after both records, so the first run
    // counts nothing.
    w = Open(at);
    auto counted = [&] {
        Run(w);
        QStringList serials;
        for (int r = 1; r <= w->Stats->Rows().RecordCount(); ++r)
            serials << Cell(w, r, 2);
        return serials;
    };
    EXPECT_EQ(counted(), QStringList());
    // Left in the start calendar's view moves the start back one day, onto the day of the FEB
    // record.
    QTest::keyClick(w->Stats->MonthCalendarStart->findChild<QWidget *>(QStringLiteral("qt_calendar_calendarview")),
                    Qt::Key_Left);
    EXPECT_EQ(counted(), QStringList{QStringLiteral("FEB")});
    // The previous-month arrow moves the selected start back a month, keeping the day.
    w->Stats->MonthCalendarStart->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"))->click();
    EXPECT_EQ(w->Stats->MonthCalendarStart->selectedDate(), QDate(2025, 1, 28));
    EXPECT_EQ(counted(), (QStringList{QStringLiteral("JAN"), QStringLiteral("FEB")}));
    EXPECT_EQ(Cell(w, 4, 4), Period(QDate(2025, 1, 28), at.date()));
    w->close();
    // 28 January to 31 March is 3 + 28 + 31 = 62 calendar days; the summer time change in between
    // does not shorten the count.
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("Archive"), QStringLiteral("Period"), 0), 62);
}

TEST_F(Statistics, AnEndBySignalClosesTheWindowWhileTheStatisticsRun)
{
    for (int i = 0; i < 40; ++i)
        WriteRecord(QStringLiteral("R%1").arg(i), 5, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    TFormArchive *w = Open(now);
    w->Stats->BitBtnDateReport->click();
    // The run must still be going, so the close happens mid-run.
    ASSERT_TRUE(w->Stats->Running());
    ModalAnswers answers({ModalAnswers::Done(1)});   // a box would be answered, and fail the test
    EndingUnasked = true;                            // the system ends the program: no box and no refusal may hold it
    // close() returns true, so the running statistics do not hold the window back.
    EXPECT_TRUE(w->close());
    EndingUnasked = false;
    // No box was shown.
    EXPECT_EQ(answers.Titles, QStringList());
    EXPECT_EQ(FormArchive, nullptr);
}

TEST_F(Statistics, HeaderRowStaysUnselectableAndItsResizedColumnsAreStored)
{
    for (int i = 0; i < 40; ++i)
        WriteRecord(QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0')), 5,
                    QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
    TFormArchive *w = Open(now);
    w->resize(900, 500);
    Run(w);
    QHeaderView *header = w->Stats->StringGrid1->horizontalHeader();
    ASSERT_TRUE(header->isVisible());
    // Row 0 of the model is hidden, and its labels are shown by the horizontal header.
    EXPECT_TRUE(w->Stats->StringGrid1->isRowHidden(0));
    EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Interactive);
    // The header is painted in the skin's main colour, as the grid's fixed cells are.
    EXPECT_EQ(header->grab().toImage().pixelColor(5, 0), SkinMainColor());   // drawn as the fixed cells

    w->Stats->StringGrid1->verticalScrollBar()->setValue(w->Stats->StringGrid1->verticalScrollBar()->maximum());
    EXPECT_GT(w->Stats->StringGrid1->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(header->isVisible());
    // Scrolled to the bottom, the header still sits above the viewport.
    EXPECT_LT(header->geometry().bottom(), w->Stats->StringGrid1->viewport()->geometry().top());

    // A click on the header, Up from row 1 and Ctrl+Home must leave row 0 unselected and the
    // current row at 1.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    w->Stats->StringGrid1->setCurrentIndex(w->Stats->StringGrid1->model()->index(1, 2));
    QTest::keyClick(w->Stats->StringGrid1, Qt::Key_Up);
    QTest::keyClick(w->Stats->StringGrid1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w->Stats->StringGrid1->currentIndex().row(), 1);
    for (const QModelIndex &index : w->Stats->StringGrid1->selectionModel()->selectedIndexes())
        EXPECT_NE(index.row(), 0);

    header->resizeSection(4, 300);
    w->close();
    // Section 4 is stored under the one-based key StringGrid1_col5.
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormArchive"), QStringLiteral("StringGrid1_col5"), 0), 300);
    // The window is closed and its loaders awaited before the next Open reads the stored width.
    ASSERT_TRUE(CloseArchiveWindow());
    w = Open(now);
    EXPECT_EQ(w->Stats->StringGrid1->columnWidth(4), 300);
}

}   // namespace

// Every column is at least as wide as its header text, and the date column fits a full-length
// date.
TEST_F(Statistics, ColumnsHoldTheirHeadersAndDates)
{
    TFormArchive *w = Open(now);
    const QFontMetrics fm(w->Stats->StringGrid1->font());
    for (int c = 0; c < w->Stats->StringGrid1->model()->columnCount(); ++c)
        EXPECT_GE(w->Stats->StringGrid1->columnWidth(c), fm.horizontalAdvance(Cell(w, 0, c))) << c;
    EXPECT_GE(w->Stats->StringGrid1->columnWidth(1), fm.horizontalAdvance(QStringLiteral("31.12.2026")));
}
