// Time-warp target rules, the held-key ramps for time and zoom, zoom steps
// and the level-set names.
#include "app/GameState.h"
#include "app/TimeControl.h"
#include "core/ConsoleVars.h"
#include "world/Blobiverse.h"
#include "world/ScriptSequence.h"

#include "TempUserFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// The world, the ramps and the console variables are globals, so SetUp restores each value these
// tests depend on: normal speed 1 between the bounds 1/3.5 and 5, both zoom accumulators at 1, no
// key held and all gates open.
class TimeControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteGameState();
        GetGameState()->inputLive = 1;
        w.zoneIndex = 5;
        w.warpTarget = 1.0f;
        w.warpMax = 5.0f;
        w.slowDivisor = 3.5f;
        w.timeControlAllowed = 1;
        w.zoomAllowed = 1;
        w.controlZoom[0] = w.controlZoom[1] = 1.0f;
        SetTimeRamp(0);
        SetZoomRamp(0);
        cv_rampStart.SetFloat(0.15f);
        cv_rampSpeed.SetFloat(1.0f);
    }
    void TearDown() override
    {
        // Only the zoom-out test makes a script; for the others this deletes null, which does
        // nothing.
        delete w.script;
        w.script = nullptr;
        w.zoneIndex = 0;
        DeleteGameState();
    }
    // One step of 1/60 s is far shorter than the 0.15 s delay, so the release counts as a tap and
    // not as the end of a held ramp.
    void Tap(int direction)
    {
        SetTimeRamp(direction);
        StepTimeRamp(1.0f / 60.0f);
        SetTimeRamp(0);
    }
    CBlobiverse& w = TheBlobiverse;
};

TEST_F(TimeControlTest, TapsJumpToTheExtremesOrBackToNormal)
{
    Tap(1);
    EXPECT_FLOAT_EQ(w.warpTarget, 5.0f);
    Tap(1);   // already sped up: stays at the fastest
    EXPECT_FLOAT_EQ(w.warpTarget, 5.0f);
    Tap(-1);  // against the direction: normal speed
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
    Tap(-1);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f / 3.5f);
    Tap(1);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
}

TEST_F(TimeControlTest, HeldSlowerKeyRampsAfterTheDelayWithinBounds)
{
    const float step = 1.0f / 60.0f;
    SetTimeRamp(-1);
    // Eight steps make 8/60 = 0.133 s, just short of the delay.
    for (int i = 0; i < 8; ++i)   // within 0.15 s: nothing yet
    {
        StepTimeRamp(step);
        EXPECT_FLOAT_EQ(w.warpTarget, 1.0f) << i;
    }
    for (int i = 8; i < 60; ++i)
        StepTimeRamp(step);
    // After 1 s about 0.85 s of ramping has passed. The fall is proportional to the current value,
    // e^-0.85 = 0.43; a linear one would already have reached the lower bound.
    EXPECT_NEAR(w.warpTarget, 0.42f, 0.01f);
    for (int i = 0; i < 600; ++i)
        StepTimeRamp(step);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f / 3.5f);
    SetTimeRamp(0);   // a held ramp keeps its value
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f / 3.5f);
    EXPECT_EQ(timeRampDirection, 0);
    // -1 marks an idle ramp; 0 means the delay has run out and the ramp is moving.
    EXPECT_EQ(timeRampDelay, -1.0f);
}

TEST_F(TimeControlTest, ReleaseSnapsNearNormal)
{
    struct Case { float before, after; };
    // Values close to 1 snap to it on release: the limit lies between 1.1 and 1.2 above, and
    // between 0.8 and 0.86 below.
    const Case cases[] = {{1.1f, 1.0f}, {1.2f, 1.2f}, {0.86f, 1.0f}, {0.8f, 0.8f}};
    for (const Case& c : cases)
    {
        w.warpTarget = c.before;
        SetTimeRamp(1);
        // With delay still left, the release would be taken for a tap and jump to an extreme.
        timeRampDelay = 0.0f;   // ramping, not a tap
        SetTimeRamp(0);
        EXPECT_FLOAT_EQ(w.warpTarget, c.after) << c.before;
    }
}

TEST_F(TimeControlTest, DilationStepsAndSnapping)
{
    TimeDilationSteps(1);
    EXPECT_EQ(w.warpTarget, 1.0f / 0.9f);   // single precision, above the snap bound
    TimeDilationSteps(1);
    // Each step up divides by 0.9, so two give 1 / 0.81.
    EXPECT_NEAR(w.warpTarget, 1.234568f, 1e-6f);
    TimeDilationSteps(-2);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
    // 0.9^100 is about 0.00003, far under the lower bound, so the clamp decides the result.
    TimeDilationSteps(-100);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f / 3.5f);
    TimeDilationSteps(100);
    EXPECT_FLOAT_EQ(w.warpTarget, 5.0f);

    // A script's extreme counts end at the bounds (and at once).
    TimeDilationSteps(INT_MIN);
    // INT_MIN has no positive counterpart in an int, so the count cannot simply be negated.
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f / 3.5f);
    TimeDilationSteps(INT_MAX);
    EXPECT_FLOAT_EQ(w.warpTarget, 5.0f);
}

TEST_F(TimeControlTest, GatesStopTimeInput)
{
    w.zoneIndex = 0;   // main menu: no ramp
    SetTimeRamp(1);
    EXPECT_EQ(timeRampDirection, 0);
    TimeDilationSteps(1);   // dilation has no level test
    EXPECT_GT(w.warpTarget, 1.0f);

    // Zone and speed are put back first, leaving inputLive as the only closed gate.
    w.zoneIndex = 5;
    w.warpTarget = 1.0f;
    GetGameState()->inputLive = 0;
    Tap(1);
    TimeDilationSteps(1);
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
}

TEST_F(TimeControlTest, ZoomOutMarksTheTutorialElementBelowHalf)
{
    w.script = new ScriptSequence;
    ScriptElement* element = new ScriptElement;
    w.script->AddElement(element);
    ASSERT_EQ(w.script->GetCurrentElement(), element);
    // 0.95^13 = 0.513 is still above half; the next call brings 0.488. The test is on the
    // accumulated zoom, not on the steps of one call.
    ZoomSteps(-13, 0.95f);
    EXPECT_EQ(element->zoomedOut, 0);
    ZoomSteps(-1, 0.95f);   // 0.95^14 < 0.5
    EXPECT_EQ(element->zoomedOut, 1);
    ZoomSteps(2, 0.95f);
    // Zooming in has its own accumulator, which the 14 steps out left at 1.
    EXPECT_FLOAT_EQ(w.controlZoom[1], 1.0f / 0.95f / 0.95f);

    // Extreme counts: the accumulators run out to their floating-point
    // ends, then stop.
    ZoomSteps(INT_MIN, 0.95f);
    // 1e-40 is below the smallest normal float, so a denormal remainder passes as well as zero.
    EXPECT_LT(w.controlZoom[0], 1e-40f);
    ZoomSteps(INT_MAX, 0.95f);
    EXPECT_TRUE(std::isinf(w.controlZoom[1]));
}

TEST_F(TimeControlTest, UpdatePromptBlocksZoomButNotTime)
{
    GetGameState()->updatePromptShown = 1;
    ZoomSteps(-3, 0.95f);
    SetZoomRamp(1);
    EXPECT_FLOAT_EQ(w.controlZoom[0], 1.0f);
    // The request is dropped, not stored, so no ramp is waiting when the prompt goes away.
    EXPECT_EQ(zoomRampDirection, 0);
    Tap(1);
    EXPECT_FLOAT_EQ(w.warpTarget, 5.0f);
}

TEST_F(TimeControlTest, ZoomRampStartsAtOnceAndStepsEveryTick)
{
    cv_zoomRampSpeed.SetFloat(1.0f);
    SetZoomRamp(-1);
    // Unlike the time ramp there is no delay, so the first step already counts: 1 - 1.0 * 0.1 =
    // 0.9.
    EXPECT_EQ(zoomRampDelay, 0.0f);
    StepZoomRamp(0.1f);
    EXPECT_FLOAT_EQ(w.controlZoom[0], 0.9f);
    SetZoomRamp(0);
    StepZoomRamp(0.1f);
    EXPECT_FLOAT_EQ(w.controlZoom[0], 0.9f);
}

TEST_F(TimeControlTest, LevelSetNames)
{
    // Case is ignored. Unknown names and null also give 0, so a caller cannot tell them from
    // "menu".
    EXPECT_EQ(LevelModeFromName(L"menu"), 0);
    EXPECT_EQ(LevelModeFromName(L"Ambient1"), 2);
    EXPECT_EQ(LevelModeFromName(L"FORCE1"), 10);
    EXPECT_EQ(LevelModeFromName(L"smart4"), 21);
    EXPECT_EQ(LevelModeFromName(L"test"), 22);
    EXPECT_EQ(LevelModeFromName(L"nowhere"), 0);
    EXPECT_EQ(LevelModeFromName(nullptr), 0);
}

}  // namespace
