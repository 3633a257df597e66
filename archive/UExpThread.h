#pragma once
// The statistics scan: walks the dated folders of the main archive in its own thread, loads the
// record heads of the days within the range and hands the counted records of each folder to its
// receiver in one call, queued without waiting for it; the counts come last, in a synchronous call.

#include "archive/ArchiveStatCalls.h"
#include "archive/HandOverQueue.h"
#include "comm/Thread.h"
#include "data/Reftest.h"

#include <QDate>
#include <QString>
#include <atomic>

class TExpThread : public TThread {
public:
    // Made suspended with the range [from, to] (days since 30 December 1899, both inclusive); it
    // frees itself in the GUI thread when it ends. hub: the receiver's.
    TExpThread(std::shared_ptr<TSyncHub> hub, TArchiveStatCalls& receiver, double from, double to);
    ~TExpThread() override;

    // Scans not yet freed (tests wait for them to be gone).
    static int Alive() { return s_alive.load(); }
    // GUI thread: hand over the folders queued so far now, in order (a receiver busy filling its grid
    // keeps the scan reading meanwhile).
    void TakeHandOvers() { FHandOvers.RunAll(); }

    QList<TStatRow> Rows;   // counted records of the folders not yet handed over
    REF_TEST Ref;
    double From = 0;
    double To = 0;
    int Depth = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Total = 0;
    int Good = 0;

protected:
    void Execute() override;

private:
    void ScanFolder(const QString& folder);
    void ScanEntries(const QString& folder);
    // Some part of the day lies within [From, To]: a valid day not wholly before or after the range.
    bool InRange(const QDate& day) const;
    void HandOver();
    void SyncFinish();

    std::shared_ptr<TSyncHub> FHub;
    TArchiveStatCalls& FReceiver;
    THandOverQueue FHandOvers;

    static std::atomic<int> s_alive;
};
