#pragma once

#include <QString>

class QTreeWidgetItem;
class TExpDirThread;

// The receiver of the archive tree loader's synchronous calls: the archive window. Each call runs in
// the GUI thread while the loader waits and names its loader; the receiver acts only for the loader it
// holds, so one it has let go of (a reload, a close) changes nothing.
class TArchiveTreeCalls
{
public:
    // A node under parent, or a top node when parent is null; data is the record path, empty for a
    // folder. Null for a loader not held.
    virtual QTreeWidgetItem* AddTreeChild(const TExpDirThread* loader, QTreeWidgetItem* parent,
                                          const QString& text, const QString& data) = 0;
    virtual void SetNodeImages(const TExpDirThread* loader, QTreeWidgetItem* node, int imageIndex,
                               int selectedIndex) = 0;
    // The folder being read.
    virtual void ShowLoadingDir(const TExpDirThread* loader, const QString& folder) = 0;
    // Every root read to its end, with the records counted.
    virtual void TreeLoaded(const TExpDirThread* loader, int count) = 0;
    // The loader has ended and is about to be freed; not called once the receiver is gone.
    virtual void LoaderGone(const TExpDirThread* loader) = 0;

protected:
    TArchiveTreeCalls() = default;
    ~TArchiveTreeCalls() = default;
};
