// Cost of one re-plan of a computer-controlled mote among n motes.
//
// Planning is linear in the number of motes (a few passes over them plus a
// bounded thrust-time search per intercept candidate). Goal on the reference
// machine: one re-plan among 3000 motes under 2 ms, and at most 4 times the
// cost among 1000.
#include <benchmark/benchmark.h>

#include "core/Random.h"
#include "world/World.h"

namespace {

void BuildWorld(int count)
{
    CBlobiverse& w = TheBlobiverse;
    for (CBlob& m : w.motes) m.Reset(-1);
    sortedHead = sortedTail = nullptr;
    w.moteCount = 0;
    arenaKind = ArenaBox;
    arenaBounds = ArenaBounds{-6000.0f, 6000.0f, -4500.0f, 4500.0f};
    SRand(99);
    for (int i = 0; i < count; ++i) {
        CBlob& m = w.motes[i];
        m.Reset(i);
        // The planner at slot 1 has radius 30; the field spans smaller and larger motes.
        const float r = i == 1 ? 30.0f : 2.0f + (float)(Rand() % 60);
        m.SetRadius(r, 2.0f);
        m.position[0] = i == 1 ? 0.0f : (float)(Rand() % 12000) - 6000.0f;
        m.position[1] = i == 1 ? 0.0f : (float)(Rand() % 9000) - 4500.0f;
        m.velocity[0] = (float)(Rand() % 81) - 40.0f;
        m.velocity[1] = (float)(Rand() % 81) - 40.0f;
        w.InsertSorted(&m);
        w.moteCount += 1;
    }
    w.motes[1].computerControlled = 1;
    w.motes[1].brain = new CBlobBrain(2);
}

void BM_BrainReplan(benchmark::State& state)
{
    BuildWorld((int)state.range(0));
    CBlobiverse& w = TheBlobiverse;
    CBlobBrain& brain = *w.motes[1].brain;
    gameClock = 1.0f;
    for (auto _ : state) {
        brain.motes = w.motes;
        brain.moteCount = w.moteCount;
        brain.ownIndex = 1;
        brain.trialApplied = 0;
        brain.candidateCount = 0;
        brain.nextThinkTime = gameClock;  // due every call
        BrainThrust thrust;
        brain.Think(thrust, 0.0125f);
        benchmark::DoNotOptimize(thrust);
    }
    state.counters["candidates"] = brain.candidateCount;
}
BENCHMARK(BM_BrainReplan)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
