// Moves the game between its places: levels, the main menu, the pause page.
#include "app/LevelFlow.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "core/KeyBindings.h"
#include "platform/Clock.h"
#include "progress/PlayerStats.h"
#include "render/IBlobRenderer.h"
#include "sound/SoundSystem.h"
#include "ui/MainMenu.h"
#include "ui/MenuPages.h"
#include "ui/UpdatePage.h"
#include "world/Blobiverse.h"

// Moves the game between played levels and the menu, steered by the world's zone index and the
// menu mode. BeginLevel resets the world and has StartCurrentLevel bring music and renderer in
// step with it; leaving goes through EndCurrentLevel. GotoMainMenu uses both, because the menu's
// background is itself level 1 of zone 0.
bool InLevel() { return TheBlobiverse.zoneIndex != 0; }

void StartCurrentLevel(bool newLevel)
{
    CGameState* gs = GetGameState();
    // UpdateGame reads 0 as no average yet and takes the next measured frame rate as it is.
    gs->smoothedFps = 0.0f;
    gs->inputLive = 1;
    gs->zoneCompleteHold = 0;
    gs->gameCompleteHold = 0;
    TheBlobiverse.StartLevel(newLevel);
    g_SoundSystem.UpdateMusic(0.0f, TheBlobiverse.warp);
    g_SoundSystem.SelectSong(TheBlobiverse.songNumber, 0.5f);
    if (IBlobRenderer* renderer = GetBlobRenderer())
        renderer->OnLevelStart();
}

void BeginLevel(int levelNumber)
{
    if (InLevel())
        GetMainMenu()->Reset();
    TheBlobiverse.ResetLevelState(levelNumber);
    StartCurrentLevel(true);
    CKeyBindings::DeactivateSet(L"menu");
    CKeyBindings::ActivateSet(L"game");
}

void EndCurrentLevel()
{
    TheBlobiverse.EndLevel();
    if (InLevel())
    {
        if (g_SoundSystem.IsInitialized())
            g_SoundSystem.SetConsumeLoopsPaused(false);
        GetGameState()->paused = 0;
    }
    SetMenuMode(0, InLevel());
}

void GotoMainMenu()
{
    EndCurrentLevel();
    // Only after EndCurrentLevel, which skips the unpausing once the zone is 0.
    TheBlobiverse.zoneIndex = 0;
    TheBlobiverse.nextIntroZone = 0;
    BuildZoneMap(GetMainMenu());
    if (GetPlayerStats().anyNewUnlock && g_SoundSystem.IsInitialized())
        // The Start effect, lower and softer (PlaySound applies the effects
        // gain and the pitch factor).
        g_SoundSystem.PlaySound(0, 0.55f, 0.72f);
    BeginLevel(1);
    if (IBlobRenderer* renderer = GetBlobRenderer())
    {
        renderer->targetZoom = 0.7f;
        renderer->ClampZoom(true);
    }
    // BeginLevel has just switched the bindings to play, so they are switched back here.
    DeactivateMenuBindings(GetGameState()->menuMode);
    CKeyBindings::DeactivateSet(L"game");
    CKeyBindings::ActivateSet(L"menu");
    GetMainMenu()->Activate();
    g_SoundSystem.DriveConsumePart(0.0f, 1.0f, 0.0f, true);
    g_SoundSystem.DriveConsumedPart(0.0f, 1.0f, 0.0f, true);
    ShowMenuCursor();
}

void ShowPauseOrMainPage()
{
    GetMainMenu()->Reset();
    SetMenuMode(InLevel() ? 2 : 1, InLevel());
}

void SetGamePaused(bool paused)
{
    // The menu's background level is not paused, so it keeps moving behind the pages.
    if (!InLevel())
        return;
    if (g_SoundSystem.IsInitialized())
        g_SoundSystem.SetConsumeLoopsPaused(paused);
    GetGameState()->paused = paused ? 1 : 0;
}

void TogglePauseMenu()
{
    if (theSplash)
        return;
    if (GetGameState()->menuMode == 0)
    {
        SetGamePaused(true);
        ShowPauseOrMainPage();
        return;
    }
    if (!InLevel())
        GetMainMenu()->Activate();
    SetGamePaused(false);
    SetMenuMode(0, InLevel());
}

void OnFocusLost()
{
    g_SoundSystem.PauseMusic(true);
    // With a page already open, losing focus pauses only the music and leaves that page where it
    // is.
    if (InLevel() && GetGameState()->menuMode == 0)
    {
        SetGamePaused(true);
        ShowPauseOrMainPage();
    }
}

void RebuildMenus()
{
    IBlobRenderer* renderer = GetBlobRenderer();
    if (!gameInitialised || !renderer)
        return;
    renderer->ClampZoom(true);
    BuildMenuPages(&TheBlobiverse);
    BuildZoneMap(GetMainMenu());
    BuildUpdatePage(GetGameState()->updatePromptShown != 0);
}

void FireMassAtCursor()
{
    const CGameState* gs = GetGameState();
    if (gs->paused || !gs->inputLive || gs->updatePromptShown || !InLevel() || TheBlobiverse.playerDead)
        return;
    IBlobRenderer* renderer = GetBlobRenderer();
    // The zoom divides below, so 0 must not get through.
    if (!renderer || renderer->zoom == 0.0f)
        return;
    // Zoom is pixels per world unit. With zoom 2, left edge 100 and top edge 500, pixel (300, 200)
    // gives x = 150 + 100 = 250 and y = 500 - 100 = 400; y is subtracted because pixels count
    // downwards.
    float x = float(GetPointerX()) / renderer->zoom + renderer->viewLeft;
    float y = renderer->viewTop - float(GetPointerY()) / renderer->zoom;
    TheBlobiverse.FireMass(x, y);
    // Set on each shot that gets this far, so auto-fire counts its interval from the last one,
    // whoever asked for it.
    TheBlobiverse.nextAutoFireTick = Platform::GetTickCount32() + uint32_t(TheBlobiverse.autoFireInterval);
}
