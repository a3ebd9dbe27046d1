// The step's clocks: real and simulated time kept apart, the time warp, the
// fire-fraction relax and the end fade.
#include <cmath>

#include "core/ConsoleVars.h"
#include "platform/Clock.h"
#include "progress/PlayerStats.h"

#include "BlobWorldFixture.h"

using StepClocks = BlobWorldTest;

TEST_F(StepClocks, RealAndSimulatedClocksTable)
{
    struct Case {
        const char* name;
        float warp, runSpeed, warpFactor;
        bool inputLive, frozen;
        float dt;
        // expected
        float gameClock, score, spent[4], x;
    } cases[] = {
        // h = warpFactor x warp x runSpeed x dt; the score time is real time x run speed.
        {"warped and slowed", 2.0f, 0.5f, 1.0f, true, false, 0.1f, 0.1f, 0.05f, {0.1f, 0.1f, 0.05f, 0.1f}, 1.0f},
        {"warp factor", 1.0f, 1.0f, 3.0f, true, false, 0.1f, 0.3f, 0.1f, {0.1f, 0.3f, 0.1f, 0.3f}, 3.0f},
        {"input off", 1.0f, 1.0f, 1.0f, false, false, 0.1f, 0.1f, 0.0f, {0.1f, 0.1f, 0.0f, 0.0f}, 1.0f},
        {"player frozen", 1.0f, 1.0f, 1.0f, true, true, 0.1f, 0.1f, 0.0f, {0.1f, 0.1f, 0.0f, 0.0f}, 1.0f},
        // Time stopped: only the real-time clocks move, nothing else happens.
        {"run speed 0", 1.0f, 0.0f, 1.0f, true, false, 0.1f, 0.0f, 0.0f, {0.1f, 0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        LevelStats stats;
        w.levelStats = &stats;
        AddMote(0, 0, 50, 10.0f, 0.0f);
        w.warp = w.warpTarget = c.warp;
        w.runSpeed = c.runSpeed;
        w.warpFactor = c.warpFactor;
        w.playerFrozen = c.frozen ? 1 : 0;
        w.Step(c.dt, c.inputLive);
        EXPECT_FLOAT_EQ(w.levelClock, c.dt);
        EXPECT_FLOAT_EQ(gameClock, c.gameClock);
        EXPECT_FLOAT_EQ(w.scorePair.time, c.score);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(stats.TimeSpent[k], c.spent[k]) << k;
        EXPECT_FLOAT_EQ(w.motes[0].position[0], c.x);  // moved 10 units per simulated second
        w.levelStats = nullptr;
    }
}

TEST_F(StepClocks, WarpEasesAFixedShareAfterTheStepUsedIt)
{
    AddMote(0, 0, 50, 10.0f, 0.0f);
    w.warp = 1.0f;
    w.warpTarget = 0.2f;
    w.Step(0.1f, true);
    EXPECT_FLOAT_EQ(w.motes[0].position[0], 1.0f);  // this step still ran at warp 1
    EXPECT_FLOAT_EQ(w.warp, 0.84f);
    EXPECT_EQ(w.slowedDown, 0);
    for (int k = 0; k < 3; ++k) w.Step(0.1f, true);
    EXPECT_EQ(w.slowedDown, 0);  // 0.528 after four steps
    w.Step(0.1f, true);
    EXPECT_LT(w.warp, 0.5f);
    EXPECT_EQ(w.slowedDown, 1);
}

TEST_F(StepClocks, FireFractionRelaxesToItsMinimum)
{
    AddMote(0, 0, 50);
    w.fireFractionMin = 0.005f;
    w.fireRelaxTime = 0.5f;

    // Long after the last shot: straight back to the minimum.
    w.fireFraction = 0.08f;
    w.lastFireTick = Platform::GetTickCount32() - 600;
    w.Step(0.01f, true);
    EXPECT_FLOAT_EQ(w.fireFraction, 0.005f);

    // Just fired: a linear share of the remaining relax time.
    w.fireFraction = 0.08f;
    w.lastFireTick = Platform::GetTickCount32();
    w.Step(0.05f, true);
    EXPECT_NEAR(w.fireFraction, 0.08f - 0.05f * 0.075f / 0.5f, 0.0005f);
    EXPECT_GT(w.fireFraction, 0.005f);
}

TEST_F(StepClocks, EndFadeRunsOnlyWithoutTheHud)
{
    AddMote(0, 0, 50);
    AddMote(500, 0, 10);
    w.levelOver = 1;
    w.endFadeDelay = 0.05f;
    w.endFadeAlpha = 1.0f;
    const float hud = cv_drawHUD.GetFloat();

    cv_drawHUD.SetFloat(1.0f);
    w.Step(0.1f, true);
    EXPECT_FLOAT_EQ(w.endFadeDelay, 5.0f);
    EXPECT_FLOAT_EQ(w.endFadeAlpha, 1.0f);

    cv_drawHUD.SetFloat(0.0f);
    w.endFadeDelay = 0.05f;
    w.Step(0.1f, true);
    EXPECT_FLOAT_EQ(w.endFadeDelay, 0.0f);
    EXPECT_FLOAT_EQ(w.endFadeAlpha, 0.8f);
    for (int k = 0; k < 10; ++k) w.Step(0.1f, true);
    EXPECT_FLOAT_EQ(w.endFadeAlpha, 0.0f);
    cv_drawHUD.SetFloat(hud);
}

TEST_F(StepClocks, SlowingDownReArmsTheHint)
{
    AddMote(0, 0, 50);
    w.slowHint = new ScriptSequence();
    w.slowHintTime = 0.0f;
    w.warp = 0.45f;
    w.warpTarget = 0.45f;
    w.Step(0.1f, true);  // below half speed: the hint waits another 120 s
    EXPECT_EQ(w.slowedDown, 0);
    EXPECT_FLOAT_EQ(w.slowHintTime, w.levelClock + 120.0f);
    w.warpTarget = w.warp = 1.0f;
    w.Step(0.1f, true);
    EXPECT_FLOAT_EQ(w.slowHintTime, 0.1f + 120.0f);  // not re-armed at full speed
    delete w.slowHint;
    w.slowHint = nullptr;
}

TEST_F(StepClocks, MassLessMoteStaysFinite)
{
    AddMote(0, 0, 50);
    const int a = AddMote(500, 0, 30);
    w.motes[a].attractor = 1;
    const int z = AddMote(800, 0, 10, 3.0f, 0.0f);
    w.motes[z].SetMass(0.0f, 2.0f);
    for (int k = 0; k < 5; ++k) w.Step(0.02f, true);
    EXPECT_TRUE(std::isfinite(w.motes[z].position[0]));
    EXPECT_TRUE(std::isfinite(w.motes[z].velocity[0]));
    EXPECT_NEAR(w.motes[z].position[0], 800.0f + 5 * 0.02f * 3.0f, 1e-3f);  // drifts, unkicked
    EXPECT_TRUE(ListIsConsistent());
}
