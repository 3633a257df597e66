#pragma once
// Emptying a large view: what it held is freed in a thread of its own while the window goes on (a few
// hundred thousand texts or nodes take a few hundred milliseconds to free).

#include <QList>

#include <memory>
#include <thread>

class QTreeWidget;

// Below this, freeing here costs less than starting a thread.
constexpr qsizetype FreeHereUpTo = 10000;

// Drops the values (texts, rows): a long list is freed in a thread of its own while the caller goes on.
template <class T>
void FreeAway(QList<T> values)
{
    if (values.size() > FreeHereUpTo)
        std::thread([values = std::move(values)]() mutable { values = QList<T>(); }).detach();
}

// Empties the tree; its nodes, and what also holds, are freed in a thread of their own. trimHeap: then
// the free heap goes back to the system (the heap keeps it for the next tree otherwise).
void FreeTreeAway(QTreeWidget* tree, bool trimHeap = false, std::shared_ptr<void> also = {});
