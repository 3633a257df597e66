/*
 * Both functions use the standard steady clock and sleep, so ticks never step back.
 */
#include "data/Ticks.h"

#include <chrono>
#include <thread>

uint32_t TickCount()
{
    using namespace std::chrono;
    // Keeping 32 bits makes the count wrap about every 49.7 days.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
