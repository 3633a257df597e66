#pragma once
// The statistics grid's rows as the model of a table view. A record's row is one small value instead of
// six item objects: its day, type, operator and folder refer to texts the run holds once, and the rows
// stay in the batches they came in (no list of five years' rows grows by copying). Emptying the grid
// leaves the freeing of a few hundred thousand rows to another thread. Row 0 holds the header texts, so
// that row numbers stay those of the grid; the record rows follow, then the summary rows of a finished run.

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// One counted record as its row shows it.
struct TStatLine {
    QString SerNum;
    QString FileName;   // in its folder
    QDate Day;
    int Folder = 0;   // of Folders()
    int Type = 0;     // of Names()
    int Operator = 0;
    int State = 0;
};

using TStatBatches = QList<QList<TStatLine>>;

class TStatRows : public QAbstractTableModel {
public:
    explicit TStatRows(QObject* parent = nullptr);
    ~TStatRows() override;

    static constexpr int Columns = 6;

    // A run begins: the rows of the last go, and one blank row, unmarked, waits for the first record.
    void Start();
    // The index of a type or operator name, or of a record's folder, held once for the run.
    int NameIndex(const QString& name);
    int FolderIndex(const QString& folder);
    // Adds the rows of a batch after those already there.
    void Append(QList<TStatLine> lines);
    // A summary row after the records: label in the type column, value in the result column. It is
    // marked as failed, but takes over the blank row unmarked when no record came.
    void AddSummary(const QString& label, const QString& value);
    // The rows, taken out of the model (freed by the caller).
    TStatBatches TakeLines();

    QString Text(int row, int column) const;
    // Verdict mark: 1 passed, 0 failed (the header and summary rows too), -1 no verdict.
    int Mark(int row) const;
    // Record of a row; empty for the header, summary and blank rows.
    QString Path(int row) const;
    int RecordCount() const { return FCount; }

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

    TStatBatches FBatches;
    QList<int> FBatchEnds;   // rows up to the end of each batch
    int FCount = 0;
    QStringList FNames;
    QHash<QString, int> FNameIndex;
    QStringList FFolders;   // the scan hands a folder's rows over together: the last one is looked at
    QList<TSummary> FSummaries;
    QChar FDateSeparator;
    bool FBlank = false;
};
