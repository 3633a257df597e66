#pragma once

#include <QList>
#include <QString>

class QTreeWidgetItem;
class TExpDirThread;

// A node as the tree loader describes it.
struct TArchiveNodeData {
    QString Text;
    QString Path;   // the record file; empty for a folder
    int Image = 0;
    int SelectedImage = 0;
};

// The receiver of the archive tree loader's calls: the archive window. Each call runs in the GUI thread
// and names its loader; the receiver acts only for the loader it holds, so one it has let go of (a
// reload, a close) changes nothing.
class TArchiveTreeCalls {
public:
    // The nodes of one folder's entries, in order, as the last children of parent (top nodes when
    // parent is null), while the loading panel shows the folder. The new nodes in the same order; none
    // for a loader not held.
    virtual QList<QTreeWidgetItem*> AddTreeNodes(const TExpDirThread* loader, QTreeWidgetItem* parent,
                                                 const QString& folder, const QList<TArchiveNodeData>& nodes) = 0;
    // A folder that could not be listed (no right to read it, gone meanwhile): shown as holding nothing,
    // so the receiver says so. node: the folder's node, null for a root.
    virtual void FolderUnreadable(const TExpDirThread* loader, QTreeWidgetItem* node, const QString& folder) = 0;
    // Every root read to its end, with the records counted.
    virtual void TreeLoaded(const TExpDirThread* loader, int count) = 0;
    // The loader has ended and is about to be freed; not called once the receiver is gone.
    virtual void LoaderGone(const TExpDirThread* loader) = 0;

protected:
    TArchiveTreeCalls() = default;
    ~TArchiveTreeCalls() = default;
};
