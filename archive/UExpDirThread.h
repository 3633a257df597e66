#pragma once
// The background loader of the archive tree. It lists the archive roots and reads the record files
// in its own thread; every node is made in the GUI thread by a synchronous call to its receiver.

#include "ArchiveTreeCalls.h"
#include "Thread.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class QTreeWidgetItem;

class TExpDirThread : public TThread {
public:
    // Made suspended: the receiver fills the flags and roots, then resumes it. The loader frees
    // itself in the GUI thread when it ends. hub: the receiver's.
    TExpDirThread(std::shared_ptr<TSyncHub> hub, TArchiveTreeCalls& receiver);
    ~TExpDirThread() override;

    // Loaders not yet freed (tests wait for them to be gone).
    static int Alive() { return s_alive.load(); }

    QTreeWidgetItem* Node = nullptr;   // in: parent of the next node; out: the node just added
    QString NodeText;
    QString NodeData;                  // record path; empty for a folder node
    int ImageIndex = 0;
    int SelectedIndex = 0;
    QString Folder;
    int RecordCount = 0;
    bool ShowTypes = true;
    bool ShowStand = true;
    QStringList Roots;

protected:
    void Execute() override;

private:
    void LoadFolder(const QString& folder, QTreeWidgetItem* parent, bool recursive, int depth);
    void SyncAddChild();
    void SyncSetImages();
    void SyncShowDir();
    void SyncLoaded();

    std::shared_ptr<TSyncHub> FHub;
    TArchiveTreeCalls& FReceiver;

    static std::atomic<int> s_alive;
};

// The entries of a folder as the loader and the search take them: names in case-blind order, with
// hidden and system entries; a folder that cannot be listed gives none.
struct TArchiveEntry {
    QString Name;
    bool IsDir;
};
QList<TArchiveEntry> ListArchiveFolder(const QString& folder);

// The name's extension, from its last dot, is ".ini" in any case.
bool IsRecordFileName(const QString& name);
// The name without its extension.
QString RecordBaseName(const QString& name);
QString OwnCopy(const QString& text);

// Frees a finished archive thread in the GUI thread, which joins it, after `gone` told its receiver
// (only while the receiver's hub is open); a program already ending leaves it be.
void FreeInGuiThread(TThread* thread, std::shared_ptr<TSyncHub> hub, std::function<void()> gone);
