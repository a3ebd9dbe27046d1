// The score graph over the level HUD: in a square at the top left it plots
// the current level's results as (mass fired, time) points, mass to the
// right and time upward, for every loaded player: the stored results, the
// curve through the results that improve on every cheaper one, the filled
// area under it and the result clusters; over them the path of the attempt
// being played and its current value. Lines, fills and points are drawn in
// immediate mode through the renderer; the point markers go into the world
// batcher and the texts into the HUD batcher. Nothing is kept between
// frames but the attempt's record.
#pragma once

#include <vector>

#include "core/CString.h"
#include "progress/ScoreFiles.h"
#include "world/ScorePair.h"

class IBlobRenderer;

// The attempt being played: its latest value and the values taken so far.
struct CAttemptTrace
{
    // A long attempt keeps its whole path at a coarser grain: when the
    // samples reach this many, every second one goes.
    enum { kMaxSamples = 4096 };

    ScorePair current;
    CString key;  // the level id
    std::vector<ScorePair> samples;

    // key := the level id when one is given; the samples are emptied.
    void Reset(const wchar_t* levelId);
    // current := the pair, which is appended to the samples.
    void AddSample(const ScorePair& pair);
};

// Made on the first call, kept until the process ends.
CAttemptTrace* GetAttemptTrace();
// Level start resets the attempt with the new level id (registered with the
// world's level-start hook at start-up).
void RegisterScoreGraph();

// The square root when scoreSqrt is set, else the value.
float ScaleScoreValue(float value);

// The plot frame of one drawing; exists only inside DrawScoreGraph.
struct ScoreGraphView
{
    ScoreGraphView(IBlobRenderer* renderer, float maxMassFired, float maxTime);
    // Draws the markers (world batcher), leaves the pixel projection.
    void End();

    // The pixel of a normalised point (a spline control point).
    float X(float nx) const { return left + nx * graphWidth; }
    float Y(float ny) const { return bottom + ny * graphHeight; }

    IBlobRenderer* renderer;
    float maxMassFired;
    float maxTime;
    int viewWidth, viewHeight;
    float graphWidth, graphHeight;
    float left;
    float bottom;
};

// The view while a drawing runs, else null.
ScoreGraphView* GetScoreGraphView();

// Draws the whole graph for the attempt's level.
void DrawScoreGraph(ScoreList& list, CAttemptTrace* attempt, IBlobRenderer* renderer);
// The same with the loaded score files (the HUD's call).
void DrawScoreGraph(IBlobRenderer* renderer, CAttemptTrace* attempt);

// Parts of a drawing, on the current view.
void DrawScoreGraphFrame();
void DrawScoreSeries(CPlayerScores* player, int position, CLevelScores* record);
