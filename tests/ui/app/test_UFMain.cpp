/*
 * Drives the whole main window under GoogleTest, checking what it shows, the globals it sets and
 * the files it leaves behind. Each MainWindow test exports a fresh temporary folder through
 * TAMBEROLIN_DATA_DIR, resets program state, and writes settings into Tamberolin.ini before it
 * builds a window. Modal boxes are answered by handlers registered with OnNextModal before the
 * call that opens them. Sensor tests start a simulator process on a loopback address and point the
 * settings at it. Instance tests launch the built program itself offscreen on a shared folder.
 */
#include "comm/DorvanDThd.h"
#include "comm/Dorvand.h"
#include "comm/Tcp.h"
#include "data/Clock.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/support/widgets/ProgramState.h"
#include "tests/ui/support/QtPrint.h"
#include "ui/app/Application.h"
#include "ui/app/Instance.h"
#include "ui/app/UFMain.h"
#include "ui/app/UFMainStands.h"
#include "ui/common/LED.h"
#include "ui/common/StatusPanels.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/profiles/UFProfilesForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

namespace {

// The settings section that Settings and SensorAt write into and that several assertions read
// back.
const QString SetupSection = QStringLiteral("SETUP");

// The ambient-sensor simulator serving RTU over TCP on a loopback address of this test file's range.
class SensorSim {
public:
    // Runs the simulator on the given address at port 4001 with the options appended. ready
    // becomes true only if the process starts within 5 s and its output then shows READY before
    // WaitFor gives up.
    SensorSim(const QString &address, const QStringList &options = {})
    {
        proc.setProgram(QStringLiteral(TAMBEROLIN_TOOLS "/dorvansim"));
        proc.setArguments(QStringList{QStringLiteral("--tcp"), address + QStringLiteral(":4001")} + options);
        proc.start();
        // Each poll waits up to 10 ms for output and searches only the text read in that poll,
        // because readAllStandardOutput consumes what it returns.
        ready = proc.waitForStarted(5000) && WaitFor([&] {
                    proc.waitForReadyRead(10);
                    return proc.readAllStandardOutput().contains("READY");
                });
    }
    // Asks the simulator to quit through its stdin and kills it if it has not ended within 2 s.
    // The second wait collects the killed process, so no child outlives the test.
    ~SensorSim()
    {
        proc.write("quit\n");
        if (!proc.waitForFinished(2000))
            proc.kill();
        proc.waitForFinished(2000);
    }
    // Tests assert this before relying on the simulator.
    bool ready = false;

private:
    QProcess proc;
};

// A fresh data folder for a whole main window, with the settings written before the window starts.
class MainWindow : public ::testing::Test {
protected:
    // The variable is set before program state is reset, so each test starts from the same globals
    // over an empty folder.
    void SetUp() override
    {
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ResetProgramState();
    }
    // Clears any time fixed by the test so that it does not carry into the next test.
    void TearDown() override { Clock::Reset(); }

    // Writes each pair into the SETUP section of Tamberolin.ini. Tests call this before
    // constructing the window so that the window starts with these values.
    void Settings(const QList<std::pair<QString, QString>> &setup)
    {
        TFastIniFile ini(Path(QStringLiteral("Tamberolin.ini")));
        for (const auto &[key, value] : setup)
            ini.WriteString(SetupSection, key, value);
    }
    // Points the sensor at the simulator (or at nothing) on a loopback address.
    void SensorAt(const QString &address, QList<std::pair<QString, QString>> more = {})
    {
        // The three connection keys are appended after the caller's extras, such as DorvanDebug,
        // and all of them are written in one Settings call.
        more << std::pair{QStringLiteral("UseTcp"), QStringLiteral("1")} << std::pair{QStringLiteral("TcpAdr"), address}
             << std::pair{QStringLiteral("TcpPort"), QStringLiteral("4001")};
        Settings(more);
    }
    // For example, Path("Stends.ini") gives the folder path followed by "/Stends.ini".
    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    // Closes the window answering the exit question with the given button.
    bool CloseAnswering(TFormTamberolin &w, const char *button)
    {
        QString question, title;
        // Registered before close() because the exit question is modal and blocks inside close().
        // The question text comes from FOkDialog, or stays empty if that pointer is null.
        OnNextModal([&](QWidget *modal) {
            question = FOkDialog ? FOkDialog->sPanel1->text() : QString();
            title = modal->windowTitle();
            modal->findChild<QPushButton *>(QLatin1String(button))->click();
        });
        // Returns false when the answer is the cancel button, as AnsweringNoKeepsTheProgramRunning
        // checks.
        const bool closed = w.close();
        EXPECT_EQ(question, QStringLiteral("Действительно завершить программу ?"));
        EXPECT_EQ(title, QStringLiteral("Внимание"));
        return closed;
    }

    // One folder per test object, removed with the fixture because QTemporaryDir removes its
    // folder by default.
    QTemporaryDir dir;
};

// The real program on a data folder, offscreen.
void PrepareProgram(QProcess &p, const QString &dataFolder)
{
    // Copies the caller's environment and overrides only the data folder and the Qt platform, so
    // the program needs no display. The caller starts the process.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAMBEROLIN_DATA_DIR"), dataFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    // The binary is found relative to the tools folder that the TAMBEROLIN_TOOLS macro names at
    // build time.
    p.setProgram(QStringLiteral(TAMBEROLIN_TOOLS "/../tamberolin"));
}

// Fails the whole run instead of hanging when a stop deadlocks.
class Watchdog {
public:
    // The thread waits up to the given number of seconds for done. If done is not set in time, it
    // prints a message and aborts the whole process, so a stuck stop ends the run instead of
    // hanging it. The predicate form also ignores spurious wakeups.
    explicit Watchdog(int seconds)
        : thread([this, seconds] {
              std::unique_lock lock(m);
              if (!cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; })) {
                  std::fprintf(stderr, "watchdog: no progress for %d s, deadlock\n", seconds);
                  std::abort();
              }
          })
    {
    }
    // done is set under the mutex before the notify, so the waiting thread cannot miss it between
    // checking the predicate and blocking.
    ~Watchdog()
    {
        {
            std::lock_guard lock(m);
            done = true;
        }
        cv.notify_all();
        thread.join();
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // Declared last so that it is constructed after m, cv and done, which its lambda uses at once.
    std::thread thread;
};

}   // namespace

TEST_F(MainWindow, FirstStartOnEmptyFolderWritesSettingsAndDefaultType)
{
    {
        // The window lives in an inner scope so that it is destroyed before the files are read,
        // and everything it writes at exit is on disk for the checks below.
        TFormTamberolin w;
        w.show();
        EXPECT_EQ(w.StatusBar1->PanelText(0), QStringLiteral("Стендов: 0"));
        EXPECT_EQ(w.StatusBar1->PanelText(1), QStringLiteral("Оператор: "));
        ASSERT_EQ(TestProfiles.Count(), 1);
        EXPECT_EQ(TestProfiles.GetFirstName(), QStringLiteral("Стандарт"));
        EXPECT_TRUE(CloseAnswering(w, "sBitBtnOk"));
    }
    // Read after the window is gone: its form section and the default skin name must have been
    // written.
    const TFastIniFile settings(Path(QStringLiteral("Tamberolin.ini")));
    EXPECT_TRUE(settings.SectionExists(QStringLiteral("FormTamberolin")));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Skin"), QStringLiteral("SkinName"), {}),
              QStringLiteral("Fluent White (внутренний)"));
    QFile profiles(Path(QStringLiteral("Profiles.ini")));
    ASSERT_TRUE(profiles.open(QIODevice::ReadOnly));
    EXPECT_TRUE(profiles.readAll().contains("\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2"));   // "Стандарт" in Windows-1251
}

TEST_F(MainWindow, TestTypesAfterAGapAreToldOnceAndKeptAtExit)
{
    {
        // Sections 0, 1 and 3 leave a gap at 2. Only A and B are loaded, so Count is 2, and D is
        // reported once in a box. The file after exit still holds all three, with D's Time of 45.
        QFile profiles(Path(QStringLiteral("Profiles.ini")));
        ASSERT_TRUE(profiles.open(QIODevice::WriteOnly));
        profiles.write("[0]\r\nName=A\r\n[1]\r\nName=B\r\n[3]\r\nName=D\r\nTime=45\r\n");
    }
    QStringList told;
    // Registered before the window exists because the notice appears only after show. The handler
    // stores the box's Panel1 text and confirms the box.
    OnNextModal([&](QWidget *modal) {
        told << modal->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        modal->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
    });
    {
        TFormTamberolin w;
        w.show();
        ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));   // shown once the window is up
        EXPECT_TRUE(told[0].contains(QStringLiteral("«D»"))) << told[0].toStdString();
        EXPECT_EQ(TestProfiles.Count(), 2);
        EXPECT_TRUE(CloseAnswering(w, "sBitBtnOk"));
    }
    TTestProfile_LIST types;
    types.Load(Path(QStringLiteral("Profiles.ini")));
    QStringList names;
    types.GetNames(names);
    EXPECT_EQ(names, QStringList({"A", "B", "D"}));
    EXPECT_EQ(types.FindByName(QStringLiteral("D"))->Time, 45);
    EXPECT_EQ(types.UnreadNotice(), QString());
}

TEST_F(MainWindow, StandsAfterAGapAreToldOnceAndKeptAtExit)
{
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(TAMBEROLIN_FIXTURES "/stands_with_a_gap.ini"), Path(QStringLiteral("Stends.ini"))));
    QStringList told;
    OnNextModal([&](QWidget *modal) {
        // Each box adds two entries, its title and its text, so a size of 2 below means exactly
        // one box.
        told << modal->windowTitle() << modal->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
        modal->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
    });
    {
        TFormTamberolin w;
        w.show();
        ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
        EXPECT_EQ(told[0], QStringLiteral("Стенды"));
        EXPECT_TRUE(told[1].contains(QStringLiteral("«3 (S-3)»"))) << told[1].toStdString();
        EXPECT_EQ(w.Stands->List.Count(), 2);
        EXPECT_TRUE(CloseAnswering(w, "sBitBtnOk"));
    }
    EXPECT_EQ(told.size(), 2);   // one box
    const TFastIniFile stands(Path(QStringLiteral("Stends.ini")));
    // At exit the stand after the gap is written into section 2, keeping its number 3 and, in
    // 2_TEST, its serial.
    EXPECT_EQ(stands.ReadInteger(QStringLiteral("2"), QStringLiteral("Number"), 0), 3);
    EXPECT_EQ(stands.ReadString(QStringLiteral("2_TEST"), QStringLiteral("SerNum"), {}), QStringLiteral("S-3"));
}

TEST_F(MainWindow, AnsweringNoKeepsTheProgramRunning)
{
    TFormTamberolin w;
    w.show();
    // Cancel leaves the window visible and ProgramClosing unset.
    EXPECT_FALSE(CloseAnswering(w, "sBitBtnCancel"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(ProgramClosing);
    UpdateStarted = true;   // an installer was started: no question at all
    EXPECT_TRUE(w.close());
}

TEST_F(MainWindow, StartUpOptionsAndHelpFile)
{
    Settings(
        {{QStringLiteral("AuthOnStart"), QStringLiteral("1")}, {QStringLiteral("Operator"), QStringLiteral("Иванов")}});
    // The help file sits in a temporary working directory. The current directory is switched only
    // while the window is built and shown, then restored so that later tests are unaffected.
    QTemporaryDir cwd;
    QFile(cwd.path() + QStringLiteral("/Tamberolin.chm")).open(QIODevice::WriteOnly);
    const QString before = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    TFormTamberolin w;
    w.show();   // no operators defined: no sign-in dialog, the last operator is applied
    QDir::setCurrent(before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(w.StatusBar1->PanelText(1), QStringLiteral("Оператор: Иванов"));
    // The name is the relative one found in the working directory at start.
    EXPECT_EQ(w.HelpFile(), QStringLiteral("Tamberolin.chm"));
    EXPECT_FALSE(LayoutLoading);
}

TEST_F(MainWindow, ReadingsFillThePanelsAndLightTheIndicators)
{
    // The values are chosen against the limits. Temperature 25.0 equals the bound, so its LED
    // stays off. Humidity 61 exceeds 60, so its LED lights. Pressure of 1013.3 hPa is about 760.03
    // mm Hg, shown as 760.
    SensorSim sim(QStringLiteral("127.0.3.2"), {"--temperature", "25.0", "--humidity", "61", "--pressure", "1013.3"});
    ASSERT_TRUE(sim.ready);
    SensorAt(QStringLiteral("127.0.3.2"), {{QStringLiteral("DorvanDebug"), QStringLiteral("1")}});
    // A fixed time makes history samples fall into a known minute.
    Clock::SetFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    TFormTamberolin w;
    // Set before StartSensor so that the thread polls every 50 ms.
    w.SensorCycleMs = 50;
    w.StartSensor();
    w.show();
    TStatusPanels *bar = w.StatusBarDorvan;
    ASSERT_TRUE(WaitFor([&] { return !bar->PanelText(0).isEmpty(); }));
    // The expected texts use the system locale's decimal point, so the test does not depend on the
    // locale.
    const QString dp = QLocale::system().decimalPoint();
    EXPECT_EQ(bar->PanelText(0), QStringLiteral("Параметры окружающей среды"));
    EXPECT_EQ(bar->PanelText(1), QStringLiteral("Температура: 25") + dp + QStringLiteral("0 °C"));
    EXPECT_EQ(bar->PanelText(2), QStringLiteral("Влажность: 61") + dp + QStringLiteral("0 %"));
    EXPECT_EQ(bar->PanelText(3), QStringLiteral("Давление: 760 мм рт.ст."));
    EXPECT_TRUE(bar->PanelText(5).startsWith(QStringLiteral("Датчик A=1 Опрос: ")));
    EXPECT_TRUE(w.LED_T->isHidden());    // 25.0 is the bound itself
    EXPECT_FALSE(w.LED_H->isHidden());   // 61 > 60
    EXPECT_TRUE(w.LED_P->isHidden());
    // The LED sits at the right end of its value's panel, beside the text.
    const QLabel *humidity = bar->Panel(2);
    EXPECT_EQ(w.LED_H->parentWidget(), humidity);
    // In the panel's coordinates, the LED starts at or after the end of the panel's text.
    EXPECT_GE(w.LED_H->x(),
              humidity->contentsRect().left() + humidity->fontMetrics().horizontalAdvance(humidity->text()));

    double t, p, h;
    w.GetAmbient(t, p, h);
    EXPECT_DOUBLE_EQ(t, 25.0);
    // 1013.3 × 0.750062 ≈ 760.03, which is within 0.1 of 760.
    EXPECT_NEAR(p, 760.0, 0.1);

    // Many readings within the same minute give one history sample; the next minute gives another.
    ASSERT_TRUE(WaitFor([&] { return w.SensorThread() && EnvPoints.Count() == 1; }));
    const QString before = bar->PanelText(5);
    // A changed poll text shows that another reading arrived within the same minute, yet the count
    // must stay 1.
    ASSERT_TRUE(WaitFor([&] { return bar->PanelText(5) != before; }));
    EXPECT_EQ(EnvPoints.Count(), 1);
    // Moving the clock to 10:01 makes the next reading add a second sample.
    Clock::SetFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 1)));
    ASSERT_TRUE(WaitFor([&] { return EnvPoints.Count() == 2; }));

    // With UpdateStarted set, close() asks no question, so no modal handler is needed.
    UpdateStarted = true;
    w.close();
}

TEST_F(MainWindow, SensorFaultWordsReplaceOnlyTheirOwnValue)
{
    // Word 4 is set to 0xFFFF, the same value the expectation puts into a local DORVAND_DATA to
    // get the pressure error text. A temperature of 25.1 is just over the bound.
    SensorSim sim(QStringLiteral("127.0.3.3"), {"--word", "4=0xFFFF", "--temperature", "25.1"});
    ASSERT_TRUE(sim.ready);
    SensorAt(QStringLiteral("127.0.3.3"));
    TFormTamberolin w;
    w.SensorCycleMs = 50;
    w.StartSensor();
    ASSERT_TRUE(WaitFor([&] { return !w.StatusBarDorvan->PanelText(0).isEmpty(); }));
    DORVAND_DATA fault;
    fault.regs[4] = 0xFFFF;
    EXPECT_EQ(w.StatusBarDorvan->PanelText(3), fault.PressureErrorText());
    // A missing pressure is reported as -1, while the temperature is still shown.
    EXPECT_EQ(w.Ambient().P, -1);
    EXPECT_FALSE(w.LED_P->isHidden());   // a missing pressure lights its indicator
    EXPECT_FALSE(w.LED_T->isHidden());   // 25.1 > 25
    EXPECT_TRUE(w.StatusBarDorvan->PanelText(1).startsWith(QStringLiteral("Температура: 25")));
    UpdateStarted = true;
    w.close();
}

TEST_F(MainWindow, ShutdownStopsTheSensorFirstAndWritesTheSettingsLast)
{
    SensorSim sim(QStringLiteral("127.0.3.4"));
    ASSERT_TRUE(sim.ready);
    // The trace switch makes the sensor thread write "Dorvan.log" until the moment it stops.
    SensorAt(QStringLiteral("127.0.3.4"), {{QStringLiteral("DorvanDebug"), QStringLiteral("1")}});
    {
        TFormTamberolin w;
        // A 5 ms cycle keeps the trace log being written until the moment the thread stops.
        w.SensorCycleMs = 5;
        w.StartSensor();
        w.show();
        ASSERT_TRUE(WaitFor([&] { return !w.StatusBarDorvan->PanelText(0).isEmpty(); }));
        EXPECT_TRUE(CloseAnswering(w, "sBitBtnOk"));
        // A null thread after close shows that closing stopped and released the sensor thread.
        EXPECT_EQ(w.SensorThread(), nullptr);
    }
    // Modification time in milliseconds since the epoch.
    const auto mtime = [&](const char *name) {
        return QFileInfo(Path(QLatin1String(name))).fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    };
    ASSERT_TRUE(QFileInfo::exists(Path(QStringLiteral("Dorvan.log"))));
    // The chain of times encodes the shutdown order: log, then types, then ambient history, then
    // main settings. Equal times pass because writes within the same millisecond cannot be told
    // apart.
    EXPECT_LE(mtime("Dorvan.log"), mtime("Profiles.ini"));
    EXPECT_LE(mtime("Profiles.ini"), mtime("EnvData.ini"));
    EXPECT_LE(mtime("EnvData.ini"), mtime("Tamberolin.ini"));
    // The global settings object is null once the window is gone.
    EXPECT_EQ(IniFile, nullptr);
}

TEST_F(MainWindow, SensorRestartsWhileItCallsInNeverDeadlock)
{
    SensorSim sim(QStringLiteral("127.0.3.5"));
    ASSERT_TRUE(sim.ready);
    SensorAt(QStringLiteral("127.0.3.5"), {{QStringLiteral("DorvanDebug"), QStringLiteral("1")}});
    TFormTamberolin w;
    // A 1 ms cycle makes calls from the sensor thread arrive almost constantly while restarts
    // happen.
    w.SensorCycleMs = 1;
    w.show();
    // Declared after w, so it is destroyed before the window and does not cover the window's
    // destructor.
    Watchdog watchdog(120);
    const auto restarts = [&](int n) {
        for (int i = 0; i < n; ++i) {
            w.StartSensor();
            // The predicate is never true, so this just runs the event loop for a timeout of i %
            // 5, from 0 to 4, between restarts.
            WaitFor([] { return false; }, i % 5);   // let calls queue up
        }
    };
    restarts(40);
    bool insideModal = false;
    // The second round of 40 restarts runs inside the nested event loop of a modal message box.
    OnNextModal([&](QWidget *modal) {
        insideModal = true;
        restarts(40);
        modal->close();
    });
    // Blocks until the handler has done its restarts and closed the box.
    ShowMessageInfo(&w, QStringLiteral("Проверка"), QStringLiteral("Сообщение"));
    EXPECT_TRUE(insideModal);
    EXPECT_TRUE(WaitFor([&] { return !w.StatusBarDorvan->PanelText(0).isEmpty(); }));
    w.StopSensor();
    UpdateStarted = true;
    w.close();
}

TEST_F(MainWindow, ReloadAfterRestoreRereadsSomeSettingsAndKeepsTheRestoredFile)
{
    TFormTamberolin w;
    // Written only into the in-memory settings object. After the reload the section is gone, which
    // shows that the restored file replaced memory.
    IniFile->WriteString(QStringLiteral("Unsaved"), QStringLiteral("Key"), QStringLiteral("lost"));
    {   // what a restore puts into the data folder
        TFastIniFile restored(Path(QStringLiteral("Tamberolin.ini")), true);
        restored.WriteString(SetupSection, QStringLiteral("LocalNetInterface"), QStringLiteral("127.0.3.9"));
        restored.WriteString(SetupSection, QStringLiteral("TenvMax"), QStringLiteral("30"));
        USER_LIST operators;
        operators.Add()->Name = QStringLiteral("Петров");
        // Operators are saved into the same restored settings file, and types into their own file.
        operators.Save(restored);
        TTestProfile_LIST types;
        types.Add()->SetName(QStringLiteral("Быстрый"));
        ASSERT_TRUE(types.Save(Path(QStringLiteral("Profiles.ini"))));
    }
    w.ReloadSettings();
    EXPECT_EQ(LocalNetInterface(), QStringLiteral("127.0.3.9"));
    EXPECT_EQ(TestProfiles.GetFirstName(), QStringLiteral("Быстрый"));
    ASSERT_EQ(Users.Count(), 1);
    EXPECT_EQ(Users.Get(0)->Name, QStringLiteral("Петров"));
    EXPECT_EQ(AmbientRanges.TenvMax, 30);   // the limits dialog must not show and store the ones before
    // The reload leaves a sensor thread running.
    EXPECT_NE(w.SensorThread(), nullptr);
    EXPECT_FALSE(IniFile->SectionExists(QStringLiteral("Unsaved")));
    // Resets the global interface so that later tests do not inherit the loopback value.
    SetLocalNetInterface(QStringLiteral("0.0.0.0"));
}

TEST_F(MainWindow, ReloadingTheTypesRefillsAnOpenEditor)
{
    TFormTamberolin w;
    // Replaces the global list with two types before the editor opens.
    TestProfiles.Clear();
    for (const char *name : {"Быстрый", "Старый"})
        TestProfiles.Add()->SetName(QString::fromUtf8(name));
    // Triggering the mProfiles action opens the editor into the FormProfiles global.
    w.findChild<QAction *>(QStringLiteral("mProfiles"))->trigger();
    ASSERT_NE(FormProfiles, nullptr);
    // Each row selects a type in the editor, saves a new list, and reloads. In the first row the
    // selected name survives. In the second row it vanishes and the selection falls to the first
    // row.
    const struct {
        const char *shown;
        QStringList restored;
        const char *shownAfter;
    } rows[] = {
        {"Быстрый", {"Альфа", "Быстрый"}, "Быстрый"},   // the same type, read anew
        {"Альфа", {"Бета", "Гамма"}, "Бета"},           // gone: the first row
    };
    for (const auto &r : rows) {
        FormProfiles->SelectRow(TestProfiles.IndexOf(TestProfiles.FindByName(QString::fromUtf8(r.shown))));
        TTestProfile_LIST restored;
        for (const QString &name : r.restored)
            restored.Add()->SetName(name);
        // Only the last type gets pressure 40. In row one that is the selected Быстрый, so EditP
        // shows 40. In row two it is Гамма, so Бета's own pressure is shown.
        restored.Get(restored.Count() - 1)->Pressure = 40;
        ASSERT_TRUE(restored.Save(Path(QStringLiteral("Profiles.ini"))));
        w.ReloadSettings();
        ASSERT_NE(FormProfiles->CurrentType, nullptr) << r.shown;
        EXPECT_EQ(TestProfiles.IndexOf(FormProfiles->CurrentType), FormProfiles->StringGridType->currentRow())
            << r.shown;
        EXPECT_EQ(FormProfiles->CurrentType->GetName(), QString::fromUtf8(r.shownAfter)) << r.shown;
        EXPECT_EQ(FormProfiles->EditName->text(), QString::fromUtf8(r.shownAfter)) << r.shown;
        EXPECT_EQ(FormProfiles->EditP->text(), QString::number(FormProfiles->CurrentType->Pressure)) << r.shown;
        EXPECT_EQ(FormProfiles->StringGridType->rowCount(), 2) << r.shown;
    }
    // Editing after the reload must change the entry in the reloaded list, not a stale one.
    FormProfiles->EditP->setText(QStringLiteral("33"));   // edits after the reload reach the new list
    EXPECT_EQ(TestProfiles.FindByName(QStringLiteral("Бета"))->Pressure, 33);
    // The editor is deleted before the window is stopped and closed.
    delete FormProfiles;
    w.StopSensor();
    UpdateStarted = true;
    w.close();
}

TEST_F(MainWindow, SensorAddressFoundIsStored)
{
    TFormTamberolin w;
    // The found address is stored at once in the settings object under DorvanAdr.
    w.SensorAddressFound(17);
    EXPECT_EQ(IniFile->ReadInteger(SetupSection, QStringLiteral("DorvanAdr"), 0), 17);
}

namespace {

// Readings handed over as the sensor thread does, a minute and a second apart from 10:00 of that day.
void ReadingsAt(TFormTamberolin &w, QDate day, int firstMinute, int count)
{
    DORVAND_DATA data;
    for (int m = firstMinute; m < firstMinute + count; ++m) {
        // Minute m also sets the second, so m = 2 gives 10:02:02. firstMinute + count must stay
        // within 60 for QTime to be valid.
        Clock::SetFixed(QDateTime(day, QTime(10, m, m)));
        w.SensorData(1, data, m);
    }
}

}   // namespace

TEST_F(MainWindow, TodaysAmbientSamplesOutliveAnEndWithoutExit)
{
    // Nothing listens at that address, so only the injected readings produce samples.
    SensorAt(QStringLiteral("127.0.3.12"));   // nothing answers there: only the test's readings count
    const QDate day(2026, 3, 2);
    {
        TFormTamberolin w;
        ReadingsAt(w, day, 0, 3);
        ASSERT_EQ(EnvPoints.Count(), 3);
        // Emptying memory before the destructor stands for a process that ended without exit. The
        // samples must still come back from the file.
        EnvPoints.Clear();   // the process is gone: what memory held is lost, the window never closed
    }
    // Resets globals between the windows as a new process would have them.
    ResetProgramState();
    TFormTamberolin next;
    ASSERT_EQ(EnvPoints.Count(), 3);
    EXPECT_EQ(EnvPoints.FirstTimeText(), QStringLiteral("10:00"));
    EXPECT_EQ(EnvPoints.LastTimeText(), QStringLiteral("10:02"));
    ReadingsAt(next, day, 3, 1);   // the day's list goes on
    EXPECT_EQ(EnvPoints.Count(), 4);
    ENVIRONMENT_POINTS_LIST stored;
    // The file holds the three earlier samples plus the new one.
    EXPECT_EQ(stored.LoadFromFile(Path(QStringLiteral("EnvData.ini"))), 4);
}

TEST_F(MainWindow, AmbientHistoryThatCannotBeWrittenIsToldOnce)
{
    SensorAt(QStringLiteral("127.0.3.12"));
    // A folder at the file's path makes every write of EnvData.ini fail.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("EnvData.ini/blocked"))));   // a folder where the file goes
    QStringList told;
    // A repeating timer answers boxes because any of the five readings could raise one.
    QTimer answer;   // answers every box that opens and notes its text
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            told << box->findChild<QLabel *>(QStringLiteral("Panel1"))->text();
            box->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
        }
    });
    answer.start(10);
    TFormTamberolin w;
    ReadingsAt(w, QDate(2026, 3, 2), 0, 5);
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
    // The extra 200 ms gives a second box time to appear if one were raised.
    QTest::qWait(200);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("окружающей среды"))) << qPrintable(told[0]);
    EXPECT_EQ(EnvPoints.Count(), 5);   // the samples stay in memory and are written once the file can be

    // Once the folder is removed, the next reading writes all six samples kept in memory.
    ASSERT_TRUE(QDir(Path(QStringLiteral("EnvData.ini"))).removeRecursively());
    ReadingsAt(w, QDate(2026, 3, 2), 5, 1);
    ENVIRONMENT_POINTS_LIST stored;
    EXPECT_EQ(stored.LoadFromFile(Path(QStringLiteral("EnvData.ini"))), 6);
    QTest::qWait(100);
    EXPECT_EQ(told.size(), 1);
}

TEST_F(MainWindow, SecondStartOnlyBringsTheFirstForwardWithItsDialog)
{
    // The guard takes the single-instance lock on the data folder before the window exists. Listen
    // then ties wake-ups to this window.
    TInstanceGuard guard(dir.path());
    ASSERT_EQ(guard.TryAcquire(), TInstanceGuard::Acquired);
    TFormTamberolin w;
    guard.Listen(&w);
    w.show();
    int woken = 0;
    QObject::connect(&guard, &TInstanceGuard::Woken, [&] { ++woken; });
    // Runs the program on the same folder and expects it to end normally with code 0, after waking
    // the first instance.
    const auto startSecond = [&] {
        QProcess second;
        PrepareProgram(second, dir.path());
        second.start();
        EXPECT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
    };

    // First case: a minimized window must be restored when woken.
    w.showMinimized();
    startSecond();
    ASSERT_TRUE(WaitFor([&] { return woken == 1; }));
    EXPECT_FALSE(w.isMinimized());

    // Second case: a box is open and another window has focus. The wake-up must activate the box
    // rather than the main window.
    QWidget other;   // another window has the focus while a box of the program is open
    bool boxActive = false;
    OnNextModal([&](QWidget *box) {
        other.show();
        other.activateWindow();
        WaitFor([&] { return QApplication::activeWindow() == &other; }, 2000);
        startSecond();
        boxActive = WaitFor([&] { return woken == 2 && QApplication::activeWindow() == box; });
        box->close();
    });
    ShowMessageInfo(&w, QStringLiteral("Открытое окно"), QStringLiteral("Сообщение"));
    EXPECT_TRUE(boxActive);
    UpdateStarted = true;
    w.close();
}

TEST(Instance, TwoSimultaneousStartsLeaveExactlyOneRunning)
{
    QTemporaryDir dir;
    QProcess a, b;
    PrepareProgram(a, dir.path());
    PrepareProgram(b, dir.path());
    // Both start at once on one folder. The one that ends must exit with 0, and the other must
    // still run a second later.
    a.start();
    b.start();
    ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return a.state() == QProcess::NotRunning || b.state() == QProcess::NotRunning; }, 15000));
    WaitFor([] { return false; }, 1000);   // the winner keeps running
    QProcess &ended = a.state() == QProcess::NotRunning ? a : b;
    QProcess &running = &ended == &a ? b : a;
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_EQ(running.state(), QProcess::Running);
    running.kill();
    running.waitForFinished();
}

TEST(Instance, DataFolderThatCannotBeWrittenIsNamedInABoxAndEndsWithOne)
{
    QTemporaryDir dir;
    QFile plainFile(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    // Row one passes a plain file as the folder, giving "Not a directory". Row two sets the file
    // size limit to 0, giving "File too large".
    const struct {
        const char *name;
        QString folder;
        rlim_t sizeLimit;   // a full disk: no byte more may be written, also for root
        QString error;
    } rows[] = {
        {"not_a_folder", plainFile.fileName(), RLIM_INFINITY, QStringLiteral("Not a directory")},
        {"disk_full", dir.path(), 0, QStringLiteral("File too large")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        TInstanceGuard guard(r.folder);
        QString shown;
        OnNextModal([&](QWidget *) {
            shown = MessageForm->Panel1->text();
            MessageForm->sBitBtn->click();
        });
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const rlimit limit{r.sizeLimit, saved.rlim_max};
        // SIGXFSZ is ignored so that exceeding the limit fails the write instead of killing the
        // test process. The hard limit is kept from the saved values.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        int exitCode = -1;
        const bool goesOn = guard.Start(exitCode);
        // The limit and the handler are restored right after Start, before any assertion writes
        // output.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(goesOn);
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(shown.contains(r.folder)) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(r.error, Qt::CaseInsensitive)) << qPrintable(shown);
    }
    // Only the plain file remains, so neither row left a file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});   // nothing left behind
}

TEST(Application, ExceptionInAHandlerIsShownAndTheProgramGoesOn)
{
    // A standard exception shows its message. Any other thrown value shows an empty text. Both
    // make DeliverGuarded return false.
    const struct {
        const char *name;
        std::function<bool()> deliver;
        QString text;
    } rows[] = {
        {"standard", []() -> bool { throw std::runtime_error("Сбой обработчика"); },
         QStringLiteral("Сбой обработчика")},
        {"other", []() -> bool { throw 42; }, QString()},
    };
    for (const auto &r : rows) {
        QString shown;
        OnNextModal([&](QWidget *) {
            shown = MessageForm->Panel1->text();
            MessageForm->sBitBtn->click();
        });
        EXPECT_FALSE(DeliverGuarded(r.deliver)) << r.name;
        EXPECT_EQ(shown, r.text) << r.name;
    }
    // Without a throw, the handler's own result is passed through.
    EXPECT_TRUE(DeliverGuarded([] { return true; }));
}
