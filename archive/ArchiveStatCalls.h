#pragma once

#include <QString>

class TExpThread;
class REF_TEST;

// The receiver of the statistics scan's synchronous calls: the archive window. Each call runs in the
// GUI thread while the scan waits and names its scan; the receiver acts only for the scan it holds,
// so one it has let go of (a stop, a close) changes nothing.
class TArchiveStatCalls
{
public:
    // One counted record of the range.
    virtual void AddStatRow(const TExpThread* scan, const QString& path, const REF_TEST& record) = 0;
    // The range scanned to its end: records counted and those that passed.
    virtual void FinishStat(const TExpThread* scan, int total, int good) = 0;
    // The scan has ended and is about to be freed; not called once the receiver is gone.
    virtual void StatThreadGone(const TExpThread* scan) = 0;

protected:
    TArchiveStatCalls() = default;
    ~TArchiveStatCalls() = default;
};
