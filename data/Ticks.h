#pragma once
// Millisecond ticks and sleeps for waits that need no date; kept apart from Clock.h, whose class name
// would clash with the local std::chrono aliases of the link code.
#include <cstdint>

// Milliseconds of a monotonic clock; compare by unsigned difference, it wraps.
uint32_t TickCount();
void SleepMs(int ms);
