/*
 * Paints every cell of the controller table by hand: it picks a background and a text colour from
 * the column and the two row callbacks, fills the cell with DrawGradient, then draws the cell's
 * text over it. The painter state is saved and restored around the drawing, so settings never leak
 * into the next cell.
 */
#include "ui/controllers/FindKelGrid.h"

#include "ui/common/FuncUi.h"

#include <QPainter>

TFindKelCells::TFindKelCells(QObject *parent, std::function<bool(int)> listed, std::function<bool(int)> byAddress)
    : QStyledItemDelegate(parent), FListed(std::move(listed)), FByAddress(std::move(byAddress))
{
}

void TFindKelCells::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QRect cell = option.rect;
    QColor brush, font;
    if (index.column() == 0) {   // the number column looks like a fixed one
        brush = selected ? QColor(0, 0, 255) : QColor(239, 239, 239);
        font = selected ? Qt::white : Qt::black;
    } else {
        // Green when the listed callback says the row holds a controller. Otherwise white, so
        // empty rows look like the plain table.
        QColor row = FListed(index.row()) ? QColor(0, 255, 0) : QColor(Qt::white);
        if (index.column() == 3 && FByAddress(index.row()))
            row = QColor(255, 255, 0);
        brush = selected ? QColor(0, 0, 255) : row;
        // A selected data cell draws its text in the row's own colour on blue, so a listed row
        // shows green text and a yellow MAC cell shows yellow text.
        font = selected ? row : QColor(Qt::black);
    }
    painter->save();
    DrawGradient(*painter, cell, brush);
    const QString text = index.data().toString();
    const QFontMetrics fm(option.font);
    // Text is centred, at least 1 px in from the left: a 100 px cell with 40 px of text gives x =
    // left + 30. Only the type column starts a fixed 3 px in.
    int x = cell.left() + std::max(1, (cell.width() - fm.horizontalAdvance(text)) / 2);
    if (index.column() == 1)
        x = cell.left() + 3;
    const int y = cell.top() + std::max(0, (cell.height() - fm.height()) / 2);
    painter->setFont(option.font);
    painter->setPen(font);
    // The width runs to the cell's right edge, so text wider than the cell is cut there rather
    // than spilling into the next column.
    painter->drawText(QRect(x, y, cell.right() - x, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
}
