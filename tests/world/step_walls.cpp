// Walls inside the step: bounces and their sound, absorbing walls that eat
// into motes or kill the player, immobile motes.
#include "progress/PlayerStats.h"

#include "BlobWorldFixture.h"

using StepWalls = BlobWorldTest;

TEST_F(StepWalls, BounceReflectsAndSounds)
{
    BoxArena(1000.0f);
    AddMote(900, 0, 50);  // near the player: bounces far away are silent
    const int m = AddMote(985, 0, 20, 300.0f, 0.0f);
    w.motes[m].computerControlled = 1;
    w.motes[m].brain = new CBlobBrain(1);
    w.motes[m].brain->nextThinkTime = 50.0f;
    w.Step(0.01f, true);
    EXPECT_LT(w.motes[m].velocity[0], 0.0f);
    EXPECT_LT(w.motes[m].position[0], 1000.0f - 20.0f);
    ASSERT_EQ(CountEvents(WorldEvent::WallBounce), 1);
    const RaisedEvent& e = RaisedEvents().back();
    EXPECT_GE(e.pitch, 0.5f);
    EXPECT_LE(e.pitch, 3.5f);
    EXPECT_GT(e.gain, 0.01f);
    EXPECT_FLOAT_EQ(w.motes[m].bounceMemory, 0.5f);
    EXPECT_NEAR(w.motes[m].brain->nextThinkTime, gameClock + 0.1f, 1e-5f);

    // The same bounce far from the player raises nothing.
    ResetWorld();
    BoxArena(1000.0f);
    AddMote(0, 0, 50);
    AddMote(985, 0, 20, 300.0f, 0.0f);
    w.Step(0.01f, true);
    EXPECT_LT(w.motes[1].velocity[0], 0.0f);
    EXPECT_EQ(CountEvents(WorldEvent::WallBounce), 0);
}

TEST_F(StepWalls, AbsorbingWallEatsIntoAMote)
{
    CircleArena(1000.0f);
    w.walls[0]->passive = 1;
    CCollisionParticleSystem* sparks = AddSparks();
    AddMote(0, 0, 50);
    const int m = AddMote(990, 0, 20);  // 10 over the rim
    w.Step(0.001f, true);
    EXPECT_NEAR(w.motes[m].radius, 15.0f, 1e-3f);
    EXPECT_NEAR(w.motes[m].position[0], 990.0f, 1e-3f);  // not pushed back
    EXPECT_GT(sparks->count, 0u);

    // Without the spark system the wall is inert.
    ResetWorld();
    CircleArena(1000.0f);
    w.walls[0]->passive = 1;
    AddMote(0, 0, 50);
    AddMote(990, 0, 20);
    w.Step(0.001f, true);
    EXPECT_FLOAT_EQ(w.motes[1].radius, 20.0f);
}

TEST_F(StepWalls, AbsorbingWallKillsThePlayerAndRemovesOthers)
{
    LevelStats stats;
    w.levelStats = &stats;
    CircleArena(1000.0f);
    w.walls[0]->passive = 1;
    AddSparks();
    AddMote(1020, 0, 10);  // the player, wholly past the rim
    AddMote(-1030, 0, 20);  // removed; the last mote moves into its slot
    const int last = AddMote(500, 0, 30);
    const float lastMass = w.motes[last].mass;
    w.Step(0.001f, true);
    EXPECT_EQ(w.playerDead, 1);
    EXPECT_EQ(stats.deaths[3], 1u);
    EXPECT_EQ(CountEvents(WorldEvent::PlayerDeath), 1);
    EXPECT_FLOAT_EQ(w.motes[0].mass, 0.001f);
    ASSERT_EQ(w.moteCount, 2);
    EXPECT_FLOAT_EQ(w.motes[1].mass, lastMass);
    EXPECT_TRUE(ListIsConsistent());
    w.levelStats = nullptr;
}

TEST_F(StepWalls, ImmobileMoteIsHeldAndSkipsWalls)
{
    BoxArena(100.0f);
    AddMote(0, 0, 10);
    const int m = AddMote(95, 0, 20, 50.0f, 0.0f);
    w.motes[m].immobile = 1;
    w.Step(0.01f, true);
    EXPECT_FLOAT_EQ(w.motes[m].position[0], 95.0f);
    EXPECT_FLOAT_EQ(w.motes[m].velocity[0], 0.0f);
    EXPECT_EQ(CountEvents(WorldEvent::WallBounce), 0);
}
