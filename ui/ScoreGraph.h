// The score graph over the level HUD: the running attempt's record and the
// drawing of the loaded score files. The drawing is not built yet: this is
// the seam the HUD calls, with the attempt record the HUD fills each frame.
#pragma once

#include <vector>

#include "core/CString.h"
#include "world/ScorePair.h"

class IBlobRenderer;

// The attempt being played: its latest value and every value taken so far.
struct CAttemptTrace
{
    ScorePair current;
    CString key;  // the level id
    std::vector<ScorePair> samples;
};

// Made on the first call, kept until the process ends.
CAttemptTrace* GetAttemptTrace();

// Draws the graph of the loaded score files and the attempt (nothing yet).
void DrawScoreGraph(IBlobRenderer* renderer, CAttemptTrace* attempt);
