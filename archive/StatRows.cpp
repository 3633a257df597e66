/*
 * Holds the statistics rows for a table view as batches of small TStatLine values. Append keeps
 * each batch as it came and records running row totals, so Line finds a row's batch by binary
 * search. Names and folders are stored once and referred to by index. Start resets the model for a
 * run and shows a blank row until the first record or summary arrives. TakeLines hands the batches
 * to the caller, while Start and the destructor pass old batches to FreeAway.
 */
#include "archive/StatRows.h"

#include "data/Reftest.h"
#include "ui/common/FreeAway.h"

#include <QLocale>
#include <algorithm>
#include <utility>

namespace {

const char* const Headers[TStatRows::Columns] = {"№пп", "Дата", "Сер.номер", "Тип", "Результат", "Оператор"};

// The date separator of the user's short date format.
QChar DateSeparator()
{
    // The first punctuation character of the locale's short date format, e.g. '.' for
    // "dd.MM.yyyy"; '/' when the format has none.
    for (QChar c : QLocale::system().dateFormat(QLocale::ShortFormat))
        if (c.isPunct())
            return c;
    return QLatin1Char('/');
}

// "dd/mm/yyyy" with that separator.
QString StatDateText(const QDate& d, QChar separator)
{
    // Day and month are padded to two digits and the year to four, all with zeros.
    return QStringLiteral("%1%2%3%2%4")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

}   // namespace

TStatRows::TStatRows(QObject* parent) : QAbstractTableModel(parent) {}

// No model signal here: the view may be half destroyed already.
TStatRows::~TStatRows() { FreeAway(std::exchange(FBatches, {}), FCount); }

void TStatRows::Start()
{
    beginResetModel();
    FreeAway(std::exchange(FBatches, {}), FCount);
    FBatchEnds.clear();
    FCount = 0;
    FNames.clear();
    FNameIndex.clear();
    FFolders.clear();
    FSummaries.clear();
    FDateSeparator = DateSeparator();
    // FBlank makes rowCount report two rows while nothing has come, so the first record or summary
    // can fill row 1 in place.
    FBlank = true;
    endResetModel();
}

int TStatRows::NameIndex(const QString& name)
{
    // A name seen for the first time gets FNames' size as its index; later calls return that same
    // index.
    auto at = FNameIndex.constFind(name);
    if (at == FNameIndex.cend()) {
        at = FNameIndex.insert(name, int(FNames.size()));
        FNames.append(name);
    }
    return *at;
}

int TStatRows::FolderIndex(const QString& folder)
{
    // Only the last folder is compared, so a folder that comes back after another gets a new
    // index.
    if (FFolders.isEmpty() || FFolders.last() != folder)
        FFolders.append(folder);
    return int(FFolders.size() - 1);
}

void TStatRows::Append(QList<TStatLine> lines)
{
    if (lines.isEmpty())
        return;
    // Example: after Start, appending 3 lines gives shown 2, first 1 and last 3; rows 2..3 are
    // inserted and the blank row 1 is reported changed.
    const int shown = rowCount();
    const int first = 1 + FCount;
    const int last = first + int(lines.size()) - 1;
    // The blank row, if shown, is the first record's.
    const bool grows = last >= shown;
    if (grows)
        beginInsertRows(QModelIndex(), shown, last);
    FCount += int(lines.size());
    FBatchEnds.append(FCount);
    FBatches.append(std::move(lines));
    if (grows)
        endInsertRows();
    if (first < shown)
        emit dataChanged(index(first, 0), index(shown - 1, Columns - 1));
}

void TStatRows::AddSummary(const QString& label, const QString& value)
{
    // Only a run's first summary with no records takes over the blank row, marked -1; any other
    // summary is inserted with mark 0.
    const bool onBlank = FBlank && FCount == 0 && FSummaries.isEmpty();
    const int row = 1 + FCount + int(FSummaries.size());
    if (!onBlank)
        beginInsertRows(QModelIndex(), row, row);
    FSummaries.append({label, value, onBlank ? -1 : 0});
    if (!onBlank)
        endInsertRows();
    else
        emit dataChanged(index(row, 0), index(row, Columns - 1));
}

TStatBatches TStatRows::TakeLines()
{
    beginResetModel();
    TStatBatches lines = std::exchange(FBatches, {});
    FBatchEnds.clear();
    FCount = 0;
    FSummaries.clear();
    // With FBlank cleared, the emptied model shows only the header row.
    FBlank = false;
    endResetModel();
    return lines;
}

const TStatLine* TStatRows::Line(int row) const
{
    if (row < 1 || row > FCount)
        return nullptr;
    // FBatchEnds holds running totals: the first total above row - 1 picks the batch, and the
    // total before it gives the offset. Example: totals {3, 5} and row 4 give batch 1, offset 0.
    const qsizetype batch = std::upper_bound(FBatchEnds.cbegin(), FBatchEnds.cend(), row - 1) - FBatchEnds.cbegin();
    return &FBatches.at(batch).at(row - 1 - (batch > 0 ? FBatchEnds.at(batch - 1) : 0));
}

const TStatRows::TSummary* TStatRows::Summary(int row) const
{
    // Summaries follow the records: with 3 records, row 4 is summary 0.
    const qsizetype at = row - 1 - FCount;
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
        case 1: return StatDateText(line->Day, FDateSeparator);
        case 2: return line->SerNum;
        // An index outside FNames gives an empty text through value().
        case 3: return FNames.value(line->Type);
        case 4: return REF_TEST::StateToText(line->State);
        default: return FNames.value(line->Operator);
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
    // Only the blank row gets -1; the header and any row past the end get 0.
    return FBlank && row == 1 && FCount == 0 && FSummaries.isEmpty() ? -1 : 0;
}

QString TStatRows::Path(int row) const
{
    const TStatLine* line = Line(row);
    return line ? FFolders.value(line->Folder) + QLatin1Char('/') + line->FileName : QString();
}

int TStatRows::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const int rows = 1 + FCount + int(FSummaries.size());
    // Header plus records plus summaries; while blank, one extra empty row is added.
    return FBlank && rows == 1 ? 2 : rows;
}

int TStatRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant TStatRows::data(const QModelIndex& index, int role) const
{
    // Only the display and edit roles carry text; the marks are read through Mark.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Text(index.row(), index.column());
    return {};
}
