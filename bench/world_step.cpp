// Speed of the world step on populated levels, and of population itself.
//
// Step: an ambient level (inert motes), a force level (fixed suns on a ring
// and eight computer-controlled motes; it holds about 1500 motes, so its 3000
// case runs at that) and a far warped-force level that holds nearly 3000
// (free suns under a force law other than the square), each cut down to 500,
// 1000 and 3000 motes. The "motes" counter says how many were stepped. Goals on the reference machine: 3000 motes under 0.25 ms a
// step and at most 3.5 times the cost of 1000; populating 3000 motes under
// 100 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/File.h"
#include "progress/PlayerStats.h"
#include "world/World.h"

namespace {

const int kAmbientZone = ZoneA3A;  // level 3: the arena holds 3000 motes (its inflow is stopped)
const int kAmbientLevel = 3;
const int kForceZone = ZoneF4A;    // an endless force level of 3000 motes
const int kForceLevel = 5;
const int kWarpedZone = ZoneF4B;   // far enough on for nearly 3000 motes
const int kWarpedLevel = 100;

void UseScratchFolder()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    char pattern[] = "/tmp/vexal_bench_XXXXXX";
    const char* dir = mkdtemp(pattern);
    const std::string folder = dir ? dir : "/tmp";
    std::system(("mkdir -p '" + folder + "/Stats/Backup'").c_str());
    GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder + "/").c_str()));
}

// Populates the level, then removes motes from the end down to `count`.
void SetUpWorld(int zone, int level, int count, bool brains)
{
    CBlobiverse& w = TheBlobiverse;
    w.EndLevel();
    w.zoneIndex = zone;
    w.ResetLevelState(level);
    w.StartLevel(true);
    while (w.moteCount > count)
        w.RemoveBlob(w.moteCount - 1);
    if (brains)
    {
        for (int i = 0; i < 8 && 20 + i < w.moteCount; ++i)
        {
            CBlob& m = w.motes[20 + i];
            m.computerControlled = 1;
            m.brain = new CBlobBrain(1 + i % 4);
        }
    }
    // As after the opening texts: the world runs. No inflow, so the count
    // stays what was asked for.
    w.runSpeed = 1.0f;
    w.inflowOn = 0;
}

void StepLevel(benchmark::State& state, int zone, int level, bool brains)
{
    UseScratchFolder();
    const int count = int(state.range(0));
    SetUpWorld(zone, level, count, brains);
    int steps = 0;
    for (auto _ : state)
    {
        // Restart now and then so that absorption does not thin the level.
        if (++steps % 300 == 0)
        {
            state.PauseTiming();
            SetUpWorld(zone, level, count, brains);
            state.ResumeTiming();
        }
        TheBlobiverse.runSpeed = 1.0f;
        TheBlobiverse.Step(1.0f / 60.0f, true);
    }
    state.counters["motes"] = TheBlobiverse.moteCount;
}

void BM_StepAmbient(benchmark::State& state) { StepLevel(state, kAmbientZone, kAmbientLevel, false); }
void BM_StepForce(benchmark::State& state) { StepLevel(state, kForceZone, kForceLevel, true); }
void BM_StepWarpedForce(benchmark::State& state) { StepLevel(state, kWarpedZone, kWarpedLevel, true); }

void BM_Populate3000(benchmark::State& state)
{
    UseScratchFolder();
    CBlobiverse& w = TheBlobiverse;
    w.EndLevel();
    w.zoneIndex = kAmbientZone;
    w.ResetLevelState(kAmbientLevel);
    for (auto _ : state)
    {
        state.PauseTiming();
        w.EndLevel();
        state.ResumeTiming();
        w.StartLevel(false);
    }
    state.counters["motes"] = w.moteCount;
}

} // namespace

BENCHMARK(BM_StepAmbient)->Arg(500)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepForce)->Arg(500)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWarpedForce)->Arg(500)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Populate3000)->Unit(benchmark::kMillisecond);
