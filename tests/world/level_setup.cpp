// Level set-up and population: counts, arenas and scales of set-ups, every
// level of every zone populated playably, the same layout on every attempt,
// and the attempt frame.
#include "level_fixture.h"

#include <cmath>
#include <vector>

#include "core/Maths.h"
#include "core/Random.h"
#include "particles/ParticleSystem.h"
#include "world/LevelContent.h"

namespace {

struct SetUpCase
{
    int zone, level;
    int motes;         // after population
    int arena;         // ArenaBox / ArenaCircle
    float maxX, maxY;  // arena bounds after the geometry
    float scale;
};

const float kA1Scale1 = 0.3f * std::sqrt(2.0f) + 3.0f;
const float kA1Scale4 = 0.3f * std::sqrt(5.0f) + 3.0f;
const LevelContent& kA4A = *FindLevelContent(ZoneA4A, kMaxLevelNumber);
const float kA4AScaleLast = ContentArenaScale(kA4A, kMaxLevelNumber);

const SetUpCase kSetUps[] = {
    {ZoneTest, 1, 552, ArenaBox, 1920, 1440, 3.0f},      // the defaults
    {ZoneA1, 1, 720, ArenaBox, 640 * kA1Scale1, 480 * kA1Scale1, kA1Scale1},
    {ZoneA1, 4, int(1228800.0f * kA1Scale4 * kA1Scale4) / 20000, ArenaBox, 640 * kA1Scale4,
     480 * kA1Scale4, kA1Scale4},
    {ZoneS1, 4, int(1228800.0f * 3.6f * 3.6f) / 20000, ArenaBox, 2304, 1728, 3.6f},
    {ZoneIntro, 1, 1, ArenaBox, 1920, 1440, 3.0f},
    {ZoneIntro, 2, 4, ArenaBox, 1920, 1440, 3.0f},
    {ZoneMenu, 1, 20, ArenaBox, 2560, 1920, 4.0f},
    {ZoneF1, 1, 800, ArenaCircle, 6400, 4800, 10.0f},
    {ZoneF1, 2, 552, ArenaCircle, 1920, 1440, 3.0f},
    {ZoneF1, 3, 1000, ArenaCircle, 6400, 4800, 10.0f},
    {ZoneA3A, 3, 3000, ArenaBox, 640 * (6.5f + 0.6f * std::sqrt(3.0f)),
     480 * (6.5f + 0.6f * std::sqrt(3.0f)), 6.5f + 0.6f * std::sqrt(3.0f)},  // capped
    {ZoneTest, 3, 276, ArenaBox, 960, 1440, 3.0f},       // half as wide
    // The last endless level: the arena at its cap, the crowd at the world's.
    {ZoneA4A, kMaxLevelNumber, 3000, ArenaBox, 640 * kA4AScaleLast, 480 * kA4AScaleLast,
     kA4AScaleLast},
};

float Distance(const CBlob& a, const CBlob& b)
{
    return std::hypot(a.position[0] - b.position[0], a.position[1] - b.position[1]);
}

} // namespace

TEST_F(LevelTest, SetUpsGiveTheirCountsArenasAndScales)
{
    for (const SetUpCase& c : kSetUps)
    {
        SCOPED_TRACE(testing::Message() << "zone " << c.zone << " level " << c.level);
        Begin(c.zone, c.level);
        EXPECT_EQ(w.moteCount, c.motes);
        EXPECT_EQ(arenaKind, c.arena);
        EXPECT_NEAR(arenaBounds.maxX, c.maxX, 0.01f);
        EXPECT_NEAR(arenaBounds.maxY, c.maxY, 0.01f);
        EXPECT_NEAR(w.arenaScale, c.scale, 1e-5f);
        EXPECT_EQ(w.wallCount, c.arena == ArenaCircle ? 1 : 4);
    }
}

TEST_F(LevelTest, LevelIdsAndRunState)
{
    Begin(ZoneA3A, 12);
    EXPECT_STREQ(w.levelId.c_str(), L"A3A-12");
    Begin(ZoneMenu, 1);
    EXPECT_STREQ(w.levelId.c_str(), L"M-1");
    EXPECT_FLOAT_EQ(w.runSpeed, 0.5f);
    Begin(ZoneIntro, 1);
    EXPECT_EQ(w.nextIntroZone, ZoneA1);
    EXPECT_FLOAT_EQ(w.runSpeed, 0.0f);
    EXPECT_EQ(w.attemptCount, 1);
    EXPECT_EQ(GetPlayerStats().zones[ZoneIntro].GetLevel(1).attempts, 1u);
    w.EndLevel();
    w.StartLevel(false);
    EXPECT_EQ(w.attemptCount, 2);
    EXPECT_EQ(GetPlayerStats().zones[ZoneIntro].GetLevel(1).attempts, 2u);
}

TEST_F(LevelTest, OpeningZoomAndPlayerDefaults)
{
    // The opening zoom follows the player's radius; F2-2 starts further out.
    Begin(ZoneA2, 1);
    EXPECT_FLOAT_EQ(w.motes[0].radius, 25.0f);
    EXPECT_NEAR(w.openingZoom, 1.2f, 1e-6f);
    Begin(ZoneF2, 2);
    EXPECT_NEAR(w.openingZoom, 0.3f, 1e-6f);
    // Without a rule of its own the player keeps the defaults' mote, not
    // the reset slot's mass 0.
    Begin(ZoneA2, 1);
    w.levelContent = nullptr;
    w.openingZoom = -1.0f;
    w.InitLevelBlob(0);
    EXPECT_FLOAT_EQ(w.motes[0].radius, 50.0f);
    EXPECT_NEAR(w.openingZoom, 0.6f, 1e-6f);
    w.playerStartRadius = 15.0f;
    w.openingZoom = -1.0f;
    w.InitLevelBlob(0);
    EXPECT_FLOAT_EQ(w.openingZoom, 1.5f);
    Begin(ZoneIntro, 1);
    EXPECT_FLOAT_EQ(w.openingZoom, 0.9f);
    EXPECT_FLOAT_EQ(w.motes[0].radius, 210.0f);
    // F1-2 starts the player at the centre, clear of the repulsor.
    Begin(ZoneF1, 2);
    EXPECT_FLOAT_EQ(w.motes[0].position[0], 0.0f);
    EXPECT_FLOAT_EQ(w.motes[0].position[1], 0.0f);
    EXPECT_TRUE(w.motes[1].repulsor);
    for (int i = 1; i < w.moteCount; ++i)
        ASSERT_LE(std::hypot(w.motes[i].position[0], w.motes[i].position[1]) + w.motes[i].radius,
                  arenaBounds.maxY + 0.01f);
    // F1-1: no mote beyond 0.9 x max y from the attractor.
    Begin(ZoneF1, 1);
    EXPECT_TRUE(w.motes[1].attractor);
    for (int i = 2; i < w.moteCount; ++i)
        ASSERT_LE(Distance(w.motes[i], w.motes[1]), 0.9f * arenaBounds.maxY + 0.5f);
    EXPECT_FLOAT_EQ(w.openingZoom, 0.2f);
}

TEST_F(LevelTest, RetryKeepsASlowedWarpTarget)
{
    Begin(ZoneA1, 1);
    w.warpTarget = 0.5f;
    w.EndLevel();
    w.StartLevel(false);
    EXPECT_FLOAT_EQ(w.warpTarget, 0.5f);
    w.warpTarget = 3.0f;
    w.EndLevel();
    w.StartLevel(false);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
    w.warpTarget = 0.5f;
    w.EndLevel();
    w.StartLevel(true);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
}

// Every level of every zone: real masses, the player inside the arena and
// clear of the others, and a goal that still has to be reached.
TEST_F(LevelTest, EveryLevelIsPlayable)
{
    for (int zone = 0; zone < kZoneCount; ++zone)
    {
        for (int level = 1; level <= 7; ++level)
        {
            SCOPED_TRACE(testing::Message() << "level " << GetZoneInfo(zone).code << "-" << level);
            Begin(zone, level);
            ASSERT_GE(w.moteCount, 1);
            const CBlob& player = w.motes[0];
            ASSERT_GT(player.mass, 0.0f);
            EXPECT_LE(player.position[0] + player.radius, arenaBounds.maxX);
            EXPECT_GE(player.position[0] - player.radius, arenaBounds.minX);
            EXPECT_LE(player.position[1] + player.radius, arenaBounds.maxY);
            EXPECT_GE(player.position[1] - player.radius, arenaBounds.minY);
            float biggest = 0.0f;
            bool special = false, target = false;
            for (int i = 1; i < w.moteCount; ++i)
            {
                const CBlob& m = w.motes[i];
                ASSERT_GT(m.mass, 0.0f) << "mote " << i;
                ASSERT_TRUE(std::isfinite(m.velocity[0]) && std::isfinite(m.velocity[1]));
                if (zone != ZoneMenu)
                {
                    ASSERT_GE(Distance(m, player), player.radius + m.radius) << "mote " << i;
                }
                const bool sun = m.attractor || m.carrier;
                if (!sun || !(w.goalFlags & (GoalTargets | GoalBiggestNoAttractors)))
                    biggest = std::fmax(biggest, m.mass);
                special = special || m.attractor || m.carrier || m.repulsor || m.computerControlled;
                target = target || m.goalTarget;
            }
            if (zone == ZoneMenu)
                continue;
            const uint32_t goal = w.goalFlags;
            if (goal & (GoalBiggest | GoalBiggestNoAttractors))
            {
                EXPECT_GT(biggest, player.mass) << "already the biggest";
            }
            if (goal & GoalSpecials)
            {
                EXPECT_TRUE(special) << "no special mote to absorb";
            }
            if (goal & GoalTargets)
            {
                EXPECT_TRUE(target);
            }
            if (goal & GoalCircleHold)
            {
                EXPECT_GE(std::hypot(player.position[0] - w.goalCircle.cx,
                                     player.position[1] - w.goalCircle.cy) + player.radius,
                          w.goalCircle.radius);
            }
            // The world's own goal test agrees: a few steps neither win the
            // level nor find it hopeless.
            for (int step = 0; step < 3; ++step)
            {
                w.runSpeed = 1.0f;
                w.Step(1.0f / 60.0f, true);
            }
            EXPECT_FALSE(w.levelOver);
            EXPECT_FALSE(w.hopeless);
            EXPECT_FALSE(w.playerDead);
        }
    }
}

// The same level twice: the same world, also after it has run a while.
TEST_F(LevelTest, TwoAttemptsGiveTheSameWorld)
{
    struct Snapshot
    {
        std::vector<float> values;
        void Take(const CBlobiverse& w)
        {
            values.clear();
            for (int i = 0; i < w.moteCount; ++i)
            {
                const CBlob& m = w.motes[i];
                values.insert(values.end(), {m.position[0], m.position[1], m.velocity[0],
                                             m.velocity[1], m.mass});
            }
        }
    };
    for (int zone : {int(ZoneA2), int(ZoneF2), int(ZoneS2)})
    {
        SCOPED_TRACE(zone);
        Snapshot first, second;
        Begin(zone, 2);
        first.Take(w);
        w.EndLevel();
        w.StartLevel(false);
        second.Take(w);
        EXPECT_EQ(first.values, second.values);

        Begin(zone, 2);
        for (int step = 0; step < 120; ++step)
        {
            w.runSpeed = 1.0f;
            w.Step(1.0f / 60.0f, true);
        }
        first.Take(w);
        w.EndLevel();
        w.StartLevel(false);
        for (int step = 0; step < 120; ++step)
        {
            w.runSpeed = 1.0f;
            w.Step(1.0f / 60.0f, true);
        }
        second.Take(w);
        EXPECT_EQ(first.values, second.values);
    }
}

TEST_F(LevelTest, RefusesZonesAndLevelsOutsideTheGame)
{
    Begin(ZoneA1, 1);
    const CString id = w.levelId;
    w.zoneIndex = 23;
    w.StartLevel(true);
    EXPECT_STREQ(w.levelId.c_str(), id.c_str());
    w.zoneIndex = ZoneA4A;
    w.currentLevel = 10000;
    w.StartLevel(true);
    EXPECT_STREQ(w.levelId.c_str(), id.c_str());
    EXPECT_EQ(GetPlayerStats().zones[ZoneA4A].levelCount, 0u);

    // Set-up itself keeps the previous zone code for an index outside the table.
    w.zoneIndex = 30;
    w.currentLevel = 4;
    w.SetUpLevel();
    EXPECT_STREQ(w.levelId.c_str(), L"A1-4");
}

TEST_F(LevelTest, EndLevelLeavesNoParticleSystemBehind)
{
    Begin(ZoneS2, 3);
    ASSERT_NE(w.collisionEffects, nullptr);
    ASSERT_FALSE(w.motes[0].particleSystems.empty());
    w.EndLevel();
    EXPECT_EQ(w.collisionEffects, nullptr);
    EXPECT_EQ(w.fireMassEffects, nullptr);
    EXPECT_EQ(w.particleManager->LiveCount(), 0u);
    for (int i = 0; i < CBlobiverse::MaxMotes; ++i)
        ASSERT_TRUE(w.motes[i].particleSystems.empty());
    // The statistics were saved on the way out.
    EXPECT_TRUE(FileExists(L"Vexal.sta"));
}

TEST_F(LevelTest, TrackedSpecialsAndBrainSystems)
{
    Begin(ZoneS2, 3);
    // Four brains, then nothing else special: slots 1..4 are tracked.
    EXPECT_EQ(w.trackedCount, 5);
    for (int k = 1; k < w.trackedCount; ++k)
        EXPECT_TRUE(w.motes[w.trackedMotes[k]].computerControlled);
    // Kind 3 has no system of its own, kinds 1, 2 and 4 have one each.
    for (int i = 1; i < w.trackedCount; ++i)
        EXPECT_EQ(w.motes[i].particleSystems.size(), w.motes[i].brain->kind == 3 ? 0u : 1u);
}

// The layout of A1-1 as its seed gives it, on every machine.
TEST_F(LevelTest, GoldenLayout)
{
    Begin(ZoneA1, 1);
    double sum = 0.0;
    for (int i = 0; i < w.moteCount; ++i)
        sum += double(w.motes[i].position[0]) + 2.0 * double(w.motes[i].position[1]) +
               3.0 * double(w.motes[i].velocity[0]) + 5.0 * double(w.motes[i].mass);
    // Slot 1 draws after the two slots' look variations (4 numbers each):
    // the 9th and 10th numbers of seed 1 are 26962 and 24464.
    const CBlob& m = w.motes[1];
    EXPECT_NEAR(m.position[0], -640.0f * kA1Scale1 + 26962.0f / 32767.0f * 1280.0f * kA1Scale1, 0.01f);
    EXPECT_NEAR(m.position[1], -480.0f * kA1Scale1 + 24464.0f / 32767.0f * 960.0f * kA1Scale1, 0.01f);
    EXPECT_NEAR(m.position[0], 1415.02637f, 0.001f);
    EXPECT_NEAR(m.velocity[0], -1.95535135f, 1e-5f);
    EXPECT_NEAR(m.mass, 1386.10693f, 0.001f);
    EXPECT_NEAR(sum, 4088578.02, 0.5);
}

// Set up, played, retried and left: the statistics file has it all.
TEST_F(LevelTest, StatisticsFileRecordsTheAttempts)
{
    Begin(ZoneA2, 1);
    for (int step = 0; step < 30; ++step)
    {
        w.runSpeed = 1.0f;
        w.Step(1.0f / 60.0f, true);
    }
    w.EndLevel();
    w.StartLevel(false);
    w.EndLevel();
    PlayerStats loaded;
    ASSERT_TRUE(PlayerStats::Load(loaded));
    const LevelStats& record = loaded.zones[ZoneA2].GetLevel(1);
    EXPECT_EQ(record.attempts, 2u);
    EXPECT_NEAR(record.TimeSpent[0], 0.5f, 1e-4f);
}

// A slot that never fits is given up on after a bounded number of draws.
TEST_F(LevelTest, PopulationDrawsAreBounded)
{
    Begin(ZoneS1, 1);
    w.moteCount = 3;
    w.clearanceFactor = 20.0f;  // the brain's fixed spot is now always too close
    w.PopulateLevel();
    EXPECT_EQ(w.moteCount, 3);
    EXPECT_TRUE(w.motes[1].computerControlled);
    EXPECT_FLOAT_EQ(w.motes[1].position[0], 250.0f);
    int listed = 0;
    for (const CBlob* m = sortedHead; m; m = m->next)
        ++listed;
    EXPECT_EQ(listed, 3);
}

// A mote placed by distance and angle draws them in that order (the draw
// sequence fixes the layout, so it must not depend on the compiler's order
// of evaluating arguments). Replays the stream: the reset's look variation
// (4), position (2), velocity (2), mass, then distance and angle.
TEST_F(LevelTest, PolarPlacementDrawsDistanceThenAngle)
{
    for (int level : {2, 3})
    {
        SCOPED_TRACE(testing::Message() << "F1-" << level);
        Begin(ZoneF1, level);
        const float playerMass = w.motes[0].mass;
        const CBlob& centre = w.motes[1];
        SRand(4321);
        for (int k = 0; k < 8; ++k)
            Rand();
        float distance, mass;
        if (level == 2)
        {
            mass = RandomPowerLaw(0.01f * playerMass, w.startMass, -1.0f);
            const float radius = std::sqrt(mass / 3.14159f);
            distance = RandomPowerLaw(0.0f, arenaBounds.maxY - radius, 1.0f);
        }
        else
        {
            distance = RandomRange(1.5f * centre.radius, 0.9f * arenaBounds.maxY);
        }
        const float angle = RandomRange(0.0f, 6.28318f);

        SRand(4321);
        w.InitLevelBlob(2);
        const CBlob& m = w.motes[2];
        EXPECT_NEAR(m.position[0], std::cos(angle) * distance, 0.01f);
        EXPECT_NEAR(m.position[1], std::sin(angle) * distance, 0.01f);
        if (level == 2)
        {
            EXPECT_NEAR(m.mass, mass, 0.01f);
        }
    }
}
