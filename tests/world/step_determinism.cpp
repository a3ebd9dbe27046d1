// Determinism: a fixed hand-built world stepped from the same seed ends in
// the same state, bit for bit, and in the state recorded here.
#include <cstdint>
#include <cstring>

#include "core/Random.h"

#include "BlobWorldFixture.h"

using StepDeterminism = BlobWorldTest;

namespace {

uint64_t Mix(uint64_t h, uint32_t v)
{
    h ^= v;
    return h * 1099511628211ull;  // FNV-1a step
}

uint64_t Bits(uint64_t h, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return Mix(h, u);
}

}  // namespace

class WorldRun : public BlobWorldTest {
public:
    // A box with the player, an attractor, a repulsor, brains of kinds 1 and
    // 2 and a field of ordinary motes; 600 steps with a warp change midway.
    uint64_t Run()
    {
        ResetWorld();
        SRand(1234);
        BoxArena(1500.0f);
        AddSparks();
        AddMote(0, 0, 50);
        const int att = AddMote(-700, 400, 60);
        w.motes[att].attractor = 1;
        const int rep = AddMote(700, -400, 40);
        w.motes[rep].repulsor = 1;
        for (int k = 0; k < 6; ++k) {
            const int b = AddMote(-1000.0f + 400.0f * k, -900.0f, 25.0f + 5.0f * k);
            w.motes[b].computerControlled = 1;
            w.motes[b].brain = new CBlobBrain(1 + (k & 1));
        }
        for (int k = 0; k < 120; ++k) {
            const float x = (float)(Rand() % 2800) - 1400.0f;
            const float y = (float)(Rand() % 2800) - 1400.0f;
            const float r = 3.0f + (float)(Rand() % 30);
            AddMote(x, y, r, (float)(Rand() % 81) - 40.0f, (float)(Rand() % 81) - 40.0f);
        }
        gameClock = 0.0f;
        for (int step = 0; step < 600; ++step) {
            if (step == 300) w.warpTarget = 0.3f;
            w.Step(1.0f / 60.0f, true);
        }
        uint64_t h = 1469598103934665603ull;
        h = Mix(h, (uint32_t)w.moteCount);
        for (int i = 0; i < w.moteCount; ++i) {
            const CBlob& m = w.motes[i];
            h = Bits(h, m.position[0]);
            h = Bits(h, m.position[1]);
            h = Bits(h, m.velocity[0]);
            h = Bits(h, m.velocity[1]);
            h = Bits(h, m.mass);
        }
        h = Bits(h, gameClock);
        h = Bits(h, w.totalMass);
        h = Mix(h, (uint32_t)Rand());
        return h;
    }
};

TEST_F(WorldRun, SameSeedSameWorld)
{
    const uint64_t first = Run();
    const int count = w.moteCount;
    const uint64_t second = Run();
    EXPECT_EQ(first, second);
    EXPECT_GT(count, 20);  // the world did something: shots, absorptions
    // The recorded end state of this world. A change here means the step's
    // arithmetic or its order of random draws changed.
    EXPECT_EQ(first, 8603606588118844709ull) << "golden " << first << " motes " << count;
}
