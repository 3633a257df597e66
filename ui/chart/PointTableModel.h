#pragma once
// The point table's grid content: one row per curve point, six columns of texts, each value cell marked
// when its value is invalid or missing. Without a record, one empty row.

#include <QAbstractTableModel>
#include <QStringList>

class REF_TEST;

class TPointTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 6;
    static constexpr int MissingMark = 0xFFFF;
    static constexpr int MarkRole = Qt::UserRole + 1;

    explicit TPointTableModel(QObject* parent = nullptr);

    void SetTest(const REF_TEST* test);
    static QStringList HeaderTexts();   // "№", "Время", "P", "T", "Te", "H"

    QString CellText(int row, int column) const;
    int CellMark(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const REF_TEST* FTest = nullptr;
};
