#include "ui/common/FreeAway.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <future>
#include <malloc.h>
#include <thread>

namespace {

// Under a sanitizer the heap is the sanitizer's, and glibc's own, trimmed here, is unused: trimming it from
// threads of their own left glibc's count of the threads on it wrong, and those threads aborted as they ended.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool GlibcHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool GlibcHeap = false;
#else
constexpr bool GlibcHeap = true;
#endif
#else
constexpr bool GlibcHeap = true;
#endif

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
    // Trimming holds the heap a while (a few hundred ms after a few hundred thousand nodes), and every
    // allocation of the GUI thread waits meanwhile: not while a new tree is being made, and only once
    // the GUI thread is back in its event loop (the closing of the window done).
    auto back = std::make_shared<std::promise<void>>();
    if (trimHeap)
        QTimer::singleShot(0, QCoreApplication::instance(), [back] { back->set_value(); });
    // One thread for both: the heap is trimmed once all of it is free.
    std::thread([nodes = std::move(nodes), also = std::move(also), trimHeap, done = back->get_future()]() mutable {
        qDeleteAll(nodes);
        also.reset();
        if (GlibcHeap && trimHeap && done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            malloc_trim(0);
    }).detach();
}
