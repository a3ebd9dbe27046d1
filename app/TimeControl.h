// Time-warp and zoom control: the time-warp target with its bounds, steps and
// snapping, the held-key ramps for time and zoom, the zoom steps, and the
// level-set names used by changeLevel (with the zone table).
#pragma once

#include "world/Zones.h"

bool IsTimeNormal(float e);
bool IsTimeSpedUp(float e);
bool IsTimeSlowed(float e);
bool IsTimeAtFastest(float e);
void SetTimeNormal();
void SetTimeFastest();
void SetTimeSlowest();
void ClampTimeToFastest();
void ClampTimeToSlowest();
void SnapTimeToNormal(float b);

bool IsTimeControlAllowed();
void TimeDilationSteps(int n);
void SetTimeRamp(int n);
void StepTimeRamp(float step);

bool IsCameraInputAllowed();
void ZoomSteps(int n, float factor);
void SetZoomRamp(int n);
void StepZoomRamp(float step);

// The level-set names of changeLevel: LevelModeFromName in world/Zones.h.

// Ramp state.
extern float timeRampDelay;
extern int timeRampTapTarget;
extern int timeRampDirection;
extern float zoomRampDelay;
extern int zoomRampDirection;
