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

    list.clear();
    rows->Clear();
    Add(list, *rows, {QStringLiteral("a")});
    EXPECT_LT(list.visualItemRect(list.item(0)).width(), wideAdvance);
}

} // namespace
