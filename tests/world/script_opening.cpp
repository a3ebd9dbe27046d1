// The opening of the first level plays through headless: the world stays
// dark and still while the quote waits, the player's presses move it on,
// and the tutorial ends with the world running and the player's input live.
#include "level_fixture.h"

#include <cwchar>

#include "world/ScriptSequence.h"

TEST_F(LevelTest, FirstLevelOpeningPlaysThrough)
{
    Begin(ZoneIntro, 1);
    ScriptSequence& script = *w.script;
    ASSERT_EQ(script.elements.size(), 5u);
    ScriptElement* const quote = script.elements[0];
    ScriptElement* const last = script.elements[4];
    EXPECT_TRUE(quote->waitForPlayer);

    const float dt = 1.0f / 60.0f;
    bool inputLive = true;
    float stillUntil = -1.0f;  // level clock at which the world first moved
    int presses = 0;
    for (int frame = 0; frame < 60 * 60 && script.GetCurrentElement() != last; ++frame)
    {
        w.Step(dt, inputLive);
        ScriptDrive drive = DriveWorldFromScript(w, 0.05f, 2.0f);
        if (drive.hasElement)
            inputLive = drive.inputLive;
        if (stillUntil < 0.0f && w.runSpeed > 0.0f)
            stillUntil = w.levelClock;
        // The player presses space every half second while a text waits.
        ScriptElement* e = script.GetCurrentElement();
        if (e && e->waitForPlayer && e->time >= e->fadeInTime && frame % 30 == 0)
        {
            script.Advance();
            ++presses;
        }
        if (e == quote)
        {
            EXPECT_FLOAT_EQ(w.runSpeed, 0.0f);
            EXPECT_FALSE(inputLive);
            EXPECT_FLOAT_EQ(drive.worldAlpha, 0.0f);
        }
    }
    ASSERT_EQ(script.GetCurrentElement(), last);
    EXPECT_GE(presses, 2);
    EXPECT_GT(stillUntil, 1.0f);

    for (int frame = 0; frame < 60; ++frame)
    {
        w.Step(dt, inputLive);
        ScriptDrive drive = DriveWorldFromScript(w, 0.05f, 2.0f);
        inputLive = drive.inputLive;
    }
    EXPECT_EQ(script.GetCurrentElement(), last);  // holds while the player plays
    EXPECT_FLOAT_EQ(w.runSpeed, 1.0f);
    EXPECT_TRUE(inputLive);
    EXPECT_GT(gameClock, 0.5f);
}

TEST_F(LevelTest, OpeningTextsOfLaterAttemptsAndOtherZones)
{
    // Any other zone opens with its name, then what is new there, which
    // waits for the player; a retry skips the name, shows the tip whole and
    // shortens the goal.
    Begin(ZoneA2, 1);
    ASSERT_EQ(w.script->elements.size(), 4u);
    EXPECT_FLOAT_EQ(w.script->elements[0]->holdTime, 4.0f);
    EXPECT_STREQ(w.script->elements[1]->lines[0]->text.c_str(), L"<?Tip_BiggerArenas?>");
    EXPECT_TRUE(w.script->elements[1]->waitForPlayer);
    EXPECT_FLOAT_EQ(w.script->elements[1]->lines[0]->reveal, 0.0f);
    EXPECT_FLOAT_EQ(w.script->elements[2]->holdTime, 2.0f);
    w.EndLevel();
    w.StartLevel(false);
    ASSERT_EQ(w.script->elements.size(), 3u);
    EXPECT_TRUE(w.script->elements[0]->waitForPlayer);
    const ScriptLine* tip = w.script->elements[0]->lines[0];
    EXPECT_GT(tip->reveal, float(wcslen(tip->text.c_str())));  // shown whole
    EXPECT_FLOAT_EQ(w.script->elements[1]->holdTime, 1.0f);

    // An endless zone's goal text is named by the level number, with the
    // zone's goal under it; the HUD names the goal itself, also on levels
    // without a numbered text.
    Begin(ZoneA4A, 3);
    ASSERT_EQ(w.script->elements.size(), 2u);
    EXPECT_STREQ(w.goalCaption.c_str(), L"LevelGoal_BecomeTheBiggest");
    ASSERT_EQ(w.script->elements[0]->lines.size(), 2u);
    EXPECT_STREQ(w.script->elements[0]->lines[0]->text.c_str(), L"<?LevelGoal_Infinite3?>");
    EXPECT_STREQ(w.script->elements[0]->lines[1]->text.c_str(), L"<?LevelGoal_BecomeTheBiggest?>");
    EXPECT_FLOAT_EQ(w.script->elements[0]->holdTime, 5.0f);
    Begin(ZoneA4A, 7);
    ASSERT_EQ(w.script->elements.size(), 2u);
    EXPECT_EQ(w.script->elements[0]->lines.size(), 1u);
    EXPECT_FLOAT_EQ(w.script->elements[0]->holdTime, 2.0f);
    EXPECT_STREQ(w.goalCaption.c_str(), L"LevelGoal_BecomeTheBiggest");

    // The goal with an illustration waits for the player; S1-2 has the hint.
    Begin(ZoneS1, 2);
    ScriptElement* goal = w.script->elements[0];
    ASSERT_NE(goal->illustration, nullptr);
    EXPECT_TRUE(goal->illustration->computerControlled);
    EXPECT_TRUE(goal->waitForPlayer);
    ASSERT_NE(w.slowHint, nullptr);
    w.EndLevel();
    w.StartLevel(false);  // a retry shows the goal briefly, without waiting
    goal = w.script->elements[0];
    EXPECT_NE(goal->illustration, nullptr);
    EXPECT_FALSE(goal->waitForPlayer);
    EXPECT_FLOAT_EQ(goal->holdTime, 1.0f);
    Begin(ZoneS1, 1);
    EXPECT_EQ(w.slowHint, nullptr);

    // F2-1 opens with the camera pulling back, time controls held.
    Begin(ZoneF2, 1);
    ScriptElement* pull = w.script->elements.back();
    EXPECT_TRUE(pull->applyZoom);
    EXPECT_FALSE(pull->controlsAllowed);
    EXPECT_FLOAT_EQ(pull->zoomEnd, 1.5f);
}

// The overlay's driving: nothing but full speed once the player is frozen or
// the level hopeless, and the last values stay once the script has ended.
TEST_F(LevelTest, ScriptDrivingStopsWhenFrozenOrFinished)
{
    Begin(ZoneA2, 1);
    w.Step(0.1f, false);
    ScriptDrive drive = DriveWorldFromScript(w, 0.05f, 2.0f);
    EXPECT_TRUE(drive.hasElement);
    EXPECT_FLOAT_EQ(w.runSpeed, 0.0f);
    EXPECT_FALSE(drive.inputLive);

    w.playerFrozen = 1;
    drive = DriveWorldFromScript(w, 0.05f, 2.0f);
    EXPECT_FALSE(drive.hasElement);
    EXPECT_FLOAT_EQ(w.runSpeed, 1.0f);
    w.playerFrozen = 0;

    for (int i = 0; i < 2000 && w.script->GetCurrentElement(); ++i)
    {
        w.Step(1.0f / 60.0f, true);
        drive = DriveWorldFromScript(w, 0.05f, 2.0f);
        if (i % 30 == 0)
            w.script->Advance();  // the player presses on through the tip
    }
    EXPECT_EQ(w.script->GetCurrentElement(), nullptr);
    EXPECT_FALSE(drive.hasElement);
    EXPECT_FLOAT_EQ(w.runSpeed, 1.0f);
}
