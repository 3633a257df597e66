#pragma once
// The search by serial number in its own thread: walks the archive roots, reads the head of each
// file whose name holds the text once and hands the hits to its receiver in batches, queued without
// waiting for them to be listed, so the window shows them as they come and answers throughout, and
// the search never waits for a busy window.

#include "archive/ArchiveSearchCalls.h"
#include "archive/HandOverQueue.h"
#include "comm/Thread.h"
#include "data/Clock.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <atomic>

class TSearchThread : public TThread {
public:
    // Made suspended: the receiver fills the text, filter, flags and roots, then resumes it. It frees
    // itself in the GUI thread when it ends. hub: the receiver's.
    TSearchThread(std::shared_ptr<TSyncHub> hub, TArchiveSearchCalls& receiver);
    ~TSearchThread() override;

    // Searches not yet freed (tests wait for them to be gone).
    static int Alive() { return s_alive.load(); }
    // Hits handed over that the receiver has not taken yet (tests catch a search with hits in flight).
    bool HitsWaiting() const { return FHandOvers.Waiting() > 0; }

    QString Text;     // as the file names hold it (ArchiveNameChars)
    QString Filter;   // part of the type name a hit must hold; empty: any
    bool ShowTypes = true;
    bool ShowStand = true;
    QStringList Roots;

protected:
    void Execute() override;

private:
    void SearchFolder(const QString& folder);
    void AddHit(const QString& path, const QString& name);
    bool HandOverDue() const;
    // Queues the hits found since the last hand-over to the receiver and reads on.
    void HandOver();

    std::shared_ptr<TSyncHub> FHub;
    TArchiveSearchCalls& FReceiver;
    THandOverQueue FHandOvers;
    QStringList FLines;   // found, not yet handed over
    QStringList FPaths;
    QElapsedTimer FSinceHandOver;
    double FDatedFrom = 0;   // a hit's line shows its start date from 1 January 2016 on
    TLocalTimeRun FTimes;

    static std::atomic<int> s_alive;
};
