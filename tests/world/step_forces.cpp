// Attraction, repulsion and carriers, including the rules for pairs of
// special motes.
#include <cmath>

#include "BlobWorldFixture.h"

using StepForces = BlobWorldTest;

namespace {
// Each case sets at most one of the two flags on a mote; Plain leaves both at 0.
enum Kind { Plain, Attractor, Repulsor };
}

// Each row rebuilds the world, so no flag or force carries over from the row before. The distant
// player takes slot 0, which leaves slots 1 and 2 for the pair under test.
TEST_F(StepForces, PairRulesTable)
{
    // Slot 1 at x = 0, slot 2 at x = 100; the sign of slot 2's force along x.
    struct Case {
        const char* name;
        Kind first, second;
        int sign;  // +1 pushed away from slot 1, -1 pulled towards it, 0 none
    } cases[] = {
        {"attractor pulls a plain mote", Attractor, Plain, -1},
        {"repulsor pushes a plain mote", Repulsor, Plain, +1},
        {"two attractors push apart", Attractor, Attractor, +1},
        {"two repulsors pull together", Repulsor, Repulsor, -1},
        {"attractor first, repulsor second: apart", Attractor, Repulsor, +1},
        {"repulsor first, attractor second: cancel", Repulsor, Attractor, 0},
        {"plain motes feel nothing", Plain, Plain, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        AddMote(-50000, 0, 1);  // player far away, tiny
        const int a = AddMote(0, 0, 10);
        const int b = AddMote(100, 0, 10);
        w.motes[a].attractor = c.first == Attractor;
        w.motes[a].repulsor = c.first == Repulsor;
        w.motes[b].attractor = c.second == Attractor;
        w.motes[b].repulsor = c.second == Repulsor;
        w.Step(0.001f, true);
        const float fx = w.motes[b].force[0];
        // One unit of force, 100 x m1 x m2 / d^2 at d = 100. The tolerances are a thousandth of
        // it, not of the expected value, because that value can be zero.
        const float one = w.motes[a].mass * w.motes[b].mass * 100.0f / (100.0f * 100.0f);
        // Two repulsors pull with double strength, so their row expects -2 units; the other
        // non-zero rows expect a single unit.
        if (c.sign == 0) EXPECT_NEAR(fx, 0.0f, 1e-3f * one);
        else EXPECT_NEAR(fx, c.sign * (c.first == Repulsor && c.second == Repulsor ? 2.0f : 1.0f) * one,
                         1e-3f * one);
        EXPECT_NEAR(w.motes[a].force[0], -fx, 1e-3f * one);  // equal and opposite
    }
}

// A repulsor with bitten set exerts no force for one step. That same step clears the flag, so the
// push is back in the next.
TEST_F(StepForces, BittenRepulsorSkipsOnePush)
{
    AddMote(-50000, 0, 1);
    const int r = AddMote(0, 0, 10);
    const int m = AddMote(100, 0, 5);
    w.motes[r].repulsor = 1;
    w.motes[r].bitten = 1;
    w.Step(0.001f, true);
    EXPECT_FLOAT_EQ(w.motes[m].force[0], 0.0f);
    EXPECT_EQ(w.motes[r].bitten, 0);
    EXPECT_EQ(w.specialsPresent, 1);  // still counted
    w.Step(0.001f, true);
    EXPECT_GT(w.motes[m].force[0], 0.0f);
}

TEST_F(StepForces, AttractionAcceleratesByForceOverMass)
{
    AddMote(-50000, 0, 1);
    const int a = AddMote(0, 0, 30);
    const int m = AddMote(200, 0, 2);
    w.motes[a].attractor = 1;
    w.motes[a].immobile = 1;
    const float h = 0.01f;
    w.Step(h, true);
    // The force contains both masses, so dividing by the mote's own leaves 100 x M / d^2, which is
    // M / 400 at d = 200.
    const float accel = 100.0f * w.motes[a].mass / (200.0f * 200.0f);
    EXPECT_NEAR(w.motes[m].velocity[0], -accel * h, 1e-3f * accel * h);
    EXPECT_NEAR(w.motes[m].position[0], 200.0f - accel * h * h, 1e-3f);
    EXPECT_FLOAT_EQ(w.motes[a].velocity[0], 0.0f);  // immobile: held
}

TEST_F(StepForces, CarrierGivesSatellitesItsAccelerationPlusItsPull)
{
    AddMote(-50000, 0, 1);
    const int att = AddMote(0, 1000, 40);
    const int car = AddMote(0, 0, 20);
    const int sat = AddMote(100, 0, 2);
    w.motes[att].attractor = 1;
    w.motes[att].immobile = 1;
    w.motes[car].carrier = 1;
    w.Step(0.001f, true);
    const CBlob& c = w.motes[car];
    const CBlob& s = w.motes[sat];
    // The satellite takes over the carrier's acceleration, scaled to its own mass, and is also
    // pulled towards the carrier, here along -x. Along y just the inherited share is expected: the
    // attractor's direct pull added on top would nearly double it.
    const float pull = s.mass * 100.0f * c.mass / (100.0f * 100.0f);
    EXPECT_NEAR(s.force[0], (s.mass / c.mass) * c.force[0] - pull, 1e-3f * pull);
    EXPECT_NEAR(s.force[1], (s.mass / c.mass) * c.force[1], 1e-3f * std::fabs(s.force[1]) + 1e-6f);
    EXPECT_GT(c.force[1], 0.0f);  // the carrier itself falls towards the attractor
}
