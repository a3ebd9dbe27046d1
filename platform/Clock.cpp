// Monotonic clocks on clock_gettime.
#include "platform/Clock.h"

#include <time.h>

namespace Platform {

// Turns CLOCK_MONOTONIC into nanosecond ticks and a 32-bit millisecond count; a source given to
// SetTickCountSource replaces only the latter.
bool QueryCounter(int64_t& ticks) {
    struct timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return false;
    ticks = (int64_t)ts.tv_sec * 1000000000LL + ts.tv_nsec;
    return true;
}

int64_t CounterFrequency() { return 1000000000LL; }

namespace {
uint32_t (*tickSource)() = nullptr;
}

void SetTickCountSource(uint32_t (*source)()) { tickSource = source; }

uint32_t GetTickCount32() {
    if (tickSource) return tickSource();
    struct timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
    // Computed in 64 bits, then cut to the low 32, which wrap after about 49.7 days.
    uint64_t ms = (uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u;
    return (uint32_t)ms;  // wraps like the platform's tick count
}

}  // namespace Platform
