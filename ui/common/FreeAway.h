#pragma once
// Emptying a large view: what it held is freed in a thread of its own while the window goes on (a few
// hundred thousand texts or nodes take a few hundred milliseconds to free).

#include <QList>
#include <QStringList>

class QTreeWidget;

// Drops the texts: a long list is freed in a thread of its own while the caller goes on.
void FreeAway(QStringList texts);
// Empties the tree; its nodes are freed in a thread of their own. trimHeap: then the free heap goes back
// to the system (the heap keeps it for the next tree otherwise).
void FreeTreeAway(QTreeWidget* tree, bool trimHeap = false);
