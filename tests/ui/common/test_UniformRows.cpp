#include "UniformRows.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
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

} // namespace
