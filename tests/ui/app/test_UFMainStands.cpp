// End to end: the main window with its stands against simulated controllers on loopback addresses.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>

#include "data/Clock.h"
#include "data/Reftest.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "ui/app/UFMain.h"
#include "ui/app/UFMainStands.h"
#include "ui/stand/UFrRef.h"

namespace {

// One simulator process serving the controllers of its addresses.
class Kelsim {
public:
    explicit Kelsim(const QStringList &args)
    {
        proc.setProgram(QStringLiteral(TAMBEROLIN_TOOLS "/kelsim"));
        proc.setArguments(args + QStringList{QStringLiteral("--log")});
        proc.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });   // gone with a crashed test
        proc.start();
        ready = proc.waitForStarted() && WaitFor([this] { return Read().contains(QStringLiteral("ready\n")); });
    }
    ~Kelsim()
    {
        proc.write("quit\n");
        if (!proc.waitForFinished(3000))
            proc.kill();
        proc.waitForFinished();
    }
    void Command(const char *line) { proc.write(line), proc.write("\n"); }
    const QString &Read()
    {
        out += QString::fromUtf8(proc.readAllStandardOutput());
        return out;
    }
    // A request of the log: "<address> fn=.. start=.. count=..".
    bool Logged(const QString &line) { return Read().contains(line); }

    QProcess proc;
    QString out;
    bool ready = false;
};

void WriteFile(const QString &name, const QByteArray &text)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Record files of the archive, by stand number.
QMap<int, QString> ArchivedByStand(const QString &root)
{
    QMap<int, QString> out;
    QDirIterator it(root, {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next();
        REF_TEST t;
        if (t.LoadFromFile(name))
            out.insert(t.Adr, name);
    }
    return out;
}

// The curve holds every stored point from 0 s on, one a second, and its temperature is the controller's.
void ExpectCompleteCurve(const REF_TEST &t, double temperature)
{
    ASSERT_GE(t.Curve.Count(), 50);
    for (int i = 0; i < t.Curve.Count(); ++i) {
        EXPECT_EQ(t.Curve.Get(i)->M, i);
        EXPECT_NEAR(t.Curve.Get(i)->T, temperature + 0.01, 0.0101);
    }
}

class StandsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTestProfile_LIST types;
        TTestProfile *t = types.Add();
        t->SetName(QStringLiteral("Минута"));
        t->Time = 1;
        t->StabTime = 5;
        ASSERT_TRUE(types.Save(data.Path(QStringLiteral("Profiles.ini"))));
    }
    void Open(const QByteArray &stends)
    {
        WriteFile(data.Path(QStringLiteral("Stends.ini")), stends);
        window = std::make_unique<TFormTamberolin>();
        window->show();
    }
    void Close()
    {
        ClickInNextModal(QStringLiteral("sBitBtnOk"));
        window->close();
        window.reset();
    }
    TFrameRef *Stand(int number) { return window->Stands->List.FindNumber(uint8_t(number)); }
    void TearDown() override { Clock::Reset(); }

    TempDataFolder data;
    std::unique_ptr<TFormTamberolin> window;
};

TEST_F(StandsEndToEnd, StartAtTheWorkstationAndAtTheController)
{
    Kelsim a({"--addr", "127.0.4.2", "--speed", "10", "--temperature", "2150", "--firmware", "0x0103"});
    Kelsim b({"--addr", "127.0.4.3", "--speed", "10", "--temperature", "1990", "--params", "1,22,50,5,1"});
    ASSERT_TRUE(a.ready && b.ready);
    Open("[0]\r\nNumber=1\r\nIp=127.0.4.2\r\nSerNum=E2E-1\r\n[1]\r\nNumber=2\r\nIp=127.0.4.3\r\nSerNum=E2E-2\r\n");
    TFrameRef *one = Stand(1);
    TFrameRef *two = Stand(2);
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(WaitFor([&] { return one->Logic.Online() && one->Logic.State() == 1; }));
    QString version;
    OnNextModal([&](QWidget *w) {
        version = w->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        w->close();
    });
    one->pmVersionClick();
    EXPECT_EQ(version, QStringLiteral("Версия программы: 1.3"));

    one->ComboBoxTypes->setCurrentIndex(one->ComboBoxTypes->findText(QStringLiteral("Минута")));
    one->ComboBoxTypesChange();
    ASSERT_TRUE(one->BitBtnStart->isEnabled());
    one->BitBtnStart->click();
    ASSERT_TRUE(WaitFor([&] { return a.Logged(QStringLiteral("127.0.4.2 fn=6 start=0 count=1")); }));
    const QString log = a.Read();
    EXPECT_LT(log.indexOf(QStringLiteral("fn=16 start=2 count=5")),
              log.indexOf(QStringLiteral("fn=6 start=0 count=1")));
    b.Command("start");

    const QString archive = data.Path(QStringLiteral("Archive"));
    ASSERT_TRUE(WaitFor([&] { return ArchivedByStand(archive).size() == 2; }, 60000));
    const QMap<int, QString> files = ArchivedByStand(archive);
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        REF_TEST t;
        ASSERT_TRUE(t.LoadFromFile(files[n]));
        EXPECT_EQ(t.SerNum, QStringLiteral("E2E-%1").arg(n));
        EXPECT_EQ(t.State, 5);
        EXPECT_EQ(t.Profile.Time, 1);   // what the controller ran with
        EXPECT_EQ(t.Profile.StabTime, 5);
        EXPECT_GE(t.Time, 60);
        ExpectCompleteCurve(t, n == 1 ? 21.5 : 19.9);
        EXPECT_TRUE(files[n].contains(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd/"))) ||
                    files[n].contains(QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy/MM/dd/"))));
    }

    ASSERT_TRUE(WaitFor([&] { return one->BitBtnOk->isEnabled() && one->PanelEnd->isVisible(); }));
    one->BitBtnOk->click();
    EXPECT_TRUE(WaitFor([&] { return a.Logged(QStringLiteral("127.0.4.2 fn=6 start=1 count=1")); }));
    EXPECT_TRUE(WaitFor([&] { return one->Logic.State() == 1; }));
    Close();
    EXPECT_EQ(ArchivedByStand(archive).size(), 2);   // no second record after "OK"
}

TEST_F(StandsEndToEnd, EightStandsAtOnce)
{
    std::vector<std::unique_ptr<Kelsim>> sims;
    QByteArray stends;
    for (int k = 0; k < 8; ++k) {
        const QString adr = QStringLiteral("127.0.4.%1").arg(10 + k);
        sims.push_back(
            std::make_unique<Kelsim>(QStringList{"--addr", adr, "--speed", "10", "--temperature",
                                                 QString::number(2000 + 10 * k), "--params", "1,22,50,2,1"}));
        ASSERT_TRUE(sims.back()->ready);
        stends += QStringLiteral("[%1]\r\nNumber=%2\r\nIp=%3\r\n").arg(k).arg(k + 1).arg(adr).toUtf8();
    }
    Open(stends);
    ASSERT_TRUE(WaitFor([&] {
        for (int n = 1; n <= 8; ++n)
            if (!Stand(n)->Logic.Online())
                return false;
        return true;
    }));
    for (auto &s : sims)
        s->Command("start");

    const QString archive = data.Path(QStringLiteral("Archive"));
    ASSERT_TRUE(WaitFor([&] { return ArchivedByStand(archive).size() == 8; }, 90000));
    const QMap<int, QString> files = ArchivedByStand(archive);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        REF_TEST t;
        ASSERT_TRUE(t.LoadFromFile(files[n]));
        EXPECT_EQ(t.State, 5);
        ExpectCompleteCurve(t, (2000 + 10 * (n - 1)) / 100.0);
    }
    Close();
}

// The next unit's serial and type, chosen before its test, are on disk before the test starts: the program
// killed during that test and started again takes the test up and files it under that unit, once.
TEST_F(StandsEndToEnd, TheUnitChosenBeforeAKillIsTheOneItsTestIsFiledUnder)
{
    // A test that runs until the controller is told to stop it.
    Kelsim sim({"--addr", "127.0.21.2", "--speed", "10", "--test-seconds", "100000", "--params", "1,22,50,2,1"});
    ASSERT_TRUE(sim.ready);
    Open("[0]\r\nNumber=1\r\nIp=127.0.21.2\r\nSerNum=S-1\r\nType=\r\n");
    TFrameRef *stand = Stand(1);
    ASSERT_TRUE(WaitFor([&] { return stand->Logic.Online() && stand->Logic.State() == 1; }));
    stand->ComboBoxTypes->setCurrentIndex(stand->ComboBoxTypes->findText(QStringLiteral("Минута")));
    stand->ComboBoxTypesChange();
    OnNextModal([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("NEW-1"));
        w->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
    });
    QTest::mouseClick(stand->PanelSerNum, Qt::LeftButton);
    ASSERT_EQ(stand->GetSerNum(), QStringLiteral("NEW-1"));
    stand->BitBtnStart->click();
    ASSERT_TRUE(WaitFor([&] { return stand->Logic.State() == 3 && stand->Test().Curve.Count() >= 3; }, 30000));
    window.reset();   // gone as by a kill: nothing is written at exit

    window = std::make_unique<TFormTamberolin>();
    window->show();
    stand = Stand(1);
    // Long enough to be archived.
    ASSERT_TRUE(WaitFor([&] { return stand->Logic.State() == 3 && stand->Test().Curve.Count() >= 40; }, 30000));
    sim.Command("stop");
    const QString archive = data.Path(QStringLiteral("Archive"));
    ASSERT_TRUE(WaitFor([&] { return !ArchivedByStand(archive).isEmpty(); }, 30000));
    ASSERT_TRUE(WaitFor([&] { return stand->BitBtnOk->isEnabled(); }));
    stand->BitBtnOk->click();
    ASSERT_TRUE(WaitFor([&] { return sim.Logged(QStringLiteral("127.0.21.2 fn=6 start=1 count=1")); }));
    Close();
    QStringList files;
    QDirIterator it(archive, {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().startsWith(QStringLiteral("NEW-1 "))) << files[0].toStdString();
    REF_TEST t;
    ASSERT_TRUE(t.LoadFromFile(files[0]));
    EXPECT_EQ(t.SerNum, QStringLiteral("NEW-1"));
    EXPECT_EQ(t.Profile.GetName(), QStringLiteral("Минута"));
    EXPECT_EQ(t.State, 4);
}

// A test of one minute after 2 s of stabilisation stores 63 points; the last (its temperature at register
// 1340, its pressure at 140) appears only together with the end state, so only the final download reads it.
const QStringList kOneMinute{"--speed", "10", "--params", "1,22,50,2,1", "--start"};

TEST_F(StandsEndToEnd, FinalDownloadCutShortIsCompletedOnTheNextCycles)
{
    Kelsim silent(QStringList{"--addr", "127.0.4.4", "--fault", "silent,reg=1340,count=1"} + kOneMinute);
    Kelsim closing(QStringList{"--addr", "127.0.4.5", "--fault", "close,reg=1340,count=1"} + kOneMinute);
    ASSERT_TRUE(silent.ready && closing.ready);
    Open("[0]\r\nNumber=1\r\nIp=127.0.4.4\r\n[1]\r\nNumber=2\r\nIp=127.0.4.5\r\n");
    const QString archive = data.Path(QStringLiteral("Archive"));
    ASSERT_TRUE(WaitFor([&] { return ArchivedByStand(archive).size() == 2; }, 60000));
    for (const QString &name : ArchivedByStand(archive)) {
        SCOPED_TRACE(name.toStdString());
        REF_TEST t;
        ASSERT_TRUE(t.LoadFromFile(name));
        EXPECT_EQ(t.Curve.Count(), 63);
        EXPECT_FALSE(t.Incomplete);
        EXPECT_EQ(t.State, 5);
        ExpectCompleteCurve(t, 21.5);
    }
    // The simulators' logs come through pipes that the event loop reads, possibly after the record is filed.
    for (Kelsim *sim : {&silent, &closing})
        EXPECT_TRUE(WaitFor([&] { return sim->Read().count(QStringLiteral("start=1340")) >= 2; }))
            << sim->Read().count(QStringLiteral("start=1340")) << " requests of the last point";
    Close();
}

// A point that never comes: after a minute without progress the record is archived marked incomplete, and the
// stand says so.
TEST_F(StandsEndToEnd, FinalDownloadWithoutProgressIsArchivedIncompleteAndTold)
{
    std::atomic<int> offset{0};   // seconds the workstation's clock is moved on
    Clock::SetSource([&] { return QDateTime::currentDateTime().addSecs(offset); });
    Kelsim sim(QStringList{"--addr", "127.0.4.6", "--fault", "silent,reg=1340"} + kOneMinute);
    ASSERT_TRUE(sim.ready);
    Open("[0]\r\nNumber=1\r\nIp=127.0.4.6\r\nSerNum=S-6\r\n");
    // The first try has ended once the second asks for the point; a minute later by the clock, the next gives up.
    ASSERT_TRUE(WaitFor([&] { return sim.Read().count(QStringLiteral("start=1340")) >= 2; }, 60000));
    EXPECT_TRUE(ArchivedByStand(data.Path(QStringLiteral("Archive"))).isEmpty());
    offset = 120;
    ASSERT_TRUE(WaitFor([&] { return ArchivedByStand(data.Path(QStringLiteral("Archive"))).size() == 1; }, 20000));
    REF_TEST t;
    ASSERT_TRUE(t.LoadFromFile(ArchivedByStand(data.Path(QStringLiteral("Archive"))).first()));
    EXPECT_TRUE(t.Incomplete);
    EXPECT_EQ(t.Curve.Count(), 62);
    EXPECT_EQ(t.State, 5);
    TFrameRef *stand = Stand(1);
    EXPECT_EQ(stand->LabelInfo->text(), QStringLiteral("Установка исправна..."));
    EXPECT_EQ(stand->LabelNotice->text(), QStringLiteral("Запись неполная, точек: 62 из 63"));
    EXPECT_TRUE(stand->LabelNotice->isVisible());
    EXPECT_TRUE(stand->BitBtnOk->isEnabled());
    Close();
}

// The program started on the stand at address (one per test), killed with SIGKILL once the
// controller has logged killAt, then started again: the test ends in one record, whole.
void KillAndRestartEndsInOneCompleteRecord(const TempDataFolder &data, const QString &address,
                                           const QStringList &simArgs, const QString &killAt)
{
    Kelsim sim(QStringList{"--addr", address} + simArgs);
    ASSERT_TRUE(sim.ready);
    WriteFile(data.Path(QStringLiteral("Stends.ini")),
              QStringLiteral("[0]\r\nNumber=1\r\nIp=%1\r\nTimeOut=4000\r\n").arg(address).toLatin1());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAMBEROLIN_DATA_DIR"), data.Path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    auto start = [&](QProcess &p) {
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(TAMBEROLIN_TOOLS "/../tamberolin"));
        p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        p.start();
        return p.waitForStarted();
    };
    QProcess first;
    ASSERT_TRUE(start(first));
    ASSERT_TRUE(WaitFor([&] { return sim.Logged(address + QLatin1Char(' ') + killAt); }, 60000));
    first.kill();
    first.waitForFinished();

    QProcess second;
    ASSERT_TRUE(start(second));
    const QString archive = data.Path(QStringLiteral("Archive"));
    ASSERT_TRUE(WaitFor([&] { return !ArchivedByStand(archive).isEmpty(); }, 60000));
    const int polls = sim.Read().count(QStringLiteral("fn=3 start=0"));
    WaitFor([&] { return sim.Read().count(QStringLiteral("fn=3 start=0")) >= polls + 3; });   // a few more cycles
    second.kill();
    second.waitForFinished();
    QStringList files;
    QDirIterator it(archive, {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_EQ(files.size(), 1);
    REF_TEST t;
    ASSERT_TRUE(t.LoadFromFile(files[0]));
    EXPECT_EQ(t.Curve.Count(), 63);
    EXPECT_FALSE(t.Incomplete);
    ExpectCompleteCurve(t, 21.5);
}

// Killed while the final download waits for a late point.
TEST_F(StandsEndToEnd, KilledDuringTheFinalDownloadEndsInOneCompleteRecord)
{
    KillAndRestartEndsInOneCompleteRecord(data, QStringLiteral("127.0.4.7"),
                                          QStringList{"--fault", "late,reg=140,ms=2500,count=1"} + kOneMinute,
                                          QStringLiteral("fn=4 start=140 count=2"));
}

// Killed while the test runs, once its points are being fetched as they come (point 20's pressure).
TEST_F(StandsEndToEnd, KilledWhileTheTestRunsEndsInOneCompleteRecord)
{
    KillAndRestartEndsInOneCompleteRecord(data, QStringLiteral("127.0.4.8"),
                                          {"--speed", "3", "--params", "1,22,50,2,1", "--start"},
                                          QStringLiteral("fn=4 start=56 count=2"));
}

}   // namespace
