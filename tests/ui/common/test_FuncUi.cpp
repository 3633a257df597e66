#include "Fastini.h"
#include "Func.h"
#include "FuncUi.h"
#include "TempDataFolder.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include "QtPrint.h"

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

TEST(GridColumns, KeysNamedAfterGridAndMissingKeysKeepWidth)
{
    TempDataFolder data;
    QStandardItemModel model(1, 3);
    QTableView grid;
    grid.setObjectName(QStringLiteral("StringGrid1"));
    grid.setModel(&model);
    grid.setColumnWidth(0, 40);
    grid.setColumnWidth(1, 50);
    grid.setColumnWidth(2, 60);
    WriteGridColumns(*IniFile, QStringLiteral("FormArchive"), &grid);
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormArchive"), QStringLiteral("StringGrid1_col1"), 0), 40);
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormArchive"), QStringLiteral("StringGrid1_col3"), 0), 60);

    QStandardItemModel model4(1, 4);
    QTableView again;
    again.setObjectName(QStringLiteral("StringGrid1"));
    again.setModel(&model4);
    again.setColumnWidth(3, 77);
    ReadGridColumns(*IniFile, QStringLiteral("FormArchive"), &again);
    EXPECT_EQ(again.columnWidth(1), 50);
    EXPECT_EQ(again.columnWidth(3), 77);
    ReadGridColumns(*IniFile, QStringLiteral("Missing"), &again);
    EXPECT_EQ(again.columnWidth(1), 50);
}

TEST(Fonts, DefaultsAndRoundTrip)
{
    TempDataFolder data;
    QFont font(QStringLiteral("Courier"), 20);
    font.setBold(true);
    QColor colour(Qt::darkRed);
    LoadFont(font, colour, QStringLiteral("Printer"), 9);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(colour, QColor(Qt::darkRed));

    QFont chosen(QStringLiteral("Times"), 14);
    chosen.setItalic(true);
    SaveFont(chosen, QColor(Qt::blue), QStringLiteral("Printer"));
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("Printer"), QStringLiteral("FontColor"), 0), 16711680);
    QFont back;
    QColor backColour;
    LoadFont(back, backColour, QStringLiteral("Printer"), 9);
    EXPECT_EQ(back.family(), QStringLiteral("Times"));
    EXPECT_EQ(back.pointSize(), 14);
    EXPECT_TRUE(back.italic());
    EXPECT_EQ(backColour, QColor(Qt::blue));
}

TEST(SharedUi, ClipboardGradientAndOwnerForm)
{
    EXPECT_TRUE(CopyTextToClipboard(QStringLiteral("Давление: 750")));

    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        DrawGradient(p, QRect(0, 0, 4, 3), QColor(100, 2, 255));
    }
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(100, 2, 255));
    EXPECT_EQ(QColor(img.pixel(3, 1)), QColor(97, 0, 252));
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(94, 0, 249));

    QWidget window;
    QWidget inner(&window);
    QObject plain(&inner);
    EXPECT_EQ(FindOwnerForm(&plain), &window);
    EXPECT_EQ(FindOwnerForm(nullptr), nullptr);
}
