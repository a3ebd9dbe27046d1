// Absorption: lens shares, whole absorption, role swaps, antimatter, the
// player's death, the menu level, and the sweep's bookkeeping.
#include <cmath>

#include "core/Random.h"
#include "progress/PlayerStats.h"

#include "BlobWorldFixture.h"

using StepAbsorb = BlobWorldTest;

namespace {

float LensShare(float ra, float rb, float d, float rs)
{
    float ca = (rb * rb - ra * ra - d * d) / (-2.0f * ra * d);
    float cb = (ra * ra - rb * rb - d * d) / (-2.0f * rb * d);
    float A = std::acos(ca), B = std::acos(cb);
    return (ra * ra * (A - ca * std::sin(A)) + rb * rb * (B - cb * std::sin(B))) / (3.14159f * rs * rs);
}

}  // namespace

TEST_F(StepAbsorb, EqualPairIsResolvedOncePerSweep)
{
    AddMote(-5000, 0, 50);  // the player, far away
    const int a = AddMote(0, 0, 10);
    const int b = AddMote(15, 0, 10);
    const float m = w.motes[a].mass;
    const float dm = LensShare(10, 10, 15, 10) * m;
    w.Step(0.001f, true);
    // The first in x order took one lens share; the second pass skipped the now larger mote.
    EXPECT_NEAR(w.motes[a].mass, m + dm, 1e-3f * m);
    EXPECT_NEAR(w.motes[b].mass, m - dm, 1e-3f * m);
    EXPECT_NEAR(w.motes[a].mass + w.motes[b].mass, 2.0f * m, 1e-4f * m);
    EXPECT_GT(w.motes[a].growthThisStep, 0.0f);
    EXPECT_EQ(w.motes[b].bitten, 0);  // only the player or a brain bites
}

TEST_F(StepAbsorb, PlayerBitesAndIsConsumed)
{
    AddMote(0, 0, 20);
    const int small = AddMote(25, 0, 10);
    w.Step(0.001f, true);
    EXPECT_EQ(w.motes[small].bitten, 1);
    EXPECT_GT(w.motes[0].growthThisStep, 0.0f);

    // The other way round the player loses mass and the consumption level rises.
    ResetWorld();
    AddMote(0, 0, 10);
    AddMote(25, 0, 20);
    w.Step(0.001f, true);
    EXPECT_GT(w.playerConsumedStep, 0.0f);
    EXPECT_GT(w.playerConsumedLevel, 0.0f);
    EXPECT_EQ(w.playerDead, 0);
}

TEST_F(StepAbsorb, SmallerAttractorAbsorbsTheLargerMote)
{
    AddMote(-5000, 0, 50);
    const int big = AddMote(100, 0, 20, 3.0f, 0.0f);
    const int attractor = AddMote(105, 0, 10);
    w.motes[attractor].attractor = 1;
    const float total = w.motes[big].mass + w.motes[attractor].mass;
    w.Step(0.001f, true);
    ASSERT_EQ(w.moteCount, 2);
    // The attractor (moved into the freed slot) holds both masses.
    EXPECT_EQ(w.motes[1].attractor, 1);
    EXPECT_NEAR(w.motes[1].mass, total, 1e-3f * total);
    EXPECT_GT(w.motes[1].velocity[0], 0.0f);  // took the momentum of the eaten mote
    EXPECT_TRUE(ListIsConsistent());
}

TEST_F(StepAbsorb, MatterAndAntimatterAnnihilate)
{
    AddMote(-5000, 0, 50);
    CBlob& a = w.motes[AddMote(0, 0, 1)];
    CBlob& b = w.motes[AddMote(0, 0, 1)];
    a.SetMass(10.0f, 2.0f);
    b.SetMass(4.0f, 2.0f);
    b.antimatter = 1;
    int result = -1;
    w.Absorb(&a, &b, 0.0f, 60.0f, result);
    EXPECT_EQ(result, 2);
    EXPECT_FLOAT_EQ(a.mass, 6.0f);
    EXPECT_EQ(a.antimatter, 0);
    EXPECT_FLOAT_EQ(a.growthGlow, 0.0f);  // no feeding glow across classes
}

// Matter and antimatter where the taking mote has no more mass than it
// would cancel: before, it was left with a mass of 0 or less (a mote of no
// or NaN size that nothing absorbs, logged every step from then on).
TEST_F(StepAbsorb, AnnihilationUsesUpTheTakerInsteadOfLeavingItMassless)
{
    struct Case {
        const char* name;
        float takerRadius, otherRadius;  // the taker walks first: the larger or equal one
        bool takerAttractor;             // the attractor takes whatever its size
        float distance;
        int countAfter;                  // motes left, the player's included
        float restMass;                  // of the one left beside the player (0: none)
    } cases[] = {
        {"equal masses, whole contact", 10.0f, 10.0f, false, 2.0f, 1, 0.0f},
        {"equal masses, lens contact: both stay", 10.0f, 10.0f, false, 12.0f, 3, -1.0f},
        {"heavier antimatter under a smaller attractor", 20.0f, 10.0f, true, 5.0f, 2, 3.14159f * 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        AddMote(-5000, 0, 50);  // the player, far away
        const int big = AddMote(0, 0, c.takerRadius);
        const int small = AddMote(c.distance, 0, c.otherRadius);
        if (c.takerAttractor) {
            // The smaller attractor takes from the larger antimatter mote.
            w.motes[small].attractor = 1;
            w.motes[big].antimatter = 1;
        } else {
            w.motes[small].antimatter = 1;
        }
        w.Step(0.001f, true);
        EXPECT_EQ(w.moteCount, c.countAfter);
        for (int i = 0; i < w.moteCount; ++i) {
            EXPECT_GT(w.motes[i].mass, 0.0f) << "slot " << i;
            EXPECT_GT(w.motes[i].radius, 0.0f) << "slot " << i;
        }
        if (c.restMass > 0.0f) {
            ASSERT_EQ(w.moteCount, 2);
            EXPECT_EQ(w.motes[1].antimatter, 1);
            EXPECT_EQ(w.motes[1].attractor, 0);
            EXPECT_NEAR(w.motes[1].mass, c.restMass, 1e-3f * c.restMass);
        }
        EXPECT_TRUE(ListIsConsistent());
    }
}

TEST_F(StepAbsorb, ThePlayerAnnihilatedByAntimatterOfItsMassDies)
{
    LevelStats stats;
    w.levelStats = &stats;
    AddMote(0, 0, 10);
    const int anti = AddMote(1, 0, 10);
    w.motes[anti].antimatter = 1;
    w.Step(0.001f, true);
    EXPECT_EQ(w.playerDead, 1);
    EXPECT_EQ(stats.deaths[0], 1u);
    EXPECT_FLOAT_EQ(w.motes[0].mass, 0.001f);
    EXPECT_EQ(w.moteCount, 1);  // the antimatter is used up too
    w.levelStats = nullptr;
}

TEST_F(StepAbsorb, ThePlayerEatenDiesByCause)
{
    struct Case {
        const char* name;
        bool attractor, repulsor, controlled;
        int cause;
    } cases[] = {
        {"ordinary", false, false, false, 0},
        {"attractor", true, false, false, 1},
        {"repulsor", false, true, false, 1},
        {"computer-controlled", false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        LevelStats stats;
        w.levelStats = &stats;
        w.goalFlags = GoalBiggest;
        AddMote(0, 0, 10);
        const int eater = AddMote(5, 0, 50);
        w.motes[eater].attractor = c.attractor;
        w.motes[eater].repulsor = c.repulsor;
        w.motes[eater].computerControlled = c.controlled;
        w.Step(0.001f, true);
        EXPECT_EQ(w.playerDead, 1);
        EXPECT_EQ(w.playerFrozen, 1);
        EXPECT_EQ(w.levelOver, 0);
        EXPECT_EQ(w.motes[0].immobile, 1);
        EXPECT_FLOAT_EQ(w.motes[0].mass, 0.001f);
        EXPECT_FLOAT_EQ(w.playerConsumedLevel, -1.0f);
        EXPECT_EQ(stats.deaths[c.cause], 1u);
        EXPECT_EQ(CountEvents(WorldEvent::PlayerDeath), 1);
        EXPECT_EQ(w.moteCount, 2);  // the player's slot stays
        // The world runs on; no win follows and no second death is counted.
        for (int k = 0; k < 20; ++k) w.Step(0.01f, true);
        EXPECT_EQ(w.levelOver, 0);
        EXPECT_FLOAT_EQ(w.goalHoldTime, 0.0f);
        EXPECT_EQ(stats.deaths[c.cause], 1u);
        w.levelStats = nullptr;
    }
}

TEST_F(StepAbsorb, WholeAbsorptionSoundsAndTracking)
{
    AddMote(0, 0, 50);
    const int eater = AddMote(300, 0, 30);
    const int eaten = AddMote(305, 0, 5);
    w.trackedMotes[1] = eaten;
    w.Step(0.001f, true);
    ASSERT_EQ(w.moteCount, 2);
    ASSERT_EQ(CountEvents(WorldEvent::Absorption), 1);
    const RaisedEvent& e = RaisedEvents().back();
    EXPECT_LE(e.gain, 0.05f);
    EXPECT_GT(e.gain, 0.0f);
    EXPECT_FLOAT_EQ(e.pitch, std::sqrt(50.0f / 5.0f));
    EXPECT_EQ(w.trackedMotes[1], eater);
    EXPECT_GT(w.motes[eater].growthGlow, 0.0f);

    // An absorbed attractor raises the special sound instead when asked to.
    ResetWorld();
    w.specialAbsorbSound = 1;
    AddMote(0, 0, 50);
    AddMote(300, 0, 30);
    const int special = AddMote(305, 0, 5);
    w.motes[special].repulsor = 1;  // not an attractor: the ordinary sound
    w.Step(0.001f, true);
    EXPECT_EQ(CountEvents(WorldEvent::SpecialAbsorb), 0);
    EXPECT_EQ(CountEvents(WorldEvent::Absorption), 1);
}

TEST_F(StepAbsorb, MenuLevelNeverAbsorbsNorSounds)
{
    w.zoneIndex = 0;
    AddMote(0, 0, 50);
    AddMote(10, 0, 20);
    AddMote(500, 0, 20);
    AddMote(515, 0, 20);
    BoxArena(520.0f);
    const float m1 = w.motes[1].mass, m3 = w.motes[3].mass;
    w.Step(0.001f, true);
    EXPECT_EQ(w.moteCount, 4);
    EXPECT_FLOAT_EQ(w.motes[1].mass, m1);
    EXPECT_FLOAT_EQ(w.motes[3].mass, m3);
    EXPECT_TRUE(RaisedEvents().empty());  // the wall touch raises nothing in the menu
}

TEST_F(StepAbsorb, CrowdedSweepKeepsListCountAndMass)
{
    // Many overlapping motes: every removal moves the last mote, which the
    // sweep may be holding. The list, the count and the mass must survive.
    SRand(7);
    AddMote(-9000, -9000, 10);
    for (int k = 0; k < 400; ++k) {
        float x = (float)(Rand() % 2000) - 1000.0f;
        float y = (float)(Rand() % 400) - 200.0f;
        float r = 2.0f + (float)(Rand() % 40);
        AddMote(x, y, r, (float)(Rand() % 21) - 10.0f, 0.0f);
    }
    float before = 0.0f;
    for (int i = 0; i < w.moteCount; ++i) before += w.motes[i].mass;
    int lastCount = w.moteCount;
    for (int step = 0; step < 30; ++step) {
        w.Step(1.0f / 60.0f, true);
        ASSERT_TRUE(ListIsConsistent()) << "step " << step;
        ASSERT_LE(w.moteCount, lastCount);
        lastCount = w.moteCount;
        for (int i = 0; i < w.moteCount; ++i) ASSERT_EQ(w.motes[i].index, i);
    }
    float after = 0.0f;
    for (int i = 0; i < w.moteCount; ++i) after += w.motes[i].mass;
    EXPECT_LT(w.moteCount, 401);
    EXPECT_NEAR(after, before, 1e-3f * before);
}
