#pragma once
// The statistics grid's rows as the model of a table view. A record's row is one small value (the texts
// of a day and the type and operator names shared between rows) instead of six item objects, so five
// years of records take a fraction of the memory, and emptying the grid leaves the freeing of a few
// hundred thousand rows to another thread. Row 0 holds the header texts, so that row numbers stay
// those of the grid; the record rows follow, then the summary rows of a finished run.

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One counted record as its row shows it.
struct TStatLine {
    QString Day;
    QString SerNum;
    QString Type;
    QString Operator;
    QString Path;
    int State = 0;
};

class TStatRows : public QAbstractTableModel {
public:
    explicit TStatRows(QObject* parent = nullptr);
    ~TStatRows() override;

    static constexpr int Columns = 6;
    static constexpr int MarkRole = Qt::UserRole;

    // A run begins: the rows of the last go, and one blank row, unmarked, waits for the first record.
    void Start();
    void Append(QList<TStatLine> lines);
    // A summary row after the records: label in the type column, value in the result column. It is
    // marked as failed, but takes over the blank row unmarked when no record came.
    void AddSummary(const QString& label, const QString& value);
    // The rows, taken out of the model (freed by the caller).
    QList<TStatLine> TakeLines();

    QString Text(int row, int column) const;
    // Verdict mark: 1 passed, 0 failed (the header and summary rows too), -1 no verdict.
    int Mark(int row) const;
    // Record of a row; empty for the header, summary and blank rows.
    QString Path(int row) const;
    int RecordCount() const { return int(FLines.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct TSummary {
        QString Label;
        QString Value;
        int Mark;
    };
    const TStatLine* Line(int row) const;
    const TSummary* Summary(int row) const;

    QList<TStatLine> FLines;
    QList<TSummary> FSummaries;
    bool FBlank = false;
};
