// Level set-up and population: the free functions and values that go with
// CBlobiverse::ResetLevelState / StartLevel / EndLevel / SetUpLevel /
// InitLevelBlob / PopulateLevel (LevelSetup.cpp, LevelPopulation.cpp,
// LevelScripts.cpp), and the hooks through which set-up reaches code outside
// the world (the attempt trace of the score graph, the menu level's clock
// seed).
#pragma once

#include "core/CString.h"

class CBlob;

// Redraws of one slot before population gives up on the spacing rules,
// logs a warning and keeps the last draw.
constexpr int kPopulationDrawLimit = 10000;

// Gives the mote the velocity of a circular, counter-clockwise orbit around
// the centre mote under gm (the inverse-square orbit speed whatever the
// level's force exponent), scaled by factor, plus the centre's velocity.
void PlaceInOrbit(CBlob& mote, const CBlob& centre, float gm, float factor);

// The zoom a level opens at by default: the player's mote 30 pixels in
// radius, at most 1.5.
float PlayerViewZoom(float playerRadius);

// Uniform coordinates in the arena rectangle, one Rand() each.
float RandomArenaX();
float RandomArenaY();

// Called by StartLevel with the new level id (the score graph's attempt
// trace resets itself there). Null: nothing to reset.
extern void (*LevelStartTraceHook)(const CString& levelId);

// Seed of the menu's background level: the milliseconds since the game state
// was made. Null: the milliseconds since the first call.
extern int (*MenuLevelSeedHook)();

// Level-set-up parameters that live only while SetUpLevel runs.
struct LevelTexts
{
    const wchar_t* goalKey = L"";
    const wchar_t* hudGoalKey = L"";
    const wchar_t* secondTipKey = L"";
    CString infiniteGoalKey;  // "LevelGoal_Infinite<n>"
    const wchar_t* goalLineKey = L"";  // the goal itself, under the depth text
    float goalHold = 2.0f;
    CBlob* illustration = nullptr;  // handed to the goal element
    // First attempt: after the opening the camera closes in from the opening
    // zoom to this one (0: it stays).
    float zoomAfterOpening = 0.0f;
    bool inputOffAfterOpening = false;  // the world-start element leaves input off
};
