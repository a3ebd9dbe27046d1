// The game's console commands. Each holds no state: everything it changes
// lives in the world, the game state, the console variables and the menus.
#include "app/GameCommands.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/LevelFlow.h"
#include "app/TimeControl.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/File.h"
#include "core/Image.h"
#include "core/Localisation.h"
#include "core/Log.h"
#include "render/IBlobRenderer.h"
#include "sound/SoundSystem.h"
#include "ui/MainMenu.h"
#include "ui/MenuPages.h"
#include "ui/UpdatePage.h"
#include "world/Blobiverse.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"

namespace
{
// Server of the latest-version page; a reserved name, so nothing real is
// contacted.
const wchar_t* const kVexalWebHost = L"https://www.vexal.invalid";

// Base of the commands here. It sets a placeholder usage text, which is what NeedsArgument logs
// when a command lacks its argument.
class CGameCommand : public CCommand
{
public:
    CGameCommand() { SetUsage(L"<no usage text>"); }
};

// Commands that need token 1 log their usage text without it.
bool NeedsArgument(const CCommand& command, const CCommandArgs& args)
{
    // Token 0 is the command's own name, so two tokens mean one argument is present.
    if (args.Count() >= 2)
        return false;
    command.PrintUsage();
    return true;
}

void AdvanceScript()
{
    // A level without a script leaves this with nothing to do.
    if (TheBlobiverse.script)
        TheBlobiverse.script->Advance();
}

class CCycleStatMode : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override
    {
        if (IBlobRenderer* renderer = GetBlobRenderer())
            renderer->statDisplay = !renderer->statDisplay;
    }
};

// Opens one of the two menus named in token 1, or starts a level of the zone named there. Token 2
// is the level number and defaults to 1.
class CChangeLevelCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        if (NeedsArgument(*this, args))
            return;
        int n = 1;
        if (args.Count() >= 3)
        {
            // Level set-up grows the statistics to the level number, and the
            // statistics file is rewritten at every save: numbers past the
            // last level are refused like zero, negatives and words. The line
            // names the token as typed (a saturated number would not).
            n = WideToInt(args.Arg(2).c_str());
            // The number is checked before the name is looked at, so a bad token 2 stops the menu
            // names as well.
            if (n <= 0 || n > kMaxLevelNumber)
            {
                CLog::Printf(L"changeLevel: level \"%s\" is not a level number from 1 to %d", args.Arg(2).c_str(),
                             kMaxLevelNumber);
                return;
            }
        }
        const CString& name = args.Arg(1);
        if (name.EqualsNoCase(L"pauseMenu"))
        {
            TogglePauseMenu();
            return;
        }
        if (name.EqualsNoCase(L"mainMenu"))
        {
            GotoMainMenu();
            return;
        }
        // The menu names above also work during a level. A zone name does not: a running level has
        // to be left first.
        if (InLevel())
            return;
        TheBlobiverse.EndLevel();
        int set = LevelModeFromName(name.c_str());
        // The results 0 and 22 start no level, and the cursor and zone then stay as they were.
        if (set != 0 && set != 22)
        {
            // BeginLevel receives only the level number, so the zone has to be in place before the
            // call.
            TheBlobiverse.zoneIndex = set;
            HideMenuCursor();
            BeginLevel(n);
        }
    }
};

class CFireMassCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        if (NeedsArgument(*this, args))
            return;
        const CString& what = args.Arg(1);
        // Switching off is handled before the level and pause checks, so auto-fire can still be
        // ended while the game is paused or after the level has gone.
        if (what.EqualsNoCase(L"false") || what.Equals(L"0"))
        {
            autoFireOn = false;
            return;
        }
        if (!InLevel() || GetGameState()->paused)
            return;
        if (TheBlobiverse.runSpeed > 0.0f)
        {
            // The flag keeps auto-fire going, while the call after it fires for this press without
            // waiting for a later tick.
            autoFireOn = true;
            FireMassAtCursor();
        }
        else
            AdvanceScript();   // the level's text is still running
    }
};

// Toggles the speed of time between normal and one extreme: the fastest with an argument of 0, the
// slowest otherwise.
class CTimeWarpCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        if (!IsTimeControlAllowed())   // in a level, inputLive and the level's flag
            return;
        if (args.Count() >= 2 && WideToInt(args.Arg(1).c_str()) == 0)
        {
            // Time at either extreme goes back to normal first, so going from slowest to fastest
            // takes two commands.
            if (IsTimeSlowed(0.001f) || IsTimeAtFastest(0.001f))
                SetTimeNormal();
            else
                SetTimeFastest();
            return;
        }
        const float T = TheBlobiverse.warpTarget;
        // The factor 1.01 leaves a margin of one percent. With a slowDivisor of 4 the limit is
        // 0.2525, so a target of 0.25 counts as slowed, while 0.5 lies between the limits and
        // leads to the slowest speed.
        if (T <= 1.01f / TheBlobiverse.slowDivisor || T > 1.0f)   // slowed or sped up
            SetTimeNormal();
        else
            SetTimeSlowest();
    }
};

// The one "continue" command of a level. The tests run in a fixed order: running text, zone finale
// notice, game-completed notice, move to another zone or the main menu, last level reached, and
// finally the next level or a retry.
class CAdvanceScriptCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override
    {
        if (!InLevel())
            return;
        CBlobiverse& w = TheBlobiverse;
        CGameState* gs = GetGameState();
        // While the player is not frozen the level is still being played, so the command only
        // moves its text on.
        if (!w.playerFrozen)
        {
            AdvanceScript();
            return;
        }
        // Clearing the notice uses it up: this command starts the hold, and the next one falls
        // through to the tests below. If both notices are set, the zone's is handled first.
        if (w.zoneFinaleNotice)
        {
            w.zoneFinaleNotice = 0;
            gs->zoneCompleteHold = 1;
            return;
        }
        if (w.gameCompleted)
        {
            w.gameCompleted = 0;
            gs->gameCompleteHold = 1;
            return;
        }
        if (w.levelOver && w.sequenceFinal)
        {
            if (w.nextIntroZone != 0)
            {
                // The next zone is copied before the level ends and its field is cleared before
                // the new level begins, so that one announcement moves the player on once.
                int next = w.nextIntroZone;
                EndCurrentLevel();
                w.zoneIndex = next;
                w.nextIntroZone = 0;
                w.movedOnFromZone = 1;
                BeginLevel(1);
            }
            else
                GotoMainMenu();
            return;
        }
        if (w.levelOver && w.currentLevel >= kMaxLevelNumber)
        {
            // No level follows the last one of an endless zone: it ends as a
            // zone without a next one ends, on the zone map.
            GotoMainMenu();
            return;
        }
        EndCurrentLevel();
        // levelOver is read again after EndCurrentLevel, here and in the call below, so this step
        // relies on that call leaving the flag as it was.
        if (w.levelOver)
        {
            // This has to be tested before currentLevel is raised: it is meant for the level just
            // finished, not for the one about to start.
            if (w.zoneIndex == 10 && w.currentLevel == 1)
                cv_drawOrbit.SetInt(1);
            w.currentLevel += 1;
        }
        else
            w.retryCount += 1;
        // A finished level 3 continues as level 4 with true passed. An unfinished one starts again
        // under the same number with false, and retryCount has gone up by one.
        StartCurrentLevel(w.levelOver != 0);
    }
};

class CExitAppCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override { RequestAppExit(); }
};

// Closes the update prompt if it is showing, then opens the download page unless the argument is
// 0.
class CUpdateVexalCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        CGameState* gs = GetGameState();
        if (gs->updatePromptShown)
        {
            gs->updatePromptShown = 0;
            HideUpdatePage();
            // Closing the prompt in a level resumes play: consume loops, world and hidden cursor.
            // Outside a level the main menu becomes active again instead.
            if (InLevel())
            {
                if (g_SoundSystem.IsInitialized())
                    g_SoundSystem.SetConsumeLoopsPaused(false);
                gs->paused = 0;
                HideMenuCursor();
            }
            else
                GetMainMenu()->Activate();
        }
        // "updateVexal 0" only closes the prompt; without an argument the
        // page opens (the prompt's download button queues the bare command).
        if (args.Count() >= 2 && WideToInt(args.Arg(1).c_str()) == 0)
            return;
        // The page is opened by queueing a launchURL command, so it passes through the same
        // address check as one typed in the console. The line break ends the command in the queued
        // text.
        CString line;
        line.Format(L"launchURL %s/get_latest_velm_vexal\n", kVexalWebHost);
        // Without a command controller the prompt is still closed, but no page opens.
        if (CCommandController* controller = GetCommandController().Get())
            controller->AddText(line);
    }
};

// Has an effect only in a level; elsewhere the command is ignored.
class CGotoMainMenuCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override
    {
        if (InLevel())
            GotoMainMenu();
    }
};

class CZoomCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        // Token 1 is the number of steps, and the factor handed over with it is fixed at 0.95.
        if (!NeedsArgument(*this, args))
            ZoomSteps(WideToInt(args.Arg(1).c_str()), 0.95f);
    }
};

class CTimeDilationCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        if (!NeedsArgument(*this, args))
            TimeDilationSteps(WideToInt(args.Arg(1).c_str()));
    }
};

class CTimeRampCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        if (!NeedsArgument(*this, args))
            SetTimeRamp(WideToInt(args.Arg(1).c_str()));
    }
};

class CZoomRampCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        if (!NeedsArgument(*this, args))
            SetZoomRamp(WideToInt(args.Arg(1).c_str()));
    }
};

class CCycleLODCommand : public CGameCommand
{
public:
    // Steps through 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0. Setting the variable is enough:
    // CRenderLODChanged passes the new level to the renderer and the button.
    void Execute(const CCommandArgs&) override { cv_renderLOD.SetInt((cv_renderLOD.GetInt() + 1) % 3); }
};

class CTogglePauseMenuCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override { TogglePauseMenu(); }
};

// Starts the same level again and counts it as a retry, unlike restartLevel, which leaves
// retryCount alone.
class CGiveUpCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override
    {
        if (!InLevel())
            return;
        TheBlobiverse.retryCount += 1;
        EndCurrentLevel();
        StartCurrentLevel(false);
    }
};

// Ends and starts the current level without touching the level number or retryCount.
class CRestartLevelCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override
    {
        if (!InLevel())
            return;
        EndCurrentLevel();
        StartCurrentLevel(false);
    }
};

class CSetMenuModeCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        if (NeedsArgument(*this, args))
            return;
        int mode = ParseMenuMode(args.Arg(1).c_str());
        if (mode == 0)
        {
            // An unknown page name would pause the level and then close the
            // menu, leaving the game paused with no menu: change nothing.
            CLog::Printf(L"setMenuMode: unknown menu page \"%s\"", args.Arg(1));
            return;
        }
        // The game is paused only when no menu is up yet; changing from one page to another finds
        // it paused already.
        if (GetGameState()->menuMode == 0)
            SetGamePaused(true);
        // Outside a level the main menu is reset before the page takes its place.
        if (!InLevel())
            GetMainMenu()->Reset();
        SetMenuMode(mode, InLevel());
    }
};

class CLaunchURLCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        // ShellOpen checks the address and logs a refusal or a failed start, so its result is not
        // needed here.
        if (!NeedsArgument(*this, args))
            ShellOpen(args.Arg(1).c_str());
    }
};

class CGotoPauseMenuCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs&) override { ShowPauseOrMainPage(); }
};

// Grabs the frame buffer, trims it to the view and writes it as a numbered Targa file. Each step
// that can fail logs its own line and ends the command.
class CScreenshotCommand : public CGameCommand
{
public:
    void Execute(const CCommandArgs& args) override
    {
        IBlobRenderer* renderer = GetBlobRenderer();
        if (!renderer)
            return;
        int components = 3;
        if (args.Count() >= 2)
        {
            components = WideToInt(args.Arg(1).c_str());
            // An unsupported count is refused before the renderer is asked for pixels. Without an
            // argument the capture has 3 components.
            if (components != 1 && components != 3 && components != 4)
            {
                CLog::Printf(L"Screen capture failed : invalid number of components (must be 1,3,4)");
                return;
            }
        }
        CSmartPtr<CImage> image = renderer->GrabFrameBuffer(components);
        if (!image)
        {
            CLog::Printf(L"Screen capture failed: couldn't capture screen");
            return;
        }
        // The read is made up to whole words per row; the file holds the view.
        int viewW = 0, viewH = 0;
        renderer->GetViewSize(viewW, viewH);
        // Cropping makes a new image, so it is done only when the grab is larger than the view in
        // at least one direction.
        if (image->GetWidth() > viewW || image->GetHeight() > viewH)
            image = CropImage(*image, viewW, viewH);
        CString name;
        // The call fills in the name and fails when no number is free, in which case nothing is
        // written.
        if (!MakeNumberedFileName(L"Screenshots\\", L"shot", L".tga", name))
        {
            CLog::Printf(L"Screen capture failed: no available filenames");
            return;
        }
        CImageIO_Targa writer;
        if (writer.WriteImage(name.c_str(), image.Get()))
            CLog::Printf(L"Screen captured to %s", name);
        else
            CLog::Printf(L"Screen capture failed: couldn't write %s", name);
    }
};

// Keeps the renderer and the option button in step with the variable, however it was changed.
// Either may be absent, and the other is then still updated.
class CRenderLODChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString&) override
    {
        int lod = variable->GetInt();
        if (IBlobRenderer* renderer = GetBlobRenderer())
            ApplyRenderDetail(lod, renderer);
        if (CControlBase* button = GetRenderDetailButton())
            button->SetLabel(Localization::GetString(RenderDetailTextKey(lod)));
    }
};
}

// Ties each command name to a new object, which is handed to the controller and not kept here.
// Without a controller nothing is registered, and the renderLOD callback is not set either.
void RegisterGameCommands()
{
    CCommandController* controller = GetCommandController().Get();
    if (!controller)
        return;
    controller->AddCommand(L"cycleStatMode", new CCycleStatMode);
    controller->AddCommand(L"changeLevel", new CChangeLevelCommand);
    controller->AddCommand(L"fireMass", new CFireMassCommand);
    controller->AddCommand(L"timeWarp", new CTimeWarpCommand);
    controller->AddCommand(L"advanceScriptText", new CAdvanceScriptCommand);
    controller->AddCommand(L"exitApp", new CExitAppCommand);
    controller->AddCommand(L"updateVexal", new CUpdateVexalCommand);
    controller->AddCommand(L"gotoMainMenu", new CGotoMainMenuCommand);
    controller->AddCommand(L"zoom", new CZoomCommand);
    controller->AddCommand(L"timeDilation", new CTimeDilationCommand);
    controller->AddCommand(L"timeRamp", new CTimeRampCommand);
    controller->AddCommand(L"zoomRamp", new CZoomRampCommand);
    controller->AddCommand(L"cycleLOD", new CCycleLODCommand);
    controller->AddCommand(L"togglePause", new CTogglePauseMenuCommand);
    controller->AddCommand(L"giveUp", new CGiveUpCommand);
    controller->AddCommand(L"restartLevel", new CRestartLevelCommand);
    controller->AddCommand(L"setMenuMode", new CSetMenuModeCommand);
    controller->AddCommand(L"launchURL", new CLaunchURLCommand);
    controller->AddCommand(L"gotoPauseMenu", new CGotoPauseMenuCommand);
    controller->AddCommand(L"screenshot", new CScreenshotCommand);
    // Render detail follows its variable from here on (runs once now).
    cv_renderLOD.SetCallback(new CRenderLODChanged);
}
