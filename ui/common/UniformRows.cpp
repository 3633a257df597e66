#include "UniformRows.h"

#include <QListView>

TUniformRows::TUniformRows(QListView* list) : QStyledItemDelegate(list), FList(list)
{
    list->setUniformItemSizes(true);
    list->setItemDelegate(this);
}

void TUniformRows::Include(const QStringList& texts)
{
    const QFontMetrics metrics = FList->fontMetrics();
    for (const QString& text : texts)
        FWidest = std::max(FWidest, metrics.horizontalAdvance(text));
}

QSize TUniformRows::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The list asks for one sample row's size: widened by what the widest text has over the sample's.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int sample = option.fontMetrics.horizontalAdvance(index.data().toString());
    size.rwidth() += std::max(0, FWidest - sample);
    return size;
}
