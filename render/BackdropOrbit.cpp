// Predicted-orbit traces of the player's mote: computed a little at a time
// from the renderer's per-tick update, as a chain of simulation steps on
// copies of the player and the attracting motes (or an analytic ellipse
// around a lone immobile attractor), and drawn as fading coloured lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ConsoleVars.h"
#include "render/Color.h"
#include "render/IBlobRenderer.h"
#include "world/Blobiverse.h"
#include "world/LevelGeom.h"

namespace {

// Works through a ring of traces one at a time, with TraceKind saying how far each has come.
// StepOrbitTraces first copies the player and the attractors and carriers into orbitCopies, then
// smooths the player's velocity and picks a method, then spends its calls writing points; it
// returns true after the preparing steps and false after a share of work or a reset. FinishTrace
// stores the final kind and moves on to the next slot, so old traces are overwritten after a full
// round. DrawOrbitTraces shows the finished and hit kinds and skips those still being built.
enum TraceKind {
    kEmpty = 0,
    kSetUp = 1,
    kIntegrating = 2,
    kEllipseWriting = 3,
    kFinishedPath = 4,
    kFinishedEllipse = 5,
    kHitLarger = 6,
    kHitSmaller = 7,
};

// Limits in units of IntegrateStep's work count. With the player and 20 attractors a step costs
// 231, so a call runs 22 steps and a trace ends after 87.
const int kWorkPerCall = 5000;
const int kWorkPerTrace = 20000;

CBlobiverse& WorldOf(IBlobRenderer& r)
{
    return r.world ? *r.world : TheBlobiverse;
}

// The outer bound an analytic ellipse must stay inside. An arena without
// walls has no first wall to read: the box bound stands in for it.
float ArenaOuterBound(const CBlobiverse& w)
{
    if (w.wallCount > 0 && w.walls[0]) {
        const ILevelGeom* first = w.walls[0];
        if (first->GetType() == 2)
            return static_cast<const Circle*>(first)->radius;
        if (first->GetType() == 1)
            return static_cast<const LineSegment*>(first)->x2;
    }
    return arenaBounds.maxX;
}

}  // namespace

// Clearing the kinds and the copies makes a later StepOrbitTraces start a fresh trace. Seeding
// smoothedVelocity with the present velocity keeps an old course out of it.
void IBlobRenderer::ResetOrbitTraces()
{
    CBlobiverse& w = WorldOf(*this);
    shownTraces = 0;
    currentTrace = 0;
    smoothedVelocity[0] = w.motes[0].velocity[0];
    smoothedVelocity[1] = w.motes[0].velocity[1];
    for (int i = 0; i < kOrbitTraces; ++i) {
        orbitKinds[i] = kEmpty;
        orbitPointCounts[i] = 0;
        orbitWorkCounts[i] = 0;
    }
    orbitCopies.clear();
}

// The kind has to be stored before currentTrace moves. The next slot then holds an empty or
// finished kind, which makes StepOrbitTraces copy the motes anew. The result is false so that
// callers can return it directly.
static bool FinishTrace(IBlobRenderer& r, int kind)
{
    r.orbitKinds[r.currentTrace] = kind;
    r.shownTraces = std::min(r.shownTraces + 1, (int)IBlobRenderer::kOrbitTraces);
    r.currentTrace = (r.currentTrace + 1) % IBlobRenderer::kOrbitTraces;
    return false;
}

// One time step of the numerical prediction. Returns the work it added and
// sets `ended`/`endKind` on a contact; `wrote999` when it wrote the last point.
static int IntegrateStep(IBlobRenderer& r, CBlobiverse& w, int trace, bool& ended, int& endKind, bool& wrote999)
{
    std::vector<CBlob>& copies = r.orbitCopies;
    const int n = (int)copies.size();
    CBlob& player = copies[0];
    int work = 0;

    float speed = std::sqrt(player.velocity[0] * player.velocity[0] + player.velocity[1] * player.velocity[1]);
    // Caps the distance of a step at about arenaScale: with scale 10 and speed 300, h is 1/30. At
    // speed 0 the quotient is infinite and 1/15 wins.
    float h = std::min(1.0f / 15.0f, w.arenaScale / speed);

    for (CBlob& c : copies)
        c.force[0] = c.force[1] = 0.0f;

    for (int i = 1; i < n; ++i) {
        CBlob& ci = copies[i];
        if (!ci.attractor)
            continue;
        work += n - i;
        float mag, d, fx, fy;
        ComputeGravity(ci, player, w.gravityConstant * ci.mass, mag, d, fx, fy);
        if (d < ci.radius + player.radius && !ended) {
            ended = true;
            endKind = ci.radius > player.radius ? kHitLarger : kHitSmaller;
        }
        ci.force[0] += fx;
        ci.force[1] += fy;
        player.force[0] -= fx;
        player.force[1] -= fy;
        for (int j = i + 1; j < n; ++j) {
            CBlob& cj = copies[j];
            float dx = cj.position[0] - ci.position[0], dy = cj.position[1] - ci.position[1];
            float dj = std::sqrt(dx * dx + dy * dy);
            if (!(dj > 0.0f))
                continue;
            float F = w.gravityConstant * ci.mass * cj.mass / std::pow(dj, w.forceExponent);
            ci.force[0] += F * dx / dj;
            ci.force[1] += F * dy / dj;
            cj.force[0] -= F * dx / dj;
            cj.force[1] -= F * dy / dj;
        }
    }

    // Runs after the attractor loop because it reads the force gathered there in cq. Only copy 0
    // can pass as u: the others were copied for being an attractor or a carrier.
    if (r.carrierPresent) {
        for (int q = 1; q < n; ++q) {
            CBlob& cq = copies[q];
            if (!cq.carrier)
                continue;
            for (int u = 0; u < n; ++u) {
                CBlob& cu = copies[u];
                if (u == q || cu.attractor || cu.carrier)
                    continue;
                ++work;
                float mag, d, fx, fy;
                ComputeGravity(cq, cu, w.gravityConstant * cq.mass, mag, d, fx, fy);
                if (u == 0 && d < cq.radius + player.radius && !ended) {
                    ended = true;
                    endKind = cq.radius > player.radius ? kHitLarger : kHitSmaller;
                }
                // u shares q's acceleration plus its pull toward q.
                float ratio = cu.mass / cq.mass;
                float cx = ratio * cq.force[0] - fx, cy = ratio * cq.force[1] - fy;
                // The carried force replaces the summed one when it is at least as strong, so the
                // player follows the dominant carrier instead of adding up several.
                if (cx * cx + cy * cy >= cu.force[0] * cu.force[0] + cu.force[1] * cu.force[1]) {
                    cu.force[0] = cx;
                    cu.force[1] = cy;
                }
            }
        }
    }
    work += n;

    if (!ended) {
        int& points = r.orbitPointCounts[trace];
        for (int i = 0; i < n; ++i) {
            CBlob& c = copies[i];
            if (!c.immobile && c.mass != 0.0f) {
                // Velocity first, then position with the new velocity (semi-implicit Euler), which
                // avoids the steady outward spiral of plain Euler. An immobile copy only skips the
                // velocity change.
                c.velocity[0] += h * c.force[0] / c.mass;
                c.velocity[1] += h * c.force[1] / c.mass;
            }
            if (i == 0) {
                int slot = std::min(points, (int)IBlobRenderer::kOrbitPoints - 1);
                // Stored before the move, so point 0 is the start position. Once the array is full
                // the last slot is overwritten and the count stays at kOrbitPoints - 1.
                r.orbitTraces[trace][slot][0] = c.position[0];
                r.orbitTraces[trace][slot][1] = c.position[1];
                wrote999 = slot == IBlobRenderer::kOrbitPoints - 1;
            }
            c.position[0] += h * c.velocity[0];
            c.position[1] += h * c.velocity[1];
        }
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < w.wallCount && k < CBlobiverse::MaxWalls; ++k) {
                ILevelGeom* wall = w.walls[k];
                if (!wall)
                    continue;
                WallContact contact;
                // The copies are all tested against the walls, but only the player's touch of a
                // passive wall ends the trace, with the same kind as hitting a larger mote.
                bool touched = wall->Collide(copies[i], contact);
                if (i == 0 && touched && wall->passive && !ended) {
                    ended = true;
                    endKind = kHitLarger;
                }
            }
        }
        if (points < IBlobRenderer::kOrbitPoints - 1)
            ++points;
    }
    return work;
}

bool IBlobRenderer::StepOrbitTraces()
{
    CBlobiverse& w = WorldOf(*this);

    // Twenty calls fade the traces fully in or out. While fading out they are still computed; the
    // reset waits until alpha is below 0.01, which also absorbs rounding.
    orbitAlpha += cv_drawOrbit.GetInt() ? 0.05f : -0.05f;
    orbitAlpha = std::min(std::max(orbitAlpha, 0.0f), 1.0f);
    if (orbitAlpha < 0.01f) {
        ResetOrbitTraces();
        return false;
    }
    if (w.playerDead) {
        shownTraces = 0;
        return false;
    }

    int& kind = orbitKinds[currentTrace];
    if (!((kind == kSetUp || kind == kIntegrating || kind == kEllipseWriting) && orbitCopies.size() >= 2)) {
        kind = kSetUp;
        orbitPointCounts[currentTrace] = 0;
        orbitWorkCounts[currentTrace] = 0;
        carrierPresent = 0;
        orbitCopies.clear();
        if (w.moteCount > 0) {
            orbitCopies.emplace_back(w.motes[0]);
            for (int i = 1; i < w.moteCount && i < CBlobiverse::MaxMotes; ++i) {
                const CBlob& m = w.motes[i];
                if (m.attractor || m.carrier) {
                    orbitCopies.emplace_back(m);
                    if (m.carrier)
                        carrierPresent = 1;
                }
            }
        }
        if (orbitCopies.size() >= 2)
            return true;
        ResetOrbitTraces();
        return false;
    }

    CBlob& player = orbitCopies[0];
    if (kind == kSetUp) {
        // Weight of the old velocity: 0.96 when the two clocks are equal, 0.56 at a difference of
        // 2, 0 from 4.8 on. Applied once per trace, as kSetUp is left further down.
        float wgt = 0.96f - 0.2f * (gameClock - w.lastFireClock);
        wgt = std::min(std::max(wgt, 0.0f), 0.96f);
        for (int k = 0; k < 2; ++k) {
            smoothedVelocity[k] = (1.0f - wgt) * player.velocity[k] + wgt * smoothedVelocity[k];
            player.velocity[k] = smoothedVelocity[k];
        }
    }

    if (kind == kEllipseWriting) {
        const CBlob& att = orbitCopies[1];
        float e = ellipse[0], a = ellipse[1], orient = ellipse[2];
        int& points = orbitPointCounts[currentTrace];
        for (int i = points; i < 360; ++i) {
            float theta = i * 6.28318f / 360.0f;
            // Polar ellipse with the attractor in one focus: a = 100 and e = 0.5 give 50 at theta
            // 0 and 150 opposite. The loop stops at 179 and 359, so writing takes two calls.
            float rr = a * (1.0f - e * e) / (1.0f + e * std::cos(theta));
            orbitTraces[currentTrace][i][0] = att.position[0] + rr * std::cos(theta + orient);
            orbitTraces[currentTrace][i][1] = att.position[1] + rr * std::sin(theta + orient);
            points = i + 1;
            if (i == 179 || i == 359)
                break;
        }
        if (points < 360)
            return false;
        return FinishTrace(*this, kFinishedEllipse);
    }

    if (kind == kSetUp) {
        if (orbitCopies.size() == 2 && orbitCopies[1].immobile) {
            const CBlob& att = orbitCopies[1];
            float e = 0, a = 0, angle = 0;
            bool retro = false;
            PredictOrbit(player, att, e, a, angle, retro);
            float W = ArenaOuterBound(w);
            // Accepts only a closed orbit whose nearest point clears both bodies and whose
            // farthest distance stays below the bound; anything else is integrated.
            if (e < 1.0f && a * (1.0f - e) > player.radius + att.radius && a * (1.0f + e) < W - player.radius) {
                float o = std::atan2(player.position[1] - att.position[1], player.position[0] - att.position[0]);
                if (o < 0.0f)
                    o += 6.2831853f;
                ellipse[0] = e;
                ellipse[1] = a;
                // Turns the ellipse so that it passes through the player: bearing 90 degrees and
                // angle 30 give 60, or 120 when retrograde, where the player sits at theta -30.
                ellipse[2] = retro ? o + angle : o - angle;
                kind = kEllipseWriting;
                return true;
            }
        }
        kind = kIntegrating;
        return true;
    }

    // Numerical integration within this call's budget.
    int callWork = 0;
    bool ended = false, wrote999 = false;
    int endKind = kFinishedPath;
    int& traceWork = orbitWorkCounts[currentTrace];
    // Steps until a budget is exceeded; a contact or a full path is looked at only afterwards. An
    // unfinished trace keeps its copies in orbitCopies and goes on in the next call.
    for (;;) {
        int added = IntegrateStep(*this, w, currentTrace, ended, endKind, wrote999);
        callWork += added;
        traceWork += added;
        if (traceWork > kWorkPerTrace)
            return FinishTrace(*this, kFinishedPath);
        if (callWork > kWorkPerCall)
            break;
    }
    if (ended)
        return FinishTrace(*this, endKind);
    if (wrote999)
        return FinishTrace(*this, kFinishedPath);
    return false;
}

void IBlobRenderer::DrawOrbitTraces()
{
    if (shownTraces == 0)
        return;
    CBlobiverse& w = WorldOf(*this);
    const CBlob& player = w.motes[0];
    const RGBAColor& B = kBackgroundColor;
    int samples = std::max(cv_orbitSamples.GetInt(), 1);
    std::vector<uint32_t> colors;  // kept between traces, grown as needed

    SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    EnableLineSmooth();
    SetLineWidth(3.0f);
    EnableColorArray();
    DisableTexCoordArray();
    EnableVertexArray();

    for (int i = 0; i < kOrbitTraces; ++i) {
        // Starts at the slot being built and ends at the one finished last, so q grows with
        // freshness: 0.525 for i = 0, 0.775 for i = 10.
        int c = (currentTrace + i) % kOrbitTraces;
        float q = (i + 21) / 40.0f;
        int kind = orbitKinds[c];
        int count = std::min(orbitPointCounts[c], (int)kOrbitPoints);
        if (kind == kFinishedEllipse) {
            float g = 0.15f * q;
            SetColor(B.r + g, B.g + g, B.b + g, g * worldAlpha * orbitAlpha);
            InterleavedArrays(RV_V2F, 0, orbitTraces[c]);
            DrawArrays(RP_LINE_LOOP, 0, count);
            // The V2F layout switches the colour array off; the traces after
            // this one need it back.
            EnableColorArray();
        } else if (kind == kFinishedPath || kind == kHitLarger || kind == kHitSmaller) {
            int start = 0;
            for (int j = 0; j < count; ++j) {
                float dx = orbitTraces[c][j][0] - player.position[0];
                float dy = orbitTraces[c][j][1] - player.position[1];
                // Starts the line at the first point inside the player, which cuts off the stretch
                // already travelled.
                if (std::sqrt(dx * dx + dy * dy) < player.radius) {
                    start = j;
                    break;
                }
            }
            // Sampling step: 999 points and 100 samples give 9, so 111 points are drawn from start
            // 0. The division rounds down, so the result can exceed the sample count.
            int k = std::max(count / samples, 1);
            int used = 0;
            for (int j = start; j < count; j += k)
                ++used;
            if (used == 0)
                continue;
            if ((int)colors.size() < used)
                colors.resize(used);
            int idx = 0;
            for (int j = start; j < count; j += k) {
                // Both tint and opacity fade along the path: with q = 1, s is 0.2 at j = 0 and 0.1
                // at j = 500.
                float s = (1000 - j) * 0.001f * 0.2f * q;
                float r = B.r, g = B.g, b = B.b;
                if (kind == kHitLarger)
                    r += 2.0f * s;
                else if (kind == kHitSmaller)
                    b += 2.0f * s;
                else {
                    r += s;
                    g += s;
                    b += s;
                }
                colors[idx++] = PackColorRGBA(r, g, b, s * worldAlpha * orbitAlpha);
            }
            ColorPointer(4, RD_UNSIGNED_BYTE, 0, colors.data());
            // The stride of k points of 8 bytes must match the j += k loop above, so that each
            // vertex meets its own colour.
            VertexPointer(2, RD_FLOAT, k * 8, orbitTraces[c][start]);
            DrawArrays(RP_LINE_STRIP, 0, used);
        }
    }
    // The colour array goes with this function: no pointer to it may stay
    // switched on for the drawing after.
    DisableColorArray();
    DisableVertexArray();
    DisableLineSmooth();
}
