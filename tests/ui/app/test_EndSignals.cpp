#include "data/Fastini.h"
#include "data/Func.h"
#include "tests/support/widgets/ProgramState.h"
#include "ui/app/EndSignals.h"
#include "ui/app/UFMain.h"
#include "ui/dialogs/UFOkDialog.h"
#include "ui/profiles/UFProfilesForm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

// The test type "Стандарт" as stored in "Profiles.ini"; -1 when it is not there.
int StoredTime(const QString &folder)
{
    const TFastIniFile types(folder + QStringLiteral("/Profiles.ini"));
    for (int i = 0; types.SectionExists(QString::number(i)); ++i)
        if (types.ReadString(QString::number(i), QStringLiteral("Name"), {}) == QStringLiteral("Стандарт"))
            return types.ReadInteger(QString::number(i), QStringLiteral("Time"), -1);
    return -1;
}

QPoint StoredPlacement(const QString &folder)
{
    const TFastIniFile settings(folder + QStringLiteral("/Tamberolin.ini"));
    const QString section = QStringLiteral("FormTamberolin");
    return {settings.ReadInteger(section, QStringLiteral("Left"), -1),
            settings.ReadInteger(section, QStringLiteral("Top"), -1)};
}

struct OpenWindow {
    const char *name;
    int signal;
    std::function<void()> open;   // opens something in the editor that would block an exit
};

TEST(EndSignals, EndTheProgramAsExitDoesWithoutTheQuestionWhateverIsOpen)
{
    const OpenWindow cases[] = {
        {"box_on_sigterm", SIGTERM,
         [] { AskYesNo(FormProfiles, QStringLiteral("Удалить?"), QStringLiteral("Внимание")); }},
        {"menu_on_sighup", SIGHUP, [] { FormProfiles->PopupMenu->exec(FormProfiles->mapToGlobal(QPoint(10, 10))); }},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ResetProgramState();
        QPoint placed;
        int exitCode = -1;
        {
            TFormTamberolin window;
            TEndSignals endSignals;
            QObject::connect(&endSignals, &TEndSignals::Received, &window, &TFormTamberolin::CloseUnasked);
            window.show();
            window.move(window.x() + 31, window.y() + 17);
            placed = window.pos();
            window.findChild<QAction *>(QStringLiteral("mProfiles"))->trigger();
            ASSERT_NE(FormProfiles, nullptr) << c.name;
            FormProfiles->EditMin->setText(QStringLiteral("7"));   // the type had 30
            QTimer::singleShot(0, FormProfiles, [&] {
                QTimer::singleShot(100, [&] { std::raise(c.signal); });
                c.open();
            });
            QTimer guard;   // a signal that does not end the loop fails instead of hanging
            QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
            guard.start(60000);
            exitCode = QApplication::exec();
            EXPECT_FALSE(window.isVisible()) << c.name;
        }
        EXPECT_EQ(exitCode, 0) << c.name;
        EXPECT_EQ(StoredTime(dir.path()), 7) << c.name;
        EXPECT_EQ(StoredPlacement(dir.path()), placed) << c.name;
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Stends.ini")))) << c.name;
        EXPECT_EQ(IniFile, nullptr) << c.name;
    }
}

TEST(EndSignals, CloseWaitsUntilAWorkUnderWayIsDone)
{
    QTemporaryDir dir;
    qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
    ResetProgramState();
    TFormTamberolin window;
    TEndSignals endSignals;
    QObject::connect(&endSignals, &TEndSignals::Received, &window, &TFormTamberolin::CloseUnasked);
    window.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);   // as a long work shows while it serves events
    std::raise(SIGTERM);
    QTest::qWait(300);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(ProgramClosing);
    QApplication::restoreOverrideCursor();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 30000));
    EXPECT_EQ(IniFile, nullptr);
}

// xdotool's answer on the test's X display; empty when it failed.
QString Xdo(const QStringList &args)
{
    QProcess xdo;
    xdo.start(QStringLiteral("xdotool"), args);
    if (!xdo.waitForFinished(30000)) {
        xdo.kill();
        xdo.waitForFinished();
        return {};
    }
    return QString::fromUtf8(xdo.readAllStandardOutput()).trimmed();
}

// The shown window of exactly that title; empty when none comes.
QString WaitForWindow(const QString &title)
{
    QString id;
    const bool shown = QTest::qWaitFor(
        [&] {
            id = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QLatin1Char('^') + title + QLatin1Char('$')})
                     .section(QLatin1Char('\n'), 0, 0);
            return !id.isEmpty();
        },
        60000);
    return shown ? id : QString();
}

// The real program under X with a window manager, driven by the keyboard as an operator would, ended by
// the signal while the test-type editor holds a change and a modal box is open.
TEST(WholeProgram, EndsBySignalStoringThePlacementAndTheEditorsChange)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs X with a window manager and xdotool";
    const struct {
        const char *name;
        int signal;
        QPoint target;
    } cases[] = {{"sigterm", SIGTERM, {150, 120}}, {"sighup", SIGHUP, {300, 200}}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAMBEROLIN_DATA_DIR"), dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(env);
        program.setProgram(QStringLiteral(TAMBEROLIN_TOOLS "/../tamberolin"));
        program.start();
        ASSERT_TRUE(program.waitForStarted(30000)) << c.name;
        const QString main = WaitForWindow(QStringLiteral("Проверка герметичности"));
        ASSERT_FALSE(main.isEmpty()) << c.name;
        Xdo({QStringLiteral("windowmove"), main, QString::number(c.target.x()), QString::number(c.target.y())});
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
        // "Настройки" > "Типы проверок ..."
        Xdo({QStringLiteral("key"), QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Return")});
        const QString editor = WaitForWindow(QStringLiteral("Типы проверок"));
        ASSERT_FALSE(editor.isEmpty()) << c.name;
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
        // From the list on to "Длительность проверки [минут]:", 30 there becomes 7.
        QStringList keys{QStringLiteral("key")};
        for (int i = 0; i < 6; ++i)
            keys << QStringLiteral("Tab");
        Xdo(keys << QStringLiteral("ctrl+a"));
        Xdo({QStringLiteral("type"), QStringLiteral("7")});
        // "Справка" > "О программе", a modal box: once it shows, the keys before it have been taken.
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
        Xdo({QStringLiteral("key"), QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"),
             QStringLiteral("Down"), QStringLiteral("Up"), QStringLiteral("Return")});
        ASSERT_FALSE(WaitForWindow(QStringLiteral("О программе")).isEmpty()) << c.name;

        ::kill(pid_t(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(60000)) << c.name;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(program.exitCode(), 0) << c.name;
        EXPECT_EQ(StoredTime(dir.path()), 7) << c.name;
        // Where the window manager put the frame that the move asked for.
        const QPoint stored = StoredPlacement(dir.path());
        EXPECT_NEAR(stored.x(), c.target.x(), 40) << c.name;
        EXPECT_NEAR(stored.y(), c.target.y(), 40) << c.name;
    }
}

}   // namespace
