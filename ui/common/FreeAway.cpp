#include "FreeAway.h"

#include <QTreeWidget>

#include <algorithm>
#include <malloc.h>
#include <thread>

namespace {

// Counts the node and those below it off limit; false once more than limit were counted.
bool CountOff(const QTreeWidgetItem* node, qsizetype& limit)
{
    if (--limit < 0)
        return false;
    for (int i = 0; i < node->childCount(); ++i)
        if (!CountOff(node->child(i), limit))
            return false;
    return true;
}

}   // namespace

void FreeTreeAway(QTreeWidget* tree, bool trimHeap, std::shared_ptr<void> also)
{
    // Taken out, the nodes no longer reach the view, and deleting them touches nothing it holds.
    QList<QTreeWidgetItem*> nodes = tree->invisibleRootItem()->takeChildren();
    qsizetype limit = FreeHereUpTo;
    if (!also &&
        std::all_of(nodes.cbegin(), nodes.cend(), [&](const QTreeWidgetItem* n) { return CountOff(n, limit); })) {
        qDeleteAll(nodes);
        return;
    }
    // One thread for both: the heap is trimmed once all of it is free.
    std::thread([nodes = std::move(nodes), also = std::move(also), trimHeap]() mutable {
        qDeleteAll(nodes);
        also.reset();
        // Trimming holds the heap a while: not while a new tree is being made.
        if (trimHeap)
            malloc_trim(0);
    }).detach();
}
