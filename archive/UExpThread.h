#pragma once
// The statistics scan: walks the dated folders of the main archive in its own thread, loads the
// records of the days within the range and hands each counted record to the archive window by a
// synchronous call that acts only while the window that started it still holds it.

#include "Reftest.h"
#include "Thread.h"

#include <QPointer>
#include <QString>
#include <atomic>

class TFormArchive;

class TExpThread : public TThread {
public:
    // Made suspended with the range [from, to] (days since 30 December 1899, both inclusive); it
    // frees itself in the GUI thread when it ends.
    TExpThread(std::shared_ptr<TSyncHub> hub, double from, double to);
    ~TExpThread() override;

    // Scans not yet freed (tests wait for them to be gone).
    static int Alive() { return s_alive.load(); }

    QString RecordPath;
    REF_TEST Ref;
    double From = 0;
    double To = 0;
    int Depth = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Total = 0;
    int Good = 0;
    // The window that started the scan; GUI thread only. It forgets the scan when it is freed.
    QPointer<TFormArchive> Owner;

protected:
    void Execute() override;

private:
    void ScanFolder(const QString& folder);
    TFormArchive* Window() const;   // GUI thread only
    void SyncAddRow();
    void SyncFinish();

    static std::atomic<int> s_alive;
};
