// The world step: one frame of the simulation as a short list of named
// phases, plus absorption of one pair, splitting, the player's death, and
// the two pure functions the orbit display re-runs (PredictOrbit,
// ComputeGravity).
//
// Real-time clocks (level clock, score time, script texts) advance with the
// real step dt; everything simulated (game clock, forces, motion, particles,
// brains, inflow, goal holds) with h = warpFactor x warp x runSpeed x dt.
#include "world/Blobiverse.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <typeinfo>

#include "core/ConsoleVars.h"
#include "core/Log.h"
#include "core/Maths.h"
#include "core/Random.h"
#include "particles/Effects.h"
#include "platform/Clock.h"
#include "progress/PlayerStats.h"
#include "progress/Achievements.h"
#include "progress/ScoreFiles.h"
#include "world/Zones.h"
#include "world/Brain.h"
#include "world/ScriptSequence.h"

namespace {

// Marks and sums gathered during one step.
struct StepTally {
    bool targetPresent = false;
    bool controlledPresent = false;
    bool attractorPresent = false;
    bool repulsorPresent = false;

    float total = 0.0f;
    float minOther = 10000000.0f;
    float antimatterMass = 0.0f;
    float smallerSum = 0.0f;
    float smallestLarger = 1e30f;
    float maxOther = 0.0f;
    float maxSpecial = 0.0f;
};

bool AttractorsAside(uint32_t goalFlags)
{
    return (goalFlags & (GoalTargets | GoalBiggestNoAttractors)) != 0;
}

// Attractors count in specialsPresent only in these levels.
bool AttractorsCount(const CBlobiverse& w)
{
    return (w.zoneIndex == 14 && w.currentLevel == 3) || w.zoneIndex == 17;
}

// --- Phase 1 ------------------------------------------------------------------
void RelaxFireFraction(CBlobiverse& w, float dt)
{
    if (!(w.fireFractionMin < w.fireFraction)) return;
    const float seconds = (float)(uint32_t)(Platform::GetTickCount32() - w.lastFireTick) / 1000.0f;
    if (seconds >= w.fireRelaxTime) {
        w.fireFraction = w.fireFractionMin;
        return;
    }
    w.fireFraction -= dt * (w.fireFraction - w.fireFractionMin) / (w.fireRelaxTime - seconds);
    if (w.fireFraction < w.fireFractionMin) w.fireFraction = w.fireFractionMin;
}

// --- Phase 2 ------------------------------------------------------------------
void AdvanceRealClocks(CBlobiverse& w, float dt, bool inputLive)
{
    w.levelClock += dt;
    if (w.levelStats) w.levelStats->TimeSpent[0] += dt;
    if (w.script) w.script->Update(dt);
    w.UpdateSmoothedValue(dt);
    if (inputLive && !w.playerFrozen) {
        w.scorePair.time += w.runSpeed * dt;
        if (w.levelStats) w.levelStats->TimeSpent[2] += w.runSpeed * dt;
    }
}

// --- Phase 3 ------------------------------------------------------------------
void AdvanceSimulatedClock(CBlobiverse& w, float h, bool inputLive)
{
    gameClock += h;
    if (w.levelStats) {
        w.levelStats->TimeSpent[1] += h;
        if (inputLive && !w.playerFrozen) w.levelStats->TimeSpent[3] += h;
    }
}

// --- Phase 4 ------------------------------------------------------------------
void EaseTimeWarp(CBlobiverse& w, float h)
{
    w.warp += 0.2f * (w.warpTarget - w.warp);
    if (w.warp < 0.5f) w.slowedDown = 1;
    if (!w.slowHint) return;
    if (w.slowedDown) {
        w.slowHintTime = w.levelClock + 120.0f;
        w.slowedDown = 0;
        w.slowHint->Reset();
    } else if (w.levelClock > w.slowHintTime) {
        w.slowHint->Update(h);
    }
}

// --- Phase 5 ------------------------------------------------------------------
void RunEndFade(CBlobiverse& w, float dt)
{
    if (!w.levelOver) return;
    if (cv_drawHUD.GetFloat() != 0.0f) {
        w.endFadeDelay = 5.0f;
        w.endFadeAlpha = 1.0f;
        return;
    }
    w.endFadeDelay -= dt;
    if (w.endFadeDelay <= 0.0f) {
        w.endFadeDelay = 0.0f;
        w.endFadeAlpha -= 2.0f * dt;
        if (w.endFadeAlpha < 0.0f) w.endFadeAlpha = 0.0f;
        if (w.endFadeAlpha > 1.0f) w.endFadeAlpha = 1.0f;
    }
}

// --- Phase 6 ------------------------------------------------------------------
void ResetMotes(CBlobiverse& w, float dt, StepTally& tally)
{
    w.specialsPresent = 0;
    const float memoryDecay = std::pow(0.98f, 60.0f * dt);
    for (int i = 0; i < w.moteCount; ++i) {
        CBlob& m = w.motes[i];
        m.force[0] = m.force[1] = 0.0f;
        m.growthThisStep = 0.0f;
        m.bounceMemory *= memoryDecay;
        if (m.goalTarget) {
            w.specialsPresent += 1;
            tally.targetPresent = true;
        }
    }
}

// --- Phase 7 ------------------------------------------------------------------
void PlanBrains(CBlobiverse& w, float h, StepTally& tally)
{
    // Ejection appends motes: the bound is re-read for every mote.
    for (int i = 0; i < w.moteCount; ++i) {
        CBlob& m = w.motes[i];
        if (!m.computerControlled) continue;
        w.specialsPresent += 1;
        tally.controlledPresent = true;
        CBlobBrain* brain = m.brain;
        if (!brain) continue;
        brain->motes = w.motes;
        brain->moteCount = w.moteCount;
        brain->ownIndex = i;
        brain->trialApplied = 0;
        brain->candidateCount = 0;
        BrainThrust thrust;
        brain->Think(thrust, h);
        brain->Steer(h);
        if (thrust.amount > 0.0f) w.EjectMass(i, thrust.dx, thrust.dy, thrust.amount);
    }
}

// --- Phase 8 -----------------------------------------------------------------
// The pairs run over a packed copy of positions, masses, kinds and forces:
// each source walks every mote, and the motes' own records are large. The
// arithmetic and the order in which forces add up are the plain loop's.
struct ForceScratch {
    float x[CBlobiverse::MaxMotes];
    float y[CBlobiverse::MaxMotes];
    float mass[CBlobiverse::MaxMotes];
    float fx[CBlobiverse::MaxMotes];
    float fy[CBlobiverse::MaxMotes];
    uint8_t attractor[CBlobiverse::MaxMotes];
    uint8_t special[CBlobiverse::MaxMotes];  // attractor or repulsor
};
ForceScratch forcePack;

void ApplyForces(CBlobiverse& w, StepTally& tally)
{
    const float G = w.gravityConstant;
    const int n = w.moteCount < CBlobiverse::MaxMotes ? w.moteCount : CBlobiverse::MaxMotes;
    bool packed = false;
    for (int i = 0; i < n; ++i) {
        CBlob& a = w.motes[i];
        float t;
        if (a.attractor) {
            if (AttractorsCount(w)) w.specialsPresent += 1;
            tally.attractorPresent = true;
            t = G * a.mass;
        } else if (a.repulsor) {
            w.specialsPresent += 1;
            tally.repulsorPresent = true;
            if (a.bitten) {
                a.bitten = 0;
                continue;
            }
            t = -G * a.mass;
        } else {
            continue;
        }
        ForceScratch& f = forcePack;
        if (!packed) {
            for (int j = 0; j < n; ++j) {
                const CBlob& b = w.motes[j];
                f.x[j] = b.position[0];
                f.y[j] = b.position[1];
                f.mass[j] = b.mass;
                f.fx[j] = b.force[0];
                f.fy[j] = b.force[1];
                f.attractor[j] = b.attractor;
                f.special[j] = b.attractor || b.repulsor;
            }
            packed = true;
        }
        const float xi = f.x[i], yi = f.y[i];
        const float exponent = w.forceExponent;
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            if (f.attractor[j] && j < i) continue;
            float dx = f.x[j] - xi;
            float dy = f.y[j] - yi;
            float r = std::sqrt(dx * dx + dy * dy);
            if (!(r > 0.0f)) continue;  // coincident centres have no direction
            float F = f.mass[j] * t / std::pow(r, exponent);
            float px = F * dx / r, py = F * dy / r;
            if (f.special[j]) {
                px = -px;
                py = -py;
            }
            f.fx[i] += px;
            f.fy[i] += py;
            f.fx[j] -= px;
            f.fy[j] -= py;
        }
    }
    if (!packed) return;
    for (int j = 0; j < n; ++j) {
        w.motes[j].force[0] = forcePack.fx[j];
        w.motes[j].force[1] = forcePack.fy[j];
    }
}

// --- Phase 9 ------------------------------------------------------------------
void ApplyCarriers(CBlobiverse& w, StepTally& tally)
{
    const float G = w.gravityConstant;
    for (int i = 0; i < w.moteCount; ++i) {
        CBlob& c = w.motes[i];
        if (!c.carrier) continue;
        if (AttractorsCount(w)) w.specialsPresent += 1;
        tally.attractorPresent = true;
        if (!(c.mass > 0.0f)) continue;
        for (int j = 0; j < w.moteCount; ++j) {
            if (j == i) continue;
            CBlob& s = w.motes[j];
            if (s.attractor || s.carrier) continue;
            float dx = s.position[0] - c.position[0];
            float dy = s.position[1] - c.position[1];
            float r = std::sqrt(dx * dx + dy * dy);
            if (!(r > 0.0f)) continue;
            float P = s.mass * G * c.mass / std::pow(r, w.forceExponent);
            float cx = (s.mass / c.mass) * c.force[0] - P * dx / r;
            float cy = (s.mass / c.mass) * c.force[1] - P * dy / r;
            if (cx * cx + cy * cy >= s.force[0] * s.force[0] + s.force[1] * s.force[1]) {
                s.force[0] = cx;
                s.force[1] = cy;
            }
        }
    }
}

// --- Phase 10 -----------------------------------------------------------------
// The sums over the motes. The comparisons are selects rather than branches:
// over a field of random masses each would be a coin toss.
void Account(const CBlobiverse& w, int i, bool attractorsAside, StepTally& tally)
{
    const CBlob& m = w.motes[i];
    tally.total += m.mass;
    if (i == 0) return;
    const float player = w.motes[0].mass;
    const float mass = m.mass;
    const bool aside = attractorsAside && (m.attractor || m.carrier);
    if (!m.antimatter) {
        tally.minOther = mass < tally.minOther ? mass : tally.minOther;
        // Adding +0 leaves the sum as it is (it starts at +0, so it is never -0).
        tally.smallerSum += mass < player ? mass : 0.0f;
        const bool larger = (mass > player) & !aside & (mass < tally.smallestLarger);
        tally.smallestLarger = larger ? mass : tally.smallestLarger;
    } else {
        tally.antimatterMass += mass;
    }
    const bool bigger = !aside & (mass > tally.maxOther);
    tally.maxOther = bigger ? mass : tally.maxOther;
    if ((m.attractor || m.carrier || m.repulsor || m.computerControlled || m.goalTarget) &&
        mass > tally.maxSpecial)
        tally.maxSpecial = mass;
}

// The walls of one step. Most motes touch no wall: for the common kinds the
// no-contact test (the wall's own) runs here, without the call.
struct WallRef {
    ILevelGeom* wall;
    const LineSegment* line;  // an infinite line of mode 0
    const Circle* circle;
};

struct WallTable {
    WallRef refs[CBlobiverse::MaxWalls];
    int count = 0;
};

void BuildWallTable(const CBlobiverse& w, WallTable& t)
{
    t.count = 0;
    for (int k = 0; k < w.wallCount && k < CBlobiverse::MaxWalls; ++k) {
        ILevelGeom* wall = w.walls[k];
        if (!wall) continue;
        WallRef ref{wall, nullptr, nullptr};
        if (typeid(*wall) == typeid(LineSegment)) {
            const LineSegment* line = static_cast<const LineSegment*>(wall);
            if (line->infinite && line->mode == 0) ref.line = line;
        } else if (typeid(*wall) == typeid(Circle)) {
            ref.circle = static_cast<const Circle*>(wall);
        }
        t.refs[t.count++] = ref;
    }
}

// Absorbing wall contact; returns true when the mote left this phase
// (removed, or the player died).
bool EatIntoMote(CBlobiverse& w, int i, const WallContact& c, float inverseStep)
{
    CBlob& m = w.motes[i];
    const float r = m.radius;
    const float speed = std::sqrt(m.velocity[0] * m.velocity[0] + m.velocity[1] * m.velocity[1]);
    const float speedTerm = r > 0.0f ? speed / r : 0.0f;
    CParticleSystem* sparks = w.collisionEffects;
    if (c.depth < r) {
        float centre[2] = {m.position[0] - c.nx * (r - c.depth), m.position[1] - c.ny * (r - c.depth)};
        float dir[2] = {-c.ny, c.nx};
        float rest[2] = {0.0f, 0.0f};
        float half = std::sqrt(r * r - (r - c.depth) * (r - c.depth));
        EmitParticleStreak(centre, sparks, dir, rest, half, 0.02f * r + 5.0f * c.depth, speedTerm,
                           inverseStep, false);
        const float oldR = r;
        m.SetRadius(r - c.depth / 2.0f, w.massDimension);
        if (i == 0 && m.radius > 0.0f) w.playerConsumedStep += (oldR - m.radius) / m.radius;
        return false;
    }
    float centre[2] = {m.position[0], m.position[1]};
    float zero[2] = {0.0f, 0.0f};
    EmitParticleStreak(centre, sparks, zero, zero, 0.0f, r, speedTerm, inverseStep, false);
    if (i == 0) {
        if (!w.levelOver && w.levelStats) w.levelStats->deaths[3] += 1;
        w.KillPlayer();
    } else {
        w.RemoveBlob(i);
    }
    return true;
}

// Returns how far i advanced: the next mote to examine.
int ResolveWalls(CBlobiverse& w, int i, float inverseStep, const WallTable& walls, bool attractorsAside,
                 StepTally& tally)
{
    Account(w, i, attractorsAside, tally);
    CBlob& m = w.motes[i];
    if (m.immobile) {
        m.velocity[0] = m.velocity[1] = 0.0f;
        return i + 1;
    }
    bool bounced = false;
    float strength = 0.0f;
    for (int k = 0; k < walls.count; ++k) {
        const WallRef& ref = walls.refs[k];
        if (ref.line && !(ref.line->SignedDistance(m.position[0], m.position[1]) < m.radius)) continue;
        if (ref.circle && ref.circle->Clear(m.position[0], m.position[1], m.radius)) continue;
        ILevelGeom* wall = ref.wall;
        WallContact contact;
        if (!wall->Collide(m, contact)) continue;
        if (wall->passive) {
            if (!w.collisionEffects) continue;  // inert without the spark system
            if (EatIntoMote(w, i, contact, inverseStep)) {
                // A removed mote's slot now holds the moved last mote, which is
                // left for the next step; a dead player stays in slot 0.
                return i + 1;
            }
            continue;
        }
        const float v = contact.normalSpeed;
        strength = std::fabs(v / (v + 100.0f));
        if (!w.playerDead && w.motes[0].mass > 0.0f)
            strength *= std::fmin(m.mass / w.motes[0].mass, 100.0f);
        bounced = true;
    }
    if (bounced) {
        if (m.computerControlled && m.brain) m.brain->nextThinkTime = gameClock + 0.1f;
        strength *= 1.0f - 0.05f * w.EdgeDistance(i);
        if (strength > 0.0f && w.zoneIndex != 0) {
            float pitch = m.radius > 0.0f ? std::sqrt(w.motes[0].radius / m.radius) : 3.5f;
            if (pitch < 0.5f) pitch = 0.5f;
            if (pitch > 3.5f) pitch = 3.5f;
            if (pitch > 1.0f) strength /= pitch * pitch;
            const float gain = 1.5f * strength * (1.0f - m.bounceMemory);
            if (gain > 0.01f) w.RaiseEvent(WorldEvent::WallBounce, gain, pitch);
        }
        m.bounceMemory += (1.0f - m.bounceMemory) / 2.0f;
    }
    return i + 1;
}

void AccountAndResolveWalls(CBlobiverse& w, float h, StepTally& tally)
{
    w.playerConsumedStep = 0.0f;
    WallTable walls;
    BuildWallTable(w, walls);
    const bool attractorsAside = AttractorsAside(w.goalFlags);
    const float inverseStep = 1.0f / h;
    bool zeroMass = false;
    for (int i = 0; i < w.moteCount;) {
        const int before = w.moteCount;
        CBlob* m = &w.motes[i];
        const bool immobile = m->immobile;
        int nextI = ResolveWalls(w, i, inverseStep, walls, attractorsAside, tally);
        if (!immobile && w.moteCount == before && !(m->mass > 0.0f)) zeroMass = true;
        i = nextI;
    }
    // One line a step: the same text for every such mote adds nothing.
    if (zeroMass) CLog::Error(L"zero mass!");
}

// --- Phase 11 -----------------------------------------------------------------
// Returns whether any mote has a split pending (phase 12 has work).
bool Integrate(CBlobiverse& w, float h)
{
    const float lookScale = h / std::sqrt(w.warp);
    bool splitPending = false;
    for (int i = 0; i < w.moteCount; ++i) {
        CBlob& m = w.motes[i];
        splitPending |= m.splitTimer > 0.0f;
        // A mote without mass has no defined acceleration: it only drifts.
        const bool kickable = m.mass > 0.0f;
        if (m.halfKick) {
            if (kickable) {
                m.velocity[0] += m.force[0] / m.mass * h / 2.0f;
                m.velocity[1] += m.force[1] / m.mass * h / 2.0f;
            }
            m.halfKick = 0;
        } else if (!m.immobile && kickable) {
            m.velocity[0] += m.force[0] / m.mass * h;
            m.velocity[1] += m.force[1] / m.mass * h;
        }
        m.position[0] += m.velocity[0] * h;
        m.position[1] += m.velocity[1] * h;

        m.variation.phase += m.variation.rate * lookScale;
        if (m.variation.phase > 1.0f) {
            m.variation.values[0] = m.variation.values[1];
            m.variation.values[1] = m.variation.values[2];
            m.variation.values[2] = Rand();
            float speed = std::sqrt(m.velocity[0] * m.velocity[0] + m.velocity[1] * m.velocity[1]);
            float s = m.radius > 0.0f ? speed / m.radius : 0.0f;
            m.variation.rate = 0.7f + 2.3f * s / (s + 15.0f);
            m.variation.phase -= 1.0f;
        }
    }
    return splitPending;
}

// --- Phase 12 -----------------------------------------------------------------
void RunSplits(CBlobiverse& w, float h)
{
    const int count = w.moteCount;
    for (int i = 0; i < count; ++i) {
        CBlob& m = w.motes[i];
        if (!(m.splitTimer > 0.0f)) continue;
        const int n = (int)(m.splitTimer / 1.5f);
        m.splitTimer -= h;
        if ((int)(m.splitTimer / 1.5f) != n) {
            w.SplitBlob(i);
            w.motes[i].splitTimer = 0.0f;
        }
    }
}

// --- Phase 14 -----------------------------------------------------------------
// The sweep works on a packed copy of the x list (x, y and radius of each
// mote in list order) instead of chasing the list's links, which jump around
// the mote array. Positions do not change during the sweep; radii change
// only through Absorb, which touches the pair it is given, so the copy is
// refreshed from those two after every absorption. A removed mote's entry is
// marked and skipped, exactly as the list would no longer hold it.
//
// Most of a mote's x neighbours are far away in y. Since an overlap with a
// mote no larger than a needs |dy| < 2 r_a, the walk only looks at the
// neighbours in the horizontal strips within that distance; each strip keeps
// its entries in list order. Because x never decreases along the list, the
// entries a strip walk reaches before its own x bound are exactly the ones
// the plain walk would reach in that strip, and the next pair the plain walk
// absorbs is the nearest hit over all the strips. Non-finite values break
// those arguments: then the plain walk runs.
constexpr int kMaxStrips = 64;

// The step's scratch, fixed arrays so that the sweep allocates nothing.
struct SweepScratch {
    float x[CBlobiverse::MaxMotes];
    float y[CBlobiverse::MaxMotes];
    float r[CBlobiverse::MaxMotes];
    CBlob* mote[CBlobiverse::MaxMotes];      // null once removed
    int32_t entryOf[CBlobiverse::MaxMotes];  // per slot: its entry, -1 for none
    int32_t stripOf[CBlobiverse::MaxMotes];  // per entry
    int32_t members[CBlobiverse::MaxMotes];  // entries strip by strip, each in list order
    int32_t stripStart[kMaxStrips + 1];
    int32_t cursor[kMaxStrips];  // per strip: its members before the walking entry
    int strips;
    double stripBase, stripScale;
};
SweepScratch sweep;

// Removes the mote of entry k. Removal moves the last mote into the freed
// slot, so the entry that held the last mote now refers to that slot.
void SweepRemove(CBlobiverse& w, int k)
{
    CBlob* gone = sweep.mote[k];
    const int slot = gone->index;
    const int lastSlot = w.moteCount - 1;
    CBlob* last = &w.motes[lastSlot];
    w.RemoveBlob(slot);
    sweep.mote[k] = nullptr;
    if (last == gone) return;
    const int moved = sweep.entryOf[lastSlot];
    sweep.entryOf[lastSlot] = -1;
    if (slot >= 0 && slot < CBlobiverse::MaxMotes) sweep.entryOf[slot] = moved;
    if (moved >= 0) sweep.mote[moved] = &w.motes[slot];
}

// Absorption of the overlapping pair of entries ka (the walking mote) and
// kb; returns true when the walking mote was removed.
bool SweepAbsorb(CBlobiverse& w, int ka, int kb, float d2, float inverseStep)
{
    CBlob* a = sweep.mote[ka];
    CBlob* b = sweep.mote[kb];
    int result = 0;
    w.Absorb(a, b, d2, inverseStep, result);
    sweep.r[ka] = a->radius;
    sweep.r[kb] = b->radius;
    if (result == 3) {  // both used up
        SweepRemove(w, kb);
        SweepRemove(w, ka);
        return true;
    }
    if (result == 1) {
        SweepRemove(w, ka);
        return true;
    }
    if (result == 2) SweepRemove(w, kb);
    return false;
}

// Whether entry kb is a pair for the walking entry (xa, ya, ra): a live mote
// no larger than it that overlaps it. Fills the squared distance.
inline bool IsHit(int kb, float xa, float ya, float ra, float& d2)
{
    const float dx = xa - sweep.x[kb];
    const float dy = ya - sweep.y[kb];
    d2 = dx * dx + dy * dy;
    const float reach = ra + sweep.r[kb];
    // Non-short-circuit: the radius test alone is a coin toss.
    return ((!(sweep.r[kb] > ra)) & (d2 < reach * reach)) && sweep.mote[kb];
}

// The plain walk of entry ka in one direction (Dir -1: left, +1: right),
// nearest first while the x gap is below twice its radius. Returns true
// when the walking mote was removed.
template <int Dir>
bool PlainWalk(CBlobiverse& w, int ka, int n, float inverseStep)
{
    const float xa = sweep.x[ka], ya = sweep.y[ka];
    float ra = sweep.r[ka];
    for (int kb = ka + Dir; Dir < 0 ? kb >= 0 : kb < n; kb += Dir) {
        const float gap = Dir < 0 ? xa - sweep.x[kb] : sweep.x[kb] - xa;
        if (!(gap < 2.0f * ra)) {
            if (sweep.mote[kb]) break;
            continue;  // a removed mote no longer bounds the walk
        }
        float d2;
        if (!IsHit(kb, xa, ya, ra, d2)) continue;
        if (SweepAbsorb(w, ka, kb, d2, inverseStep)) return true;
        ra = sweep.r[ka];
    }
    return false;
}

// Monotone in y, so a strip range from bounds on y holds every y between.
inline int StripOf(double y)
{
    const double s = (y - sweep.stripBase) * sweep.stripScale;
    if (!(s >= 1.0)) return 0;  // truncation is the floor from here on
    if (s >= sweep.strips - 1) return sweep.strips - 1;
    return (int)s;
}

// The strip walk of entry ka in one direction: repeatedly the nearest hit
// beyond `bound` over the strips within reach, then the pair is resolved and
// the walk goes on from it with the new radius. Returns true when the
// walking mote was removed.
template <int Dir>
bool StripWalk(CBlobiverse& w, int ka, float inverseStep)
{
    const float xa = sweep.x[ka], ya = sweep.y[ka];
    int bound = ka;
    for (;;) {
        const float ra = sweep.r[ka];
        const float lim = 2.0f * ra;
        // |dy| < 2 r_a for any pair; the margin covers the rounding of dy.
        const double reachY = 2.0 * (double)ra * (1.0 + 1e-6);
        const int sLo = StripOf((double)ya - reachY);
        const int sHi = StripOf((double)ya + reachY);
        int best = -1;
        float bestD2 = 0.0f;
        for (int s = sLo; s <= sHi; ++s) {
            const int32_t* const first = sweep.members + sweep.stripStart[s];
            const int32_t* const end = sweep.members + sweep.stripStart[s + 1];
            const int32_t* at = sweep.members + sweep.cursor[s];
            if (Dir < 0) {
                while (at > first) {
                    const int kb = *--at;
                    if (kb >= bound) continue;
                    if (!(xa - sweep.x[kb] < lim)) break;
                    float d2;
                    if (IsHit(kb, xa, ya, ra, d2)) {
                        if (kb > best) {
                            best = kb;
                            bestD2 = d2;
                        }
                        break;
                    }
                }
            } else {
                for (; at < end; ++at) {
                    const int kb = *at;
                    if (kb <= bound) continue;
                    if (!(sweep.x[kb] - xa < lim)) break;
                    float d2;
                    if (IsHit(kb, xa, ya, ra, d2)) {
                        if (best < 0 || kb < best) {
                            best = kb;
                            bestD2 = d2;
                        }
                        break;
                    }
                }
            }
        }
        if (best < 0) return false;
        if (SweepAbsorb(w, ka, best, bestD2, inverseStep)) return true;
        bound = best;
    }
}

// Whether entry ka has any pair within reach on either side, with its
// radius as it is. Most motes have none; then both walks are known to find
// nothing, and one pass over the strips settles it.
bool AnyPairNear(int ka)
{
    const float xa = sweep.x[ka], ya = sweep.y[ka], ra = sweep.r[ka];
    const float lim = 2.0f * ra;
    const double reachY = 2.0 * (double)ra * (1.0 + 1e-6);
    const int sLo = StripOf((double)ya - reachY);
    const int sHi = StripOf((double)ya + reachY);
    for (int s = sLo; s <= sHi; ++s) {
        const int32_t* const first = sweep.members + sweep.stripStart[s];
        const int32_t* const end = sweep.members + sweep.stripStart[s + 1];
        const int32_t* const mid = sweep.members + sweep.cursor[s];
        float d2;
        for (const int32_t* at = mid; at > first;) {
            const int kb = *--at;
            if (!(xa - sweep.x[kb] < lim)) break;
            if (IsHit(kb, xa, ya, ra, d2)) return true;
        }
        for (const int32_t* at = mid; at < end; ++at) {
            const int kb = *at;
            if (kb == ka) continue;
            if (!(sweep.x[kb] - xa < lim)) break;
            if (IsHit(kb, xa, ya, ra, d2)) return true;
        }
    }
    return false;
}

// Fills the scratch from the x list; returns the number of entries and
// whether the strip walk applies (finite values, x never decreasing).
int BuildSweep(CBlobiverse& w, bool& strips)
{
    for (int i = 0; i < w.moteCount && i < CBlobiverse::MaxMotes; ++i) sweep.entryOf[i] = -1;
    // The resort has just gathered the list: read it from there rather than
    // along the links.
    int ordered = 0;
    CBlob* const* const order = w.ResortedOrder(ordered);
    int n = 0;
    if (ordered >= 0) {
        for (int k = 0; k < ordered; ++k)
            if (order[k]) sweep.mote[n++] = order[k];
    } else {
        n = 0;
        for (CBlob* m = sortedHead; m && n < CBlobiverse::MaxMotes; m = m->next) sweep.mote[n++] = m;
    }
    bool finite = true;
    float yMin = 0.0f, yMax = 0.0f;
    for (int k = 0; k < n; ++k) {
        CBlob* const m = sweep.mote[k];
        const float x = m->position[0], y = m->position[1], r = m->radius;
        sweep.x[k] = x;
        sweep.y[k] = y;
        sweep.r[k] = r;
        const ptrdiff_t slot = m - w.motes;
        if (slot >= 0 && slot < CBlobiverse::MaxMotes) sweep.entryOf[slot] = (int32_t)k;
        finite &= std::isfinite(x) & std::isfinite(y) & std::isfinite(r);
        if (k > 0) finite &= !(x < sweep.x[k - 1]);
        yMin = k == 0 || y < yMin ? y : yMin;
        yMax = k == 0 || y > yMax ? y : yMax;
    }
    strips = finite && n > 0;
    if (!strips) return n;

    // About 48 motes a strip, so that a small mote's walk mostly meets one.
    int count = n / 48;
    if (count < 1) count = 1;
    if (count > kMaxStrips) count = kMaxStrips;
    sweep.strips = count;
    sweep.stripBase = yMin;
    const double height = ((double)yMax - (double)yMin) / count;
    sweep.stripScale = height > 0.0 ? 1.0 / height : 0.0;

    for (int s = 0; s <= count; ++s) sweep.stripStart[s] = 0;
    for (int k = 0; k < n; ++k) {
        const int s = StripOf(sweep.y[k]);
        sweep.stripOf[k] = s;
        sweep.stripStart[s + 1] += 1;
    }
    for (int s = 0; s < count; ++s) {
        sweep.stripStart[s + 1] += sweep.stripStart[s];
        sweep.cursor[s] = sweep.stripStart[s];
    }
    for (int k = 0; k < n; ++k) sweep.members[sweep.cursor[sweep.stripOf[k]]++] = k;
    for (int s = 0; s < count; ++s) sweep.cursor[s] = sweep.stripStart[s];
    return n;
}

void AbsorptionSweep(CBlobiverse& w, float h)
{
    w.ResortBlobs();
    const float inverseStep = 1.0f / h;
    bool strips = false;
    const int n = BuildSweep(w, strips);
    for (int ka = 0; ka < n; ++ka) {
        if (sweep.mote[ka]) {
            if (strips) {
                if (AnyPairNear(ka) && !StripWalk<-1>(w, ka, inverseStep)) StripWalk<+1>(w, ka, inverseStep);
            } else {
                if (!PlainWalk<-1>(w, ka, n, inverseStep)) PlainWalk<+1>(w, ka, n, inverseStep);
            }
        }
        if (strips) sweep.cursor[sweep.stripOf[ka]] += 1;
    }
}

// --- Phase 17 -----------------------------------------------------------------
void SmoothGlow(CBlobiverse& w)
{
    for (int i = 0; i < w.moteCount; ++i) {
        CBlob& m = w.motes[i];
        if (m.growthGlow > 0.06f) m.growthGlow = 0.06f;
        else m.growthGlow *= 0.98f;
        m.growthGlowSmooth = 0.9f * m.growthGlowSmooth + 0.1f * m.growthGlow;
    }
}

// --- Phase 18 -----------------------------------------------------------------
void UpdateConsumption(CBlobiverse& w)
{
    if (w.playerConsumedStep != 0.0f)
        w.playerConsumedLevel = (w.playerConsumedLevel + w.playerConsumedStep) * 0.99f;
    else if (w.playerConsumedLevel > 0.0f)
        w.playerConsumedLevel = 0.0f;
}

// --- Phase 19 -----------------------------------------------------------------
bool ZonesCompleted(const PlayerStats& stats, const int* zones, int count)
{
    for (int k = 0; k < count; ++k)
        if (!stats.zones[zones[k]].completed) return false;
    return true;
}

const int kTierThree[] = {4, 5, 6, 12, 13, 14, 20};

bool InZones(int zone, std::initializer_list<int> zones)
{
    for (int z : zones)
        if (z == zone) return true;
    return false;
}

void MarkCircleProgress(CBlobiverse& w)
{
    CParticleSystem* sparks = w.collisionEffects;
    if (!sparks) return;
    const float f = w.goalHoldTime / 3.0f;
    const float angles[2] = {f * 180.0f - 90.0f, -90.0f - f * 180.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float rest[3] = {0.0f, 0.0f, 0.0f};
    const float size[3] = {12.0f, 12.0f, 12.0f};
    for (float deg : angles) {
        const float rad = deg * 6.28318f / 360.0f;
        float pos[3] = {w.goalCircle.cx + w.goalCircle.radius * std::cos(rad) + sparks->emitterPosition.x,
                        w.goalCircle.cy + w.goalCircle.radius * std::sin(rad) + sparks->emitterPosition.y,
                        sparks->emitterPosition.z};
        Particle p;
        InitParticleRecord(p, black, white, pos, rest, 0.0f, 0.0f, size, 0.0f, 0.0f, 0.0f);
        sparks->AddParticle(p);
    }
}

void HoldGoal(CBlobiverse& w, float h)
{
    if (w.goalHoldTime > 0.03f) {
        w.playerFrozen = 1;
        w.levelOver = 1;
    } else {
        w.goalHoldTime += h;
    }
}

void TestGoals(CBlobiverse& w, float dt, float h, const StepTally& t)
{
    const CBlob& player = w.motes[0];
    const float pm = player.mass;
    const uint32_t g = w.goalFlags;

    w.playerIsBiggest = t.maxOther <= pm;

    bool hopeless = false;
    if (!w.playerIsBiggest && !(g & GoalCircleHold)) {
        hopeless = pm <= t.minOther - t.antimatterMass || pm < 0.2f * w.playerStartMass ||
                   (t.smallestLarger < 1e10f && !(g & GoalBiggestNoAttractors) &&
                    pm + t.smallerSum < t.smallestLarger - t.antimatterMass);
        if (hopeless && (g & (GoalTargets | GoalSpecials))) hopeless = pm < t.maxSpecial;
    }
    w.hopeless = hopeless;
    w.hopelessTime = hopeless ? w.hopelessTime + dt : 0.0f;

    if (g & (GoalBiggest | GoalBiggestNoAttractors)) w.sizeGoal = t.maxOther;
    else if (g & GoalMajority) w.sizeGoal = 0.5f * w.totalMass;
    else w.sizeGoal = 0.0f;

    if (w.playerDead) {
        w.goalHoldTime = 0.0f;
        return;
    }
    if ((g & (GoalBiggest | GoalBiggestNoAttractors)) && w.playerIsBiggest) {
        HoldGoal(w, h);
    } else if ((g & GoalMajority) && pm > 0.5f * w.totalMass) {
        HoldGoal(w, h);
        if (w.levelOver && (g & ~(uint32_t)GoalMajority)) w.wonByMajority = 1;
    } else if (((g & GoalSpecials) && !t.attractorPresent && !t.repulsorPresent && !t.controlledPresent) ||
               ((g & GoalTargets) && !t.targetPresent) || ((g & GoalLastMote) && w.moteCount == 1)) {
        HoldGoal(w, h);
    } else if (g & GoalCircleHold) {
        const float dx = player.position[0] - w.goalCircle.cx;
        const float dy = player.position[1] - w.goalCircle.cy;
        const bool inside = w.goalCircle.radius > std::sqrt(dx * dx + dy * dy) + player.radius;
        if (inside) {
            if (w.goalHoldTime <= 0.0f) w.RaiseEvent(WorldEvent::GoalCircleEntered, 0.2f, 0.7f);
            if (w.goalHoldTime > 3.0f) {
                w.playerFrozen = 1;
                w.levelOver = 1;
                w.RaiseEvent(WorldEvent::GoalCircleCompleted, 0.15f, 3.0f);
            } else {
                w.goalHoldTime += h;
            }
            MarkCircleProgress(w);
        } else {
            w.goalHoldTime = 0.0f;
        }
    } else {
        w.goalHoldTime = 0.0f;
    }
}

void RecordWin(CBlobiverse& w)
{
    PlayerStats& stats = GetPlayerStats();
    if (w.variantSeed > 0 && !w.variantWinCounted) {
        if (w.levelStats) w.levelStats->variantsWon += 1;
        w.variantWinCounted = 1;
    }
    w.endFadeDelay = 5.0f;
    w.endFadeAlpha = 1.0f;
    w.fireAllowed = 1;
    if (w.scoreRecording && w.variantSeed == 0) {
        RecordScore(w.levelId.c_str(), w.scorePair);
        if (w.levelStats) {
            if (w.scorePair.time < w.levelStats->bestTime) w.levelStats->bestTime = w.scorePair.time;
            if (w.scorePair.massFired < w.levelStats->bestMassSpent)
                w.levelStats->bestMassSpent = w.scorePair.massFired;
        }
    }
    const bool completeBefore = ZonesCompleted(stats, kTierThree, 7);
    const bool mastery = w.retryCount == 0 && w.runStartLevel == 1;
    if (IsValidZone(w.zoneIndex)) {
        w.zoneCompletedByWin = PlayerStats::RecordWin(stats, w.zoneIndex, w.currentLevel, mastery);
        // Recording the win may add the next level's record, which moves the
        // zone's records: take the current one afresh.
        if (w.zoneStats) w.levelStats = &w.zoneStats->GetLevel(w.currentLevel);
    }
    if (!completeBefore && ZonesCompleted(stats, kTierThree, 7)) {
        w.gameCompleted = 1;
        AchievementEarned(L"VX_CompleteGame");
    }
    if (w.levelStats && w.levelStats->wins == 1 && w.sequenceFinal && InZones(w.zoneIndex, {3, 11, 19}))
        w.firstTierTwoFinalWin = 1;
    if (w.zoneIndex == 18 && w.sequenceFinal && stats.zones[18].completed) w.zoneFinaleNotice = 1;

    // Achievement points of a win.
    const int z = w.zoneIndex;
    const int tutorialLength = GetZoneInfo(1).levelsToComplete;
    if (z == 1 && tutorialLength >= 0 && w.currentLevel >= tutorialLength)
        AchievementEarned(L"VX_CompleteTutorial");
    if (w.sequenceFinal) {
        static const int tierTwo[] = {3, 11, 19};
        static const int ambient[] = {4, 5, 6};
        static const int force[] = {12, 13, 14};
        if (InZones(z, {3, 11, 19}) && ZonesCompleted(stats, tierTwo, 3))
            AchievementEarned(L"VX_CompleteAll2Zones");
        if (InZones(z, {4, 5, 6}) && ZonesCompleted(stats, ambient, 3))
            AchievementEarned(L"VX_CompleteAmbientBranch");
        if (InZones(z, {12, 13, 14}) && ZonesCompleted(stats, force, 3))
            AchievementEarned(L"VX_CompleteForceBranch");
        if (z == 20) AchievementEarned(L"VX_CompleteSmartBranch");
    }
    if (completeBefore) {
        auto moreThan = [&](std::initializer_list<int> zones, uint32_t n) {
            for (int zz : zones)
                if (!(stats.zones[zz].levelCount > n)) return false;
            return true;
        };
        if (InZones(z, {7, 8, 9}) && moreThan({7, 8, 9}, 3)) AchievementEarned(L"VX_MasterAmbientBranch");
        if (InZones(z, {15, 16, 17}) && moreThan({15, 16, 17}, 3))
            AchievementEarned(L"VX_MasterForceBranch");
        if (z == 21 && moreThan({21}, 3)) AchievementEarned(L"VX_MasterSmartBranch");
        if (InZones(z, {7, 8, 9, 15, 16, 17, 21})) {
            for (int zz : {7, 8, 9, 15, 16, 17, 21})
                if (stats.zones[zz].levelCount > 5) {
                    AchievementEarned(L"VX_DeepMaster");
                    break;
                }
        }
    }
}

void TestCollapse(CBlobiverse& w, const StepTally& t)
{
    if (w.zoneIndex == 11 && w.currentLevel == 3 && t.attractorPresent && !w.playerDead &&
        w.moteCount > 1 && w.motes[1].mass > 120.0f * w.startMass)
        AchievementEarned(L"VX_CollapseSystem");
}

// Matter meets antimatter and A, the mote that takes, has no more mass than
// the share it would annihilate: A is used up, and B keeps what A could not
// cancel (nothing when the two were equal). Without this A would be left
// with no mass or less than none, a mote of no size that nothing absorbs.
// Returns Absorb's result; the player used up dies instead of being removed.
int AnnihilateTaker(CBlobiverse& w, CBlob& A, CBlob& B, bool swapped, float dimB)
{
    const float rest = B.mass - A.mass;
    const int removeA = swapped ? 2 : 1;
    const int removeB = swapped ? 1 : 2;
    if (A.index == 0) {
        if (w.playerDead) return 0;
        if (!w.levelOver && w.levelStats) w.levelStats->deaths[0] += 1;
        w.KillPlayer();
        if (rest > 0.0f) {
            B.SetMass(rest, dimB);
            return 0;
        }
        return removeB;
    }
    if (rest > 0.0f) {
        B.SetMass(rest, dimB);
        for (int k = 0; k < CBlobiverse::MaxTracked; ++k)
            if (w.trackedMotes[k] == A.index) w.trackedMotes[k] = B.index;
        return removeA;
    }
    return 3;
}

}  // namespace

void CBlobiverse::Step(float dt, bool inputLive)
{
    RelaxFireFraction(*this, dt);
    AdvanceRealClocks(*this, dt, inputLive);

    const float h = warpFactor * warp * runSpeed * dt;
    if (h == 0.0f) return;
    AdvanceSimulatedClock(*this, h, inputLive);
    EaseTimeWarp(*this, h);
    RunEndFade(*this, dt);

    StepTally tally;
    ResetMotes(*this, dt, tally);
    PlanBrains(*this, h, tally);
    ApplyForces(*this, tally);
    ApplyCarriers(*this, tally);
    AccountAndResolveWalls(*this, h, tally);
    const bool splitPending = Integrate(*this, h);
    totalMass = tally.total;
    if (splitPending) RunSplits(*this, h);

    if (zoneIndex == 0) {  // the menu's background level: motion only
        ResortBlobs();
        return;
    }
    AbsorptionSweep(*this, h);
    if (inflowOn) SpawnInflow(h);
    if (particleManager) particleManager->UpdateAll(h, std::sqrt(warp));
    SmoothGlow(*this);
    UpdateConsumption(*this);

    if (levelOver) return;
    TestGoals(*this, dt, h, tally);
    if (levelOver) RecordWin(*this);
    TestCollapse(*this, tally);
}

void CBlobiverse::Absorb(CBlob* a, CBlob* b, float d2, float inverseStep, int& result)
{
    result = 0;
    bool swapped = false;
    if (a->index != 0 && b->index != 0 && b->attractor && !a->attractor) {
        CBlob* t = a;
        a = b;
        b = t;
        swapped = true;
    }
    CBlob& A = *a;
    CBlob& B = *b;
    // r_s: the radius of the mote the caller passed as b.
    const float rsCaller = swapped ? A.radius : B.radius;
    const float rLarge = std::fmax(A.radius, B.radius);
    const float dimA = DimensionOf(A);
    const float dimB = DimensionOf(B);

    if (d2 < rLarge * rLarge) {
        // Whole absorption.
        if (B.index == 0) {
            if (playerDead) return;
            if (!levelOver && levelStats) {
                int cause = 0;
                if (A.attractor || A.repulsor) cause = 1;
                else if (A.computerControlled) cause = 2;
                levelStats->deaths[cause] += 1;
            }
            KillPlayer();
            return;
        }
        if (B.splitter) A.splitTimer = (float)(int)std::pow(A.mass, 0.125f) * 1.5f + 0.01f;
        if (!playerDead) {
            const CBlob& p = motes[0];
            float pitch = std::sqrt(p.radius / B.radius);
            float dx = p.position[0] - B.position[0], dy = p.position[1] - B.position[1];
            float gap = std::sqrt(dx * dx + dy * dy) - p.radius - B.radius;
            if (gap < 0.0f) gap = 0.0f;
            float gain = 1.0f - 0.1f * (cv_soundLengths.GetFloat() * gap) / (0.05f * arenaBounds.maxY);
            if (gain > 0.0f) {
                if (pitch > 1.0f) gain = 0.35f * gain * gain / pitch;
                if (pitch < 0.15f) pitch = 0.15f;
                gain = std::fmin(1.1f * gain, 0.05f);
                if (specialAbsorbSound && (B.attractor || B.carrier))
                    RaiseEvent(WorldEvent::SpecialAbsorb, 1.0f, 1.0f);
                else
                    RaiseEvent(WorldEvent::Absorption, gain, pitch);
            }
        }
        const float ma = A.mass, mb = B.mass;
        if (A.antimatter != B.antimatter && !(ma - mb > 0.0f)) {
            result = AnnihilateTaker(*this, A, B, swapped, dimB);
            return;
        }
        for (int k = 0; k < MaxTracked; ++k)
            if (trackedMotes[k] == B.index) trackedMotes[k] = A.index;
        if (!A.carrier && ma + mb != 0.0f) {
            A.velocity[0] = (ma * A.velocity[0] + mb * B.velocity[0]) / (ma + mb);
            A.velocity[1] = (ma * A.velocity[1] + mb * B.velocity[1]) / (ma + mb);
        }
        const bool sameClass = A.antimatter == B.antimatter;
        const float oldR = A.radius;
        A.SetMass(sameClass ? ma + mb : ma - mb, dimA);
        if (sameClass && oldR > 0.0f) A.growthGlow += (A.radius - oldR) / oldR;
        result = swapped ? 1 : 2;
        return;
    }

    // Partial absorption through the lens where the discs overlap.
    const float ra = A.radius, rb = B.radius;
    const float d = std::sqrt(d2);
    float cosA = (rb * rb - ra * ra - d2) / (-2.0f * ra * d);
    float cosB = (ra * ra - rb * rb - d2) / (-2.0f * rb * d);
    cosA = std::fmax(-1.0f, std::fmin(1.0f, cosA));
    cosB = std::fmax(-1.0f, std::fmin(1.0f, cosB));
    const float angA = std::acos(cosA), angB = std::acos(cosB);
    const float ma = A.mass, mb = B.mass;
    const float dm = (ra * ra * (angA - cosA * std::sin(angA)) + rb * rb * (angB - cosB * std::sin(angB))) /
                     (3.14159f * rsCaller * rsCaller) * mb;

    if (A.antimatter != B.antimatter && !(ma - dm > 0.0f)) {
        result = AnnihilateTaker(*this, A, B, swapped, dimB);
        return;
    }
    if (collisionEffects) {
        float ux = A.position[0] - B.position[0], uy = A.position[1] - B.position[1];
        Vec2Normalize(ux, uy);
        float centre[2] = {B.position[0] + rb * cosB * ux, B.position[1] + rb * cosB * uy};
        float along[2] = {-uy, ux};
        float vel[2] = {0.0f, 0.0f};
        if (ma + mb != 0.0f) {
            vel[0] = (ma * A.velocity[0] + mb * B.velocity[0]) / (ma + mb);
            vel[1] = (ma * A.velocity[1] + mb * B.velocity[1]) / (ma + mb);
        }
        float rvx = A.velocity[0] - B.velocity[0], rvy = A.velocity[1] - B.velocity[1];
        float speedTerm = std::sqrt(rvx * rvx + rvy * rvy) / ra;
        EmitParticleStreak(centre, collisionEffects, along, vel, rb * std::sin(angB), 3.0f * rb * (1.0f - cosB),
                           speedTerm, inverseStep, A.antimatter != B.antimatter);
    }
    if (!A.carrier && ma + dm != 0.0f) {
        A.velocity[0] = (ma * A.velocity[0] + dm * B.velocity[0]) / (ma + dm);
        A.velocity[1] = (ma * A.velocity[1] + dm * B.velocity[1]) / (ma + dm);
    }
    const bool sameClass = A.antimatter == B.antimatter;
    const float oldRa = A.radius, oldRb = B.radius;
    B.SetMass(mb - dm, dimB);
    A.SetMass(sameClass ? ma + dm : ma - dm, dimA);
    if (sameClass && oldRa > 0.0f) {
        const float gr = (A.radius - oldRa) / oldRa;
        A.growthGlow += gr;
        A.growthThisStep += gr;
    }
    if (B.index == 0 && B.radius > 0.0f) playerConsumedStep += (oldRb - B.radius) / B.radius;
    if (A.index == 0 && B.antimatter && A.radius > 0.0f) playerConsumedStep += (oldRa - A.radius) / A.radius;
    if (A.index == 0 || A.computerControlled) {
        B.bitten = 1;
        if (A.computerControlled && A.brain) A.brain->skipRanking = 1;
    }
}

void CBlobiverse::SplitBlob(int i)
{
    if (moteCount >= MaxMotes) return;
    const int n = moteCount;
    CBlob& src = motes[i];
    CBlob& half = motes[n];
    half.Reset(n);
    const float m = src.mass * 0.5f;
    half.SetMass(m, massDimension);
    src.SetMass(m, massDimension);
    half.position[0] = src.position[0];
    half.position[1] = src.position[1];
    half.velocity[0] = src.velocity[0];
    half.velocity[1] = src.velocity[1];
    const float r = half.radius;
    src.position[0] += r;
    half.position[0] -= r;
    src.velocity[0] += 0.1f * r;
    half.velocity[0] -= 0.1f * r;
    InsertSorted(&half);
    moteCount += 1;
}

void CBlobiverse::KillPlayer()
{
    CBlob& p = motes[0];
    p.DetachParticleSystems();
    p.velocity[0] = p.velocity[1] = 0.0f;
    p.immobile = 1;
    p.SetMass(0.001f, massDimension);
    playerConsumedLevel = -1.0f;
    playerDead = 1;
    playerFrozen = 1;
    RaiseEvent(WorldEvent::PlayerDeath, 0.25f, 1.0f);
    PlayerStats::Save(GetPlayerStats());
}

void PredictOrbit(const CBlob& mote, const CBlob& attractor, float& eccentricity, float& semiMajorAxis,
                  float& angle, bool& retrograde)
{
    float ux = mote.position[0] - attractor.position[0];
    float uy = mote.position[1] - attractor.position[1];
    const float r = Vec2Normalize(ux, uy);
    float vx = mote.velocity[0], vy = mote.velocity[1];
    const float s = Vec2Normalize(vx, vy);
    const float g = vx * ux + vy * uy;
    const float c = vy * ux - vx * uy;
    const float k = s * s * r / (TheBlobiverse.gravityConstant * attractor.mass);
    eccentricity = std::sqrt(c * c * (k - 1.0f) * (k - 1.0f) + g * g);
    if (eccentricity >= 1.0f) return;
    retrograde = c < 0.0f;
    float tanv = k * c * g / (k * c * c - 1.0f);
    if (retrograde) tanv = -tanv;
    float a = std::atan(tanv);
    if (a < 0.0f) a += g > 0.0f ? 3.14159f : 6.28318f;
    else if (g < 0.0f) a += 3.14159f;
    angle = a;
    semiMajorAxis = r * (eccentricity * std::cos(a) + 1.0f) / (1.0f - eccentricity * eccentricity);
}

void ComputeGravity(const CBlob& mote, const CBlob& attractor, float scale, float& magnitude, float& distance,
                    float& fx, float& fy)
{
    const float dx = attractor.position[0] - mote.position[0];
    const float dy = attractor.position[1] - mote.position[1];
    distance = std::sqrt(dx * dx + dy * dy);
    magnitude = attractor.mass * scale / std::pow(distance, TheBlobiverse.forceExponent);
    fx = dx / distance * magnitude;
    fy = dy / distance * magnitude;
}
