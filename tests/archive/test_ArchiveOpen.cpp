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
#include <QPushButton>
#include <QTemporaryDir>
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
