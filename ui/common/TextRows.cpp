/*
 * Keeps every row's text in one string list that views read through rowCount and data. Append adds
 * a batch at the end as a single insert, and Clear and the destructor pass the old list to
 * FreeAway.
 */
#include "ui/common/TextRows.h"

TTextRows::TTextRows(QObject* parent) : QAbstractListModel(parent) {}

TTextRows::~TTextRows() { FreeAway(std::exchange(FTexts, {})); }

void TTextRows::Append(QStringList texts)
{
    if (texts.isEmpty())
        return;
    // The begin call must precede the change. Appending 3 texts to 10 rows announces rows 10 to
    // 12.
    beginInsertRows(QModelIndex(), int(FTexts.size()), int(FTexts.size() + texts.size() - 1));
    FTexts += std::move(texts);
    endInsertRows();
}

void TTextRows::Clear()
{
    beginResetModel();
    FreeAway(std::exchange(FTexts, {}));
    endResetModel();
}

int TTextRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FTexts.size()); }

QVariant TTextRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= FTexts.size())
        return {};
    return FTexts.at(index.row());
}
