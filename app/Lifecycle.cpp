// Pre-initialisation, initialisation, the game tick and the shutdown.
#include "app/Lifecycle.h"

#include "app/GameAudio.h"
#include "app/GameCommands.h"
#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/LevelFlow.h"
#include "app/TimeControl.h"
#include "app/VersionCheck.h"
#include "core/Command.h"
#include "core/Console.h"
#include "core/ConsoleVar.h"
#include "core/ConsoleVars.h"
#include "core/File.h"
#include "core/KeyBindings.h"
#include "core/Localisation.h"
#include "core/Log.h"
#include "core/Timer.h"
#include "platform/Clock.h"
#include "progress/Achievements.h"
#include "progress/PlayerStats.h"
#include "progress/SafeWrite.h"
#include "progress/ScoreFiles.h"
#include "render/AssetStore.h"
#include "render/GLBlobRenderer.h"
#include "render/IBlobRenderer.h"
#include "render/Texture.h"
#include "sound/SoundSystem.h"
#include "sound/VolumeCallbacks.h"
#include "ui/AchievementNotices.h"
#include "ui/MainMenu.h"
#include "ui/MenuNoise.h"
#include "ui/MenuPages.h"
#include "ui/ScoreGraph.h"
#include "ui/OptionCallbacks.h"
#include "ui/SplashScreen.h"
#include "ui/UpdatePage.h"
#include "world/Blobiverse.h"
#include "world/LevelSetup.h"

#include <algorithm>

namespace
{
// Brings the game up in stages, runs its tick and takes it down again. PreinitializeGame must come
// before InitializeGame, since it creates the command controller and runs the scripts that set the
// console variables. A further InitializeGame call only restores what a new window needs, as the
// partner of DeinitializeGame(false). UpdateGame reaches most of its work through g_hooks, in a
// fixed order, and holds the world still until the start-up countdown ends; sound and splash start
// at that point, not in InitializeGame.
TickHooks g_defaultHooks;
TickHooks* g_hooks = &g_defaultHooks;

// The menu level's seed: milliseconds since the game state was made.
int MillisecondsSinceGameStateCreation()
{
    int64_t elapsed = CHiResTimer::GetTicks() - GetGameState()->creationTicks;
    int64_t frequency = CHiResTimer::GetFrequency();
    // Multiplied before dividing so that fractions of a second survive: 25000 ticks at 10000000
    // per second give 2 ms, where dividing first would give 0. A frequency of 0 counts as 1 to
    // keep the division valid.
    return int(elapsed * 1000 / (frequency > 0 ? frequency : 1));
}
}

// The pointer is kept but not owned: the hooks must outlive their use or be replaced first, with
// null for instance.
void SetTickHooks(TickHooks* hooks) { g_hooks = hooks ? hooks : &g_defaultHooks; }

// --- the game's own tick steps ----------------------------------------------

void TickHooks::RunCommands()
{
    // The controller is null before PreinitializeGame and after the final shutdown.
    if (CCommandController* controller = GetCommandController().Get())
        controller->Execute();
}

void TickHooks::StepRamps(float step)
{
    StepTimeRamp(step);
    StepZoomRamp(step);
}

void TickHooks::UpdateControlSets(float step)
{
    GetMenuControlSet()->Update(step);
    GetMainMenu()->Update(step);
    GetUpdateControlSet()->Update(step);
}

void TickHooks::PollHttp() { CHttpRequestQueue::Get().Poll(); }
void TickHooks::VersionCheck() { VersionCheckStep(); }

void TickHooks::UpdateNotices(float step) { UpdateAchievementNotices(step); }

void TickHooks::StepWorld(float step, bool inputLive) { TheBlobiverse.Step(step, inputLive); }

void TickHooks::AutoFire()
{
    const CBlobiverse& w = TheBlobiverse;
    // A run speed of 0 means the world stands still, and no shots are fired into it.
    // FireMassAtCursor makes its own checks and sets the next tick.
    if (autoFireOn && w.fireAllowed && w.runSpeed > 0.0f && Platform::GetTickCount32() > w.nextAutoFireTick)
        FireMassAtCursor();
}

void TickHooks::UpdateRenderer(float step)
{
    if (IBlobRenderer* renderer = GetBlobRenderer())
        renderer->Update(step);
}

void TickHooks::EndCountdown()
{
    CGameState* gs = GetGameState();
    if (gs->splashEnabled)
    {
        cursorWanted = false;
        if (cursorShown)
            SetCursorVisible(false);
    }
    TheBlobiverse.eventHook = CollisionSoundHook;
    // Comes before the splash, so the effects are loaded by the time it appears.
    if (gs->soundEnabled)
        InitializeSoundSystem();
    StartSplashScreen();
}

void TickHooks::UpdateAudio(float step) { UpdateGameAudio(step); }

// --- lifecycle --------------------------------------------------------------

void SetUpUserFolder(const wchar_t* documentsFolder, int argc, char** argv)
{
    CString folder;
    if (documentsFolder && documentsFolder[0])
        folder = CString(documentsFolder) + L"/Vexal";
    else
        folder = L"./Vexal";
    // The arguments are already split: quote the ones with blanks so that
    // the tokeniser keeps each as one word.
    CString commandLine;
    for (int i = 0; i < argc; ++i)
    {
        CString arg = CString::FromUTF8(argv[i] ? argv[i] : "");
        // An empty argument needs quotes too, or it would vanish between two blanks and shift the
        // words after it.
        bool quote = arg.IsEmpty();
        for (const wchar_t* c = arg.c_str(); *c; ++c)
            if (*c <= 32)
                quote = true;
        if (i > 0)
            commandLine += L" ";
        if (quote)
            commandLine += L"\"" + arg + L"\"";
        else
            commandLine += arg;
    }
    GetAppEnvironment().Parse(commandLine.c_str(), folder.c_str());
}

void PreinitializeGame()
{
    if (preinitialised)
        return;
    // Set before the work starts, so a repeated call returns at once and nothing is registered
    // twice.
    preinitialised = true;
    CLog::Printf(L"Preinitializing game");

    GetCommandController() = new CCommandController;
    GetConsole() = new CConsole(GetCommandController());
    // Log lines reach the console only from here on.
    CLog::Get().AttachConsole(GetConsole());

    CKeyBindings::Init();
    RegisterGameCommands();
    RegisterSoundVolumeCallbacks();
    RegisterOptionCallbacks();
    RegisterMenuNoiseCallbacks();
    MenuLevelSeedHook = MillisecondsSinceGameStateCreation;
    RegisterScoreGraph();

    CCommandController* controller = GetCommandController().Get();
    // The scripts may use the commands and callbacks registered above, so they run after them.
    // Config.cfg, which SaveConfig writes, is queued after defaults.cfg so that the player's saved
    // values replace the defaults.
    controller->AddText(L"exec bindings.cfg install\n");
    controller->AddText(L"exec defaults.cfg install\n");
    controller->AddText(L"exec Config.cfg install\n");
    controller->AddText(L"exec UserBindings.cfg install\n");
    controller->Execute();

    Localization::Init(controller);
    Localization::Load();
    GetMainMenu();
}

void RegisterAchievements()
{
    FillAchievementDB(CAchievementDB::Get());
}

bool InitializeGame(bool soundEnabled, bool splashEnabled)
{
    CLog::Printf(L"Initializing game");
    CGameState* gs = GetGameState();
    // The window was re-created: world, statistics and scores are still in memory, so only
    // textures, renderer and pages are renewed. Both arguments are ignored on this path.
    if (gameInitialised)
    {
        ReloadAllTextures();
        if (IBlobRenderer* renderer = GetBlobRenderer())
            renderer->Init();
        BuildMenuPages(&TheBlobiverse);
        BuildUpdatePage(gs->updatePromptShown != 0);
        return true;
    }

    // UpdateGame raises the speed again with the splash's fade factor.
    if (splashEnabled)
        TheBlobiverse.runSpeed = 0.0f;
    gs->soundEnabled = soundEnabled ? 1 : 0;
    gs->splashEnabled = splashEnabled ? 1 : 0;
    gs->updateCheckAllowed = 0;

    GLBlobRenderer* renderer = new GLBlobRenderer;
    // Registered before GotoMainMenu, which looks the renderer up. It lives until
    // DeinitializeGame(true) deletes it.
    SetBlobRenderer(renderer);
    renderer->Init();
    renderer->SetWorld(&TheBlobiverse);
    renderer->CreateParticleRenderers();

    CAssetStore* assets = CAssetStore::Get();
    assets->LoadTextures();
    assets->LoadFonts();
    assets->PrewarmBatcher(renderer->GetWorldBatcher());

    LoadAllScoreFiles(GetLoadedScores());

    PlayerStats& stats = GetPlayerStats();
    PlayerStats::Load(stats);
    // GotoMainMenu plays a sound on this flag, so unlocks from an earlier run must not count.
    stats.anyNewUnlock = 0;
    // Zone 0 is the menu's background and zone 1 the first to play. Their first levels are opened
    // whatever the loaded statistics say, so there is something to start even with none saved.
    for (int zone = 0; zone <= 1; ++zone)
    {
        stats.zones[zone].m_ZoneIndex = zone;
        stats.zones[zone].locked = 0;
        stats.zones[zone].GetLevel(1).locked = 0;
    }

    RegisterAchievements();
    BuildMenuPages(&TheBlobiverse);
    BuildUpdatePage(gs->updatePromptShown != 0);
    GotoMainMenu();
    ApplyRenderDetail(cv_renderLOD.GetInt(), renderer);
    // Set last: until then RebuildMenus does nothing, so a resize during start-up cannot touch
    // half-built pages.
    gameInitialised = true;
    return true;
}

void UpdateGame(float elapsedMs)
{
    CGameState* gs = GetGameState();
    // A long stall is cut to a tenth of a second: a frame of 250 ms counts as 100 ms.
    float dt = std::min(elapsedMs / 1000.0f, 0.1f);
    // A counter that failed or went backwards measures nothing: no time
    // elapsed, never a negative (or NaN) step for the world.
    if (!(dt > 0.0f))
        dt = 0.0f;
    // The 30 also keeps the divisions below away from a zero dt.
    if (gs->startupCountdown > 0 || dt == 0.0f)
        gs->smoothedFps = 30.0f;
    else if (gs->smoothedFps == 0.0f)
        gs->smoothedFps = 1.0f / dt;
    else
        gs->smoothedFps = 0.04f * std::min(1.0f / dt, 80.0f) + 0.96f * gs->smoothedFps;
    // The world moves by the smoothed frame time, so one slow frame hardly shows. At an average of
    // 60, a frame of 100 ms gives 0.04 * 10 + 0.96 * 60 = 58, a step of about 17 ms.
    float step = 1.0f / gs->smoothedFps;

    g_hooks->RunCommands();
    g_hooks->StepRamps(step);
    g_hooks->UpdateControlSets(step);
    g_hooks->PollHttp();
    g_hooks->UpdateNotices(step);
    // Granted anew each tick, then withdrawn below while the splash or the countdown runs. The
    // steps above still see the previous tick's value.
    gs->inputLive = 1;

    if (theSplash)
    {
        if (CControlPage* zonePage = GetZonePage())
            zonePage->Hide();
        // Repeated each tick so that the menu stays closed under the splash.
        GetMainMenu()->Reset();
        theSplash->Update(step);
        float f = theSplash->GetFadeFactor();
        TheBlobiverse.splashFactor = f;
        // The world gathers speed as the factor grows: 0.5 gives a run speed of 0.25.
        TheBlobiverse.runSpeed = 0.5f * f;
        gs->inputLive = 0;
        if (theSplash->IsFinished())
        {
            if (CControlPage* zonePage = GetZonePage())
                zonePage->Show();
            GetMainMenu()->Activate();
            gs->inputLive = 1;
            theSplash->Destroy();
            // TogglePauseMenu ignores its key while this pointer is set, so it must be cleared
            // along with the splash.
            theSplash = nullptr;
            ShowMenuCursor();
        }
    }

    g_hooks->VersionCheck();

    if (gs->startupCountdown <= 0 && !gs->paused)
    {
        // Auto-fire aims at the world after its move, and the renderer comes last so that it
        // follows both.
        g_hooks->StepWorld(step, gs->inputLive != 0);
        g_hooks->AutoFire();
        g_hooks->UpdateRenderer(step);
    }

    if (gs->startupCountdown > 0)
    {
        gs->inputLive = 0;
        // From 2, the first tick leaves 1 and returns, and the second reaches 0 and runs
        // EndCountdown. That tick returns as well, so the world and the audio first move in the
        // third.
        if (--gs->startupCountdown != 0)
            return;
        g_hooks->EndCountdown();
        return;
    }
    g_hooks->UpdateAudio(step);
}

void InitializeSoundSystem()
{
    CLog::Printf(L"Initializing SoundSystem...");
    g_SoundSystem.ResetStartupState(GetGameWindowHandle());
    if (!g_SoundSystem.InitOpenAL())
    {
        // Said once; nothing asks for the device again, and the HUD stops
        // announcing sounds that will not come.
        CLog::Printf(L"No audio device could be opened: the game plays without sound");
        GetGameState()->soundEnabled = 0;
        return;
    }
    g_SoundSystem.LoadPreSplashSounds();   // marks the sound system initialised
    g_SoundSystem.LoadPostSplashSounds();
    g_SoundSystem.DecodeSongsAhead();
}

void StartSplashScreen()
{
    if (theSplash)
        theSplash->Destroy();
    theSplash = nullptr;
    // Set with or without a splash.
    menusReady = true;
    if (GetGameState()->splashEnabled)
    {
        theSplash = new CSplashScreen;
        GetMainMenu()->Reset();
    }
}

bool SaveConfig()
{
    const wchar_t* name = L"Config.cfg";
    // Written beside the old file and renamed over it, so a full disk keeps
    // the settings that were there.
    const ReplaceResult result = ReplaceUserTextFile(name, L"Config.cfg.tmp", [name](CTextFile& file) {
        CLog::Printf(L"Writing config to %s", name);
        CConsoleVar::WriteArchived(file);   // the header lines and one line per archived variable
    });
    if (result == ReplaceResult::NotOpened)
        CLog::Printf(L"Couldn't write %s", name);
    else if (result == ReplaceResult::Failed)
        CLog::Warning(L"Couldn't write %s; the one there is kept", name);
    return result == ReplaceResult::Replaced;
}

void DeinitializeGame(bool final)
{
    // Only the window goes away here; InitializeGame loads the textures again for the next one.
    if (!final)
    {
        ReleaseAllTextures();
        return;
    }
    // Saved first, while everything the settings belong to still exists.
    SaveConfig();
    GetConsole() = nullptr;
    // GetConsole() is null by now, so this detaches the log; otherwise later log lines would go to
    // a console that is gone.
    CLog::Get().AttachConsole(GetConsole());
    GetCommandController() = nullptr;
    g_SoundSystem.Shutdown();
    CAssetStore::Destroy();
    IBlobRenderer* renderer = GetBlobRenderer();
    // Unregistered before the delete, so GetBlobRenderer never hands out a renderer that is being
    // destroyed.
    SetBlobRenderer(nullptr);
    delete renderer;
    DeleteGameState();
}
