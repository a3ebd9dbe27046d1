// The game-state record that the whole program reads (frame-rate estimate,
// pause, menu mode, level-end holds, input flags, start-up countdown, version
// reply) and the process-wide flags of game control. Plain data: the
// operations that change it live in the lifecycle, level-flow and window
// files of app/.
#pragma once

#include <cstdint>

struct CGameState
{
    CGameState();

    float smoothedFps;            // its inverse is the time step of every tick
    uint8_t paused;               // world, auto-fire and renderer clocks stop
    int32_t menuMode;             // 0 none, 1 main .. 8 achievements
    uint8_t zoneCompleteHold;     // level-end hold after the zone finale notice
    uint8_t gameCompleteHold;     // level-end hold after the game-completed notice
    uint8_t inputLive;            // gameplay input is live
    uint8_t controlsAllowed;      // camera and time controls allowed
    uint8_t soundEnabled;         // no "nosound" switch
    uint8_t splashEnabled;        // no "nosplash" switch
    uint8_t updateCheckAllowed;   // cleared by InitializeGame
    int32_t startupCountdown;     // ticks left before the world starts
    int64_t creationTicks;        // high-resolution counter (CHiResTimer) at construction
    uint8_t newerVersionFound;
    uint8_t updatePromptShown;
    int32_t latestVersion[3];     // major, minor, patch of the version reply
};

// Created on first use; DeleteGameState is the final shutdown's step.
CGameState* GetGameState();
void DeleteGameState();

class CSplashScreen;

// Process-wide state of game control.
extern bool preinitialised;     // PreinitializeGame has run
extern bool gameInitialised;    // the first InitializeGame has completed
extern bool appRunning;         // cleared by an exit request or a failed window
extern bool menusReady;         // the renderer draws the menus once set
extern bool cursorShown;        // the system cursor's visibility as last set (true at start)
extern bool cursorWanted;       // the menus want the cursor visible
extern bool autoFireOn;         // auto-fire of the player's shots
extern CSplashScreen* theSplash;    // the splash while it shows, else null
