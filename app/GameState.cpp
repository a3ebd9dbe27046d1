// CGameState construction and the process-wide flags of game control.
#include "app/GameState.h"

#include "core/Timer.h"

bool preinitialised = false;
bool gameInitialised = false;
bool appRunning = false;
bool menusReady = false;
// SetCursorVisible acts only on a difference from this flag, so it has to agree with the real
// cursor from the start.
bool cursorShown = true;
bool cursorWanted = false;
bool autoFireOn = false;
CSplashScreen* theSplash = nullptr;

static CGameState* s_gameState = nullptr;

CGameState::CGameState()
    : smoothedFps(0.0f), paused(0), menuMode(0), zoneCompleteHold(0), gameCompleteHold(0),
      inputLive(0), controlsAllowed(1), soundEnabled(0), splashEnabled(0), updateCheckAllowed(1),
      startupCountdown(2), creationTicks(CHiResTimer::GetTicks()), newerVersionFound(0), updatePromptShown(0),
      latestVersion{0, 0, 0}
{
}

CGameState* GetGameState()
{
    // A call after DeleteGameState builds a fresh record with the constructor's starting values.
    if (!s_gameState)
        s_gameState = new CGameState();
    return s_gameState;
}

void DeleteGameState()
{
    delete s_gameState;
    // Clearing the pointer keeps GetGameState from returning the deleted record.
    s_gameState = nullptr;
}
