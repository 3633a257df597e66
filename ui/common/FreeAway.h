#pragma once
// Emptying a large view: what it held is freed in a thread of its own while the window goes on (a few
// hundred thousand texts or nodes take a few hundred milliseconds to free).

#include <QList>

#include <memory>
#include <thread>

class QTreeWidget;

// Below this, freeing here costs less than starting a thread.
constexpr qsizetype FreeHereUpTo = 10000;

// Drops the values (texts, rows): many are freed in a thread of their own while the caller goes on.
// items: how many they hold (a list of lists), their number by default.
template <class T>
void FreeAway(QList<T> values, qsizetype items = -1)
{
    if ((items < 0 ? values.size() : items) > FreeHereUpTo)
        std::thread([values = std::move(values)]() mutable { values = QList<T>(); }).detach();
}

// Empties the tree; its nodes, and what also holds, are freed in a thread of their own. trimHeap: then
// the free heap goes back to the system (the heap keeps it for the next tree otherwise).
void FreeTreeAway(QTreeWidget* tree, bool trimHeap = false, std::shared_ptr<void> also = {});
