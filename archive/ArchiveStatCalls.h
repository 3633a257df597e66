#pragma once

#include <QList>
#include <QString>

class TExpThread;

// What a statistics row shows of one counted record.
struct TStatRow {
    QString Folder;   // shared by the rows of a folder
    QString FileName;
    double EndTime = 0;
    QString SerNum;
    QString Type;
    QString Operator;
    int State = 0;
};

// The receiver of the statistics scan's synchronous calls: the archive window. Each call runs in the
// GUI thread while the scan waits and names its scan; the receiver acts only for the scan it holds,
// so one it has let go of (a stop, a close) changes nothing.
class TArchiveStatCalls {
public:
    // The counted records of one folder, in scan order; the receiver takes them over.
    virtual void AddStatRows(const TExpThread* scan, QList<TStatRow>&& rows) = 0;
    // The range scanned to its end: records counted and those that passed.
    virtual void FinishStat(const TExpThread* scan, int total, int good) = 0;
    // The scan has ended and is about to be freed; not called once the receiver is gone.
    virtual void StatThreadGone(const TExpThread* scan) = 0;

protected:
    TArchiveStatCalls() = default;
    ~TArchiveStatCalls() = default;
};
