// The planner of computer-controlled motes: threats, drifting prey,
// intercept candidates, flight, and the smoothed look direction.
//
// Everything is straight-line prediction with at most one wall bounce. A
// trial state (the mote's position and velocity just after its next bounce)
// is put on the own mote temporarily and always undone before returning.
#include "world/Brain.h"

#include <cmath>
#include <limits>

#include "core/Maths.h"
#include "world/Blob.h"

namespace {

// Constant-initialised, so brains built during static initialisation see them.
BrainTuning g_tuning[4] = {
    {0, 0.1f, 0.04f, 2.0f, 1.0f, 0.0f, 2.0f, 0.03f, 0.1f, 0.3f, 1.0f, 1200.0f, 0.98f, 0.08f},
    {1, 0.8f, 0.02f, 4.0f, 1.0f, 1.5f, 3.0f, 0.3f, 0.6f, 0.1f, 1.0f, 300.0f, 0.95f, 0.3f},
    {1, 0.1f, 0.0125f, 3.0f, 1.0f, 0.0f, 3.0f, 0.05f, 0.15f, 0.2f, 0.75f, 500.0f, 0.97f, 0.14f},
    {1, 0.1f, 0.02f, 1.5f, 1.0f, 0.2f, 1.2f, 0.01f, 0.05f, 0.4f, 0.3f, 800.0f, 0.9f, 0.05f},
};

float Speed2(float x, float y) { return x * x + y * y; }

}  // namespace

const BrainTuning* GetBrainTuning(int kind)
{
    if (kind < 1 || kind > 4) return nullptr;
    return &g_tuning[kind - 1];
}

void InitBrainTuning()
{
    g_tuning[0] = {0, 0.1f, 0.04f, 2.0f, 1.0f, 0.0f, 2.0f, 0.03f, 0.1f, 0.3f, 1.0f, 1200.0f, 0.98f, 0.08f};
    g_tuning[1] = {1, 0.8f, 0.02f, 4.0f, 1.0f, 1.5f, 3.0f, 0.3f, 0.6f, 0.1f, 1.0f, 300.0f, 0.95f, 0.3f};
    g_tuning[2] = {1, 0.1f, 0.0125f, 3.0f, 1.0f, 0.0f, 3.0f, 0.05f, 0.15f, 0.2f, 0.75f, 500.0f, 0.97f, 0.14f};
    g_tuning[3] = {1, 0.1f, 0.02f, 1.5f, 1.0f, 0.2f, 1.2f, 0.01f, 0.05f, 0.4f, 0.3f, 800.0f, 0.9f, 0.05f};
}

CBlobBrain::CBlobBrain(int k) : kind(k), tuning(GetBrainTuning(k)) {}

CBlob& CBlobBrain::Own() const { return motes[ownIndex]; }

void CBlobBrain::ClearPlan()
{
    look[0] = look[1] = 0.0f;
    skipRanking = 0;
    threatNear = 0;
    hasPrey = 0;
    threatIndex = -1;
    firstThreatIndex = -1;
}

void CBlobBrain::TryState(float x, float y, float vx, float vy)
{
    CBlob& o = Own();
    saved[0] = o.position[0];
    saved[1] = o.position[1];
    saved[2] = o.velocity[0];
    saved[3] = o.velocity[1];
    o.position[0] = x;
    o.position[1] = y;
    o.velocity[0] = vx;
    o.velocity[1] = vy;
    trialApplied = 1;
}

void CBlobBrain::UndoState()
{
    if (!trialApplied) return;
    CBlob& o = Own();
    o.position[0] = saved[0];
    o.position[1] = saved[1];
    o.velocity[0] = saved[2];
    o.velocity[1] = saved[3];
    trialApplied = 0;
}

float CBlobBrain::RandomThinkInterval() const { return RandomRange(tuning->w7, tuning->w8); }

float CBlobBrain::MassRatioTerm(float M, float C, float t) const
{
    return std::pow((M - C) / (M + C), tuning->w5) * (M - C) / t;
}

static float Thrust(const CBlob& own) { return own.ejectSpeed * ejectRecoil; }

float CBlobBrain::InterceptValue(int target, float t) const
{
    const CBlob& o = Own();
    float x, y;
    const float dv = InterceptSpeed(motes[target], o, t, x, y);
    const float fraction = dv / (dv + Thrust(o));
    return MassRatioTerm(motes[target].mass, fraction * o.mass, t);
}

int CBlobBrain::InterceptCost(int target, float& earliest, float& latest) const
{
    const CBlob& o = Own();
    const CBlob& j = motes[target];
    const float m = o.mass;
    const float S = std::fmin(tuning->w9 * j.mass, tuning->w9 * (m - j.mass));
    const float s = Thrust(o) * S / (m - S);
    const float dpx = j.position[0] - o.position[0], dpy = j.position[1] - o.position[1];
    const float dvx = j.velocity[0] - o.velocity[0], dvy = j.velocity[1] - o.velocity[1];
    const float a = s * s - Speed2(dvx, dvy);
    const float b = -2.0f * (dpx * dvx + dpy * dvy);
    const float c = -Speed2(dpx, dpy);
    float r1 = 0.0f, r2 = 0.0f;
    const int n = SolveQuadraticNonNegative(a, b, c, r1, r2);
    earliest = r1;
    latest = n == 2 ? r2 : r1;
    return n;
}

float CBlobBrain::SearchThrustTime(int target, int depth, float x0, float x1, float x2, float x3, float x4,
                                   float f0, float f1, float f2, float f3, float f4) const
{
    if (std::fabs(f2 - f1) < 0.001f * std::fmax(f1, f2) && std::fabs(f3 - f2) < 0.001f * std::fmax(f2, f3))
        return x2;
    depth += 1;
    float lo, hi, flo, fhi;
    if (f1 < f0) {
        lo = x0, hi = x1, flo = f0, fhi = f1;
    } else if (f2 < f1 && f2 > f3 && f3 > f4) {
        lo = x0, hi = x2, flo = f0, fhi = f2;
    } else if (f3 < f4) {
        lo = x3, hi = x4, flo = f3, fhi = f4;
    } else if (f2 < f3 && f2 > f1 && f1 > f0) {
        lo = x2, hi = x4, flo = f2, fhi = f4;
    } else {
        lo = x1, hi = x3, flo = f1, fhi = f3;
    }
    const float mid = lo + (hi - lo) * 0.5f;
    if (depth > 20) return mid;
    const float q1 = lo + (hi - lo) * 0.25f, q3 = lo + (hi - lo) * 0.75f;
    return SearchThrustTime(target, depth, lo, q1, mid, q3, hi, flo, InterceptValue(target, q1),
                            InterceptValue(target, mid), InterceptValue(target, q3), fhi);
}

float CBlobBrain::FindBestThrustTime(int target, float a, float b) const
{
    const float x1 = a + (b - a) * 0.25f, x2 = a + (b - a) * 0.5f, x3 = a + (b - a) * 0.75f;
    return SearchThrustTime(target, 0, a, x1, x2, x3, b, InterceptValue(target, a), InterceptValue(target, x1),
                            InterceptValue(target, x2), InterceptValue(target, x3), InterceptValue(target, b));
}

void CBlobBrain::RankCandidates(float horizon, bool viaBounce)
{
    const CBlob& o = Own();
    const float m = o.mass;
    const float E = Thrust(o);
    // A target's score can be bounded before its thrust time is searched:
    // with M, m > 0, E > 0 and w5 >= 0 the mass-ratio term is at most
    // max(M, m) / t in size, and the time found is never before the earliest
    // intercept A. When w5 is 0 or not a whole number and w1 >= 0, a positive
    // score needs M >= C (else the power is not a number or the term is
    // negative), so M / t bounds it. A target whose bound cannot reach the
    // list is skipped; the search has no side effects, so the ranking comes
    // out the same.
    const float w5 = tuning->w5;
    const bool boundable = m > 0.0f && E > 0.0f && w5 >= 0.0f;
    const bool tight = (w5 == 0.0f || std::floor(w5) != w5) && tuning->w1 >= 0.0f;
    for (int j = 0; j < moteCount; ++j) {
        if (j == ownIndex) continue;
        const CBlob& t = motes[j];
        const float ratio = t.mass / m;
        if (!(ratio >= 0.01f && ratio <= 0.99f)) continue;
        float A, latest;
        const int roots = InterceptCost(j, A, latest);
        if (roots == 0) continue;
        WallPrediction wp;
        const float u = std::fmin(horizon, t.TimeToWall(wp));
        if (A > u) continue;
        float B = roots == 2 ? latest : 20.0f * A;
        B = std::fmin(B, u);
        if (boundable && A > 0.0f) {
            float bound = (tight ? t.mass : std::fmax(t.mass, m)) / A;
            if (t.computerControlled) bound *= std::fabs(tuning->w1);
            bound *= 1.001f;  // a margin over the rounding of the score
            const float needed = candidateCount < MaxCandidates ? 0.1f
                                 : std::fmax(0.1f, candidates[MaxCandidates - 1].score);
            if (bound < needed) continue;
        }
        const float time = FindBestThrustTime(j, A, B);
        float dvx, dvy;
        const float dv = InterceptSpeed(t, o, time, dvx, dvy);
        const float fraction = dv / (dv + E);
        float score = MassRatioTerm(t.mass, fraction * m, time);
        if (t.computerControlled) score *= tuning->w1;
        if (!(score >= 0.1f)) continue;

        int at = 0;
        while (at < candidateCount && candidates[at].score > score) ++at;
        if (at >= MaxCandidates) continue;
        const int last = candidateCount < MaxCandidates ? candidateCount : MaxCandidates - 1;
        for (int k = last; k > at; --k) candidates[k] = candidates[k - 1];
        ThrustCandidate& c = candidates[at];
        c.target = j;
        c.time = time;
        c.dvx = dvx;
        c.dvy = dvy;
        c.fraction = fraction;
        c.score = score;
        c.viaBounce = viaBounce ? 1 : 0;
        if (candidateCount < MaxCandidates) ++candidateCount;
    }
}

bool CBlobBrain::FindFirstThreat(float& time, int& index, bool withTrial) const
{
    const CBlob& o = Own();
    const float reach = tuning->w6 * o.radius;
    bool found = false;
    float best = 1e30f;
    int bestIndex = -1;
    const bool listed = heavyList.active && !(o.mass < heavyList.floor);
    const int n = listed ? heavyList.count : moteCount;
    for (int k = 0; k < n; ++k) {
        const int j = listed ? heavyList.index[k] : k;
        if (j == ownIndex) continue;
        const CBlob& t = motes[j];
        if (!(t.mass >= o.mass)) continue;
        float tc;
        if (!TimeOfContact(reach + t.radius, t, o, tc)) continue;
        if (tc < 0.0f) {
            if (withTrial && TimeOfClosestApproach(t, o) >= 0.0f) {
                time = 0.0f;
                index = j;
                return true;
            }
            continue;
        }
        if (tc <= best) {
            best = tc;
            bestIndex = j;
            found = true;
        }
    }
    time = best;
    index = bestIndex;
    return found;
}

void CBlobBrain::FindBestPrey(float horizon, float& bestScore, int& index, float& ratio) const
{
    const CBlob& o = Own();
    const float m = o.mass;
    for (int j = 0; j < moteCount; ++j) {
        if (j == ownIndex) continue;
        const CBlob& t = motes[j];
        const float r = t.mass / m;
        if (!(r >= 0.01f && r <= 0.99f)) continue;
        const float tc = TimeOfClosestApproach(t, o);
        if (!(tc >= 0.0f && tc <= horizon)) continue;
        float ox, oy;
        if (!(DistanceAtTime(t, o, tc, ox, oy) <= o.radius + 0.5f * t.radius)) continue;
        float score = t.mass / tc;
        if (t.computerControlled) score *= tuning->w1;
        if (score > bestScore) {
            bestScore = score;
            index = j;
            ratio = r / tc;
        }
    }
}

float CBlobBrain::EvaluateVelocityChange(int threat, float dvx, float dvy)
{
    CBlob& o = Own();
    const CBlob& t = motes[threat];
    o.velocity[0] += dvx;
    o.velocity[1] += dvy;
    WallPrediction ownWall, threatWall;
    const float ownTime = o.TimeToWall(ownWall);
    const float threatTime = t.TimeToWall(threatWall);
    const float horizon = std::fmin(ownTime, threatTime);
    float tc = TimeOfClosestApproach(o, t);
    if (tc < 0.0f) tc = 0.0f;
    if (tc > horizon) tc = horizon;
    float ox, oy;
    float distance = DistanceAtTime(o, t, tc, ox, oy);
    if (ownTime < 1e30f) {
        TryState(ownWall.px, ownWall.py, ownWall.vx, ownWall.vy);
        distance = std::fmin(distance, ClosestApproachDistance(threatTime, o, t));
        UndoState();
    }
    o.velocity[0] -= dvx;
    o.velocity[1] -= dvy;
    return distance;
}

bool CBlobBrain::IsMoveThreatened(const ThrustCandidate& c, bool withBounce)
{
    CBlob& o = Own();
    o.velocity[0] += c.dvx;
    o.velocity[1] += c.dvy;
    bool threatened = false;
    bool run = true;
    if (withBounce) {
        WallPrediction wp;
        if (o.TimeToWall(wp) < 1e30f) TryState(wp.px, wp.py, wp.vx, wp.vy);
        else run = false;  // never meets a wall: nothing after a bounce
    }
    if (run) {
        const float reach = tuning->w6 * o.radius;
        const float heavy = (1.0f - c.fraction) * o.mass;
        // Within a plan the candidates look at the motes of at least the
        // lightest heavy mass among them only; the list keeps index order.
        const bool listed = heavyList.active && !(heavy < heavyList.floor);
        const int n = listed ? heavyList.count : moteCount;
        for (int k = 0; k < n && !threatened; ++k) {
            const int j = listed ? heavyList.index[k] : k;
            if (j == ownIndex) continue;
            const CBlob& t = motes[j];
            if (!(t.mass >= heavy)) continue;
            float tc;
            if (!TimeOfContact(reach + t.radius, t, o, tc)) continue;
            if (tc >= 0.0f) threatened = tc < tuning->w10 + c.time;
            else threatened = TimeOfClosestApproach(t, o) >= 0.0f;
        }
    }
    UndoState();
    o.velocity[0] -= c.dvx;
    o.velocity[1] -= c.dvy;
    return threatened;
}

// The motes the threat tests of one plan can meet: those of at least a floor
// mass, in index order. A plan lists the motes at least as heavy as its own
// mote for the threats, then lowers the floor to the lightest heavy mass of
// its candidates before testing them; the list is dropped when the plan ends.
CBlobBrain::HeavyListScope::HeavyListScope(CBlobBrain& b, float floor) : brain(b)
{
    b.heavyList.active = false;
    Lower(floor);
}

void CBlobBrain::HeavyListScope::Lower(float floor)
{
    HeavyList& list = brain.heavyList;
    if (floor != floor) return;  // not a number: such a test meets nothing anyway
    if (list.active && !(floor < list.floor)) return;  // the list already covers it
    list.active = false;
    if (brain.moteCount > HeavyList::Capacity) return;
    list.count = 0;
    for (int j = 0; j < brain.moteCount; ++j)
        if (brain.motes[j].mass >= floor) list.index[list.count++] = j;
    list.floor = floor;
    list.active = true;
}

// The lightest heavy mass over the candidates (NaN when none has one).
float CBlobBrain::LightestHeavy() const
{
    const float m = Own().mass;
    float floor = std::numeric_limits<float>::quiet_NaN();
    for (int k = 0; k < candidateCount; ++k) {
        const float heavy = (1.0f - candidates[k].fraction) * m;
        if (heavy != heavy) continue;
        floor = floor != floor || heavy < floor ? heavy : floor;
    }
    return floor;
}

CBlobBrain::HeavyListScope::~HeavyListScope() { brain.heavyList.active = false; }

CBlobBrain::HeavyList CBlobBrain::heavyList;

void CBlobBrain::Think(BrainThrust& thrust, float h)
{
    thrust = BrainThrust();
    if (!tuning || !motes || ownIndex < 0 || ownIndex >= moteCount) return;
    const BrainTuning& w = *tuning;
    CBlob& o = Own();

    // 1. Spin, then the schedule.
    spinSpeed = w.w12 * spinSpeed;
    spinAngle += spinSpeed * h;
    if (gameClock < nextThinkTime) return;
    if (nextThinkTime == 0.0f) {
        nextThinkTime = gameClock + RandomThinkInterval();
        return;
    }
    // 2. A bite alarms the mote instead of a plan.
    if (o.bitten) {
        o.bitten = 0;
        spinSpeed = w.w11;
        return;
    }
    // 3.
    nextThinkTime = gameClock + RandomThinkInterval();
    HeavyListScope heavyScope(*this, o.mass);
    WallPrediction wall;
    const float ownWall = o.TimeToWall(wall);
    const bool meetsWall = ownWall < 1e30f;

    // 4. Threat now: the nearest heavier rim within the clearance.
    threatIndex = -1;
    threatNear = 0;
    {
        const float reach = w.w6 * o.radius;
        float bestGap = 1e30f;
        const bool listed = heavyList.active && !(o.mass < heavyList.floor);
        const int n = listed ? heavyList.count : moteCount;
        for (int k = 0; k < n; ++k) {
            const int j = listed ? heavyList.index[k] : k;
            if (j == ownIndex) continue;
            const CBlob& t = motes[j];
            if (!(t.mass >= o.mass)) continue;
            float ox, oy;
            const float g = DistanceAtTime(t, o, 0.0f, ox, oy) - t.radius;
            if (!(g <= reach)) continue;
            const bool approaching = TimeOfClosestApproach(t, o) >= 0.0f;
            const bool stays = DistanceAtTime(t, o, 1.0f, ox, oy) - t.radius <= reach;
            if (!(approaching || stays)) continue;
            if (g <= bestGap) {
                bestGap = g;
                threatIndex = j;
            }
        }
        if (threatIndex >= 0) {
            threatNear = 1;
            spinSpeed = w.w11;
        }
    }
    // 5.
    firstThreatIndex = -1;
    preyIndex = -1;
    hasPrey = 0;
    fleeingPredicted = 0;

    // 6. Predicted threat and drifting prey. No threat found: T is never.
    float T = 1e30f;
    float preyScore = 0.0f, preyRatio = 0.0f;
    int prey = -1;
    if (threatIndex < 0) {
        int first = -1;
        FindFirstThreat(T, first, false);
        if (meetsWall) {
            float T2 = 1e30f;
            int second = -1;
            TryState(wall.px, wall.py, wall.vx, wall.vy);
            const bool found = FindFirstThreat(T2, second, true);
            UndoState();
            if (found && T2 < T) {
                T = T2;
                first = second;
            }
        }
        firstThreatIndex = first;
        if (T > 0.0f) {
            FindBestPrey(T, preyScore, prey, preyRatio);
            if (T > ownWall) {
                TryState(wall.px, wall.py, wall.vx, wall.vy);
                FindBestPrey(T, preyScore, prey, preyRatio);
                UndoState();
            }
        }
    }

    // 7. Intercept candidates.
    if (skipRanking) {
        skipRanking = 0;
    } else if (!(w.w0 == 0 && o.radius >= 0.4f * motes[0].radius)) {
        RankCandidates(ownWall, false);
        if (meetsWall) {
            TryState(wall.px, wall.py, wall.vx, wall.vy);
            WallPrediction after;
            const float horizon = o.TimeToWall(after);
            RankCandidates(horizon, true);
            UndoState();
        }
    }

    // 8. The best candidate that is safe with and without the bounce.
    heavyScope.Lower(LightestHeavy());
    for (int k = 0; k < candidateCount; ++k) {
        ThrustCandidate& c = candidates[k];
        if (w.w3 * preyScore >= c.score) break;
        if (c.viaBounce) {
            float ns;
            Vec2Reflect(c.dvx, c.dvy, wall.nx, wall.ny, ns);
        }
        if (!IsMoveThreatened(c, false) && !IsMoveThreatened(c, true)) {
            hasPrey = 1;
            preyIndex = c.target;
            thrust.amount = c.fraction;
            thrust.dx = -c.dvx;  // mass leaves against the wanted change
            thrust.dy = -c.dvy;
            nextThinkTime = gameClock + RandomThinkInterval();
            return;
        }
    }

    // 9. Drift.
    if (threatIndex < 0 && !(w.w10 > T && preyRatio < 0.2f)) {
        if (prey >= 0) {
            hasPrey = 1;
            preyIndex = prey;
        }
        return;
    }

    // 10. Flight, only from a mote that is there.
    int threat = threatIndex;
    if (threat < 0) {
        threat = firstThreatIndex;
        if (threat < 0) return;
        fleeingPredicted = 1;
        spinSpeed = w.w11;
    }
    thrust.amount = w.w2;
    nextThinkTime = gameClock + RandomThinkInterval();
    const float s = Thrust(o) * w.w2 / (1.0f - w.w2);
    float bestClear = -1.0f;
    float dx = 0.0f, dy = 0.0f;
    for (int k = 0; k < 50; ++k) {
        const float a = RandomRange(0.0f, 6.28318f);
        const float dvx = s * std::cos(a), dvy = s * std::sin(a);
        const float clear = EvaluateVelocityChange(threat, dvx, dvy);
        if (clear > bestClear) {
            bestClear = clear;
            dx = -dvx;
            dy = -dvy;
        }
    }
    const CBlob& t = motes[threat];
    if (bestClear < o.radius + t.radius) {
        const float k1 = RandomRange(0.8f, 1.2f);
        const float k2 = RandomRange(0.8f, 1.2f);
        dx = t.position[0] * k1 - o.position[0];
        dy = t.position[1] * k2 - o.position[1];
    }
    Vec2Normalize(dx, dy);
    thrust.dx = dx;
    thrust.dy = dy;
}

void CBlobBrain::Steer(float h)
{
    if (!tuning || !motes) return;
    int target = hasPrey ? preyIndex : (threatIndex >= 0 ? threatIndex : firstThreatIndex);
    // Indices from an earlier plan may have gone stale through removals.
    if (target < 0 || target >= moteCount || target == ownIndex) target = -1;
    float dx = 0.0f, dy = 0.0f, tau = 3.0f * tuning->w13;
    if (target >= 0) {
        const CBlob& o = Own();
        dx = motes[target].position[0] - o.position[0];
        dy = motes[target].position[1] - o.position[1];
        Vec2Normalize(dx, dy);
        tau = tuning->w13;
    }
    const float k = 1.0f - std::pow(0.5f, h / tau);
    look[0] = k * dx + (1.0f - k) * look[0];
    look[1] = k * dy + (1.0f - k) * look[1];
}
