// Time-warp target rules and the held-key ramps for time and zoom.
#include "app/TimeControl.h"

#include "app/GameState.h"
#include "app/LevelFlow.h"
#include "core/CString.h"
#include "core/ConsoleVars.h"
#include "render/IBlobRenderer.h"
#include "world/Blobiverse.h"
#include "world/ScriptSequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns held keys and counted steps into changes of the world's warp target and the renderer's
// target zoom. A warp target of 1 is normal time, bounded by 1 / slowDivisor below and warpMax
// above. SetTimeRamp and SetZoomRamp only note direction and delay on press and clear them on
// release; StepTimeRamp and StepZoomRamp do the moving, once per tick. A time key released before
// its delay runs out counts as a tap and jumps straight to a target. A delay of -1 means that no
// ramp is waiting.
float timeRampDelay = -1.0f;
// Where a tap leads: 0 to normal, 1 to fastest, 2 to slowest.
int timeRampTapTarget = 0;
int timeRampDirection = 0;
float zoomRampDelay = -1.0f;
int zoomRampDirection = 0;

namespace
{
CBlobiverse& World() { return TheBlobiverse; }
float& T() { return TheBlobiverse.warpTarget; }
float M() { return TheBlobiverse.warpMax; }
float D() { return TheBlobiverse.slowDivisor; }

// |n| without overflow (a script may pass the most negative integer).
long long StepCount(int n) { return n < 0 ? -static_cast<long long>(n) : n; }

// Compares bits because a NaN never equals itself with ==, and the step loops would then run their
// full count.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// inputLive and the level's flag, without the level test.
bool TimeInputLive() { return GetGameState()->inputLive && World().timeControlAllowed; }
}

bool IsTimeNormal(float e) { return std::fabs(T() - 1.0f) < e; }
bool IsTimeSpedUp(float e) { return T() > 1.0f + e; }
bool IsTimeSlowed(float e) { return T() < 1.0f - e; }
bool IsTimeAtFastest(float e) { return std::fabs(T() - M()) < e; }

void SetTimeNormal() { T() = 1.0f; }
void SetTimeFastest() { T() = M(); }
void SetTimeSlowest() { T() = 1.0f / D(); }
void ClampTimeToFastest() { T() = std::min(T(), M()); }
void ClampTimeToSlowest() { T() = std::max(T(), 1.0f / D()); }

void SnapTimeToNormal(float b)
{
    // With b = 0.85 the range runs to about 1.176: 1.15 becomes 1, while 1.2 stays.
    if (b < T() && T() < 1.0f / b)
        T() = 1.0f;
}

bool IsTimeControlAllowed() { return InLevel() && TimeInputLive(); }

void TimeDilationSteps(int n)
{
    // Unlike the ramps, counted steps do not ask for a level, so they also work on the menu's
    // background.
    if (!TimeInputLive())
        return;
    // Once a step leaves T as it was, T sits at its bound and every further
    // step would too: stop there, so a huge count costs nothing.
    for (long long i = 0, count = StepCount(n); i < count; ++i)
    {
        const float before = T();
        if (n < 0)
        {
            // With a divisor of 4 the bound is 0.25: 0.26 becomes 0.234 and is raised to 0.25, and
            // the next step changes nothing and ends the loop.
            if (T() > 1.01f / D())
                T() = 0.9f * T();
            if (T() < 1.0f / D())
                T() = 1.0f / D();
        }
        else
        {
            if (T() < 0.99f * M())
                T() = T() / 0.9f;
            if (T() > M())
                T() = M();
        }
        if (SameBits(T(), before))
            break;
    }
    // One step away from 1 gives 0.9 or about 1.1111, both just outside this range, so it holds.
    // Rounding errors on the way back fall inside and become exactly 1.
    if (T() > 0.9f && T() < 1.1111111f)
        T() = 1.0f;
}

void SetTimeRamp(int n)
{
    if (n == 0)
    {
        if (IsTimeControlAllowed())
        {
            if (timeRampDelay > 0.0f)   // released before the ramp began: a tap
            {
                if (timeRampTapTarget == 1)
                    SetTimeFastest();
                else if (timeRampTapTarget == 2)
                    SetTimeSlowest();
                else
                    SetTimeNormal();
            }
            SnapTimeToNormal(0.85f);
        }
        // Cleared even when time control is not allowed, or a key released then would leave its
        // ramp running.
        timeRampTapTarget = 0;
        timeRampDelay = -1.0f;
        timeRampDirection = 0;
        return;
    }
    // A repeated press in the same direction must not restart the delay, or a held key would never
    // begin its ramp.
    if (!IsTimeControlAllowed() || n == timeRampDirection)
        return;
    timeRampDelay = cv_rampStart.GetFloat();
    timeRampDirection = n;
    // A tap against the current change goes to normal first: at speed 2, a tap on slower gives 1,
    // and a second tap gives the slowest.
    if (IsTimeNormal(0.001f))
        timeRampTapTarget = n > 0 ? 1 : 2;
    else if (n < 0 && IsTimeSlowed(0.001f))
        timeRampTapTarget = 2;
    else if (n > 0 && IsTimeSpedUp(0.001f))
        timeRampTapTarget = 1;
    else
        timeRampTapTarget = 0;
}

void StepTimeRamp(float step)
{
    if (!IsTimeControlAllowed())
        return;
    if (timeRampDelay > 0.0f)
    {
        timeRampDelay -= step;
        if (timeRampDelay > 0.0f)
            return;
    }
    // The factor stays below 1 so that a held key still has an effect, and above 0 because it also
    // divides. A step of 0.02 at ramp speed 1 gives 0.98: time goes from 1 to 0.98, or to about
    // 1.02.
    float c = std::min(std::max(1.0f - step * cv_rampSpeed.GetFloat(), 0.001f), 0.999f);
    if (timeRampDirection < 0)
    {
        T() = c * T();
        ClampTimeToSlowest();
    }
    else if (timeRampDirection > 0)
    {
        T() = T() / c;
        ClampTimeToFastest();
    }
}

bool IsCameraInputAllowed()
{
    const CGameState* gs = GetGameState();
    return gs->inputLive && !gs->updatePromptShown && World().zoomAllowed && gs->controlsAllowed;
}

void ZoomSteps(int n, float factor)
{
    if (!IsCameraInputAllowed())
        return;
    IBlobRenderer* renderer = GetBlobRenderer();
    // As for time: a step that changes nothing ends the steps.
    for (long long i = 0, count = StepCount(n); i < count; ++i)
    {
        const float out = World().controlZoom[0], in = World().controlZoom[1];
        const float target = renderer ? renderer->targetZoom : 0.0f;
        if (n < 0)
        {
            // Zooming out and in are tallied separately, even without a renderer. From 1 with
            // factor 0.9, the seventh step gives about 0.48 and marks the script element.
            World().controlZoom[0] *= factor;
            if (ScriptSequence* script = World().script)
                if (ScriptElement* element = script->GetCurrentElement())
                    if (World().controlZoom[0] < 0.5f)
                        element->zoomedOut = 1;
            if (renderer)
            {
                renderer->targetZoom *= factor;
                renderer->ClampZoom(false);
            }
        }
        else
        {
            World().controlZoom[1] /= factor;
            if (renderer)
            {
                renderer->targetZoom *= 1.0f / factor;
                renderer->ClampZoom(false);
            }
        }
        // A target zoom held at its limit is not enough to stop, since the tallies still count.
        if (SameBits(World().controlZoom[0], out) && SameBits(World().controlZoom[1], in) &&
            SameBits(renderer ? renderer->targetZoom : 0.0f, target))
            break;
    }
}

void SetZoomRamp(int n)
{
    if (n == 0)
    {
        zoomRampDirection = 0;
        zoomRampDelay = -1.0f;
        return;
    }
    if (IsCameraInputAllowed() && n != zoomRampDirection)
    {
        // No waiting time and so no tap: the ramp starts at the next tick.
        zoomRampDelay = 0.0f;
        zoomRampDirection = n;
    }
}

void StepZoomRamp(float step)
{
    if (!IsCameraInputAllowed())
        return;
    if (zoomRampDelay > 0.0f)
    {
        zoomRampDelay -= step;
        if (zoomRampDelay > 0.0f)
            return;
    }
    float c = std::min(std::max(1.0f - step * cv_zoomRampSpeed.GetFloat(), 0.001f), 0.999f);
    if (zoomRampDirection < 0)
        ZoomSteps(-1, c);
    else if (zoomRampDirection > 0)
        ZoomSteps(1, c);
}
