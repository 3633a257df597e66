#include "ui/common/UniformRows.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

void Add(QListWidget& list, TUniformRows& rows, const QStringList& lines)
{
    rows.Include(lines);
    list.addItems(lines);
    QApplication::processEvents();
}

// However the rows came, each is as wide as the widest text, and the list scrolls to its end.
TEST(UniformRows, EveryRowIsAsWideAsTheWidestText)
{
    QListWidget list;
    list.resize(120, 200);
    auto* rows = new TUniformRows(&list);
    list.show();
    const QString wide = QStringLiteral("01/02/2025   РК_210101-0001 06-22 [Теплообменник ТО-12]  s8");
    const int wideAdvance = list.fontMetrics().horizontalAdvance(wide);
    Add(list, *rows, {QStringLiteral("a")});
    Add(list, *rows, {wide, QStringLiteral("b")});
    Add(list, *rows, {QStringLiteral("c")});   // the short last row is the one the list measures
    for (int row : {0, 1, 3})
        EXPECT_GE(list.visualItemRect(list.item(row)).width(), wideAdvance) << row;
    EXPECT_GE(list.horizontalScrollBar()->maximum() + list.viewport()->width(), wideAdvance);

    // Texts alike but for their digits: the widest digits still fit.
    QChar narrow = QLatin1Char('0'), broad = QLatin1Char('0');
    for (char d = '0'; d <= '9'; ++d) {
        const QChar digit = QLatin1Char(d);
        if (list.fontMetrics().horizontalAdvance(digit) < list.fontMetrics().horizontalAdvance(narrow))
            narrow = digit;
        if (list.fontMetrics().horizontalAdvance(digit) > list.fontMetrics().horizontalAdvance(broad))
            broad = digit;
    }
    const QString broadDigits = wide + QString(80, broad);
    Add(list, *rows, {wide + QString(80, narrow), broadDigits});
    EXPECT_GE(list.visualItemRect(list.item(0)).width(), list.fontMetrics().horizontalAdvance(broadDigits));

    list.clear();
    rows->Clear();
    Add(list, *rows, {QStringLiteral("a")});
    EXPECT_LT(list.visualItemRect(list.item(0)).width(), wideAdvance);
}

// Widths in a font of fractional advances: a row as wide as the widest text rounded, beside a sample row
// rounded the other way, was a pixel short, and the list cut the text's last word into "...".
TEST(UniformRows, TheWidestTextFitsWholeWhateverTheSampleRowRoundsTo)
{
    const QString wide =
        QStringLiteral("15/03/2024   ") + QString(60, QLatin1Char('1')) + QStringLiteral("W 10-00 [Тип]  s0");
    for (int length = 1; length <= 24; ++length) {
        QListWidget list;
        QFont font = list.font();
        font.setPointSizeF(9.37);
        font.setHintingPreference(QFont::PreferNoHinting);
        list.setFont(font);
        auto* rows = new TUniformRows(&list);
        list.show();
        const QString sample = QString(length, QChar(0x436)) + QStringLiteral(" s") + QString::number(length);
        Add(list, *rows, {wide, sample});   // the last row is the one the list measures
        const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
        const qreal needed = QFontMetricsF(list.font()).horizontalAdvance(wide);
        EXPECT_GE(list.visualItemRect(list.item(0)).width() - margins, needed) << "beside " << sample.toStdString();
    }
}

}   // namespace
