// Frame pacing of the frame loop: milliseconds between two counter readings
// (less the measured cost of a reading), and the busy-wait that ends a frame
// just over 12.5 ms after the previous wait ended, so the loop runs at most
// 80 frames a second. It never sleeps.
#pragma once

#include "core/Timer.h"

// The shortest frame, in milliseconds.
constexpr double kFrameMilliseconds = 12.5;

double MillisecondsSince(TickStamp start, TickStamp now);

// Busy-waits until more than kFrameMilliseconds have passed since
// waitStamp, then restarts waitStamp at that moment.
void WaitForFrameEnd(TickStamp& waitStamp);
