/*
 * Tests the shared UI helpers around the settings file: grid column widths saved and restored by
 * grid name, fonts with their colour loaded and saved, copying text to the clipboard, the
 * darkening gradient drawn directly or from a cache, and finding a widget's top-level window. Each
 * test that touches settings uses a temporary data folder, so IniFile starts empty.
 */
#include "data/Fastini.h"
#include "data/Func.h"
#include "data/SettingKeys.h"
#include "tests/support/TempDataFolder.h"
#include "ui/common/FuncUi.h"

#include "tests/ui/support/QtPrint.h"
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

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
    // Keys are the grid's object name plus _col and a one-based column number, so column 0's width
    // 40 lands in StringGrid1_col1.
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormArchive"), QStringLiteral("StringGrid1_col1"), 0), 40);
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("FormArchive"), QStringLiteral("StringGrid1_col3"), 0), 60);

    QStandardItemModel model4(1, 4);
    QTableView again;
    again.setObjectName(QStringLiteral("StringGrid1"));
    again.setModel(&model4);
    again.setColumnWidth(3, 77);
    // Columns with no stored key keep their width: the fourth column would need StringGrid1_col4,
    // which the three-column grid never wrote.
    ReadGridColumns(*IniFile, QStringLiteral("FormArchive"), &again);
    EXPECT_EQ(again.columnWidth(1), 50);
    EXPECT_EQ(again.columnWidth(3), 77);
    // A missing section leaves every width as it was.
    ReadGridColumns(*IniFile, QStringLiteral("Missing"), &again);
    EXPECT_EQ(again.columnWidth(1), 50);
}

TEST(Fonts, DefaultsAndRoundTrip)
{
    TempDataFolder data;
    QFont font(QStringLiteral("Courier"), 20);
    font.setBold(true);
    QColor colour(Qt::darkRed);
    // With nothing stored, the font is reset to Arial 9 without bold or italic, but the colour
    // passed in is kept.
    LoadFont(font, colour, Settings::PrintFont);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(colour, QColor(Qt::darkRed));

    QFont chosen(QStringLiteral("Times"), 14);
    chosen.setItalic(true);
    SaveFont(chosen, QColor(Qt::blue), Settings::PrintFont);
    // The colour is stored as an integer with blue in the third byte, 0xFF0000.
    EXPECT_EQ(IniFile->ReadInteger(QStringLiteral("Printer"), QStringLiteral("FontColor"), 0), 16711680);
    QFont back;
    QColor backColour;
    LoadFont(back, backColour, Settings::PrintFont);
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
        // The gradient darkens each channel by 3 per row and not per column, clamping at 0. Row 1
        // gives 97, 0, 252 and row 2 gives 94, 0, 249.
        DrawGradient(p, QRect(0, 0, 4, 3), QColor(100, 2, 255));
    }
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(100, 2, 255));
    EXPECT_EQ(QColor(img.pixel(3, 1)), QColor(97, 0, 252));
    EXPECT_EQ(QColor(img.pixel(2, 2)), QColor(94, 0, 249));
    // The cached band paints the same pixels, at an offset, wider than its strip, and when taken from the cache.
    for (const QRect band : {QRect(3, 5, 40, 22), QRect(0, 0, 7, 90), QRect(3, 5, 40, 22)}) {
        QImage direct(50, 100, QImage::Format_RGB32), cached(50, 100, QImage::Format_RGB32);
        direct.fill(Qt::black);
        cached.fill(Qt::black);
        {
            QPainter d(&direct), c(&cached);
            DrawGradient(d, band, QColor(30, 200, 7));
            DrawGradientCached(c, band, QColor(30, 200, 7));
        }
        EXPECT_EQ(direct, cached);
    }

    QWidget window;
    QWidget inner(&window);
    QObject plain(&inner);
    // The owner is found by walking up the parents to the top-level widget, even when starting
    // from a plain QObject.
    EXPECT_EQ(FindOwnerForm(&plain), &window);
    EXPECT_EQ(FindOwnerForm(nullptr), nullptr);
}
