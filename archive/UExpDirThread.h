#pragma once
// The background loader of the archive tree. It lists the archive roots and reads the record heads in
// its own thread; each folder's nodes go to the tree in one call run in the GUI thread, queued without
// waiting for it, which keeps the window answering however large the archive.

#include "archive/ArchiveTreeCalls.h"
#include "archive/HandOverQueue.h"
#include "comm/Thread.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QTreeWidgetItem;

class TExpDirThread : public TThread {
public:
    // Made suspended: the receiver fills the flags and roots, then resumes it. The loader frees
    // itself in the GUI thread when it ends. hub: the receiver's.
    TExpDirThread(std::shared_ptr<TSyncHub> hub, TArchiveTreeCalls& receiver);
    ~TExpDirThread() override;

    // Loaders not yet freed (tests wait for them to be gone).
    static int Alive() { return s_alive.load(); }

    int RecordCount = 0;
    bool ShowTypes = true;
    bool ShowStand = true;
    QStringList Roots;

protected:
    void Execute() override;

private:
    struct TBatch;
    // depth 1: a root, its folders top nodes.
    void LoadFolder(const QString& folder, bool recursive, int depth);
    // Queues a folder's nodes to the tree without waiting for them to be made; false once told to stop.
    // The next folder is read meanwhile; the loader waits only while several are queued.
    bool HandOver(TBatch&& batch);
    // GUI thread: a folder's nodes made under its folder's node.
    void AddBatch(const TBatch& batch);
    TArchiveNodeData RecordNode(const QString& path, const QString& name) const;

    std::shared_ptr<TSyncHub> FHub;
    TArchiveTreeCalls& FReceiver;
    THandOverQueue FHandOvers;
    // GUI thread only: the node made for each folder path, to find the parent of a folder's nodes
    // (a root listed twice makes its folders anew, after the first copy's are all made).
    QHash<QString, QTreeWidgetItem*> FFolderNodes;

    static std::atomic<int> s_alive;
};

// The entries of a folder as the loader and the search take them: names in case-blind order, with
// hidden and system entries; a folder that cannot be listed gives none, and listed false unless it does not
// exist.
struct TArchiveEntry {
    QString Name;
    bool IsDir;
};
QList<TArchiveEntry> ListArchiveFolder(const QString& folder, bool* listed = nullptr);

// The name's extension, from its last dot, is ".ini" in any case.
bool IsRecordFileName(const QString& name);
// The name without its extension.
QString RecordBaseName(const QString& name);
QString OwnCopy(const QString& text);

// Frees a finished archive thread in the GUI thread, which joins it, after `gone` told its receiver
// (only while the receiver's hub is open); a program already ending leaves it be.
void FreeInGuiThread(TThread* thread, std::shared_ptr<TSyncHub> hub, std::function<void()> gone);
