/*
 * Drives TRefLogic, the logic of one stand, through controller polls, curve points, button clicks
 * and download ends, and checks the states, panels, read-outs, LED, queued port jobs and archived
 * record files it produces. FakePort holds the input and holding registers that Polled hands over,
 * and TakeJobs drains the MB_TASK_LIST into short text. FakeHost records every call the logic
 * makes back: errors, questions, redraws and chart calls. The fixture fixes the clock and gives
 * the stand a type named Минута, an address and a serial number. Poll, Point and RunTest feed it,
 * and Archived lists the files written under Archive.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <functional>
#include <optional>

#include "comm/Mbtask.h"
#include "data/Archive.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/TempDataFolder.h"
#include "ui/common/TimeText.h"
#include "ui/stand/RefLogic.h"

namespace {

// A port whose registers, link validity and point counters the tests set directly, and whose job
// queue they read back.
struct FakePort : TStandPort {
    // With inputValid false a poll makes the stand offline, as
    // InvalidInputBlockMakesTheStandOffline shows.
    bool inputValid = true, holdingValid = true;
    // Poll writes the state to in[1] and the elapsed seconds to in[13]; SetControllerStart writes
    // the controller's start time to in[10..12]. The read-out tests put pressure in in[3] and
    // in[4], low word first, and temperature in hundredths of a degree in in[5].
    uint16_t in[16] = {};
    // hold[2..6] hold the type values the controller used.
    // HoldingBlockGivesTheTypeValuesTheControllerUsed shows them copied into the record's profile.
    uint16_t hold[7] = {};
    // rewinds counts RewindPoints calls, which the tests take as the sign that a new record began.
    // next is what NextPoint reports as fetched during the final download, and stored is the
    // controller's count.
    int rewinds = 0, next = 0, stored = 0;
    MB_TASK_LIST tasks;

    // The comma operator runs both steps: every rewind also sets the fetched count back to zero.
    void RewindPoints() override { ++rewinds, next = 0; }
    int NextPoint() const override { return next; }
    MB_TASK_LIST &Tasks() override { return tasks; }

    // The registers above as the thread hands a poll over.
    TStandPoll Polled() const
    {
        TStandPoll p;
        p.inputValid = inputValid, p.holdingValid = holdingValid;
        std::copy(std::begin(in), std::end(in), p.input);
        std::copy(std::begin(hold), std::end(hold), p.holding);
        // stored overrides the StoredPoints register so that a test sets the controller's count in
        // one field.
        p.input[InputReg::StoredPoints] = uint16_t(stored);
        return p;
    }

    // The queued jobs as text, oldest first: "W<reg>:<words>" for a write, "R" for the final download.
    QString TakeJobs()
    {
        // Get removes each job, so every check sees only what was queued since the last TakeJobs.
        QStringList out;
        MB_TASK t;
        while (tasks.Get(t)) {
            // A points download has no registers to print, so it shows as a bare "R".
            if (t.kind == MB_TASK::KindReadPoints) {
                out << QStringLiteral("R");
                continue;
            }
            QStringList words;
            for (int i = 0; i < t.count; ++i)
                words << QString::number(t.data[i]);
            out << QStringLiteral("W%1:%2").arg(t.start).arg(words.join(QLatin1Char(',')));
        }
        return out.join(QLatin1Char(' '));
    }
};

// A host that records each call so that the tests can count and compare them.
struct FakeHost : TRefHost {
    ENVIRONMENT_DATA env;
    // mode chooses the progress text: ProgressTexts shows 0 as percent, 1 as time left and 2 as
    // time elapsed.
    int mode = 1;
    bool answer = true;
    std::function<void()> whileAsking;   // polls that go on while the question is open
    QStringList errors, posted, questions;
    int reloads = 0;
    // changes counts full redraws and ledChanges counts LED-only redraws; EachPollIsDrawnOnce and
    // BlinkTicksShowOnlyABlinkingLed check both.
    int changes = 0, ledChanges = 0;
    bool nowShown = false;
    double nowAt = -1;
    int chartStart = 0;
    QList<int> chartPoints;

    QString OperatorName() const override { return QStringLiteral("Петров"); }
    ENVIRONMENT_DATA Ambient() const override { return env; }
    int ShowProcentMode() const override { return mode; }
    void Changed() override { ++changes; }
    void LedChanged() override { ++ledChanges; }
    void ChartReload() override { ++reloads; }
    void ChartStartPressure(int pa) override { chartStart = pa; }
    void ChartAddPoint(const CURDATA_POINT &p) override { chartPoints << p.M; }
    void ChartNowLine(bool show, double days) override { nowShown = show, nowAt = days; }
    void ShowError(const QString &text) override { errors << text; }
    // Start refusals arrive through ShowError, while failed writes and files arrive through
    // PostError; the tests expect each kind only in its own list.
    void PostError(const QString &text) override { posted << text; }
    bool AskYesNo(const QString &text, const QString &) override
    {
        questions << text;
        if (whileAsking)
            whileAsking();
        return answer;
    }
};

// A display text as the user's locale writes it.
QString Display(const char *text) { return QString::fromUtf8(text).replace(u'.', QLocale::system().decimalPoint()); }

// The fixed "now" that Clock returns. Archive paths and names such as "A1234 14-00.ini" come from
// it.
const QDateTime kNow(QDate(2026, 3, 7), QTime(14, 0, 0));

class RefLogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes start times, end times and file names exact; TearDown releases it
        // for other tests.
        Clock::SetFixed(kNow);
        // The type is added to the list before SetTypeName, so that StartClick finds it by name.
        TTestProfile *t = types.Add();
        t->SetName(QStringLiteral("Минута"));
        t->Time = 1;
        host.env.T = 20.0, host.env.P = 750, host.env.H = 40;
        // The stand number is copied into each new record as Adr.
        logic.Number = 3;
        // With no port, as DeclinedStopAndCommandsWithoutThreadDoNothing sets, clicks and polls do
        // nothing.
        logic.SetPort(&port);
        logic.SetTypeName(QStringLiteral("Минута"));
        logic.SetSerNum(QStringLiteral("A1234"));
    }
    void TearDown() override { Clock::Reset(); }

    void Poll(int state, int elapsed)
    {
        port.in[1] = uint16_t(state);
        port.in[13] = uint16_t(elapsed);
        logic.OnPoll(port.Polled());
    }
    // The controller started its test `elapsed` seconds before kNow.
    void SetControllerStart(int h, int m, int s) { port.in[10] = h, port.in[11] = m, port.in[12] = s; }
    // The first argument is seconds/10, so points at 0, 10 and 20 s pass 0, 1 and 2.
    void Point(int seconds, int rawP = 22000, int rawT = 2137) { logic.OnPoint(seconds / 10, seconds, rawP, rawT, 0); }
    // Writes into the SETUP section of the global IniFile, where the logic reads MinTestLen and
    // NoErrorInArchive.
    void Setup(const char *key, int v) { IniFile->WriteInteger(QStringLiteral("SETUP"), QString::fromLatin1(key), v); }
    // Walks year, month and day folders and returns each file as a relative path. QDir's default
    // sort is by name, so the list comes out ordered.
    QStringList Archived() const
    {
        QStringList out;
        QDir root(data.Path(QStringLiteral("Archive")));
        for (const QString &y : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &m : QDir(root.filePath(y)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                for (const QString &d : QDir(root.filePath(y + '/' + m)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    for (const QString &f : QDir(root.filePath(y + '/' + m + '/' + d)).entryList(QDir::Files))
                        out << y + '/' + m + '/' + d + '/' + f;
        return out;
    }
    // A whole test, run at the controller: 1, 3 for `seconds`, then the end state and the final download.
    void RunTest(int seconds, int endState = 5)
    {
        Poll(1, 0);
        // The controller's start is set to `seconds` before kNow, so that start plus elapsed time
        // ends at kNow.
        const QTime st = kNow.addSecs(-seconds).time();
        SetControllerStart(st.hour(), st.minute(), st.second());
        // State 3 reached from 1 begins a new record; the point at 0 s gives it one curve point.
        Poll(3, 0);
        Point(0);
        Poll(3, seconds);
        // The end state queues the final download, and OnTestEnd reports that download complete,
        // which archives the record.
        Poll(endState, seconds);
        logic.OnTestEnd();
    }

    TempDataFolder data;
    TTestProfile_LIST types;
    FakeHost host;
    FakePort port;
    TRefLogic logic{host, types};
};

TEST_F(RefLogicTest, RoadOfOneTestFromStartToArchivedRecord)
{
    // ShowProcent 1 makes ProgressTexts show time left, so "00:50" below is 60 minus 10 elapsed
    // seconds.
    IniFile->WriteInteger(QStringLiteral("SETUP"), QStringLiteral("ShowProcent"), 1);
    // These holding values become the archived profile, which the fixture file at the end compares
    // byte for byte.
    port.hold[2] = 1, port.hold[3] = 22, port.hold[4] = 50, port.hold[5] = 20, port.hold[6] = 1;
    port.in[7] = 0x5f10, port.in[8] = 0;   // start pressure 24336 Pa
    port.in[3] = 22000 & 0xffff, port.in[5] = 2137;
    SetControllerStart(13, 58, 58);

    struct Row {
        const char *step;
        std::function<void()> act;
        QString jobs, info;
        int led;
        TRefLogic::TPanel panel;
        QString procent;
    };
    // After each action the row checks the jobs queued, the info text, the LED, the panel and the
    // progress text. After "ok" the start panel shows at once, even while the controller still
    // reports 5.
    const Row rows[] = {
        {"preparation", [&] { Poll(1, 0); }, "", "Подготовка проверки", 3, TRefLogic::StartPanel, ""},
        {"start", [&] { logic.StartClick(); }, "W2:1,22,50,20,1 W0:1", "Подготовка проверки", 3, TRefLogic::StartPanel,
         ""},
        {"starting", [&] { Poll(2, 0); }, "", "Запуск проверки", 5, TRefLogic::TestPanel, "0%"},
        {"testing, blink even", [&] { Poll(3, 10); }, "", "Проверка...Норма", 3, TRefLogic::TestPanel, "00:50"},
        {"blink odd", [&] { logic.Blink(1); }, "", "Проверка...Норма", 1, TRefLogic::TestPanel, "00:50"},
        {"points", [&] { Point(0), Point(10), Point(10, 1, 1), Point(20, 21990, 2140); }, "", "Проверка...Норма", 1,
         TRefLogic::TestPanel, "00:50"},
        {"over time", [&] { Poll(3, 62); }, "", "Проверка...Норма", 1, TRefLogic::TestPanel, "00:00"},
        {"sound", [&] { Poll(5, 62); }, "R", "Установка исправна...", 1, TRefLogic::EndPanel, "00:00"},
        {"sound again", [&] { Poll(5, 62); }, "", "Установка исправна...", 1, TRefLogic::EndPanel, "00:00"},
        {"download done",
         [&] {
             // The ambient values change before the end, so the record's ambient is the mean of
             // the start and end readings.
             host.env.T = 22.0, host.env.H = 44;
             logic.OnTestEnd();
         },
         "", "Установка исправна...", 1, TRefLogic::EndPanel, "00:00"},
        {"ok", [&] { logic.OkClick(); }, "W1:1", "Подготовка проверки", 3, TRefLogic::StartPanel, "00:00"},
        {"end not yet acknowledged", [&] { Poll(5, 62); }, "", "Подготовка проверки", 3, TRefLogic::StartPanel,
         "00:00"},
        {"acknowledged", [&] { Poll(1, 0); }, "", "Подготовка проверки", 3, TRefLogic::StartPanel, "00:00"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.step);
        r.act();
        EXPECT_EQ(port.TakeJobs(), r.jobs);
        EXPECT_EQ(logic.InfoText, r.info);
        EXPECT_EQ(logic.Led, r.led);
        EXPECT_EQ(logic.Panel, r.panel);
        EXPECT_EQ(logic.ProcentText, r.procent);
    }
    // Point(10, 1, 1) repeats a time already held, so the chart receives 10 only once.
    EXPECT_EQ(host.chartPoints, (QList<int>{0, 10, 20}));
    EXPECT_EQ(host.chartStart, 24336);
    EXPECT_TRUE(host.posted.isEmpty());

    const QStringList files = Archived();
    // One file, named by serial number and end time as hour-minute, under year/month/day folders.
    ASSERT_EQ(files, QStringList{QStringLiteral("2026/03/07/A1234 14-00.ini")});
    QFile got(data.Path(QStringLiteral("Archive/") + files[0]));
    QFile want(QStringLiteral(TAMBEROLIN_FIXTURES "/record_of_one_test.ini"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly) && want.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), want.readAll());
}

TEST_F(RefLogicTest, TestStartedAtTheControllerBeginsANewRecord)
{
    // An old serial number and point are put in the record to show that a new test drops them.
    logic.Test.SerNum = QStringLiteral("old");
    logic.Test.Curve.Add()->M = 99;
    Poll(1, 0);
    // State 3 after 1, with no StartClick, still begins a new record. It takes the operator,
    // address and type from the host and the fixture, reloads the chart once and writes nothing to
    // the controller.
    Poll(3, 5);
    EXPECT_EQ(logic.State(), 3u);
    EXPECT_EQ(logic.Test.Curve.Count(), 0);
    EXPECT_EQ(logic.Test.SerNum, QStringLiteral("A1234"));
    EXPECT_EQ(logic.Test.Operator, QStringLiteral("Петров"));
    EXPECT_EQ(logic.Test.Adr, 3);
    EXPECT_EQ(logic.Test.Profile.GetName(), QStringLiteral("Минута"));
    EXPECT_EQ(host.reloads, 1);
    EXPECT_GE(port.rewinds, 1);
    EXPECT_EQ(port.TakeJobs(), QString());
}

// Restored in state 3 (the program was closed during a test): the same test at the controller continues the
// record; a test started anew at the controller meanwhile begins a record of its own.
TEST_F(RefLogicTest, RestartInTheMiddleOfATest)
{
    // StartTime is kNow less 40 s, which is 13:59:20. The first row's controller start matches it;
    // 13:59:50 does not, so that row begins a new record.
    const struct {
        const char *name;
        int h, m, s;
        int points, reloads;
    } rows[] = {{"same test", 13, 59, 20, 3, 0}, {"controller restarted the test", 13, 59, 50, 1, 1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // State 3 is set and Restored is called as a frame rebuilt from the stand list would do.
        logic.SetState(3);   // as restored from the stand list
        logic.Test.StartTime = DateTimeToDays(kNow.addSecs(-40));
        logic.Test.Curve.Clear();
        logic.Restored(true, 0);
        Point(0);
        Point(10);
        host.reloads = 0;
        port.rewinds = 0;
        SetControllerStart(r.h, r.m, r.s);
        Poll(3, 40);
        EXPECT_EQ(port.rewinds, r.reloads);
        // In the same-test row, points at 0 and 10 s are already held, so only 20 s is added: 3
        // points. The new record holds just the point at 5 s.
        Point(r.reloads ? 5 : 0);
        if (!r.reloads)
            Point(10), Point(20);
        EXPECT_EQ(logic.Test.Curve.Count(), r.points);
        EXPECT_EQ(host.reloads, r.reloads);
        logic.SetState(1);
    }
}

TEST_F(RefLogicTest, OnlyTestsOfAtLeastMinTestLenAreArchived)
{
    // A 29 s test under a 30 s limit is dropped and a 30 s one is kept. A limit of 0 keeps a 0 s
    // test, and a negative limit keeps nothing, not even 100 s.
    const struct {
        int minLen, seconds;
        bool archived;
    } rows[] = {{30, 29, false}, {30, 30, true}, {0, 0, true}, {-1, 100, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.seconds);
        QDir(data.Path(QStringLiteral("Archive"))).removeRecursively();
        Setup("MinTestLen", r.minLen);
        RunTest(r.seconds);
        EXPECT_EQ(Archived().size(), r.archived ? 1 : 0);
        // OK and a poll in state 1 bring the stand back to preparation before the next row.
        logic.OkClick();
        Poll(1, 0);
    }
}

TEST_F(RefLogicTest, TakenFileNameGoesToTheNextNumber)
{
    for (int i = 0; i < 3; ++i) {
        // Tests of 60, 61 and 62 s all end at kNow, so they want the same file name. The second
        // gets "(1)" and the third "(2)".
        RunTest(60 + i);   // three tests ending in the same minute
        logic.OkClick();
        Poll(1, 0);
    }
    // Sorted by name, "(1)" and "(2)" come before the plain name, since a space sorts before '.'.
    EXPECT_EQ(Archived(), (QStringList{QStringLiteral("2026/03/07/A1234 14-00 (1).ini"),
                                       QStringLiteral("2026/03/07/A1234 14-00 (2).ini"),
                                       QStringLiteral("2026/03/07/A1234 14-00.ini")}));
}

TEST_F(RefLogicTest, TestFiledBeforeAKillIsNotFiledAgainAfterTheRestart)
{
    RunTest(60);
    ASSERT_EQ(Archived().size(), 1);
    // The restarted program: a fresh stand that meets the controller still in the end state.
    TRefLogic restarted{host, types};
    restarted.Number = logic.Number;
    restarted.SetPort(&port);
    restarted.SetSerNum(QStringLiteral("A1234"));
    restarted.OnPoll(port.Polled());
    ASSERT_TRUE(restarted.FinalPending());
    restarted.OnTestEnd();
    // The controller's start matches the record already archived, so the late download end writes
    // no second file.
    EXPECT_EQ(Archived(), QStringList{QStringLiteral("2026/03/07/A1234 14-00.ini")});
    EXPECT_TRUE(host.posted.isEmpty());
}

TEST_F(RefLogicTest, EndStatesQueueOneFinalDownload)
{
    Poll(3, 10);
    // 4 is an end state. It queues one download, and the repeated 4 on the next line queues
    // nothing more.
    Poll(4, 10);
    Poll(4, 10);
    EXPECT_EQ(port.TakeJobs(), QStringLiteral("R"));
    EXPECT_FALSE(logic.OkEnabled());
    EXPECT_FALSE(logic.StartEnabled());
    // The record then takes the last end state seen, 6, when OnTestEnd completes it.
    Poll(6, 10);   // a different end state before the download ended: still one download
    EXPECT_EQ(port.TakeJobs(), QString());
    logic.OkClick();   // refused while the record is being completed
    EXPECT_EQ(port.TakeJobs(), QString());
    logic.OnTestEnd();
    EXPECT_TRUE(logic.OkEnabled());
    EXPECT_EQ(logic.Test.State, 6);
}

// The controller reports 45 stored points; the final download brings them over in several tries.
TEST_F(RefLogicTest, FinalDownloadCutShortIsRetriedUntilEveryPointArrived)
{
    Poll(1, 0);
    SetControllerStart(13, 59, 0);
    Poll(3, 0);
    // With 45 points stored at the controller, each download end in which next is below 45 leaves
    // the download pending.
    port.stored = 45;
    Poll(5, 60);
    EXPECT_EQ(port.TakeJobs(), QStringLiteral("R"));
    const struct {
        const char *name;
        int fetched;
        bool offline;
        QString jobs;
    } tries[] = {
        {"one point read failed", 44, false, "R"},
        {"link lost, then back", 44, true, "R"},
        {"nothing new", 44, false, "R"},
    };
    for (const auto &t : tries) {
        SCOPED_TRACE(t.name);
        // Only 44 points have arrived, so the end of this try leaves the record unarchived and the
        // next end-state poll queues one more download.
        port.next = t.fetched;
        logic.OnTestEnd();
        EXPECT_TRUE(Archived().isEmpty());
        EXPECT_TRUE(logic.FinalPending());
        EXPECT_FALSE(logic.OkEnabled());
        if (t.offline) {
            port.inputValid = false;
            Poll(5, 60);
            port.inputValid = true;
        }
        // Two polls queue only one download; the optional offline poll before them queues none.
        Poll(5, 60);
        Poll(5, 60);
        EXPECT_EQ(port.TakeJobs(), t.jobs);   // one download at a time
    }
    port.next = 45;
    logic.OnTestEnd();
    ASSERT_EQ(Archived().size(), 1);
    REF_TEST t;
    ASSERT_TRUE(t.LoadFromFile(data.Path(QStringLiteral("Archive/") + Archived()[0])));
    EXPECT_FALSE(t.Incomplete);
    EXPECT_EQ(t.State, 5);
    EXPECT_EQ(t.Time, 60);
    // The start comes from the controller's 13:59:00 on kNow's date, not from when the poll
    // arrived.
    EXPECT_NEAR(t.StartTime, DateTimeToDays(QDateTime(kNow.date(), QTime(13, 59, 0))), 1e-6);
    EXPECT_TRUE(logic.OkEnabled());
    EXPECT_EQ(logic.InfoText, QStringLiteral("Установка исправна..."));
}

// A download that makes no progress for a minute while the stand is online is given up: the record is
// archived marked incomplete and the stand says so until "OK".
TEST_F(RefLogicTest, StuckFinalDownloadIsGivenUpAfterAMinuteOnline)
{
    Poll(1, 0);
    SetControllerStart(13, 59, 0);
    Poll(3, 0);
    // 44 points from 0 to 43 s, one fewer than the controller's 45, so the record can never be
    // completed.
    for (int sec = 0; sec < 44; ++sec)
        Point(sec);
    port.stored = 45;
    Poll(5, 45);
    port.TakeJobs();
    // The wait is timed on the clock. Progress at 61 s (40 to 44 points) and the lost link at 100
    // s each restart it; 140 s is 40 s later and still waits, while 160 s reaches 60 s without
    // progress and gives up.
    const struct {
        int atSecond, fetched;
        bool offlineBefore, givenUp;
    } tries[] = {
        {0, 40, false, false},   {59, 40, false, false}, {61, 44, false, false},   // progress restarts the wait
        {100, 44, true, false},                                                    // so does a lost link
        {140, 44, false, false}, {160, 44, false, true},
    };
    for (const auto &t : tries) {
        SCOPED_TRACE(t.atSecond);
        Clock::SetFixed(kNow.addSecs(t.atSecond));
        if (t.offlineBefore) {
            port.inputValid = false;
            Poll(5, 45);
            port.inputValid = true;
            Poll(5, 45);
        }
        port.next = t.fetched;
        logic.OnTestEnd();
        EXPECT_EQ(logic.FinalPending(), !t.givenUp);
        EXPECT_EQ(Archived().size(), t.givenUp ? 1 : 0);
    }
    EXPECT_EQ(logic.InfoText, QStringLiteral("Установка исправна..."));
    EXPECT_EQ(logic.Notice, QStringLiteral("Запись неполная, точек: 44 из 45"));
    REF_TEST t;
    ASSERT_TRUE(t.LoadFromFile(data.Path(QStringLiteral("Archive/") + Archived()[0])));
    EXPECT_TRUE(t.Incomplete);
    EXPECT_EQ(t.State, 5);
    EXPECT_EQ(t.Curve.Count(), 44);
    logic.OkClick();
    EXPECT_EQ(logic.Notice, QString());
}

// The frame holds a test (ended or running) when the controller reports one with another start: that is a
// new test, whatever the frame's state; the same start is the test the record already holds.
TEST_F(RefLogicTest, TestIsKnownByTheControllersStart)
{
    // Every row builds a record with controller start 13:58:00 and two points. A row then reports
    // either that start or 13:59:30; the other start must begin an empty record, and any end state
    // must queue one download.
    const struct {
        const char *name;
        int frameState;
        bool restored;
        int state, h, m, s;
        bool newRecord;
        QString jobs;
    } rows[] = {
        {"ended, not acknowledged; new test faulty", 5, false, 4, 13, 59, 30, true, "R"},
        {"ended, not acknowledged; new test sound as well", 5, false, 5, 13, 59, 30, true, "R"},
        {"restored ended; new test sound as well", 5, true, 5, 13, 59, 30, true, "R"},
        {"restored ended; the same test", 5, true, 5, 13, 58, 0, false, ""},
        {"restored after OK; the same test", 1, true, 5, 13, 58, 0, false, ""},
        {"running; controller restarted with a new test", 3, false, 3, 13, 59, 30, true, ""},
        {"running; the same test", 3, false, 3, 13, 58, 0, false, ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QDir(data.Path(QStringLiteral("Archive"))).removeRecursively();
        Poll(1, 0);
        SetControllerStart(13, 58, 0);
        Poll(3, 0);
        Point(0), Point(10);
        // Rows whose frame is not running end the test and archive it first; frame state 1 also
        // gives OK.
        if (r.frameState != 3) {
            Poll(5, 50);
            logic.OnTestEnd();
        }
        if (r.frameState == 1)
            logic.OkClick(), Poll(1, 0);
        // Restored: a frame made anew reads the state and the record from the stand list.
        std::optional<TRefLogic> fresh;
        TRefLogic *l = &logic;
        if (r.restored) {
            // The record is saved to section "0" of Stends.ini and loaded into a new frame, as a
            // restart would load it.
            TFastIniFile ini(data.Path(QStringLiteral("Stends.ini")), true);
            ini.CurrentSection = QStringLiteral("0");
            logic.Test.SaveToSection(ini);
            fresh.emplace(host, types);
            l = &*fresh;
            l->SetState(uint32_t(r.frameState));
            l->Test.LoadFromSection(ini);
            l->SetPort(&port);
            l->Restored(true, 0);
        }
        port.TakeJobs();
        const int archived = Archived().size();
        const int rewinds = port.rewinds;
        SetControllerStart(r.h, r.m, r.s);
        // One poll with the row's state and start, at 40 s elapsed.
        port.in[1] = uint16_t(r.state), port.in[13] = 40;
        l->OnPoll(port.Polled());
        EXPECT_EQ(port.TakeJobs(), r.jobs);
        EXPECT_EQ(port.rewinds > rewinds, r.newRecord);
        // A new record is empty; the same test keeps its two points.
        EXPECT_EQ(l->Test.Curve.Count(), r.newRecord ? 0 : 2);
        if (l->FinalPending()) {
            l->OnTestEnd();
            EXPECT_EQ(Archived().size(), archived + 1);
        }
        // The fixture's frame goes back to state 1 so that the next row starts from preparation.
        logic.SetState(1);
    }
}

// While the final download still waits for points, a new test at the controller means they are gone: the
// old record is archived marked incomplete with the values of its end, and the new one starts empty.
TEST_F(RefLogicTest, NewTestWhileTheFinalDownloadWaitsArchivesTheOldOneIncomplete)
{
    Poll(1, 0);
    SetControllerStart(13, 58, 0);
    Poll(3, 0);
    Point(0), Point(10);
    // The controller holds 3 points while the frame has 2, so the final download is left waiting.
    port.stored = 3;
    Poll(4, 50);
    EXPECT_EQ(port.TakeJobs(), QStringLiteral("R"));
    // A different start while the download waits is a new test. The old record is archived
    // incomplete with its end state 4 and 50 s, and a notice gives its point count.
    SetControllerStart(13, 59, 50);
    Poll(3, 10);
    ASSERT_EQ(Archived().size(), 1);
    REF_TEST old;
    ASSERT_TRUE(old.LoadFromFile(data.Path(QStringLiteral("Archive/") + Archived()[0])));
    EXPECT_TRUE(old.Incomplete);
    EXPECT_EQ(old.State, 4);
    EXPECT_EQ(old.Time, 50);
    EXPECT_EQ(old.Curve.Count(), 2);
    EXPECT_EQ(logic.State(), 3u);
    EXPECT_EQ(logic.Notice, QStringLiteral("Предыдущая запись неполная, точек: 2 из 3"));
    EXPECT_EQ(logic.Test.Curve.Count(), 0);
    EXPECT_FALSE(logic.Test.Incomplete);
    logic.OnTestEnd();   // the old download's end arrives late: nothing more is archived
    EXPECT_EQ(Archived().size(), 1);
    EXPECT_EQ(logic.State(), 3u);
}

// "Стоп" confirmed only after the test had ended does nothing: the sound test stays sound and archived.
TEST_F(RefLogicTest, StopAnsweredAfterTheEndDoesNothing)
{
    Setup("NoErrorInArchive", 1);
    const struct {
        const char *name;
        std::function<void()> meanwhile;
    } rows[] = {
        {"ended and archived", [&] { Poll(5, 40), logic.OnTestEnd(); }},
        {"ended, points still coming", [&] { Poll(5, 40); }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QDir(data.Path(QStringLiteral("Archive"))).removeRecursively();
        Poll(1, 0);
        Poll(3, 30);
        port.TakeJobs();
        // whileAsking ends the test while the question is open, so the "yes" arrives after the
        // end.
        host.whileAsking = r.meanwhile;
        logic.StopClick();
        // The only job is the download queued by the end poll inside the question; no W1:1
        // acknowledgement is written.
        EXPECT_EQ(port.TakeJobs(), QStringLiteral("R"));   // no acknowledgement written
        EXPECT_EQ(logic.State(), 5u);
        EXPECT_EQ(logic.InfoText, QStringLiteral("Установка исправна..."));
        if (logic.FinalPending())
            logic.OnTestEnd();
        EXPECT_EQ(Archived().size(), 1);
        logic.OkClick();
    }
}

// A failed acknowledgement leaves the end state shown, and "OK" can be given again.
TEST_F(RefLogicTest, FailedOkWriteKeepsTheEndState)
{
    RunTest(40);
    port.TakeJobs();
    logic.OkClick();
    // OK writes 1 to register 1 and moves to state 1 before any reply.
    EXPECT_EQ(port.TakeJobs(), QStringLiteral("W1:1"));
    EXPECT_EQ(logic.State(), 1u);
    MB_TASK ack;
    ack.kind = MB_TASK::KindWrite, ack.start = 1, ack.count = 1, ack.data[0] = 1;
    // A failed write of that acknowledgement posts one error and returns the frame to state 5 with
    // OK enabled.
    logic.ShowWriteResult(false, ack);
    EXPECT_EQ(host.posted, QStringList{QStringLiteral("Ошибка")});
    EXPECT_EQ(logic.State(), 5u);
    EXPECT_EQ(logic.Panel, TRefLogic::EndPanel);
    EXPECT_TRUE(logic.OkEnabled());
    EXPECT_FALSE(logic.StartEnabled());
    // The record was archived before OK, so the still-ended controller queues no second download.
    Poll(5, 40);   // the controller still holds the end: no second record
    EXPECT_EQ(port.TakeJobs(), QString());
    logic.OkClick();
    logic.ShowWriteResult(true, ack);
    EXPECT_EQ(logic.State(), 1u);
    EXPECT_EQ(Archived().size(), 1);
}

TEST_F(RefLogicTest, LatePointTakesItsPlaceInTime)
{
    Poll(1, 0);
    Poll(3, 30);
    // Points at 10 s arrive late, and one of them twice. The curve is kept in time order and the
    // repeated time is dropped.
    for (int sec : {0, 20, 10, 30, 10})
        Point(sec);
    QList<int> times;
    for (int i = 0; i < logic.Test.Curve.Count(); ++i)
        times << logic.Test.Curve.Get(i)->M;
    EXPECT_EQ(times, (QList<int>{0, 10, 20, 30}));
    // The chart is reloaded when the record begins and again for the point that went back in time.
    EXPECT_EQ(host.reloads, 2);   // at the beginning, and for the late point
}

TEST_F(RefLogicTest, StopThenControllerEndStates)
{
    // After a confirmed Стоп the frame shows 4 until the controller reports. 5 or 6 replace it and
    // queue the download; a late 3 (or 2) does not restart the test, while 1 returns to
    // preparation.
    const struct {
        const char *name;
        std::vector<int> after;   // controller states polled after "Стоп"
        QString jobs;
        uint32_t state;
    } rows[] = {
        {"controller follows with 4", {4}, "W1:1", 4}, {"controller reports 5", {5}, "W1:1 R", 5},
        {"controller reports 6", {6}, "W1:1 R", 6},    {"late 3 does not restart", {3, 2, 3}, "W1:1", 4},
        {"late 3, then 1", {3, 1}, "W1:1", 1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Poll(1, 0);
        Poll(3, 20);
        Point(0);
        port.TakeJobs();
        // The question is answered yes by default, and the stop writes W1:1.
        logic.StopClick();
        for (int s : r.after)
            Poll(s, 25);
        EXPECT_EQ(port.TakeJobs(), r.jobs);
        EXPECT_EQ(logic.State(), r.state);
        EXPECT_EQ(logic.Test.Curve.Count(), 1);   // the stopped record is kept
        if (logic.FinalPending())
            logic.OnTestEnd();
    }
    // The question names the serial number; each row asks it, and the first is checked.
    EXPECT_EQ(host.questions.first(), QStringLiteral("Действительно прервать проверку установки S/N: A1234 ?..."));
}

TEST_F(RefLogicTest, DeclinedStopAndCommandsWithoutThreadDoNothing)
{
    Poll(3, 20);
    // A "no" answer leaves the test running in state 3.
    host.answer = false;
    logic.StopClick();
    EXPECT_EQ(logic.State(), 3u);
    // Without a port the later clicks ask nothing and queue nothing, and a poll does not change
    // the state.
    logic.SetPort(nullptr);
    host.answer = true;
    logic.StopClick();
    logic.OkClick();
    logic.OnPoll(port.Polled());
    EXPECT_EQ(logic.State(), 3u);
    EXPECT_EQ(port.TakeJobs(), QString());
    EXPECT_EQ(host.questions.size(), 1);
}

TEST_F(RefLogicTest, EndStateReachedFromPreparationBeginsANewRecord)
{
    Poll(1, 0);
    // A point left over from an earlier test; state 5 reached straight from 1 begins a new, empty
    // record and still queues the download.
    logic.Test.Curve.Add()->M = 500;   // left from an earlier test
    Poll(5, 45);
    EXPECT_EQ(logic.Test.Curve.Count(), 0);
    EXPECT_EQ(port.TakeJobs(), QStringLiteral("R"));
}

TEST_F(RefLogicTest, StatesZeroAndAboveSixChangeNothingButReadouts)
{
    Poll(3, 10);
    for (int s : {0, 7, 100}) {
        // The register is 16-bit, so -250 is stored as its two's-complement word and reads back as
        // -2.50 °C.
        port.in[5] = uint16_t(-250);   // -2.50 °C
        port.in[6] = 0xffff;
        Poll(s, 11);
        EXPECT_EQ(logic.State(), 3u);
        EXPECT_EQ(logic.Panel, TRefLogic::TestPanel);
        EXPECT_EQ(logic.TextT, Display("-2.50  °C"));
        EXPECT_EQ(logic.TextTime, QStringLiteral("00:11"));
        EXPECT_TRUE(logic.Online());
    }
    EXPECT_EQ(port.TakeJobs(), QString());
}

TEST_F(RefLogicTest, BlinkTicksShowOnlyABlinkingLed)
{
    const struct {
        int state;
        bool online;
        QList<int> leds;   // after each of three ticks
        int shown;         // LED changes handed to the host
    } rows[] = {
        {1, true, {3, 3, 3}, 0}, {2, true, {5, 5, 5}, 0},  {3, true, {1, 3, 1}, 3},
        {5, true, {1, 1, 1}, 0}, {3, false, {0, 0, 0}, 0},
    };
    // Ticks run on across rows. In state 3 the LED shows 1 on odd ticks and 3 on even ones, and
    // each tick calls LedChanged; the other states hold one value, and offline shows 0.
    uint32_t ticks = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.state);
        port.inputValid = r.online;
        Poll(r.state, 10);
        host.changes = host.ledChanges = 0;
        QList<int> leds;
        for (int i = 0; i < 3; ++i) {
            logic.Blink(++ticks);
            leds << logic.Led;
        }
        EXPECT_EQ(leds, r.leds);
        EXPECT_EQ(host.ledChanges, r.shown);
        EXPECT_EQ(host.changes, 0);   // nothing else is drawn anew
    }
}

TEST_F(RefLogicTest, InvalidInputBlockMakesTheStandOffline)
{
    Poll(1, 0);
    EXPECT_TRUE(logic.StartEnabled());
    port.inputValid = false;
    // While offline the state register is not trusted: the frame stays in 1 with Start disabled
    // and every read-out shown as "-".
    Poll(3, 10);
    EXPECT_FALSE(logic.Online());
    EXPECT_EQ(logic.Led, 0);
    EXPECT_EQ(logic.State(), 1u);
    EXPECT_FALSE(logic.StartEnabled());
    for (const QString *t : {&logic.TextP, &logic.TextT, &logic.TextTenv, &logic.TextH, &logic.TextTime})
        EXPECT_EQ(*t, QStringLiteral("-"));
    // The link back with the very values of before: the read-outs show them again.
    port.inputValid = true;
    // The values are unchanged since before the link went down, yet they must be drawn again.
    Poll(1, 0);
    EXPECT_EQ(logic.TextP, Display("0.000 кПа"));
    EXPECT_EQ(logic.TextT, Display("0.00  °C"));
    EXPECT_EQ(logic.TextTenv, Display("20.0 °C"));
    EXPECT_EQ(logic.TextH, Display("40.0 %"));
    EXPECT_EQ(logic.TextTime, QStringLiteral("00:00"));
}

// However many display values a poll changes (link, state, read-outs, progress), the host draws once.
TEST_F(RefLogicTest, EachPollIsDrawnOnce)
{
    const struct {
        bool link;
        int state, elapsed;
    } rows[] = {{true, 1, 0}, {true, 1, 0},  {true, 2, 0}, {true, 3, 5},
                {true, 3, 6}, {false, 3, 7}, {true, 3, 8}, {true, 5, 60}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.state * 1000 + r.elapsed);
        port.inputValid = r.link;
        host.changes = 0;
        Poll(r.state, r.elapsed);
        EXPECT_EQ(host.changes, 1);
    }
}

TEST_F(RefLogicTest, ReadoutsAndFaultBits)
{
    // The low word 0x86a0 with high word 1 makes 100000 Pa, shown as 100.000 кПа; 3725 s shows as
    // 01:02:05.
    port.in[3] = 0x86a0, port.in[4] = 0x0001;   // 100000 Pa
    port.in[5] = 2137;
    port.in[13] = 3725;
    const struct {
        uint16_t faults;
        double envT, envH;
        const char *p, *t, *te, *h;
    } rows[] = {
        {0, 21.04, 41.0, "100.000 кПа", "21.37  °C", "21.0 °C", "41.0 %"},
        {1, -100, -1, "100.000 кПа", "-", "-", "-"},
        {2, 20, 101, "-", "21.37  °C", "20.0 °C", "-"},
        {4, 20, 100, "-", "21.37  °C", "20.0 °C", "100.0 %"},
    };
    // Fault bit 1 hides the temperature, and bits 2 and 4 hide the pressure. The ambient values go
    // blank when out of range: -100 °C, -1 % or 101 % is hidden, while 100 % is shown.
    for (const auto &r : rows) {
        port.in[2] = r.faults;
        host.env.T = r.envT, host.env.H = r.envH;
        logic.OnPoll(port.Polled());
        EXPECT_EQ(logic.TextP, Display(r.p));
        EXPECT_EQ(logic.TextT, Display(r.t));
        EXPECT_EQ(logic.TextTenv, Display(r.te));
        EXPECT_EQ(logic.TextH, Display(r.h));
        EXPECT_EQ(logic.TextTime, QStringLiteral("01:02:05"));
    }
}

TEST_F(RefLogicTest, StartRefusals)
{
    Poll(1, 0);
    TTestProfile *bad = types.Add();
    bad->SetName(QStringLiteral("Плохой"));
    // Rows that do not set stab take its default of 20. The first five rows are refused for a
    // missing or broken type; the rest fall outside the register ranges.
    const struct {
        QString type;
        int time, pressure, drop;
        const char *message;
        int stab = 20;
    } rows[] = {
        {"", 1, 22, 50, "Не выбран тип проверки..."},
        {"Удалённый", 1, 22, 50, "Ошибка выбора типа проверки..."},
        {"Плохой", 0, 22, 50, "Слишком маленькая длительность\nв выбранной проверке..."},
        {"Плохой", 1, 0, 50, "Слишком маленькое давление\nв выбранной проверке..."},
        {"Плохой", 1, 22, 9, "Слишком маленькое падение давления\nв выбранной проверке..."},
        // Beyond the ranges a register would take the value cut to 16 bits (65536 as 0).
        {"Плохой", 1, -1, 50, "Параметры выбранной проверки\nвне допустимых пределов..."},
        {"Плохой", 1, 65536, 50, "Параметры выбранной проверки\nвне допустимых пределов..."},
        {"Плохой", 1, 66, 50, "Параметры выбранной проверки\nвне допустимых пределов..."},
        {"Плохой", 1, 22, 70000, "Параметры выбранной проверки\nвне допустимых пределов..."},
        {"Плохой", 61, 22, 50, "Параметры выбранной проверки\nвне допустимых пределов..."},
        {"Плохой", 1, 22, 50, "Параметры выбранной проверки\nвне допустимых пределов...", 4},
        {"Плохой", 1, 22, 50, "Параметры выбранной проверки\nвне допустимых пределов...", 1000},
    };
    for (const auto &r : rows) {
        bad->Time = r.time, bad->Pressure = r.pressure, bad->PressureDrop = r.drop, bad->StabTime = r.stab;
        logic.SetTypeName(r.type);
        host.errors.clear();
        logic.StartClick();
        EXPECT_EQ(host.errors, QStringList{QString::fromUtf8(r.message)});
        EXPECT_EQ(port.TakeJobs(), QString());
    }
    // A drop of 10 is accepted where 9 was refused, so the start is written as W2:1,22,10,20,1 and
    // then W0:1.
    bad->PressureDrop = 10, bad->StabTime = 20;
    logic.SetTypeName(QStringLiteral("Плохой"));
    logic.StartClick();
    EXPECT_EQ(port.TakeJobs(), QStringLiteral("W2:1,22,10,20,1 W0:1"));
}

TEST_F(RefLogicTest, StartTakesTheTypeByNameAfterTheListWasResorted)
{
    TTestProfile *a = types.Add();
    a->SetName(QStringLiteral("Альфа"));
    a->Time = 7;
    // After sorting, the list position the type had now holds another type; the start must still
    // find Минута by name.
    types.Sort();   // "Альфа" now stands where "Минута" stood
    Poll(1, 0);
    logic.StartClick();
    EXPECT_EQ(port.TakeJobs(), QStringLiteral("W2:1,22,50,20,1 W0:1"));
    EXPECT_EQ(logic.Test.Profile.GetName(), QStringLiteral("Минута"));
}

TEST_F(RefLogicTest, StartTimeFromTheControllersClock)
{
    // The controller's hour, minute and second are put on the date that makes them come before
    // now, or just after it. At 00:05 a start of 23:55 falls on the day before; at 23:59 a start
    // of 00:00:30 falls on the next day.
    const struct {
        const char *name;
        QDateTime now;
        int elapsed, h, m, s;
        QDateTime start;
    } rows[] = {
        {"same day", kNow, 600, 13, 50, 0, QDateTime(QDate(2026, 3, 7), QTime(13, 50, 0))},
        {"across midnight", QDateTime(QDate(2026, 3, 8), QTime(0, 5, 0)), 600, 23, 55, 0,
         QDateTime(QDate(2026, 3, 7), QTime(23, 55, 0))},
        {"controller clock a little ahead over midnight", QDateTime(QDate(2026, 3, 7), QTime(23, 59, 0)), 60, 0, 0, 30,
         QDateTime(QDate(2026, 3, 8), QTime(0, 0, 30))},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Clock::SetFixed(r.now);
        Poll(1, 0);
        SetControllerStart(r.h, r.m, r.s);
        Poll(3, 10);
        Poll(5, r.elapsed);
        logic.OnTestEnd();
        EXPECT_EQ(DaysToDateTime(logic.Test.StartTime), r.start);
        EXPECT_EQ(DaysToDateTime(logic.Test.EndTime), r.start.addSecs(r.elapsed));
        logic.OkClick();
    }
}

TEST_F(RefLogicTest, StartTimeOutOfRangeKeepsTheBeginningAndEndsNow)
{
    // 24:00:00 is not a valid time, so the start stays at the moment state 3 was first seen, the
    // end is the current time, and Time is 100.
    SetControllerStart(24, 0, 0);
    Clock::SetFixed(kNow.addSecs(-100));
    Poll(3, 0);
    Clock::SetFixed(kNow);
    Poll(5, 100);
    logic.OnTestEnd();
    EXPECT_EQ(DaysToDateTime(logic.Test.StartTime), kNow.addSecs(-100));
    EXPECT_EQ(DaysToDateTime(logic.Test.EndTime), kNow);
    EXPECT_EQ(logic.Test.Time, 100);
}

TEST_F(RefLogicTest, HoldingBlockGivesTheTypeValuesTheControllerUsed)
{
    // The record takes these values even where they fall outside what a start would allow: 0xffff
    // is kept as 65535.
    port.hold[2] = 5, port.hold[3] = 0xffff, port.hold[4] = 70, port.hold[5] = 3, port.hold[6] = 0;
    RunTest(40);
    EXPECT_EQ(logic.Test.Profile.Time, 5);
    EXPECT_EQ(logic.Test.Profile.Pressure, 65535);
    EXPECT_EQ(logic.Test.Profile.PressureDrop, 70);
    EXPECT_EQ(logic.Test.Profile.StabTime, 3);
    EXPECT_FALSE(logic.Test.Profile.TemperatureCorrection);
    EXPECT_EQ(logic.Test.Profile.GetName(), QStringLiteral("Минута"));
}

TEST_F(RefLogicTest, AmbientValuesAreTheMeanOfStartAndEnd)
{
    // -100 means no reading. The mean then uses only the reading that is present: 20 and 22 give
    // 21, while -100 and 21 give 21.
    const struct {
        double t0, t1, want;
    } rows[] = {{-100, 21.0, 21.0}, {20.0, 22.0, 21.0}, {20.0, -100, 20.0}};
    for (const auto &r : rows) {
        host.env.T = r.t0;
        Poll(1, 0);
        Poll(3, 0);
        host.env.T = r.t1;
        Poll(5, 40);
        logic.OnTestEnd();
        EXPECT_DOUBLE_EQ(logic.Test.Ambient.T, r.want);
        logic.OkClick();
    }
}

TEST_F(RefLogicTest, NoErrorInArchiveKeepsOnlyVerdicts)
{
    // With NoErrorInArchive set, only end states 4 and 5 are archived. State 6 and a stopped test
    // are not filed.
    Setup("NoErrorInArchive", 1);
    const struct {
        const char *name;
        int endState;
        bool stop, archived;
    } rows[] = {{"faulty", 4, false, true},
                {"sound", 5, false, true},
                {"state 6", 6, false, false},
                {"stopped", 5, true, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        QDir(data.Path(QStringLiteral("Archive"))).removeRecursively();
        Poll(1, 0);
        Poll(3, 40);
        if (r.stop)
            logic.StopClick();
        Poll(r.endState, 40);
        logic.OnTestEnd();
        EXPECT_EQ(Archived().size(), r.archived ? 1 : 0);
        logic.OkClick();
        Poll(1, 0);
    }
}

TEST_F(RefLogicTest, ProgressTexts)
{
    // The type lasts 60 s. At 90 s, mode 0 shows 150%; in mode 1, 45 s leaves "00:15" and 90 s is
    // clamped to "00:00". The bar is the same percentage, and the now line stands at elapsed/86400
    // days.
    const struct {
        int mode, elapsed;
        const char *text;
        int bar;
    } rows[] = {{0, 90, "150%", 150}, {1, 45, "00:15", 75}, {1, 90, "00:00", 150}, {2, 90, "01:30", 150}};
    Poll(1, 0);
    Poll(3, 0);
    for (const auto &r : rows) {
        host.mode = r.mode;
        Poll(3, r.elapsed);
        EXPECT_EQ(logic.ProcentText, QString::fromUtf8(r.text));
        EXPECT_EQ(logic.Progress, r.bar);
        EXPECT_TRUE(host.nowShown);
        EXPECT_DOUBLE_EQ(host.nowAt, r.elapsed / 86400.0);
    }
}

TEST(SecondsToText, Forms)
{
    // Below an hour the form is mm:ss, and from 3600 s it is hh:mm:ss, with hours not limited to
    // two digits.
    const struct {
        int32_t seconds;
        const char *text;
    } rows[] = {{3725, "01:02:05"}, {65, "01:05"},        {0, "00:00"},          {3599, "59:59"},
                {3600, "01:00:00"}, {359999, "99:59:59"}, {360000, "100:00:00"}, {65535, "18:12:15"}};
    for (const auto &r : rows)
        EXPECT_EQ(SecondsToText(r.seconds), QString::fromLatin1(r.text)) << r.seconds;
}

TEST_F(RefLogicTest, FailedWritesAndFilesReportAfterTheCall)
{
    MB_TASK start;
    start.kind = MB_TASK::KindWrite, start.start = 0, start.count = 1;
    // A successful write posts nothing; the failed one after it posts a single "Ошибка", and
    // ShowError is never used.
    logic.ShowWriteResult(true, start);
    logic.ShowWriteResult(false, start);
    EXPECT_EQ(host.posted, QStringList{QStringLiteral("Ошибка")});
    EXPECT_TRUE(host.errors.isEmpty());

    // The day folder cannot be made: the archive root is a file.
    QFile blocker(data.Path(QStringLiteral("Archive")));
    // A file named Archive blocks the folder that archiving needs, so the filing error is posted
    // and the record with its one point stays in the frame.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    host.posted.clear();
    RunTest(40);
    ASSERT_EQ(host.posted.size(), 1);
    EXPECT_TRUE(host.posted[0].startsWith(QStringLiteral("Не удалось создать файл:\n")));
    EXPECT_EQ(logic.Test.Curve.Count(), 1);   // the record stays in the frame
}

}   // namespace
