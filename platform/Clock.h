// Monotonic clocks: 64-bit ticks at 1e9 per second and the 32-bit
// millisecond tick count, which wraps.
#pragma once

#include <cstdint>

namespace Platform {
// False when the clock cannot be read.
bool QueryCounter(int64_t& ticks);
int64_t CounterFrequency();  // 1e9
uint32_t GetTickCount32();
}  // namespace Platform
