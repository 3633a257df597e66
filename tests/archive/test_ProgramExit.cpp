#include "archive/UFArchive.h"
#include "archive/UFEnv.h"
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Reftest.h"
#include "tests/support/widgets/ModalAnswers.h"
#include "tests/support/widgets/ProgramState.h"
#include "ui/app/UFMain.h"
#include "ui/chart/UFChart.h"
#include "ui/chart/UFInfo.h"
#include "ui/dialogs/UFMessage.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// The program's end as the user meets it: the main window closed with "Да" while the message loop
// runs, so Qt goes on to quit the application.
int CloseInTheMessageLoop(TFormTamberolin &window, QList<ModalAnswers::Answer> answers)
{
    ModalAnswers modals(std::move(answers));
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer guard;   // a close that does not end the loop fails instead of hanging
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(60000);
    return QApplication::exec();
}

// Each test ends the program once; the flags of that end, never cleared in a real run, go before the next.
class ProgramExit : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
};

TEST_F(ProgramExit, EveryWindowOpenAtExitStoresItsSettingsBeforeTheFileIsWritten)
{
    QTemporaryDir dir;
    qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
    {
        TFormTamberolin window;
        window.show();
        OpenFormArchive(&window, false);
        OpenFormEnv(&window, {true, true, true});
        (new TFormChart(&window))->show();
        REF_TEST test;
        test.Clear();
        ShowTestInfo(&window, &test);
        EXPECT_EQ(CloseInTheMessageLoop(window, {ModalAnswers::Done(1)}), 0);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(IniFile, nullptr);
    }
    const TFastIniFile settings(dir.filePath(QStringLiteral("Tamberolin.ini")));
    const std::pair<const char *, const char *> keys[] = {{"FormTamberolin", "Width"}, {"FormArchive", "Width"},
                                                          {"Archive", "API"},          {"FormEnv", "Width"},
                                                          {"FormChart", "Width"},      {"FormInfo", "Width"}};
    for (const auto &[section, key] : keys)
        EXPECT_TRUE(settings.ValueExists(QString::fromLatin1(section), QString::fromLatin1(key))) << section;
}

TEST_F(ProgramExit, SettingsThatCannotBeSavedAreNamedInABoxAnsweredBeforeTheEnd)
{
    QTemporaryDir dir;
    qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
    const QString settingsFile = dir.filePath(QStringLiteral("Tamberolin.ini"));
    QString shown;
    {
        TFormTamberolin window;
        window.show();
        ASSERT_TRUE(IniFile->UpdateFile());
        QFile before(settingsFile);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray stored = before.readAll();
        window.move(window.x() + 17, window.y());   // something new to write
        // A full disk: no file may grow past a few bytes, also for root.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const rlimit full{8, saved.rlim_max};
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &full);
        const int exitCode = CloseInTheMessageLoop(window, {ModalAnswers::Done(1), [&](QWidget *) {
                                                                shown = MessageForm->Panel1->text();
                                                                MessageForm->sBitBtn->click();
                                                            }});
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(exitCode, 0);
        QFile after(settingsFile);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), stored);   // the old file is kept whole
    }
    // Answered by the operator, so it stayed open while the program was ending.
    EXPECT_TRUE(shown.contains(QStringLiteral("Tamberolin.ini"))) << qPrintable(shown);
}

}   // namespace
