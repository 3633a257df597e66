#include "ui/common/TextRows.h"

#include <QApplication>
#include <QListView>
#include <gtest/gtest.h>

namespace {

QStringList Shown(const QListView& list)
{
    QStringList texts;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        texts << list.model()->index(row, 0).data().toString();
    return texts;
}

// Batches add up in order; emptying a long list (freed in another thread) leaves the view empty and
// every text still held elsewhere intact, and the list fills again after it.
TEST(TextRows, BatchesAddUpAndAnEmptiedListFillsAgain)
{
    QListView list;
    auto* rows = new TTextRows(&list);
    list.setModel(rows);
    list.show();
    rows->Append({QStringLiteral("a"), QStringLiteral("b")});
    rows->Append({});
    rows->Append({QStringLiteral("c")});
    EXPECT_EQ(Shown(list), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    list.setCurrentIndex(rows->index(2));

    QStringList many;
    for (int i = 0; i < 50000; ++i)
        many << QStringLiteral("hit %1").arg(i);
    const QStringList kept = many;
    rows->Clear();
    rows->Append(std::move(many));
    QApplication::processEvents();
    EXPECT_EQ(rows->Text(49999), QStringLiteral("hit 49999"));
    rows->Clear();
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_FALSE(list.currentIndex().isValid());
    EXPECT_EQ(rows->Text(0), QString());
    rows->Append({QStringLiteral("d")});
    QApplication::processEvents();
    EXPECT_EQ(Shown(list), QStringList{QStringLiteral("d")});
    EXPECT_EQ(kept.size(), 50000);
    EXPECT_EQ(kept.last(), QStringLiteral("hit 49999"));
}

}   // namespace
