#include "FreeAway.h"

#include <QTreeWidget>

#include <malloc.h>
#include <thread>

namespace {

// Below this, freeing here costs less than starting a thread.
constexpr qsizetype FreeHereUpTo = 10000;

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
    if (nodes.isEmpty())
        return;
    std::thread([nodes = std::move(nodes), trimHeap] {
        qDeleteAll(nodes);
        // Trimming holds the heap a while: not while a new tree is being made.
        if (trimHeap)
            malloc_trim(0);
    }).detach();
}
