// Players for the level survey: the idle player, a simple reactive bot and
// a planning bot. Each plays one attempt of a level headless, from its start,
// with a player's means only: the opening and tutorial texts are pressed on
// with Space, the zoom-out prompt is answered, and the player's shots go
// through the world's own FireMass at the auto-fire rate, with the fire
// fraction rules as the game applies them.
//
// The wall clock of the game (the auto-fire interval, the relaxing fire
// fraction) is driven by the frames played, through the platform's tick
// source, so an attempt is the same every time it is played.
//
// The planning bot picks each burst of shots by playing a copy of the world
// a few seconds ahead with the world's own step, for every candidate
// direction and for holding fire, and keeping the best outcome. The copy is
// the process itself, forked: the world, its brains, particles and script
// are copied whole and the original is never touched.
#pragma once

#include <functional>

class CBlobiverse;

namespace PlayerBot {

enum class Player { Idle, Simple, Planner };

struct PlanSettings
{
    float replanSeconds = 0.5f;  // wall-clock seconds between plans
    float burstSeconds = 0.45f;  // a plan fires for this long, then holds
    float horizon = 2.5f;        // world seconds a candidate is played ahead
    float lookStep = 1.0f / 20.0f;  // frame length of the look-ahead
    int directions = 8;
    bool retry = true;  // a lost attempt is played again while time is left
    int variant = 0;    // turns the fan of directions: each attempt its own
};

struct Outcome
{
    bool won = false;
    bool died = false;
    bool hopeless = false;   // the world judged the level lost for 10 s: a player restarts
    float time = 0.0f;       // world seconds at the win or death, else at the end
    float massRatio = 1.0f;  // the player's mass at the end / at the start (0 when dead)
    int deathCause = -1;     // 0 mote, 1 sun, 2 brain, 3 wall
    int shots = 0;
    int plans = 0;
    int attempts = 1;
};

// Called after every frame of the attempt.
using FrameHook = std::function<void(const CBlobiverse&)>;

// Ends any level and starts a new attempt of zone/level, as a player does
// when picking the level.
void BeginLevel(CBlobiverse& w, int zone, int level);

// Plays one attempt at 60 frames a second until it is won, or the player
// has died and watchSeconds of world time have passed, or the level has been
// hopeless for 10 s (a player would start again), or `seconds` of world
// time have passed. The planning bot (with settings.retry) starts a lost
// attempt again while time is left: then time is the world time of all its
// attempts together, and the fate is the last attempt's.
Outcome Play(CBlobiverse& w, int zone, int level, Player player, float seconds,
             float watchSeconds = 0.0f, const FrameHook& hook = {},
             const PlanSettings& settings = {});

}  // namespace PlayerBot
