#include "data/Fastini.h"
#include "data/Func.h"
#include "data/Testprofile.h"
#include "tests/support/TempDataFolder.h"
#include "tests/support/widgets/ModalDriver.h"
#include "tests/support/widgets/ProgramState.h"
#include "ui/app/UFMain.h"
#include "ui/common/Placement.h"
#include "ui/dialogs/UFMessage.h"
#include "ui/profiles/UFProfilesForm.h"
#include "ui/settings/UFSetup.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

TEST(FormPlacement, WrittenInOrderAndReadBack)
{
    TempDataFolder data;
    QWidget form;
    form.setObjectName(QStringLiteral("FormTest"));
    form.setGeometry(10, 20, 300, 200);
    *IniFile << &form;
    const TIniSection *s = IniFile->FindSection(QStringLiteral("FormTest"));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Count(), 4);
    EXPECT_EQ(s->GetParam(0)->Key(), QStringLiteral("Left"));
    EXPECT_EQ(s->GetParam(3)->Key(), QStringLiteral("Height"));

    QWidget other;
    other.setObjectName(QStringLiteral("FormTest"));
    other.setGeometry(0, 0, 50, 50);
    RestoreFormPlacement(&other);
    EXPECT_EQ(other.pos(), form.pos());
    EXPECT_EQ(other.size(), QSize(300, 200));
}

TEST(FormPlacement, SectionWithoutLeftIsIgnoredAndMissingKeysKeepValues)
{
    TempDataFolder data;
    QWidget form;
    form.setGeometry(5, 6, 70, 80);
    IniFile->WriteInteger(QStringLiteral("NoLeft"), QStringLiteral("Width"), 999);
    ReadFormPlacement(*IniFile, QStringLiteral("NoLeft"), &form);
    EXPECT_EQ(form.width(), 70);

    IniFile->WriteInteger(QStringLiteral("OnlyLeft"), QStringLiteral("Left"), 40);
    ReadFormPlacement(*IniFile, QStringLiteral("OnlyLeft"), &form);
    EXPECT_EQ(form.x(), 40);
    EXPECT_EQ(form.y(), 6);
    EXPECT_EQ(form.size(), QSize(70, 80));
}

TEST(FormPlacement, KeptOnScreenByItsCorner)
{
    TempDataFolder data;
    const QRect desk = GetDesktopRect();
    ASSERT_FALSE(desk.isEmpty());
    const struct {
        const char *name;
        QPoint stored, expected;
    } rows[] = {
        {"left_beyond_right_edge", {desk.right() + 1, 50}, {0, 50}},
        {"top_above_every_monitor", {30, desk.top() - 10}, {30, 0}},
        {"both_off", {-5000, 99999}, {0, 0}},
        {"inside", {30, 40}, {30, 40}},
    };
    for (const auto &r : rows) {
        QWidget form;
        form.setObjectName(QStringLiteral("FormKeep"));
        IniFile->WriteInteger(QStringLiteral("FormKeep"), QStringLiteral("Left"), r.stored.x());
        IniFile->WriteInteger(QStringLiteral("FormKeep"), QStringLiteral("Top"), r.stored.y());
        IniFile->WriteInteger(QStringLiteral("FormKeep"), QStringLiteral("Width"), 640);
        IniFile->WriteInteger(QStringLiteral("FormKeep"), QStringLiteral("Height"), 480);
        RestoreFormPlacement(&form);
        EXPECT_EQ(form.pos(), r.expected) << r.name;
        EXPECT_EQ(form.size(), QSize(640, 480)) << r.name;
    }
    QWidget unsaved;   // no section: still moved back onto the screen
    unsaved.setObjectName(QStringLiteral("Unsaved"));
    unsaved.move(desk.right() + 100, 10);
    RestoreFormPlacement(&unsaved);
    EXPECT_EQ(unsaved.pos(), QPoint(0, 10));
}

// Shows the window as the program does (a dialog modally), waits until the window manager has framed it (no
// frame is ever reported offscreen), notes where it is and closes it again. grow: the window widens just
// after it is shown, before the window manager's answer, as one whose layout settles late does.
static void ShowFramedAndClose(QWidget &form, bool grow, QRect &frame, QRect &client)
{
    const auto framedAndClosed = [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() != form.geometry(); }, 30000)) << "never framed";
        QTest::qWait(100);
        frame = form.frameGeometry();
        client = form.geometry();
        form.close();
    };
    if (auto *dialog = qobject_cast<QDialog *>(&form)) {
        QTimer::singleShot(0, dialog, framedAndClosed);
        dialog->exec();
    } else {
        form.show();
        if (grow)
            form.resize(form.width() + 20, form.height());
        framedAndClosed();
    }
}

TEST(FormPlacement, KeptWindowRestoredWhenFirstShownAndStoredWhenClosed)
{
    TempDataFolder data;
    IniFile->WriteInteger(QStringLiteral("FormKept"), QStringLiteral("Left"), 60);
    IniFile->WriteInteger(QStringLiteral("FormKept"), QStringLiteral("Top"), 70);
    IniFile->WriteInteger(QStringLiteral("FormKept"), QStringLiteral("Width"), 320);
    IniFile->WriteInteger(QStringLiteral("FormKept"), QStringLiteral("Height"), 240);
    QWidget form;
    form.setObjectName(QStringLiteral("FormKept"));
    KeepPlacement(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(60, 70));
    EXPECT_EQ(form.size(), QSize(320, 240));

    form.resize(330, 250);
    form.close();
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormKept"), QStringLiteral("Width"), 0), 330);
    IniFile->WriteInteger(QStringLiteral("FormKept"), QStringLiteral("Width"), 400);
    form.show();   // shown again: keeps where it is, the file is read only once
    EXPECT_EQ(form.width(), 330);
    form.close();
}

// Under a window manager the frame is known only after the window is first mapped: a window reopened
// again and again must still open with its title bar where it was closed, whether it is a plain window,
// a modal dialog of the main window (the settings) or a window of its own (the test-type editor). Runs
// under X with a window manager (ctest's framed_placement); skipped offscreen.
TEST(FramedPlacement, ReopenedWindowOpensWhereItWasClosed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs X with a window manager";
    TempDataFolder data;
    QWidget owner;   // the main window the program's windows belong to
    owner.setGeometry(20, 40, 400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 30000));
    TTestProfile_LIST types;
    types.Add()->SetName(QStringLiteral("Тип"));
    const auto plain = [](const QString &name) {
        return [name] {
            auto *form = new QWidget;
            form->setObjectName(name);
            KeepPlacement(form);
            return form;
        };
    };
    const struct {
        QString section;
        std::function<QWidget *()> make;
        bool grow = false;
    } windows[] = {
        {QStringLiteral("FormFramed"), plain(QStringLiteral("FormFramed"))},
        {QStringLiteral("FormLate"), plain(QStringLiteral("FormLate")), true},
        {QStringLiteral("FormSetup"), [&] { return new TFormSetup(&owner, nullptr); }},
        {QStringLiteral("FormProfiles"), [&] { return new TFormProfiles(&owner, types); }},
    };
    for (const auto &w : windows) {
        IniFile->WriteInteger(w.section, QStringLiteral("Left"), 100);
        IniFile->WriteInteger(w.section, QStringLiteral("Top"), 100);
        IniFile->WriteInteger(w.section, QStringLiteral("Width"), 900);
        IniFile->WriteInteger(w.section, QStringLiteral("Height"), 500);
        for (int round = 0; round < 3; ++round) {
            QPointer<QWidget> form = w.make();
            QRect frame, client;
            ShowFramedAndClose(*form, w.grow, frame, client);
            delete form;
            EXPECT_EQ(frame.topLeft(), QPoint(100, 100)) << w.section.toStdString() << " round " << round;
            EXPECT_NE(client.top(), 100) << "the title bar sits above the client area";
            EXPECT_EQ(IniFile->ReadInteger(w.section, QStringLiteral("Left"), 0), 100) << w.section.toStdString();
            EXPECT_EQ(IniFile->ReadInteger(w.section, QStringLiteral("Top"), 0), 100) << w.section.toStdString();
            EXPECT_EQ(IniFile->ReadInteger(w.section, QStringLiteral("Height"), 0), 500) << w.section.toStdString();
        }
    }
}

// A box stored at the screen's right edge, with a line longer than the screen is wide, opens whole on the
// screen, title bar and border included, before the window manager has told its frame.
TEST(FramedPlacement, LongMessageOpensWholeOnTheScreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs X with a window manager";
    TempDataFolder data;
    QWidget owner;
    owner.setGeometry(20, 40, 400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.frameGeometry() != owner.geometry(); }, 30000));
    const QRect screen = owner.screen()->availableGeometry();
    IniFile->WriteInteger(QStringLiteral("MessageForm"), QStringLiteral("Left"), screen.right() - 300);
    IniFile->WriteInteger(QStringLiteral("MessageForm"), QStringLiteral("Top"), screen.bottom() - 100);
    QRect frame;
    OnNextModal([&](QWidget *box) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->frameGeometry() != box->geometry(); }, 30000)) << "never framed";
        QTest::qWait(100);
        frame = box->frameGeometry();
        box->close();
    });
    ShowMessageError(&owner, QStringLiteral("Серийный номер нельзя напечатать штрих-кодом, ").repeated(4), QString());
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
}

// The main window stored on a larger screen opens whole on this one (1024 x 768), its frame included: stored at
// 189,242 it would reach past the right and bottom edges, stored larger than the screen it is shrunk to it.
TEST(FramedPlacement, MainWindowStoredOnALargerScreenOpensWhole)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs X with a window manager";
    const struct {
        QRect stored;   // frame's top left, client's size
    } rows[] = {{{189, 242, 900, 514}}, {{10, 10, 1400, 1000}}};
    for (const auto &r : rows) {
        QTemporaryDir dir;
        qputenv("TAMBEROLIN_DATA_DIR", dir.path().toUtf8());
        ResetProgramState();
        {
            TFastIniFile ini(dir.filePath(QStringLiteral("Tamberolin.ini")));
            const QString section = QStringLiteral("FormTamberolin");
            ini.WriteInteger(section, QStringLiteral("Left"), r.stored.x());
            ini.WriteInteger(section, QStringLiteral("Top"), r.stored.y());
            ini.WriteInteger(section, QStringLiteral("Width"), r.stored.width());
            ini.WriteInteger(section, QStringLiteral("Height"), r.stored.height());
        }
        TFormTamberolin window;
        window.show();
        const QRect screen = window.screen()->availableGeometry();
        const auto whole = [&] {
            return window.frameGeometry() != window.geometry() && screen.contains(window.frameGeometry());
        };
        EXPECT_TRUE(WaitSteadily(whole)) << r.stored.x() << "," << r.stored.y() << ": " << window.frameGeometry().x()
                                         << "," << window.frameGeometry().y() << " " << window.frameGeometry().width()
                                         << "x" << window.frameGeometry().height();
        UpdateStarted = true;   // no exit question
        window.close();
    }
}
