// Star field, arena walls and the goal-circle gauge.
#include "render/Backdrop.h"

#include <algorithm>
#include <cmath>

#include "core/ConsoleVars.h"
#include "core/Log.h"
#include "core/Random.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/IBlobRenderer.h"
#include "world/Blobiverse.h"
#include "world/LevelGeom.h"

// Scatters stars over the arena, fades and respawns them while drawing, and lays bands along the
// walls. BackdropInitStars has to run first, because it sets the parallax factor used by each
// respawn and the star count used by both star loops. After that the draw functions do the upkeep:
// a star whose age on backdropClock exceeds its life is placed anew inside the loop. Sparkles and
// walls go into the world batcher, which keeps the last colour and batch set, while point stars
// and the gauge use the renderer's own Begin and End.
static CBlobiverse& WorldOf(IBlobRenderer& r)
{
    return r.world ? *r.world : TheBlobiverse;
}

static float Unit()
{
    return (float)Rand() / 32767.0f;
}

static Texture* SlotTexture(int slot)
{
    return CAssetStore::Get()->GetTexture(slot);
}

// A caller that left birthTime unset would see the star expire again on the next draw. The scaling
// by starParallax cancels the shrink in DrawSparkleStars when zoom equals fitZoom.
void BackdropRespawnStar(IBlobRenderer& r, StarMote& star)
{
    float p = r.starParallax;
    star.x = p * (arenaBounds.minX + Unit() * (arenaBounds.maxX - arenaBounds.minX));
    star.y = p * (arenaBounds.minY + Unit() * (arenaBounds.maxY - arenaBounds.minY));
    star.driftX = 40.0f * Unit() - 20.0f;
    star.driftY = 40.0f * Unit() - 20.0f;
    star.spin = 40.0f * Unit() - 20.0f;
}

void BackdropInitStars(IBlobRenderer& r)
{
    CBlobiverse& w = WorldOf(r);
    float inv = 1.0f / r.fitZoom;
    // Equals 1 + starDepth * fitZoom: a depth of 500 at fit zoom 0.002 gives 2, so the stars cover
    // an area twice as wide and high as the arena.
    float p = (w.starDepth + inv) / inv;
    r.starParallax = p;
    double n = 0.5 * arenaArea * w.starDensity * p * p / (w.starSpread * w.starSpread);
    // A missing view gives a negative or NaN fit zoom: no stars then.
    if (!(n > 0.0))
        n = 0.0;
    r.starCount = (int)std::min(n, (double)IBlobRenderer::kMaxStars);
    float T = w.displayTimeScale * w.levelClock;
    // Must match the lifetimes in the two draw functions, 25 and 3. Random ages keep the stars
    // from fading in step.
    float life = cv_fancyStars.GetInt() ? 25.0f : 3.0f;
    for (int i = 0; i < r.starCount; ++i) {
        BackdropRespawnStar(r, r.stars[i]);
        r.stars[i].birthTime = T - life * Unit();
    }
}

static void DrawSparkleStars(IBlobRenderer& r, CBlobiverse& w)
{
    CBatcher* batcher = r.GetWorldBatcher();
    if (!batcher)
        return;
    float c = 1.0f / r.zoom;
    float e = (w.starDepth + c) / c;
    float f = 1.0f / e;
    float gx = (r.viewLeft + r.viewRight) / 2.0f;
    float gy = (r.viewTop + r.viewBottom) / 2.0f;
    float m = 7.0f / (std::pow(5.0f * e, 0.7f) + 7.0f);
    batcher->SelectBatch(CBatcher::kNormalList, SlotTexture(65), RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 48);
    for (int i = 0; i < r.starCount; ++i) {
        StarMote& s = r.stars[i];
        float age = r.backdropClock - s.birthTime;
        if (age > 25.0f) {
            BackdropRespawnStar(r, s);
            s.birthTime = r.backdropClock;
            continue;
        }
        float o = age / 25.0f;
        // The fade below reaches zero at 0.75, but g is squared, so without this test the star
        // would light up again: at 0.85 g is -0.1 and g * g is 0.01.
        if (o > 0.75f)
            continue;
        float x = gx + f * (s.x + 5.0f * o * s.driftX - gx);
        float y = gy + f * (s.y + 5.0f * o * s.driftY - gy);
        float A = 1.1f * f * o * w.starSpread + 40.0f;
        if (r.IsOutsideView(x, y, A, A))
            continue;
        // Fades in over the first 1.25 units of age and out from 16.25 to 18.75; in between g
        // falls slowly from 0.9 to 0.3.
        float g = 0.95f - o;
        if (o > 0.65f)
            g *= 1.0f - 10.0f * (o - 0.65f);
        else if (o < 0.05f)
            g *= 1.0f - 20.0f * (0.05f - o);
        float alpha = g * g * m;
        if (alpha < 0.0039f)
            continue;
        batcher->SetColor(1.0f, 1.0f, 1.0f, std::min(alpha, 1.0f));
        batcher->AddRotatedSquare(x, y, A, (5.0f * o + 20.0f) * s.spin);
    }
}

static void DrawPointStars(IBlobRenderer& r, CBlobiverse& w)
{
    float e = w.zoneIndex != 0 ? std::sqrt(1.0f / (w.starDepth + 1.0f / r.zoom)) : 0.5f;
    r.SetPointSize(2.0f);
    r.Begin(RP_POINTS);
    for (int i = 0; i < r.starCount; ++i) {
        StarMote& s = r.stars[i];
        float age = r.backdropClock - s.birthTime;
        if (age > 3.0f) {
            BackdropRespawnStar(r, s);
            s.birthTime = r.backdropClock;
        }
        if (r.IsOutsideView(s.x, s.y, 0.0f, 0.0f))
            continue;
        float k = age / 3.0f;  // the age from before any respawn
        // Rises from black to e at half life and falls back. A star respawned above has k over 1,
        // so grey is not positive and the jump to its new place stays dark.
        float grey = k < 0.5f ? 2.0f * e * k : 2.0f * e * (1.0f - k);
        r.SetColor(grey, grey, grey, 1.0f);
        float v[3] = {s.x, s.y, 0.0f};
        r.Vertex(v);
    }
    r.End(RP_POINTS);
}

void BackdropDrawStars(IBlobRenderer& r)
{
    CBlobiverse& w = WorldOf(r);
    if (cv_fancyStars.GetInt())
        DrawSparkleStars(r, w);
    else
        DrawPointStars(r, w);
}

// Corner order for the wall quads: 0 to 1 runs along the wall (V), 1 to 2 across its thickness
// (U). The position arrays must list their corners in this order.
static const float kWallU[4] = {0.98f, 0.98f, 0.02f, 0.02f};
static const float kWallV[4] = {0.02f, 0.98f, 0.98f, 0.02f};

static void DrawSegmentWall(IBlobRenderer& r, CBatcher* batcher, LineSegment& seg, float t)
{
    float minX = std::min(seg.x1, seg.x2), maxX = std::max(seg.x1, seg.x2);
    float minY = std::min(seg.y1, seg.y2), maxY = std::max(seg.y1, seg.y2);
    if (r.IsOutsideView((minX + maxX) / 2.0f, (minY + maxY) / 2.0f, (maxX - minX) / 2.0f, (maxY - minY) / 2.0f))
        return;
    float nx, ny;
    seg.GetNormal(nx, ny);
    float x[4] = {seg.x1, seg.x2, seg.x2 - t * nx, seg.x1 - t * nx};
    float y[4] = {seg.y1, seg.y2, seg.y2 - t * ny, seg.y1 - t * ny};
    batcher->AddQuadUV(x, y, kWallU, kWallV);

    float dx = seg.x2 - seg.x1, dy = seg.y2 - seg.y1;
    float len = std::sqrt(dx * dx + dy * dy);
    // A zero-length segment keeps a zero direction, so its cap has no area instead of NaN corners.
    if (len > 0.0f) {
        dx /= len;
        dy /= len;
    }
    // Leaves slot 64 selected, so the caller has to choose the batch again for each wall.
    batcher->SelectBatchIn(SlotTexture(64), RB_SRC_ALPHA, RB_ONE, 48);
    float cx[4] = {seg.x2, seg.x2 + t * dx, seg.x2 + t * dx - t * nx, seg.x2 - t * nx};
    float cy[4] = {seg.y2, seg.y2 + t * dy, seg.y2 + t * dy - t * ny, seg.y2 - t * ny};
    batcher->AddQuadUV(cx, cy, kWallU, kWallV);
}

static void DrawCircleWall(IBlobRenderer& r, CBatcher* batcher, const Circle& circle, float t)
{
    // The arena circle is always at the origin; its centre is not used.
    const float R = circle.radius;
    // Chords of 2 degrees. Neighbours compute their shared corner with the same expression, so the
    // band has no gaps; it reaches outward from R to R + t.
    for (int s = 0; s < 180; ++s) {
        float a0 = s * 6.28318f / 180.0f, a1 = (s + 1) * 6.28318f / 180.0f;
        float p0x = R * std::cos(a0), p0y = R * std::sin(a0);
        float p1x = R * std::cos(a1), p1y = R * std::sin(a1);
        if (r.IsOutsideView(p0x, p0y, 0.0f, 0.0f) && r.IsOutsideView(p1x, p1y, 0.0f, 0.0f))
            continue;
        float l0 = std::sqrt(p0x * p0x + p0y * p0y), l1 = std::sqrt(p1x * p1x + p1y * p1y);
        if (!(l0 > 0.0f) || !(l1 > 0.0f))
            continue;
        float x[4] = {p0x, p1x, p1x + t * p1x / l1, p0x + t * p0x / l0};
        float y[4] = {p0y, p1y, p1y + t * p1y / l1, p0y + t * p0y / l0};
        batcher->AddQuadUV(x, y, kWallU, kWallV);
    }
}

// Lights the ring from the bottom up both sides: a hold of 1.5 gives lit = 0.5, so the points with
// |i| below 90, the lower half, turn white. At 0 nothing is lit, and the top point waits until the
// hold exceeds 3.
static void DrawGoalGauge(IBlobRenderer& r, const CBlobiverse& w)
{
    const Circle& g = w.goalCircle;
    float lit = w.goalHoldTime / 3.0f;
    r.Begin(RP_LINE_LOOP);
    for (int i = -180; i < 180; ++i) {
        // i = 0 is the bottom of the circle, i = -180 the top.
        if (std::abs(i) / 180.0f < lit)
            r.SetColor(1.0f, 1.0f, 1.0f, 0.7f);
        else
            r.SetColor(0.3f, 0.6f, 1.0f, 0.3f);
        float a = (i + 270) * 6.28318f / 360.0f;
        float v[3] = {g.cx + g.radius * std::cos(a), g.cy + g.radius * std::sin(a), 0.0f};
        r.Vertex(v);
    }
    r.End(RP_LINE_LOOP);
}

void BackdropDrawLevelGeometry(IBlobRenderer& r)
{
    CBlobiverse& w = WorldOf(r);
    CBatcher* batcher = r.GetWorldBatcher();
    float t = 0.075f * arenaBounds.maxY;
    if (batcher) {
        for (int i = 0; i < w.wallCount && i < CBlobiverse::MaxWalls; ++i) {
            ILevelGeom* wall = w.walls[i];
            if (!wall)
                continue;
            if (wall->passive)
                batcher->SetColor(1.0f, 1.0f, 0.0f, 0.5f);
            else
                batcher->SetColor(1.0f, 1.0f, 1.0f, 0.5f);
            batcher->SelectBatchIn(SlotTexture(wall->passive ? 63 : 62), RB_SRC_ALPHA, RB_ONE, 48);
            // The casts rest on GetType alone: 1 must be a LineSegment and 2 a Circle.
            switch (wall->GetType()) {
            case 1:
                DrawSegmentWall(r, batcher, *static_cast<LineSegment*>(wall), t);
                break;
            case 2:
                DrawCircleWall(r, batcher, *static_cast<Circle*>(wall), t);
                break;
            default:
                CLog::Printf(L"unknown level geometry type!");
                break;
            }
        }
    }
    if (w.goalFlags & 0x40)
        DrawGoalGauge(r, w);
}
