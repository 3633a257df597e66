#pragma once
// How the program's heap gives memory back to the system.

// Fixes the C library's thresholds for handing freed memory back to the system, at the top of the
// range it adapts them to by itself. Showing a large record or an ambient day allocates and frees
// several megabytes per load; with the adaptive thresholds, whether those pages stay with the
// program or go back (to be cleared by the kernel page by page at the next load) depends on which
// blocks happened to be freed before. Called once, first thing in main.
void UseSteadyHeap();
