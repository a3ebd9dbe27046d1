// Goal tests: holds in simulated time, the goal kinds, hopelessness, the
// circle goal and the win's bookkeeping.
#include <functional>

#include "progress/PlayerStats.h"

#include "BlobWorldFixture.h"

using StepGoals = BlobWorldTest;

namespace {

// Steps until the level is over; the number of steps taken, or -1.
int StepsToWin(CBlobiverse& w, float dt, int limit)
{
    // Counting from 1 makes the result the number of steps taken and never 0, so callers can test
    // for a win with > 0.
    for (int k = 1; k <= limit; ++k) {
        w.Step(dt, true);
        if (w.levelOver) return k;
    }
    return -1;
}

}  // namespace

// Warp scales the step before it counts towards the hold: 0.4 x 0.02 = 0.008. The win comes one
// step after the hold passes 0.03: at full warp the hold is 0.04 after step 2 and step 3 wins.
TEST_F(StepGoals, HoldCountsSimulatedTimeBeyondThreeHundredths)
{
    struct Case {
        float warp, dt;
        int steps;  // holds 0.02, 0.04 -> won in step 3; 0.008 .. 0.032 -> step 5
    } cases[] = {{1.0f, 0.02f, 3}, {0.4f, 0.02f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warp);
        ResetWorld();
        w.goalFlags = GoalBiggest;
        // Warp starts at its target, so the scaled step stays the same throughout the case.
        w.warp = w.warpTarget = c.warp;
        AddMote(0, 0, 50);
        AddMote(1000, 0, 20);
        EXPECT_EQ(StepsToWin(w, c.dt, 10), c.steps);
        EXPECT_EQ(w.playerFrozen, 1);
        EXPECT_EQ(w.playerIsBiggest, 1);
    }
}

// Each row carries its own builder, which must add the player first because slot 0 is the player.
// The lambdas capture nothing and get the fixture and the world as arguments.
TEST_F(StepGoals, GoalKindsTable)
{
    struct Case {
        const char* name;
        uint32_t goal;
        std::function<void(BlobWorldTest&, CBlobiverse&)> build;
        bool wins;
    } cases[] = {
        {"biggest: a larger mote remains", GoalBiggest,
         [](BlobWorldTest& t, CBlobiverse&) { t.AddMote(0, 0, 20); t.AddMote(1000, 0, 30); }, false},
        {"biggest without attractors: a larger attractor is ignored", GoalBiggestNoAttractors,
         [](BlobWorldTest& t, CBlobiverse& w) {
             t.AddMote(0, 0, 20);
             w.motes[t.AddMote(1000, 0, 30)].attractor = 1;
         },
         true},
        {"targets: one is left", GoalTargets,
         [](BlobWorldTest& t, CBlobiverse& w) {
             t.AddMote(0, 0, 20);
             w.motes[t.AddMote(1000, 0, 5)].goalTarget = 1;
         },
         false},
        {"targets: none left", GoalTargets,
         [](BlobWorldTest& t, CBlobiverse&) { t.AddMote(0, 0, 20); t.AddMote(1000, 0, 50); }, true},
        {"specials: a repulsor is present", GoalSpecials,
         [](BlobWorldTest& t, CBlobiverse& w) {
             t.AddMote(0, 0, 20);
             w.motes[t.AddMote(3000, 0, 5)].repulsor = 1;
         },
         false},
        {"specials: a brainless controlled mote still counts", GoalSpecials,
         [](BlobWorldTest& t, CBlobiverse& w) {
             t.AddMote(0, 0, 20);
             w.motes[t.AddMote(3000, 0, 5)].computerControlled = 1;
         },
         false},
        {"specials: only ordinary motes", GoalSpecials,
         [](BlobWorldTest& t, CBlobiverse&) { t.AddMote(0, 0, 20); t.AddMote(3000, 0, 50); }, true},
        {"last mote: two left", GoalLastMote,
         [](BlobWorldTest& t, CBlobiverse&) { t.AddMote(0, 0, 20); t.AddMote(3000, 0, 5); }, false},
        {"last mote: alone", GoalLastMote, [](BlobWorldTest& t, CBlobiverse&) { t.AddMote(0, 0, 20); }, true},
        {"majority: under half", GoalMajority,
         [](BlobWorldTest& t, CBlobiverse&) {
             // Each rival is smaller than the player, but together they outweigh it: taking mass
             // as the radius squared, 400 stands against 225 + 225 = 450.
             t.AddMote(0, 0, 20);
             t.AddMote(3000, 0, 15);
             t.AddMote(-3000, 0, 15);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        // The goal is set after ResetWorld and before the first step, so the row's own goal is in
        // force from the start.
        w.goalFlags = c.goal;
        c.build(*this, w);
        // A row that must not win is stepped to the limit, 10 x 0.02 = 0.2 of simulated time, well
        // past the 0.03 hold.
        EXPECT_EQ(StepsToWin(w, 0.02f, 10) > 0, c.wins);
    }
}

// wonByMajority marks a win by mass while another goal was also set. In the first half the target
// mote is still there, so the targets goal is unmet and majority alone ends the level. In the
// second half majority is the sole goal and the flag stays 0.
TEST_F(StepGoals, MajorityWithAnotherGoalBitSetsWonByMajority)
{
    w.goalFlags = GoalMajority | GoalTargets;
    AddMote(0, 0, 30);
    w.motes[AddMote(1000, 0, 5)].goalTarget = 1;
    EXPECT_GT(StepsToWin(w, 0.02f, 10), 0);
    EXPECT_EQ(w.wonByMajority, 1);

    ResetWorld();
    w.goalFlags = GoalMajority;
    AddMote(0, 0, 30);
    AddMote(1000, 0, 5);
    EXPECT_GT(StepsToWin(w, 0.02f, 10), 0);
    EXPECT_EQ(w.wonByMajority, 0);
}

// The player is smaller than its rival and has a tenth of its starting mass, so each step counts
// as hopeless: 20 x 0.1 gives 2.0. A single step in which it can win again clears both the flag
// and the time.
TEST_F(StepGoals, HopelessTimeAccumulatesAndResets)
{
    w.goalFlags = GoalBiggest;
    AddMote(0, 0, 10);
    AddMote(1000, 0, 20);
    w.playerStartMass = w.motes[0].mass * 10.0f;  // far below a fifth of the start
    for (int k = 0; k < 20; ++k) w.Step(0.1f, true);
    EXPECT_EQ(w.hopeless, 1);
    EXPECT_NEAR(w.hopelessTime, 2.0f, 1e-4f);
    // Radius 30 beats the rival's 20, and the mass is back above a fifth of the start: nine times
    // the old mass against a start of ten times, with mass as the radius squared.
    w.motes[0].SetRadius(30.0f, 2.0f);  // now able to win
    w.Step(0.1f, true);
    EXPECT_EQ(w.hopeless, 0);
    EXPECT_FLOAT_EQ(w.hopelessTime, 0.0f);

    // The circle goal is never hopeless.
    ResetWorld();
    // The circle is far out of reach and the mass is as low as before, so the goal kind is what
    // keeps the flag at 0.
    w.goalFlags = GoalCircleHold;
    w.goalCircle = Circle(5000, 0, 10);
    AddMote(0, 0, 10);
    AddMote(1000, 0, 20);
    w.playerStartMass = w.motes[0].mass * 10.0f;
    w.Step(0.1f, true);
    EXPECT_EQ(w.hopeless, 0);
}

// The mote covers 5 units per step and reaches the rim at x = 100 after 20 steps. Each event must
// be raised once, although the mote stays inside for many steps.
TEST_F(StepGoals, CircleGoalEntersHoldsAndCompletes)
{
    CCollisionParticleSystem* sparks = AddSparks();
    w.goalFlags = GoalCircleHold;
    w.goalCircle = Circle(0, 0, 100);
    AddMote(200, 0, 10, -100.0f, 0.0f);  // enters after about one second
    int steps = 0;
    // The cap ends the loop if the goal never completes; the assertion after it then reports the
    // failure.
    while (!w.levelOver && steps < 1000) {
        w.Step(0.05f, true);
        ++steps;
        // Without this stop the mote would cross the 200 units of the circle in 2 seconds and
        // leave before the hold of 3 is reached.
        if (w.motes[0].position[0] < -50.0f) w.motes[0].velocity[0] = 0.0f;  // stay inside
    }
    ASSERT_TRUE(w.levelOver);
    EXPECT_EQ(CountEvents(WorldEvent::GoalCircleEntered), 1);
    EXPECT_EQ(CountEvents(WorldEvent::GoalCircleCompleted), 1);
    EXPECT_GT(w.goalHoldTime, 3.0f);
    EXPECT_GT(sparks->count, 0u);  // the progress marks

    // Leaving the circle resets the hold.
    ResetWorld();
    w.goalFlags = GoalCircleHold;
    w.goalCircle = Circle(0, 0, 100);
    AddMote(0, 0, 10);
    // Half a second inside is enough to build up a hold but far from completing the goal.
    for (int k = 0; k < 10; ++k) w.Step(0.05f, true);
    EXPECT_GT(w.goalHoldTime, 0.4f);
    w.motes[0].position[0] = 500.0f;
    w.Step(0.05f, true);
    EXPECT_FLOAT_EQ(w.goalHoldTime, 0.0f);
}

TEST_F(StepGoals, WinBookkeeping)
{
    // The world keeps a plain pointer to this local record, so the pointer is cleared at the end,
    // before the record goes out of scope.
    LevelStats stats;
    w.levelStats = &stats;
    w.goalFlags = GoalBiggest;
    // A non-zero seed makes this a variant level, whose win is counted in variantsWon.
    w.variantSeed = 4;
    // Starts at 0 so that the check below shows the win itself turning it back on.
    w.fireAllowed = 0;
    AddMote(0, 0, 50);
    AddMote(1000, 0, 20);
    ASSERT_GT(StepsToWin(w, 0.02f, 10), 0);
    EXPECT_FLOAT_EQ(w.endFadeDelay, 5.0f);
    EXPECT_FLOAT_EQ(w.endFadeAlpha, 1.0f);
    EXPECT_EQ(w.fireAllowed, 1);
    EXPECT_EQ(stats.variantsWon, 1u);
    EXPECT_EQ(w.variantWinCounted, 1);
    // Later steps skip the goal tests: nothing is counted twice.
    for (int k = 0; k < 5; ++k) w.Step(0.02f, true);
    EXPECT_EQ(stats.variantsWon, 1u);
    w.variantSeed = 0;
    w.levelStats = nullptr;
}

// Time and mass spent are compared separately, so one run can improve the first record and leave
// the second alone.
TEST_F(StepGoals, RecordedScoreKeepsTheBestValues)
{
    LevelStats stats;
    stats.bestTime = 10.0f;
    stats.bestMassSpent = 0.01f;
    w.levelStats = &stats;
    w.goalFlags = GoalBiggest;
    w.scoreRecording = 1;
    // Far above the stored best of 0.01, so this run must not replace it.
    w.scorePair.massFired = 0.2f;
    AddMote(0, 0, 50);
    AddMote(1000, 0, 20);
    ASSERT_GT(StepsToWin(w, 0.02f, 10), 0);
    EXPECT_LT(stats.bestTime, 10.0f);      // the quicker time replaces the old one
    EXPECT_FLOAT_EQ(stats.bestMassSpent, 0.01f);  // the costlier shot count does not
    w.levelStats = nullptr;
}

// levelStats points into the zone's level storage. When the win adds level 2, that storage can be
// reallocated, and the pointer must then be aimed at the record's new place, or later steps would
// write into freed memory.
TEST_F(StepGoals, WinKeepsTheLevelRecordCurrent)
{
    // Recording the win opens level 2, which may move the zone's records.
    ZoneStats& zone = GetPlayerStats().zones[2];
    // The zone belongs to the shared player statistics, so it is reset here and again at the end
    // to keep other tests unaffected.
    zone.Reset(2);
    zone.locked = 0;
    zone.GetLevel(1).locked = 0;
    // Dropping spare capacity makes it likely that adding level 2 moves the records. Level 1 must
    // exist by now, and levelStats is taken afterwards because this call may move them too.
    zone.levels.shrink_to_fit();
    w.zoneIndex = 2;
    w.currentLevel = 1;
    w.zoneStats = &zone;
    w.levelStats = &zone.GetLevel(1);
    w.goalFlags = GoalBiggest;
    AddMote(0, 0, 50);
    AddMote(1000, 0, 20);
    ASSERT_GT(StepsToWin(w, 0.02f, 10), 0);
    ASSERT_GE(zone.levelCount, 2u);
    // Level numbers start at 1, so level 1 is element 0.
    EXPECT_EQ(w.levelStats, &zone.levels[0]);
    EXPECT_EQ(w.levelStats->wins, 1u);
    w.Step(0.02f, true);  // the clocks keep writing into the live record
    EXPECT_GT(zone.levels[0].TimeSpent[0], 0.0f);
    w.zoneStats = nullptr;
    w.levelStats = nullptr;
    zone.Reset(2);
}
