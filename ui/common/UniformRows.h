#pragma once
// A long list whose rows are all laid out at one size: adding rows then costs no text layout of every
// row already there (a list of a hundred thousand hits would otherwise lay them all out at each
// batch). The size is as wide as the widest text the list was told of, so no row is cut.

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

class QListView;

class TUniformRows : public QStyledItemDelegate {
public:
    // Sets the list to one row size and draws its rows.
    explicit TUniformRows(QListView* list);

    // Tell of rows' texts before they are added; Clear when the list is emptied.
    void Include(const QStringList& texts);
    void Clear();

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QListView* FList;
    qreal FWidest = 0;
    // Long lists differ mostly in their digits: each text is measured as its pattern, every digit a
    // "0", plus what the widest digit has over "0" for each digit. One measure per pattern.
    QHash<QString, qreal> FPatternWidths;
    qreal FDigitExtra = -1;
};
