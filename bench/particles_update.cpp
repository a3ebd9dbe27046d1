// Cost of one particle step for the systems of a level: the Perlin-driven
// noise system (the heaviest), the atomic and volvox systems, the player's
// trail and a full collision system.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/Random.h"
#include "particles/Particles.h"
#include "world/Blob.h"

namespace {

// Times single Update steps of 1/60 s, one benchmark per particle system. Four of them build their
// system around a mote from MovingMote and seed the random generator with 1 first, so that each
// starts from the same sequence; the collision one fills its system by hand.
CBlob MovingMote(float radius)
{
    CBlob b;
    b.radius = radius;
    b.velocity[0] = 150;
    b.velocity[1] = 40;
    return b;
}

void BM_NoiseUpdate(benchmark::State& state)
{
    SRand(1);
    CBlob mote = MovingMote(50);
    const float c[4] = {1, 1, 1, 0.7f};
    CNoiseParticleSystem s(&mote, c, 0.96f, 0.8f);
    for (auto _ : state) {
        // Matches the velocity MovingMote gives along x: 150 per second over 1/60 s is 2.5.
        mote.position[0] += 2.5f;
        s.Update(1.0f / 60.0f, 1.0f);
    }
    state.SetItemsProcessed(state.iterations() * s.count);
}
BENCHMARK(BM_NoiseUpdate);

void BM_AtomicUpdate(benchmark::State& state)
{
    SRand(1);
    CBlob mote = MovingMote(50);
    CAtomicParticleSystem s(&mote);
    s.WarmUp();
    for (auto _ : state)
        s.Update(1.0f / 60.0f, 1.0f);
    state.SetItemsProcessed(state.iterations() * s.count);
}
BENCHMARK(BM_AtomicUpdate);

void BM_VolvoxUpdate(benchmark::State& state)
{
    SRand(1);
    CBlob mote = MovingMote(50);
    CVolvoxParticleSystem s(&mote);
    for (auto _ : state)
        s.Update(1.0f / 60.0f, 1.0f);
    state.SetItemsProcessed(state.iterations() * s.count);
}
BENCHMARK(BM_VolvoxUpdate);

void BM_TrailUpdate(benchmark::State& state)
{
    SRand(1);
    CBlob mote = MovingMote(50);
    mote.velocity[0] = 3000;
    CBlobTrailParticleSystem s(&mote);
    // Ten simulated seconds (600 / 60) run off the clock, so the timed loop measures a trail that
    // has already built up.
    for (int i = 0; i < 600; ++i)
        s.Update(1.0f / 60.0f, 1.0f);
    for (auto _ : state)
        s.Update(1.0f / 60.0f, 1.0f);
    state.counters["particles"] = s.count;
}
BENCHMARK(BM_TrailUpdate);

void BM_CollisionUpdate5000(benchmark::State& state)
{
    CCollisionParticleSystem s;
    Particle p{};
    p.size = Vec3{4, 4, 4};
    for (int c = 0; c < 4; ++c)
        p.color[c] = p.startColor[c] = p.peakColor[c] = 1.0f;
    for (auto _ : state) {
        // Refilling stays off the clock, and count goes back to 0 so that a timed step never
        // starts from what the last one left.
        state.PauseTiming();
        s.count = 0;
        for (int i = 0; i < 5000; ++i) {
            // Spreads the ages evenly from 0 to just under 0.3; particle 2500 gets 0.15.
            p.age = 0.3f * (float)i / 5000.0f;
            s.AddParticle(p);
        }
        state.ResumeTiming();
        s.Update(1.0f / 60.0f, 1.0f);
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_CollisionUpdate5000);

}  // namespace
