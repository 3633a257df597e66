#include "data/Heap.h"

#include <malloc.h>

void UseSteadyHeap()
{
    // Blocks under 16 MB come from the heap, and up to 32 MB of free heap top is kept for reuse:
    // the largest record's file, its decoded text and its entries fit several times over.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}
