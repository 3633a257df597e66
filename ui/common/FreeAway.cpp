#include "FreeAway.h"

#include <QTreeWidget>

#include <algorithm>
#include <malloc.h>
#include <thread>

namespace {

// Below this, freeing here costs less than starting a thread.
constexpr qsizetype FreeHereUpTo = 10000;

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

void FreeAway(QStringList texts)
{
    if (texts.size() > FreeHereUpTo)
        std::thread([texts = std::move(texts)]() mutable { texts = QStringList(); }).detach();
}

void FreeTreeAway(QTreeWidget* tree, bool trimHeap)
{
    // Taken out, the nodes no longer reach the view, and deleting them touches nothing it holds.
    QList<QTreeWidgetItem*> nodes = tree->invisibleRootItem()->takeChildren();
    qsizetype limit = FreeHereUpTo;
    if (std::all_of(nodes.cbegin(), nodes.cend(), [&](const QTreeWidgetItem* n) { return CountOff(n, limit); })) {
        qDeleteAll(nodes);
        return;
    }
    std::thread([nodes = std::move(nodes), trimHeap] {
        qDeleteAll(nodes);
        // Trimming holds the heap a while: not while a new tree is being made.
        if (trimHeap)
            malloc_trim(0);
    }).detach();
}
