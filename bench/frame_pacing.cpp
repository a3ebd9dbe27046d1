// The frame loop's pacing: one frame's busy-wait after a frame's work.
//
// Goal: a frame whose work takes less than 12.5 ms still lasts just over
// 12.5 ms (at most 80 frames a second, never sleeping), and work longer than
// that adds no wait. The reported time per iteration is the frame time; the
// "fps" counter should read just under 80 for light work.
#include <benchmark/benchmark.h>

#include "app/FramePacing.h"

namespace {

void SpinFor(double milliseconds)
{
    TickStamp start = CHiResTimer::GetTicks();
    while (MillisecondsSince(start, CHiResTimer::GetTicks()) < milliseconds)
    {
    }
}

// Arg: the frame's work in tenths of a millisecond.
void BM_PacedFrame(benchmark::State& state)
{
    const double work = double(state.range(0)) / 10.0;
    TickStamp waitStamp = CHiResTimer::GetTicks();
    for (auto _ : state)
    {
        SpinFor(work);
        WaitForFrameEnd(waitStamp);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PacedFrame)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
