// The score graph: the attempt's record and the drawing of one frame.
#include "ui/ScoreGraph.h"

#include <algorithm>
#include <cmath>

#include "core/ConsoleVars.h"
#include "core/Maths.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/IBlobRenderer.h"
#include "world/LevelSetup.h"

namespace {

// Draws the score plot for one frame and keeps the record of the attempt it shows. DrawScoreGraph
// first takes the largest mass and time among the attempt's current value and the chosen players'
// records, so that everything shares one scale, then makes a ScoreGraphView. The view publishes
// itself through g_view, where the drawing helpers find the renderer, scales and frame, so they
// may run only between its construction and End. Lines and fills go straight to the renderer,
// while markers gather in the world batcher until End flushes them.
ScoreGraphView* g_view = nullptr;

const float kRed[4] = {1, 0, 0, 0.4f};
const float kBlue[4] = {0, 0, 1, 0.4f};
const float kGreen[4] = {0, 1, 0, 0.4f};
const float kYellow[4] = {1, 1, 0, 0.4f};
const int kCurveVertices = 75;
const int kDiscVertices = 360;

// Series colours by list position; players past the fourth take them again.
const float* SeriesColor(int position)
{
    static const float* const colors[4] = {kRed, kBlue, kGreen, kYellow};
    // Adding 4 before the second remainder keeps a negative position inside the table: -1 % 4 is
    // -1 in C++, which becomes 3, the last colour.
    return colors[(position % 4 + 4) % 4];
}

// A maximum of 0 (nothing fired yet, no stored result) would divide by
// zero: that axis is scaled as if its maximum were 1.
float AxisMaximum(float value) { return value > 0.0f && std::isfinite(value) ? value : 1.0f; }

void Vertex(IBlobRenderer* r, float x, float y)
{
    const float p[3] = {x, y, 0.0f};
    r->Vertex(p);
}

// Three nested squares at a pixel, in the world batcher's colour.
void PointMarker(float x, float y)
{
    // The colour is whatever SetMarkerColor set last, so callers set it before each marker whose
    // colour differs.
    CBatcher* b = g_view->renderer->GetWorldBatcher();
    if (!b)
        return;
    b->AddSquare(x, y, 4.0f);
    b->AddSquare(x, y, 2.0f);
    b->AddSquare(x, y, 1.0f);
}

void SetMarkerColor(const float* rgba)
{
    if (CBatcher* b = g_view->renderer->GetWorldBatcher())
        b->SetColorV(rgba);
}

CTTFont* GraphFont() { return CAssetStore::Get()->GetFont(0); }

void ResetTraceAtLevelStart(const CString& levelId) { GetAttemptTrace()->Reset(levelId); }

}  // namespace

// --- the attempt ------------------------------------------------------------------

void CAttemptTrace::Reset(const wchar_t* levelId)
{
    // A null id keeps the old key, so the samples restart under the same level.
    if (levelId)
        key = levelId;
    samples.clear();
}

void CAttemptTrace::AddSample(const ScorePair& pair)
{
    current = pair;
    if (samples.size() >= kMaxSamples)
    {
        // Thinning works in place: the write index never passes the read index. The even positions
        // survive, so 4096 samples become 2048, the first sample stays first, and the push below
        // makes 2049. The older part of the path is then coarser than what follows, but the order
        // in time is kept.
        size_t kept = 0;
        for (size_t i = 0; i < samples.size(); i += 2)
            samples[kept++] = samples[i];
        samples.resize(kept);
    }
    samples.push_back(pair);
}

CAttemptTrace* GetAttemptTrace()
{
    static CAttemptTrace trace;
    return &trace;
}

void RegisterScoreGraph() { LevelStartTraceHook = ResetTraceAtLevelStart; }

// Callers pass a ratio to the axis maximum, not a raw score. The root leaves 0 and 1 where they
// are and spreads the low end: 0.25 moves to 0.5. Points, curve and attempt must all go through
// here or they would no longer line up.
float ScaleScoreValue(float value) { return cv_scoreSqrt.GetInt() ? std::sqrt(value) : value; }

// --- the view -------------------------------------------------------------------------

ScoreGraphView::ScoreGraphView(IBlobRenderer* r, float maxMass, float maxT)
    : renderer(r), maxMassFired(maxMass), maxTime(maxT), viewWidth(0), viewHeight(0)
{
    renderer->GetViewSize(viewWidth, viewHeight);
    graphWidth = graphHeight = cv_scoreGraphSize.GetFloat();
    left = 1.0f;
    // Pixel y grows upward, so the frame hangs from the top edge: with a view 768 high and a graph
    // size of 200, bottom is 567 and the upper side lies at 767, one pixel below the top.
    bottom = float(viewHeight) - graphHeight - 1.0f;
    // Opens the 2D projection that End closes; each construction needs exactly one End.
    renderer->Begin2D();
    if (CBatcher* b = renderer->GetWorldBatcher())
        b->SelectBatchIn(CAssetStore::Get()->GetTexture(51), RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 48);
    // Published last, when the scales and the frame are filled in, because the helpers read them
    // through this pointer without checking it.
    g_view = this;
}

void ScoreGraphView::End()
{
    // The markers are in pixels, so they must be flushed while the 2D projection is still in
    // force. Flushing here, after the lines and fills were drawn, also puts the waiting markers on
    // top of them.
    CBatcher* b = renderer->GetWorldBatcher();
    if (b && b->IsDirty())
        b->Flush(renderer);
    renderer->End2D();
    // The view is a local of DrawScoreGraph, so the pointer would dangle after it returns. No
    // destructor clears it; any new way out of a drawing has to call End first.
    g_view = nullptr;
}

ScoreGraphView* GetScoreGraphView() { return g_view; }

// --- drawing ----------------------------------------------------------------------------

void DrawScoreGraphFrame()
{
    // Needs a current view; there is no null check.
    ScoreGraphView& v = *g_view;
    IBlobRenderer* r = v.renderer;
    r->SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    r->SetLineWidth(1.0f);
    r->DisableLineSmooth();
    // The frame and its background are plain colour, so no bound texture may tint them.
    r->DisableTexturing();
    r->SetColor(0, 0, 0, 0.8f);
    r->DrawRect(v.left, v.left + v.graphWidth, v.bottom, v.bottom + v.graphHeight, false);
    r->SetColor(1, 1, 1, 0.6f);
    r->DrawRectOutline(v.left, v.bottom, v.graphWidth, v.graphHeight);
    r->SetTextColor(0.8f, 0.9f, 1.0f, 0.6f);
    r->DrawTextScreen(GraphFont(), 2, v.left + v.graphWidth, v.bottom - 5.0f, L"mass fired");
    r->DrawTextScreen(GraphFont(), 1, v.graphWidth, v.bottom + 0.99f * v.graphHeight, L"time");
}

void DrawScoreSeries(CPlayerScores* player, int position, CLevelScores* record)
{
    ScoreGraphView& v = *g_view;
    IBlobRenderer* r = v.renderer;
    const std::vector<ScorePair>& results = record->pairs;
    const size_t n = results.size();
    if (n == 0)
    {
        // With all players drawn, the message of each one without results would land on the same
        // spot in the middle and cover the others' curves, so it appears only in the single-player
        // view.
        if (!cv_scoreDrawAllPlayers.GetInt())
            r->DrawTextScreen(GraphFont(), 0, v.left + v.graphWidth * 0.5f, v.bottom + v.graphHeight * 0.5f,
                              L"<no scores>");
        return;
    }
    const bool drawPoints = cv_scoreDrawPoints.GetInt() != 0;
    // Maps a result to the unit square, mass to x and time to y; X and Y of the view turn that
    // into pixels later.
    auto normalised = [&](const ScorePair& p) {
        return Vec3f{ScaleScoreValue(p.massFired / v.maxMassFired), ScaleScoreValue(p.time / v.maxTime), 0.0f};
    };

    const Vec3f first = normalised(results[0]);
    // The curve starts at the top edge above the first result and drops to it. Repeating a control
    // point pulls a B-spline towards it, which keeps this corner tight instead of rounding it
    // away.
    std::vector<Vec3f> control = {{first.x, 1, 0}, {first.x, 1, 0}, {first.x, 1, 0}, first, first};
    SetMarkerColor(kGreen);
    if (drawPoints)
        PointMarker(v.X(first.x), v.Y(first.y));
    size_t lastSelected = 0;
    for (size_t i = 1; i < n; ++i)
    {
        const Vec3f p = normalised(results[i]);
        // Only a strictly shorter time than that of the last selected result joins the curve. With
        // times 9, 12, 7 the 12 is passed over and marked red, and the 7 is compared with 9,
        // selected and marked green. This means "better than every cheaper result" only while the
        // pairs are in ascending order of mass.
        if (results[lastSelected].time > results[i].time)
        {
            control.push_back(p);
            SetMarkerColor(kGreen);
            lastSelected = i;
        }
        else
            SetMarkerColor(kRed);
        if (drawPoints)
            PointMarker(v.X(p.x), v.Y(p.y));
    }
    // Carries the best time on to the right edge: firing more mass than the last selected result
    // still leaves that time standing.
    control.push_back(Vec3f{1.0f, control.back().y, 0.0f});

    r->DrawTextScreen(GraphFont(), 1, v.left + v.graphWidth + 2.0f, v.bottom + control.back().y * v.graphHeight,
                      L"%s", player->name.c_str());

    // At least 6: the five starting points and the one at the right edge, so the evaluation never
    // sees an empty list.
    const int count = int(control.size());
    Vec3f curve[kCurveVertices];
    for (int s = 0; s < kCurveVertices; ++s)
    {
        // The parameter runs from 0 towards count but stops one step short, at 74/75 of it; with 6
        // control points the last sample is taken at 5.92.
        EvalBSpline(float(s) / float(kCurveVertices) * float(count), control.data(), count, curve[s]);
        curve[s].x = v.X(curve[s].x);
        curve[s].y = v.Y(curve[s].y);
    }
    r->SetLineWidth(1.0f);
    r->SetColorRGBA(SeriesColor(position));
    r->Begin(RP_LINE_STRIP);
    for (const Vec3f& c : curve)
        Vertex(r, c.x, c.y);
    r->End(RP_LINE_STRIP);

    const float alpha = cv_scoreCurveAlpha.GetFloat();
    if (alpha > 0.0f)
    {
        // The first polygon fills the full height from the left edge to the start of the curve,
        // the masses below the cheapest result.
        r->SetColor(0, 1, 0, alpha);
        r->Begin(RP_POLYGON);
        Vertex(r, v.left, v.bottom);
        Vertex(r, v.left, v.bottom + v.graphHeight);
        Vertex(r, curve[0].x, curve[0].y);
        Vertex(r, curve[0].x, v.bottom);
        r->End(RP_POLYGON);
        // One four-sided strip for each pair of neighbouring samples, 74 in all. The whole area
        // under the curve need not be convex, and a single filled polygon is only dependable when
        // it is.
        for (int s = 1; s < kCurveVertices; ++s)
        {
            r->Begin(RP_POLYGON);
            Vertex(r, curve[s - 1].x, v.bottom);
            Vertex(r, curve[s - 1].x, curve[s - 1].y);
            Vertex(r, curve[s].x, curve[s].y);
            Vertex(r, curve[s].x, v.bottom);
            r->End(RP_POLYGON);
        }
    }

    if (cv_scoreDrawClusters.GetInt())
    {
        r->SetLineWidth(1.0f);
        // The count is checked against both arrays as well, so a record whose arrays are shorter
        // than its cluster count is not read past their ends.
        for (int k = 0; k < record->clusterCount && size_t(k) < record->centroids.size() &&
                        size_t(k) < record->radii.size();
             ++k)
        {
            // The record's centroids are normalised by its own maxima.
            const Vec3f& c = record->centroids[size_t(k)];
            const float cx = v.X(ScaleScoreValue(c.x));
            const float cy = v.Y(ScaleScoreValue(c.y));
            r->SetPointSize(2.0f);
            r->EnablePointSmooth();
            r->SetColor(1, 1, 1, 1);
            r->Begin(RP_POINTS);
            Vertex(r, cx, cy);
            r->End(RP_POINTS);
            r->DisableTexturing();
            if (k == record->bestCluster)
                r->SetColor(1, 0, 0, 0.1f);
            else
                r->SetColor(1, 1, 1, 0.1f);
            // Scaling by the width alone gives a round disc that fits both axes, because the frame
            // is square.
            const float radius = record->radii[size_t(k)] * v.graphWidth;
            r->Begin(RP_POLYGON);
            for (int j = 0; j < kDiscVertices; ++j)
            {
                // One vertex per degree, in radians: j = 90 gives about 1.5708.
                const float a = float(j) * 6.28318f / 360.0f;
                Vertex(r, cx + radius * std::cos(a), cy + radius * std::sin(a));
            }
            r->End(RP_POLYGON);
        }
    }
}

void DrawScoreGraph(ScoreList& list, CAttemptTrace* attempt, IBlobRenderer* renderer)
{
    if (!renderer || !attempt)
        return;
    const bool allPlayers = cv_scoreDrawAllPlayers.GetInt() != 0;
    // Without the all-players option only the first player in the list is drawn. An empty list
    // gives 0, and the frame and the attempt are still drawn.
    const size_t players = allPlayers ? list.size() : std::min<size_t>(list.size(), 1);

    // Starting from the attempt keeps its current point inside the frame when it goes beyond every
    // stored result. With 3 fired and a stored maximum of 5 the axis ends at 5 and the attempt
    // stands at 0.6 before any root.
    float maxMass = attempt->current.massFired;
    float maxTime = attempt->current.time;
    for (size_t i = 0; i < players; ++i)
    {
        CLevelScores* record = list[i]->FindOrAddLevel(attempt->key);
        if (record->maxMassFired >= maxMass)
            maxMass = record->maxMassFired;
        if (record->maxTime >= maxTime)
            maxTime = record->maxTime;
    }

    ScoreGraphView view(renderer, AxisMaximum(maxMass), AxisMaximum(maxTime));
    DrawScoreGraphFrame();
    for (size_t i = 0; i < players; ++i)
        DrawScoreSeries(list[i], int(i), list[i]->FindOrAddLevel(attempt->key));

    auto pixel = [&](const ScorePair& p, float& x, float& y) {
        x = view.left + ScaleScoreValue(p.massFired / view.maxMassFired) * view.graphWidth;
        y = view.bottom + ScaleScoreValue(p.time / view.maxTime) * view.graphHeight;
    };
    renderer->SetLineWidth(1.0f);
    renderer->DisableLineSmooth();
    renderer->SetColorRGBA(kYellow);
    renderer->Begin(RP_LINE_STRIP);
    for (const ScorePair& s : attempt->samples)
    {
        float x, y;
        pixel(s, x, y);
        Vertex(renderer, x, y);
    }
    renderer->End(RP_LINE_STRIP);

    float x, y;
    // The current value is projected apart from the samples, so it is shown even when none have
    // been taken. The option below hides only the marker; the figures stay.
    pixel(attempt->current, x, y);
    SetMarkerColor(kYellow);
    if (cv_scoreDrawPoints.GetInt())
        PointMarker(x, y);
    renderer->DrawTextScreen(GraphFont(), 1, x + 5.0f, y - 5.0f, L"%.3f %.1f", double(attempt->current.massFired),
                             double(attempt->current.time));
    view.End();
}

void DrawScoreGraph(IBlobRenderer* renderer, CAttemptTrace* attempt)
{
    DrawScoreGraph(GetLoadedScores(), attempt, renderer);
}
