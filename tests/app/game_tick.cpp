// The game tick: frame-rate estimate, order of the steps, the two-tick
// start-up countdown and what a pause stops. The steps outside the tick are
// replaced by a recorder.
#include "app/GameState.h"
#include "app/Lifecycle.h"
#include "core/Command.h"
#include "ui/MainMenu.h"
#include "ui/SplashScreen.h"
#include "world/Blobiverse.h"

#include "TempUserFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct RecordingHooks : TickHooks {
    std::vector<std::string> calls;
    std::vector<float> steps;
    void RunCommands() override { calls.push_back("commands"); }
    void StepRamps(float s) override { calls.push_back("ramps"); steps.push_back(s); }
    void UpdateControlSets(float) override { calls.push_back("controls"); }
    void PollHttp() override { calls.push_back("http"); }
    void UpdateNotices(float) override { calls.push_back("notices"); }
    void VersionCheck() override { calls.push_back("version"); }
    void StepWorld(float, bool live) override { calls.push_back(live ? "world(live)" : "world"); }
    void AutoFire() override { calls.push_back("autofire"); }
    void UpdateRenderer(float) override { calls.push_back("renderer"); }
    void EndCountdown() override { calls.push_back("endcountdown"); }
    void UpdateAudio(float) override { calls.push_back("audio"); }
};

class GameTickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteGameState();
        SetTickHooks(&hooks);
    }
    void TearDown() override
    {
        SetTickHooks(nullptr);
        DeleteGameState();
    }
    std::vector<std::string> Tick(float ms)
    {
        hooks.calls.clear();
        UpdateGame(ms);
        return hooks.calls;
    }
    RecordingHooks hooks;
};

using Calls = std::vector<std::string>;

TEST_F(GameTickTest, CountdownThenFullTicksInOrder)
{
    CGameState* gs = GetGameState();
    const Calls countdown = {"commands", "ramps", "controls", "http", "notices", "version"};
    EXPECT_EQ(Tick(16.0f), countdown);
    EXPECT_FLOAT_EQ(gs->smoothedFps, 30.0f);
    EXPECT_EQ(gs->inputLive, 0);
    EXPECT_EQ(gs->startupCountdown, 1);

    Calls second = countdown;
    second.push_back("endcountdown");
    EXPECT_EQ(Tick(16.0f), second);
    EXPECT_FLOAT_EQ(gs->smoothedFps, 30.0f);
    EXPECT_EQ(gs->startupCountdown, 0);

    const Calls full = {"commands", "ramps", "controls", "http", "notices", "version",
                        "world(live)", "autofire", "renderer", "audio"};
    EXPECT_EQ(Tick(16.0f), full);
    EXPECT_EQ(gs->inputLive, 1);
    // The countdown never runs again.
    EXPECT_EQ(Tick(16.0f), full);
}

TEST_F(GameTickTest, PauseStopsOnlyWorldAutoFireAndRendererClocks)
{
    CGameState* gs = GetGameState();
    gs->startupCountdown = 0;
    gs->paused = 1;
    const Calls paused = {"commands", "ramps", "controls", "http", "notices", "version", "audio"};
    EXPECT_EQ(Tick(16.0f), paused);
}

TEST_F(GameTickTest, FrameRateEstimate)
{
    CGameState* gs = GetGameState();
    gs->startupCountdown = 0;

    // No estimate yet (every level start clears it): the raw rate.
    Tick(20.0f);
    EXPECT_FLOAT_EQ(gs->smoothedFps, 50.0f);
    EXPECT_FLOAT_EQ(hooks.steps.back(), 0.02f);

    // A long frame counts as 100 ms: 0.04 * 10 + 0.96 * 50.
    Tick(250.0f);
    EXPECT_FLOAT_EQ(gs->smoothedFps, 0.04f * 10.0f + 0.96f * 50.0f);

    // No time elapsed: 30; so is a counter that failed or went backwards,
    // which must never give the world a negative step.
    for (float ms : {0.0f, -40.0f, std::nanf("")})
    {
        gs->smoothedFps = 50.0f;
        Tick(ms);
        EXPECT_FLOAT_EQ(gs->smoothedFps, 30.0f) << ms;
        EXPECT_GT(hooks.steps.back(), 0.0f) << ms;
    }

    // 5 ms frames approach 80 and never pass it.
    for (int i = 0; i < 400; ++i)
        Tick(5.0f);
    EXPECT_LE(gs->smoothedFps, 80.0f);
    EXPECT_NEAR(gs->smoothedFps, 80.0f, 0.01f);
    // Every step gets the inverse of the estimate.
    EXPECT_FLOAT_EQ(hooks.steps.back(), 1.0f / gs->smoothedFps);
}

// While the splash shows, input is not live and the world runs at half the
// fade factor; when it ends the zone map, its control set and the cursor
// take over within the same tick, before the world step.
TEST_F(GameTickTest, SplashHoldsInputThenHandsOverToTheZoneMap)
{
    CGameState* gs = GetGameState();
    gs->startupCountdown = 0;
    BuildZoneMap(GetCommandController().Get(), GetMainMenu());
    GetZonePage()->Show();
    GetMainMenu()->Activate();
    cursorShown = true;
    cursorWanted = false;
    theSplash = new CSplashScreen;
    TheBlobiverse.runSpeed = 0.0f;

    EXPECT_EQ(Tick(16.0f).at(6), "world");   // not live
    EXPECT_EQ(gs->inputLive, 0);
    EXPECT_FLOAT_EQ(TheBlobiverse.runSpeed, 0.5f * theSplash->GetFadeFactor());
    EXPECT_FALSE(GetZonePage()->IsShown());
    EXPECT_FALSE(GetMainMenu()->IsActive());

    theSplash->RequestSkip();
    Calls last;
    for (int i = 0; i < 1000 && theSplash; ++i)
        last = Tick(16.0f);
    ASSERT_EQ(theSplash, nullptr);
    EXPECT_EQ(last.at(6), "world(live)");
    EXPECT_EQ(gs->inputLive, 1);
    EXPECT_TRUE(GetZonePage()->IsShown());
    EXPECT_TRUE(GetMainMenu()->IsActive());
    EXPECT_TRUE(cursorWanted);
    TheBlobiverse.runSpeed = 1.0f;
}

}  // namespace
