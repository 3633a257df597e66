#pragma once
// A long list's texts as the model of a list view: a batch of rows is one insert (no item object per
// row), and emptying the list leaves the freeing of a hundred thousand texts to another thread, so the
// window does not stall at a new search.

#include "ui/common/FreeAway.h"

#include <QAbstractListModel>
#include <QStringList>

class TTextRows : public QAbstractListModel {
public:
    explicit TTextRows(QObject* parent = nullptr);
    ~TTextRows() override;

    void Append(QStringList texts);
    void Clear();
    QString Text(int row) const { return FTexts.value(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList FTexts;
};
