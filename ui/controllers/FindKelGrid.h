#pragma once
// Cell drawing of the controller table: green rows for listed controllers, a yellow MAC cell for a
// controller found by address, blue for the selection, shaded bands as the rest of the program draws.
#include <QStyledItemDelegate>

#include <functional>

class TFindKelCells : public QStyledItemDelegate {
public:
    // Row is the table row (data row r is table row r - 1); the answers say what the row holds.
    TFindKelCells(QObject *parent, std::function<bool(int)> listed, std::function<bool(int)> byAddress);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<bool(int)> FListed;
    std::function<bool(int)> FByAddress;
};
