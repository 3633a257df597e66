#include "archive/UExpDirThread.h"
#include "archive/UFArchive.h"
#include "data/Fastini.h"
#include "tests/archive/support/ArchiveFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/support/widgets/ProgramState.h"
#include "ui/app/UFMain.h"
#include "ui/chart/ChartPlot.h"
#include "ui/chart/UFrChart.h"
#include "ui/common/Workstation.h"
#include "ui/dialogs/UFOkDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The main window's "Архив..." and "ShowArchiveOnStart" on a fresh data folder.
class ArchiveOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ArchiveOpener = OpenFormArchive;
        ResetProgramState();   // the last test's window closed the program
    }
    void TearDown() override
    {
        UpdateStarted = true;   // close without the exit question
        if (window)
            window->close();
        window.reset();
        UpdateStarted = false;
        EXPECT_EQ(FormArchive, nullptr);   // went with its owner
        EXPECT_TRUE(WaitUntil([] { return TExpDirThread::Alive() == 0; }));
        ArchiveOpener = nullptr;
    }
    void Open(bool onStart)
    {
        TFastIniFile(dir.path() + QStringLiteral("/Tamberolin.ini"))
            .WriteBool(QStringLiteral("SETUP"), QStringLiteral("ShowArchiveOnStart"), onStart);
        window = std::make_unique<TFormTamberolin>();
        window->show();
    }

    QTemporaryDir dir;
    std::unique_ptr<TFormTamberolin> window;
};

TEST_F(ArchiveOpen, MenuCreatesTheWindowOnceAndShowsIt)
{
    Open(false);
    EXPECT_EQ(FormArchive, nullptr);
    QAction *item = window->findChild<QAction *>(QStringLiteral("mArchive"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    TFormArchive *archive = FormArchive;
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->isVisible());
    EXPECT_EQ(archive->parent(), window.get());
    item->trigger();
    EXPECT_EQ(FormArchive, archive);
    archive->close();
    EXPECT_EQ(FormArchive, nullptr);
    item->trigger();   // a new window, settings read anew
    EXPECT_NE(FormArchive, nullptr);
}

TEST_F(ArchiveOpen, ShownOnTopAtStartWhenSet)
{
    Open(true);
    ASSERT_TRUE(FormArchive);
    EXPECT_TRUE(FormArchive->isVisible());
    EXPECT_TRUE(FormArchive->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The exit question, like any box, comes above the archive while that is kept on top; once it is closed,
// boxes stay as they are.
TEST_F(ArchiveOpen, BoxesComeAboveTheArchiveKeptOnTop)
{
    Open(true);
    ASSERT_TRUE(FormArchive && FormArchive->isVisible());
    for (bool archiveShown : {true, false}) {
        if (!archiveShown)
            FormArchive->close();
        bool boxOnTop = false, nativeOnTop = false;
        OnNextModal([&](QWidget *box) {
            boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            nativeOnTop = box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
            static_cast<TFOkDialog *>(box)->sBitBtnCancel->click();
        });
        window->close();   // the exit question, answered "Нет"
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(boxOnTop, archiveShown);
        EXPECT_EQ(nativeOnTop, archiveShown);
    }
}

// The window manager's stacking of the windows it frames, bottom to top, as a desktop's tools read it.
QList<WId> Stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(30000);
    QList<WId> ids;
    for (const auto &m : QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(xprop.readAll()))
        ids << m.captured().toULongLong(nullptr, 16);
    return ids;
}

// Under a window manager, which stacks and activates windows only once they are mapped: the notice shown at
// start comes above the archive opened on top at the same time, and the archive takes the focus once the notice
// is closed. Runs under X with a window manager (ctest's archive.framed_open); skipped offscreen.
TEST_F(ArchiveOpen, FramedNoticeAtStartComesAboveTheArchive)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "needs X with a window manager, and xprop";
    QFile profiles(dir.filePath(QStringLiteral("Profiles.ini")));   // a type after a gap is told at start
    ASSERT_TRUE(profiles.open(QIODevice::WriteOnly));
    profiles.write("[0]\r\nName=A\r\n[2]\r\nName=C\r\n");
    profiles.close();
    bool above = false, closed = false;
    OnNextModal(
        [&](QWidget *box) {
            EXPECT_TRUE(WaitFor([&] { return FormArchive && FormArchive->windowHandle()->isExposed(); }, 30000));
            above = WaitSteadily([&] {
                const QList<WId> order = Stacking();
                const qsizetype archiveAt = order.indexOf(FormArchive->windowHandle()->winId());
                return archiveAt >= 0 && order.indexOf(box->windowHandle()->winId()) > archiveAt;
            });
            box->findChild<QPushButton *>(QStringLiteral("sBitBtn"))->click();
            closed = true;
        },
        30000);
    Open(true);
    ASSERT_TRUE(WaitFor([&] { return closed; }, 60000));
    EXPECT_TRUE(above) << "the archive covers the notice";
    EXPECT_TRUE(WaitFor([] { return FormArchive && FormArchive->isActiveWindow(); }, 30000));
}

// The archive stored on a larger screen opens whole on this one (1024 x 768), its frame included, whether it
// opens at start beside the main window or later from its menu.
TEST_F(ArchiveOpen, FramedStoredOnALargerScreenOpensWhole)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs X with a window manager";
    for (const bool onStart : {true, false}) {
        {
            TFastIniFile ini(dir.filePath(QStringLiteral("Tamberolin.ini")));
            ini.WriteInteger(QStringLiteral("FormArchive"), QStringLiteral("Left"), 127);
            ini.WriteInteger(QStringLiteral("FormArchive"), QStringLiteral("Top"), 188);
        }
        Open(onStart);
        if (!onStart) {
            ASSERT_TRUE(WaitFor([&] { return window->frameGeometry() != window->geometry(); }, 30000));
            window->findChild<QAction *>(QStringLiteral("mArchive"))->trigger();
        }
        ASSERT_TRUE(FormArchive);
        const QRect screen = FormArchive->screen()->availableGeometry();
        EXPECT_TRUE(WaitSteadily([&] {
            return FormArchive->frameGeometry() != FormArchive->geometry() &&
                   screen.contains(FormArchive->frameGeometry());
        })) << onStart;
        UpdateStarted = true;   // closed without the exit question, stored for the next round
        window->close();
        window.reset();
        UpdateStarted = false;
        ResetProgramState();
    }
}

TEST_F(ArchiveOpen, FollowsTheMainWindowsChartColours)
{
    Open(false);
    window->findChild<QAction *>(QStringLiteral("mArchive"))->trigger();
    ChartColors.PP = 0x0000FF;   // red, as the settings store colours
    window->ApplySettings();
    EXPECT_EQ(FormArchive->FrameChart->Chart1->Series(CurveP).color, ChartColor(QStringLiteral("PP")));
    EXPECT_NE(ChartColor(QStringLiteral("PP")), QColor(Qt::black));
    ChartColors = {};
}

}   // namespace
