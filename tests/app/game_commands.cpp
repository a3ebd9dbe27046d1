// The game's console commands and the level flow behind them, run through
// the command controller as bindings and scripts run them.
#include "app/GameCommands.h"
#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/LevelFlow.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/KeyBindings.h"
#include "core/Log.h"
#include "platform/Events.h"
#include "render/IBlobRenderer.h"
#include "tests/support/RecordingRenderer.h"
#include "world/Blobiverse.h"

#include "TempUserFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives every test a fresh command controller, key bindings and game state, runs command lines
// through the controller, and checks the results in the world, the game state, the stack of
// binding sets and the log. ExecuteLine runs a command at once, while text that a command queues
// stays in the controller's buffer for a test to inspect. The world, autoFireOn, the console
// variables and the log are globals that outlive a test, so set-up and teardown put back only part
// of them and tests restore what else they change. Log() returns just the text added since the
// previous call, so a test drains it before the command whose output it compares.
class GameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteGameState();
        // The new controller has to be in place before RegisterGameCommands, and before the first
        // Run, which goes through it.
        GetCommandController() = new CCommandController;
        CKeyBindings::ResetForTests();
        CKeyBindings::Init();
        RegisterGameCommands();
        TheBlobiverse.zoneIndex = 0;
        // Starts after whatever earlier tests left in the pending log, so the first Log() reports
        // this test's lines only.
        mark = CLog::Get().PendingText().GetLength();
    }
    void TearDown() override
    {
        // The renderers that tests install are locals of the test body and are gone by now, so the
        // pointer is cleared before the rest of the teardown runs.
        SetBlobRenderer(nullptr);
        CKeyBindings::ResetForTests();
        GetCommandController() = nullptr;
        TheBlobiverse.zoneIndex = 0;
        autoFireOn = false;
        DeleteGameState();
    }
    void Run(const wchar_t* line) { GetCommandController()->ExecuteLine(line); }
    std::wstring Log()
    {
        const CString& pending = CLog::Get().PendingText();
        // If the pending text has become shorter than the mark, the old offset would point past
        // its end; the result is then empty and the mark moves to the new length.
        std::wstring text = pending.GetLength() >= mark ? std::wstring(pending.c_str() + mark) : std::wstring();
        mark = pending.GetLength();
        return text;
    }
    // The last active set is the top of the stack; at least one set must be active, or the index
    // would be -1.
    const wchar_t* TopSet() { return CKeyBindings::SetName(CKeyBindings::ActiveSet(CKeyBindings::ActiveSetCount() - 1)); }
    // Enters a level the way changeLevel does, without running the set-up
    // of a real level twice in every test.
    void FakeLevel(int zone)
    {
        TheBlobiverse.zoneIndex = zone;
        GetGameState()->inputLive = 1;
    }
    int mark = 0;
};

TEST_F(GameCommandsTest, ChangeLevelStartsALevelFromTheMainMenu)
{
    Run(L"changeLevel ambient1 3");
    EXPECT_EQ(TheBlobiverse.zoneIndex, 2);
    EXPECT_EQ(TheBlobiverse.currentLevel, 3);
    EXPECT_STREQ(TopSet(), L"game");
    EXPECT_EQ(GetGameState()->smoothedFps, 0.0f);   // the next tick takes the raw rate

    Run(L"changeLevel force1");   // ignored while a level runs
    EXPECT_EQ(TheBlobiverse.zoneIndex, 2);

    Run(L"changeLevel mainMenu");
    EXPECT_EQ(TheBlobiverse.zoneIndex, 0);
    EXPECT_STREQ(TopSet(), L"menu");
    EXPECT_TRUE(cursorWanted);

    // From the main menu: "mainMenu" starts its level again; "test" and
    // unknown names start nothing.
    Run(L"changeLevel MAINMENU");
    EXPECT_EQ(TheBlobiverse.zoneIndex, 0);
    EXPECT_STREQ(TopSet(), L"menu");
    for (const wchar_t* line : {L"changeLevel test", L"changeLevel nowhere 2"})
    {
        Run(line);
        EXPECT_EQ(TheBlobiverse.zoneIndex, 0) << line;
        EXPECT_STREQ(TopSet(), L"menu") << line;
    }
}

// Refusal must leave the main menu in place and log exactly one line. The bounds are probed from
// both sides: 0 and -4 lie below 1, 10000 is the first number above 9999.
TEST_F(GameCommandsTest, ChangeLevelRefusesBadLevelNumbersWithOneLineNamingTheToken)
{
    struct Case {
        const wchar_t* line;
        // The message must quote the typed text and not the parsed number, which matters for
        // 99999999999, whose parsed value is a different one.
        const wchar_t* token;   // as typed
    };
    const Case refused[] = {
        {L"changeLevel ambient1 0", L"0"},
        {L"changeLevel ambient1 -4", L"-4"},
        {L"changeLevel ambient1 seven", L"seven"},
        {L"changeLevel ambient1 \"\"", L""},
        {L"changeLevel ambient4a 10000", L"10000"},
        {L"changeLevel ambient4a 100000000", L"100000000"},
        {L"changeLevel ambient4a 99999999999", L"99999999999"},   // saturates to 2147483647
        {L"changeLevel ambient4a -99999999999", L"-99999999999"},
        {L"changeLevel mainMenu 0", L"0"},   // checked before the shortcuts
    };
    for (const Case& c : refused)
    {
        // Discards anything logged so far, so the exact comparison below sees this command's
        // output alone.
        Log();
        Run(c.line);
        EXPECT_EQ(TheBlobiverse.zoneIndex, 0) << c.line;
        EXPECT_EQ(Log(), std::wstring(L"changeLevel: level \"") + c.token +
                             L"\" is not a level number from 1 to 9999\n")
            << c.line;
    }
    Run(L"changeLevel");
    EXPECT_EQ(Log(), L"<no usage text>\n");
}

TEST_F(GameCommandsTest, PauseMenuAndSetMenuMode)
{
    FakeLevel(4);
    CGameState* gs = GetGameState();
    Run(L"togglePause");
    EXPECT_EQ(gs->paused, 1);
    EXPECT_EQ(gs->menuMode, 2);
    EXPECT_STREQ(TopSet(), L"pause");
    // Page names match whatever their case; the page and its binding set change together, from 2
    // with "pause" to 3 with "sounds".
    Run(L"setMenuMode Sounds");
    EXPECT_EQ(gs->menuMode, 3);
    EXPECT_STREQ(TopSet(), L"sounds");
    // From a sub-page the toggle closes the whole menu and resumes; it does not step back to the
    // pause page.
    Run(L"togglePause");
    EXPECT_EQ(gs->paused, 0);
    EXPECT_EQ(gs->menuMode, 0);
    // The top is "base" and not "game" because FakeLevel only sets the zone and live input and
    // activates no binding set, unlike a real changeLevel.
    EXPECT_STREQ(TopSet(), L"base");

    // An unknown page name changes nothing (no pause without a menu).
    Log();
    Run(L"setMenuMode options");
    EXPECT_EQ(gs->paused, 0);
    EXPECT_EQ(gs->menuMode, 0);
    EXPECT_EQ(Log(), L"setMenuMode: unknown menu page \"options\"\n");

    // On the main menu the pause toggle shows the main page and pauses nothing.
    TheBlobiverse.zoneIndex = 0;
    Run(L"togglePause");
    EXPECT_EQ(gs->menuMode, 1);
    EXPECT_EQ(gs->paused, 0);
    Run(L"togglePause");
    EXPECT_EQ(gs->menuMode, 0);
}

TEST_F(GameCommandsTest, FireMassStopsAndStartsAutoFire)
{
    FakeLevel(4);
    autoFireOn = true;
    Run(L"fireMass FaLsE");
    EXPECT_FALSE(autoFireOn);
    // Switched on again so that the second spelling of "off" has something to stop.
    autoFireOn = true;
    Run(L"fireMass 0");
    EXPECT_FALSE(autoFireOn);
    Log();
    Run(L"fireMass");
    EXPECT_EQ(Log(), L"<no usage text>\n");

    TheBlobiverse.runSpeed = 1.0f;
    Run(L"fireMass 1");
    EXPECT_TRUE(autoFireOn);
    // Cleared first; otherwise the value left by the previous command would hide whether the
    // paused one was refused.
    autoFireOn = false;
    GetGameState()->paused = 1;
    Run(L"fireMass 1");
    EXPECT_FALSE(autoFireOn);
}

// A shot needs a live player, no pause and no update prompt; the command
// itself also refuses while paused.
TEST_F(GameCommandsTest, ShotsOnlyWhileThePlayerCanFire)
{
    RecordingRenderer renderer;
    renderer.zoom = 1.0f;
    renderer.viewLeft = -300.0f;
    renderer.viewTop = 300.0f;
    SetBlobRenderer(&renderer);
    // A real level is started here, not FakeLevel, because the check relies on the world's own
    // count of fired mass.
    Run(L"changeLevel ambient2");
    ASSERT_EQ(TheBlobiverse.zoneIndex, 3);
    struct Case {
        const char* what;
        uint8_t dead, prompt, paused;
        bool fires;
    };
    const Case cases[] = {
        {"alive", 0, 0, 0, true},
        {"dead", 1, 0, 0, false},
        {"update prompt up", 0, 1, 0, false},
        {"paused", 0, 0, 1, false},
    };
    CBlobiverse& w = TheBlobiverse;
    CGameState* gs = GetGameState();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A shot or an earlier row may have altered these, so every row starts from the same
        // running world and differs only in its own flag.
        w.playerFrozen = 0;
        w.runSpeed = 1.0f;
        gs->inputLive = 1;
        w.playerDead = c.dead;
        gs->updatePromptShown = c.prompt;
        gs->paused = c.paused;
        // The count carries over from row to row, so a shot shows as a rise above this value, not
        // as a fixed total.
        float fired = w.scorePair.massFired;
        Run(L"fireMass 1");
        EXPECT_EQ(w.scorePair.massFired > fired, c.fires);
        // The world is global, so without this a flag from the last row would reach later tests.
        w.playerDead = 0;
        gs->updatePromptShown = 0;
        gs->paused = 0;
    }
}

// Traces warpTarget through the toggles: 1 to 5 (warpMax) and back to 1, then 5 again and back to
// 1 by the bare command, then 1 / 3.5, about 0.286, and back to 1. A toggle away from normal speed
// returns to 1 first and never jumps straight to the other extreme.
TEST_F(GameCommandsTest, TimeWarpToggles)
{
    FakeLevel(4);
    CBlobiverse& w = TheBlobiverse;
    w.timeControlAllowed = 1;
    w.warpMax = 5.0f;
    w.slowDivisor = 3.5f;
    w.warpTarget = 1.0f;
    Run(L"timeWarp 0");
    EXPECT_FLOAT_EQ(w.warpTarget, 5.0f);
    Run(L"timeWarp 0");
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
    Run(L"timeWarp 0");
    Run(L"timeWarp");   // sped up: back to normal, not slow motion
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
    Run(L"timeWarp 1");
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f / 3.5f);
    Run(L"timeWarp 0");   // slowed: fast-forward toggle returns to normal
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
    // With time control off the target must stay at 1, where the same command gave 5 before.
    w.timeControlAllowed = 0;
    Run(L"timeWarp 0");
    EXPECT_FLOAT_EQ(w.warpTarget, 1.0f);
    w.timeControlAllowed = 1;
}

TEST_F(GameCommandsTest, GiveUpCountsARetryRestartDoesNot)
{
    Run(L"changeLevel ambient2");
    ASSERT_EQ(TheBlobiverse.zoneIndex, 3);
    // Compared as a difference, so the test does not depend on what the count is after
    // changeLevel.
    int retries = TheBlobiverse.retryCount;
    Run(L"restartLevel");
    EXPECT_EQ(TheBlobiverse.retryCount, retries);
    Run(L"giveUp");
    EXPECT_EQ(TheBlobiverse.retryCount, retries + 1);
    EXPECT_EQ(TheBlobiverse.zoneIndex, 3);
    EXPECT_EQ(TheBlobiverse.currentLevel, 1);
    Run(L"gotoMainMenu");
    EXPECT_EQ(TheBlobiverse.zoneIndex, 0);
}

TEST_F(GameCommandsTest, LaunchUrlRefusesAnythingButWebAddresses)
{
    Log();
    Run(L"launchURL file:///etc/passwd");
    // The quotes make the text one argument, so the refusal shows all of it and not just its first
    // word.
    Run(L"launchURL \"xterm -e sh\"");
    EXPECT_EQ(Log(),
              L"launchURL: refused \"file:///etc/passwd\": only http:// and https:// addresses are opened\n"
              L"launchURL: refused \"xterm -e sh\": only http:// and https:// addresses are opened\n");
}

TEST_F(GameCommandsTest, UpdateVexalQueuesThePageUnlessToldNot)
{
    CCommandController* c = GetCommandController().Get();
    Run(L"updateVexal 0");
    EXPECT_EQ(c->GetBufferUsed(), 0);
    Run(L"updateVexal");
    // The text is built from the used length, so it does not rely on a terminator in the buffer.
    EXPECT_EQ(std::wstring(c->GetBuffer(), c->GetBufferUsed()),
              L"launchURL https://www.vexal.invalid/get_latest_velm_vexal\n");
    // Drops the queued launchURL so that nothing can run it and open a browser.
    c->ClearBuffer();
}

TEST_F(GameCommandsTest, CycleLodAndScreenshotArguments)
{
    int lod = cv_renderLOD.GetInt();
    Run(L"cycleLOD");
    // The detail level wraps after three steps, for example 2 goes to 0, so the two further runs
    // below return the variable to its starting value.
    EXPECT_EQ(cv_renderLOD.GetInt(), (lod + 1) % 3);
    Run(L"cycleLOD");
    Run(L"cycleLOD");
    EXPECT_EQ(cv_renderLOD.GetInt(), lod);

    Log();
    Run(L"screenshot 2");   // no renderer: nothing at all
    EXPECT_EQ(Log(), L"");
    RecordingRenderer renderer;
    SetBlobRenderer(&renderer);
    Run(L"screenshot 2");
    EXPECT_EQ(Log(), L"Screen capture failed : invalid number of components (must be 1,3,4)\n");
    bool stat = renderer.statDisplay;
    Run(L"cycleStatMode");
    EXPECT_NE(renderer.statDisplay, stat);
}

TEST_F(GameCommandsTest, MinimisingPausesALevelButNotTheMainMenu)
{
    WindowMessage minimised;
    minimised.type = WindowMsg::Size;
    minimised.sizeKind = SizeKind::Minimised;
    CGameState* gs = GetGameState();
    HandleWindowMessage(minimised);   // main menu: only the music pauses
    EXPECT_EQ(gs->paused, 0);
    EXPECT_EQ(gs->menuMode, 0);

    FakeLevel(4);
    // The same message now pauses because a zone is running; the zone index is what tells a level
    // from the main menu.
    HandleWindowMessage(minimised);
    EXPECT_EQ(gs->paused, 1);
    EXPECT_EQ(gs->menuMode, 2);
    WindowMessage restored;
    restored.type = WindowMsg::Size;
    restored.width = 800;
    restored.height = 600;
    HandleWindowMessage(restored);   // the game stays paused on the pause page
    EXPECT_EQ(gs->paused, 1);
    EXPECT_EQ(gs->menuMode, 2);
}

TEST_F(GameCommandsTest, AdvanceScriptTextAfterTheLevelEnds)
{
    struct Case {
        const char* what;
        int zone, level;
        // frozen with over means won, frozen without over means died, and not frozen means still
        // playing, where the command must change nothing.
        uint8_t frozen, over, final, finale;
        int nextIntro;
        int wantZone, wantLevel, wantRetries;
        uint8_t wantHold;
        // Defaulted so that rows without a game-completed notice can leave both out.
        uint8_t completed = 0, wantGameHold = 0;
    };
    const Case cases[] = {
        {"still playing", 2, 2, 0, 0, 0, 0, 0, 2, 2, 0, 0},
        {"won: next level", 2, 2, 1, 1, 0, 0, 0, 2, 3, 0, 0},
        {"died: same level again", 2, 2, 1, 0, 0, 0, 0, 2, 2, 1, 0},
        {"zone finale: hold", 2, 2, 1, 1, 1, 1, 0, 2, 2, 0, 1},
        {"zone finale before game completed: the zone's hold first", 2, 2, 1, 1, 1, 1, 0, 2, 2, 0, 1, 1, 0},
        {"game completed: hold", 2, 2, 1, 1, 1, 0, 0, 2, 2, 0, 0, 1, 1},
        {"last level, no next zone: main menu", 2, 2, 1, 1, 1, 0, 0, 0, 1, 0, 0},
        {"last level of an intro zone: the next zone", 1, 2, 1, 1, 1, 0, 3, 3, 1, 0, 0},
        {"won the last level of an endless zone: main menu", 7, 9999, 1, 1, 0, 0, 0, 0, 1, 0, 0},
        {"died in the last level of an endless zone: that level again", 7, 9999, 1, 0, 0, 0, 0, 7, 9999, 1, 0},
        {"won the level before it: the last level", 7, 9998, 1, 1, 0, 0, 0, 7, 9999, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CBlobiverse& w = TheBlobiverse;
        w.zoneIndex = 0;
        TheBlobiverse.EndLevel();
        w.zoneIndex = c.zone;
        BeginLevel(c.level);
        GetGameState()->inputLive = 1;
        // Zeroed after BeginLevel, as are the flags below set after it, so the command meets
        // exactly the row's state and a death counts as 1.
        w.retryCount = 0;
        w.playerFrozen = c.frozen;
        w.levelOver = c.over;
        w.sequenceFinal = c.final;
        w.zoneFinaleNotice = c.finale;
        w.gameCompleted = c.completed;
        w.nextIntroZone = c.nextIntro;
        Run(L"advanceScriptText");
        EXPECT_EQ(w.zoneIndex, c.wantZone);
        EXPECT_EQ(w.currentLevel, c.wantLevel);
        EXPECT_EQ(w.retryCount, c.wantRetries);
        EXPECT_EQ(GetGameState()->zoneCompleteHold, c.wantHold);
        EXPECT_EQ(GetGameState()->gameCompleteHold, c.wantGameHold);
        EXPECT_EQ(w.zoneFinaleNotice, 0);
        // A notice not taken yet waits for the next press.
        EXPECT_EQ(w.gameCompleted, c.completed && !c.wantGameHold ? 1 : 0);
        // The game state lasts for the whole loop, so a hold left up would carry into the next
        // row.
        GetGameState()->zoneCompleteHold = 0;
        GetGameState()->gameCompleteHold = 0;
        w.gameCompleted = 0;
    }
}

TEST_F(GameCommandsTest, WinningTheFirstForceLevelTurnsOnTheOrbits)
{
    cv_drawOrbit.SetInt(0);
    TheBlobiverse.zoneIndex = 10;
    BeginLevel(1);
    TheBlobiverse.playerFrozen = 1;
    TheBlobiverse.levelOver = 1;
    // With no final level and no notices pending, the win takes the plain path to the next level.
    TheBlobiverse.sequenceFinal = 0;
    TheBlobiverse.zoneFinaleNotice = 0;
    TheBlobiverse.gameCompleted = 0;
    Run(L"advanceScriptText");
    EXPECT_EQ(cv_drawOrbit.GetInt(), 1);
    EXPECT_EQ(TheBlobiverse.currentLevel, 2);
    cv_drawOrbit.SetInt(0);
}

}  // namespace
