// Monotonic clocks: 64-bit ticks at 1e9 per second and the 32-bit
// millisecond tick count, which wraps.
#pragma once

#include <cstdint>

namespace Platform {
// False when the clock cannot be read.
bool QueryCounter(int64_t& ticks);
int64_t CounterFrequency();  // 1e9
uint32_t GetTickCount32();
// Replaces the source of GetTickCount32 (null: the monotonic clock again).
// A program that steps the world without a window, faster than real time,
// registers its own frame clock here so that the wall-clock rules (the
// relaxing fire fraction, the auto-fire interval) follow its frames.
void SetTickCountSource(uint32_t (*source)());
}  // namespace Platform
