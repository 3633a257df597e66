#pragma once

#include <QStringList>

class TSearchThread;

// The receiver of the serial search's calls: the archive window. Each call runs in the GUI thread and
// names its search; the receiver acts only for the search it holds, so one it has let go of (a new
// search, a cancel, a close) changes nothing.
class TArchiveSearchCalls {
public:
    // The hits found since the last call, in archive order: their list lines and record paths, alike in
    // length. Queued: the search goes on meanwhile.
    virtual void AddSearchHits(const TSearchThread* search, QStringList lines, QStringList paths) = 0;
    // Every root searched, after the last hits; the search waits for it.
    virtual void SearchDone(const TSearchThread* search) = 0;
    // The search has ended and is about to be freed; not called once the receiver is gone.
    virtual void SearchThreadGone(const TSearchThread* search) = 0;

protected:
    TArchiveSearchCalls() = default;
    ~TArchiveSearchCalls() = default;
};
