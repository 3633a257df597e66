/*
 * Serves a REF_TEST's curve points to a table view. SetTest swaps the record inside a model reset,
 * and CellText reads each row's point through the curve's Get and formats it. CellMark flags value
 * columns whose text came out empty. data() hands out both, the text under DisplayRole and the
 * mark under MarkRole.
 */
#include "ui/chart/PointTableModel.h"

#include "data/Mstruct.h"

TPointTableModel::TPointTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TPointTableModel::SetTest(const REF_TEST* test)
{
    // The reset makes views drop their cached rows before the pointer changes; the model only
    // borrows the record, so it must stay alive while set.
    beginResetModel();
    FTest = test;
    endResetModel();
}

QStringList TPointTableModel::HeaderTexts()
{
    return {QStringLiteral("№"), QStringLiteral("Время"), QStringLiteral("P"),
            QStringLiteral("T"), QStringLiteral("Te"),    QStringLiteral("H")};
}

QString TPointTableModel::CellText(int row, int column) const
{
    // A row with no point, including the single placeholder row when no test is set, yields empty
    // text.
    const CURDATA_POINT* p = FTest ? FTest->Curve.Get(row) : nullptr;
    if (!p)
        return QString();
    switch (column) {
    case 0: return QString::number(row + 1);
    case 1: return QString::asprintf("%02u:%02u:%02u", p->GetHours(), p->GetMinutes(), p->GetSeconds());
    case 2: return p->PressureText();
    case 3: return p->TemperatureText();
    case 4: return p->EnvTemperatureText();
    case 5: return p->HumidityText();
    default: return QString();
    }
}

int TPointTableModel::CellMark(int row, int column) const
{
    const bool point = FTest && FTest->Curve.Get(row);
    // Only columns 2 to 5 can be marked, and only for an existing point whose value text is empty.
    return point && column >= 2 && CellText(row, column).isEmpty() ? MissingMark : 0;
}

int TPointTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Without a test the grid still has one row, which CellText leaves blank.
    return FTest ? FTest->Curve.Count() : 1;
}

int TPointTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TPointTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    if (role == MarkRole)
        return CellMark(index.row(), index.column());
    return {};
}

QVariant TPointTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return HeaderTexts().at(section);
    return {};
}
