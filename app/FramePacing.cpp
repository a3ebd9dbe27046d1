// The frame loop's clock arithmetic and busy-wait.
#include "app/FramePacing.h"

double MillisecondsSince(TickStamp start, TickStamp now)
{
    static const TickStamp overhead = CHiResTimer::GetOverhead();
    static const TickStamp frequency = CHiResTimer::GetFrequency();
    // At 1000000 counter ticks a second, 12500 ticks beyond the overhead give 12.5 ms; a frequency
    // of zero or less is replaced by 1 as the divisor.
    return double(now - overhead - start) * 1000.0 / double(frequency > 0 ? frequency : 1);
}

void WaitForFrameEnd(TickStamp& waitStamp)
{
    TickStamp now;
    do
        now = CHiResTimer::GetTicks();
    while (MillisecondsSince(waitStamp, now) <= kFrameMilliseconds);
    waitStamp = now;
}
