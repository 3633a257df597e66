#include "StatRows.h"

#include "FreeAway.h"
#include "Reftest.h"

#include <utility>

namespace {

const char* const Headers[TStatRows::Columns] = {"№пп", "Дата", "Сер.номер", "Тип", "Результат", "Оператор"};

}   // namespace

TStatRows::TStatRows(QObject* parent) : QAbstractTableModel(parent) {}

TStatRows::~TStatRows() { FreeAway(std::exchange(FLines, {})); }

void TStatRows::Start()
{
    beginResetModel();
    FreeAway(std::exchange(FLines, {}));
    FSummaries.clear();
    FBlank = true;
    endResetModel();
}

void TStatRows::Append(QList<TStatLine> lines)
{
    if (lines.isEmpty())
        return;
    const int shown = rowCount();
    const int first = 1 + int(FLines.size());
    const int last = first + int(lines.size()) - 1;
    // The blank row, if shown, is the first record's.
    const bool grows = last >= shown;
    if (grows)
        beginInsertRows(QModelIndex(), shown, last);
    FLines += std::move(lines);
    if (grows)
        endInsertRows();
    if (first < shown)
        emit dataChanged(index(first, 0), index(shown - 1, Columns - 1));
}

void TStatRows::AddSummary(const QString& label, const QString& value)
{
    const bool onBlank = FBlank && FLines.isEmpty() && FSummaries.isEmpty();
    const int row = 1 + int(FLines.size() + FSummaries.size());
    if (!onBlank)
        beginInsertRows(QModelIndex(), row, row);
    FSummaries.append({label, value, onBlank ? -1 : 0});
    if (!onBlank)
        endInsertRows();
    else
        emit dataChanged(index(row, 0), index(row, Columns - 1));
}

QList<TStatLine> TStatRows::TakeLines()
{
    beginResetModel();
    QList<TStatLine> lines = std::exchange(FLines, {});
    FSummaries.clear();
    FBlank = false;
    endResetModel();
    return lines;
}

const TStatLine* TStatRows::Line(int row) const
{
    return row >= 1 && row <= FLines.size() ? &FLines.at(row - 1) : nullptr;
}

const TStatRows::TSummary* TStatRows::Summary(int row) const
{
    const qsizetype at = row - 1 - FLines.size();
    return at >= 0 && at < FSummaries.size() ? &FSummaries.at(at) : nullptr;
}

QString TStatRows::Text(int row, int column) const
{
    if (column < 0 || column >= Columns)
        return {};
    if (row == 0)
        return QString::fromUtf8(Headers[column]);
    if (const TStatLine* line = Line(row)) {
        switch (column) {
        case 0: return QString::number(row);
        case 1: return line->Day;
        case 2: return line->SerNum;
        case 3: return line->Type;
        case 4: return REF_TEST::StateToText(line->State);
        default: return line->Operator;
        }
    }
    if (const TSummary* summary = Summary(row))
        return column == 3 ? summary->Label : column == 4 ? summary->Value : QString();
    return {};
}

int TStatRows::Mark(int row) const
{
    if (const TStatLine* line = Line(row))
        return REF_TEST::IsFinished(line->State) ? int(line->State == TestState::Sound) : -1;
    if (const TSummary* summary = Summary(row))
        return summary->Mark;
    return FBlank && row == 1 && FSummaries.isEmpty() ? -1 : 0;
}

QString TStatRows::Path(int row) const
{
    const TStatLine* line = Line(row);
    return line ? line->Path : QString();
}

int TStatRows::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const int rows = 1 + int(FLines.size() + FSummaries.size());
    return FBlank && rows == 1 ? 2 : rows;
}

int TStatRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant TStatRows::data(const QModelIndex& index, int role) const
{
    if (role == MarkRole)
        return Mark(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Text(index.row(), index.column());
    return {};
}
