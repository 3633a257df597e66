#include "Fastini.h"
#include "Func.h"
#include "Placement.h"
#include "TempDataFolder.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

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

// Shows the window, waits until the window manager has framed it (no frame is ever reported offscreen),
// and closes it again.
static void ShowFramedAndClose(QWidget &form)
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() != form.geometry(); }, 10000)) << "never framed";
    QTest::qWait(100);
    form.close();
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
// again and again must still open with its title bar where it was closed. Runs under X with a window
// manager (ctest's framed_placement); skipped offscreen.
TEST(FramedPlacement, ReopenedWindowOpensWhereItWasClosed)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs X with a window manager";
    TempDataFolder data;
    IniFile->WriteInteger(QStringLiteral("FormFramed"), QStringLiteral("Left"), 100);
    IniFile->WriteInteger(QStringLiteral("FormFramed"), QStringLiteral("Top"), 100);
    IniFile->WriteInteger(QStringLiteral("FormFramed"), QStringLiteral("Width"), 300);
    IniFile->WriteInteger(QStringLiteral("FormFramed"), QStringLiteral("Height"), 200);
    for (int round = 0; round < 3; ++round) {
        QWidget form;
        form.setObjectName(QStringLiteral("FormFramed"));
        KeepPlacement(&form);
        ShowFramedAndClose(form);
        EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(100, 100)) << "round " << round;
        EXPECT_NE(form.geometry().top(), 100) << "the title bar sits above the client area";
        EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormFramed"), QStringLiteral("Top"), 0), 100) << round;
        EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormFramed"), QStringLiteral("Height"), 0), 200) << round;
    }
}
