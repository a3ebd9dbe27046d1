// One mote: reset, the mass-to-radius law, the look variation, wall-time
// prediction, and the straight-line motion predictions.
#include "world/Blob.h"

#include <cmath>

#include "core/Log.h"
#include "core/Maths.h"
#include "core/Random.h"
#include "particles/ParticleSystem.h"
#include "world/Brain.h"

// Keeps one mote's state consistent and answers where it will be if nothing pushes it. A mass or
// radius set through its setter rederives the other and the ejection speed, so the three change
// together. Reset, copy and takeover treat the brain as owned and the particle systems and list
// links as references; the x-sorted list that starts at sortedHead is relinked by the caller. The
// predictions change no mote: wall contact reads the shared arena values, while the two-mote
// functions work on relative position and velocity.
int32_t arenaKind = ArenaBox;
ArenaBounds arenaBounds;
float arenaArea = 0.0f;
float gameClock = 0.0f;
float ejectSpeedK1 = 2000.0f;
float ejectSpeedK2 = 200.0f;
float ejectRecoil = 5.0f;
CBlob* sortedHead = nullptr;
CBlob* sortedTail = nullptr;

CBlob::CBlob()
{
    // brain and the links are already null (member initialisers), so the
    // reset below never deletes an uninitialised pointer.
    Reset(-1);
}

// Fields are listed by hand here and in TakeOver, so a new field has to be added to both. Those
// left out of this list keep their null or empty member defaults.
CBlob::CBlob(const CBlob& o)
    : index(o.index), mass(o.mass), radius(o.radius), ejectSpeed(o.ejectSpeed),
      attractor(o.attractor), carrier(o.carrier), repulsor(o.repulsor), splitter(o.splitter),
      computerControlled(o.computerControlled), goalTarget(o.goalTarget), immobile(o.immobile),
      antimatter(o.antimatter), halfKick(o.halfKick), hunterIndex(o.hunterIndex),
      splitTimer(o.splitTimer), bitten(o.bitten), growthGlow(o.growthGlow),
      growthGlowSmooth(o.growthGlowSmooth), growthThisStep(o.growthThisStep),
      bounceMemory(o.bounceMemory), variation(o.variation)
{
    for (int k = 0; k < 3; ++k) position[k] = o.position[k];
    for (int k = 0; k < 2; ++k) {
        velocity[k] = o.velocity[k];
        force[k] = o.force[k];
    }
}

CBlob::~CBlob()
{
    delete brain;
    brain = nullptr;
}

void CBlob::Reset(int32_t newIndex)
{
    index = newIndex;
    hunterIndex = -1;
    position[0] = position[1] = position[2] = 0.0f;
    velocity[0] = velocity[1] = 0.0f;
    force[0] = force[1] = 0.0f;
    // Written directly, since SetMass would log an error for a mass of 0.
    mass = 0.0f;
    radius = 0.0f;
    attractor = carrier = repulsor = splitter = 0;
    computerControlled = goalTarget = immobile = antimatter = 0;
    halfKick = 0;
    splitTimer = 0.0f;
    growthGlow = growthGlowSmooth = growthThisStep = 0.0f;
    bounceMemory = 0.0f;
    bitten = 0;
    // The neighbours are not touched, so a listed mote has to be unlinked before it is reset.
    prev = next = nullptr;
    delete brain;
    brain = nullptr;
    RandomizeVariation();
    particleSystems.clear();
}

// The fraction runs from 0 towards 1 as mass grows, so the speed stays between ejectSpeedK2 and
// twice that. With the default constants a mass of 7854 has a root of about 88.6 and gives about
// 208.5.
static float EjectSpeedFor(float mass)
{
    float s = std::sqrt(mass);
    return (s / (s + ejectSpeedK1) + 1.0f) * ejectSpeedK2;
}

void CBlob::SetMass(float m, float dimension)
{
    // A diagnostic of the log, never of standard output: tools that step the
    // world print their results there.
    if (m <= 0.0f) CLog::Error(L"zero mass!!!!");
    mass = m;
    // Inverts mass = 3.14159 * radius ^ dimension, the law SetRadius uses; both need the same
    // dimension to agree. In dimension 2 a mass of 7853.975 gives a radius of 50.
    radius = std::pow(m / 3.14159f, 1.0f / dimension);
    ejectSpeed = EjectSpeedFor(m);
}

void CBlob::SetRadius(float r, float dimension)
{
    radius = r;
    mass = std::pow(r, dimension) * 3.14159f;
    ejectSpeed = EjectSpeedFor(mass);
}

void CBlob::RandomizeVariation()
{
    variation.values[0] = Rand();
    variation.values[1] = Rand();
    variation.values[2] = Rand();
    variation.phase = (float)Rand() / 32767.0f;
    variation.rate = 0.7f;
}

void CBlob::DetachParticleSystems()
{
    for (CParticleSystemBase* s : particleSystems)
        if (s) s->SetDetached(true);
    particleSystems.clear();
}

// The source must be a different mote, because this slot's brain is deleted before the source is
// read.
void CBlob::TakeOver(CBlob& from)
{
    delete brain;
    index = from.index;
    for (int k = 0; k < 3; ++k) position[k] = from.position[k];
    for (int k = 0; k < 2; ++k) {
        velocity[k] = from.velocity[k];
        force[k] = from.force[k];
    }
    mass = from.mass;
    radius = from.radius;
    ejectSpeed = from.ejectSpeed;
    attractor = from.attractor;
    carrier = from.carrier;
    repulsor = from.repulsor;
    splitter = from.splitter;
    computerControlled = from.computerControlled;
    goalTarget = from.goalTarget;
    immobile = from.immobile;
    antimatter = from.antimatter;
    halfKick = from.halfKick;
    hunterIndex = from.hunterIndex;
    splitTimer = from.splitTimer;
    bitten = from.bitten;
    growthGlow = from.growthGlow;
    growthGlowSmooth = from.growthGlowSmooth;
    growthThisStep = from.growthThisStep;
    bounceMemory = from.bounceMemory;
    // The neighbours still point at the source after this; RemoveBlob redirects them to this slot.
    prev = from.prev;
    next = from.next;
    variation = from.variation;
    brain = from.brain;
    // Ownership has moved, so a later Reset or destructor of the source must not delete the brain
    // again.
    from.brain = nullptr;
    particleSystems.swap(from.particleSystems);
    from.particleSystems.clear();
}

void CBlob::ReflectVelocity(float& normalSpeed, float nx, float ny)
{
    Vec2Reflect(velocity[0], velocity[1], nx, ny, normalSpeed);
}

float CBlob::TimeToWall(WallPrediction& out) const
{
    const float x = position[0], y = position[1];
    const float vx = velocity[0], vy = velocity[1];
    const float r = radius;
    out = WallPrediction();

    if (arenaKind == ArenaCircle) {
        // The circle wall of the arena has radius min(maxX, maxY).
        const float R = std::fmin(arenaBounds.maxX, arenaBounds.maxY);
        const float a = vx * vx + vy * vy;
        if (!(a > 0.0f)) {
            // A mote at rest never reaches the wall (the quadratic has no a).
            out.time = 1e30f;
            return out.time;
        }
        // Shrinking the wall by the mote's radius lets the centre be treated as a point: solve |p
        // + t v| = R - r. With R 1000, r 50, the mote at the origin and velocity (10, 0), contact
        // comes at t = 95.
        const float rr = R - r;
        const float b = 2.0f * (x * vx + y * vy);
        const float c = x * x + y * y - rr * rr;
        float t1 = 0.0f, t2 = 0.0f;
        int n = SolveQuadraticNonNegative(a, b, c, t1, t2);
        if (n == 0) {
            // Only the time is meaningful here; position, velocity and normal stay zero, so
            // callers must test the time first.
            out.time = 1e30f;
            return out.time;
        }
        // Strictly inside the shrunken circle the roots have opposite signs, leaving one
        // non-negative. Outside it both the way in and the way out can lie ahead, and the second
        // root is used.
        const bool outside = (x * x + y * y) > rr * rr;
        float t = (outside && n == 2) ? t2 : t1;
        float cx = x + t * vx, cy = y + t * vy;  // centre at contact
        float ux = cx, uy = cy;
        float len = Vec2Normalize(ux, uy);
        float nx = -ux, ny = -uy;  // inward normal
        out.time = t;
        out.nx = nx;
        out.ny = ny;
        // Mirror the position about the wall's tangent at the contact: the
        // line through the contact centre perpendicular to the normal.
        float d = (x - cx) * nx + (y - cy) * ny;
        // Moving from the mirrored position with the reflected velocity reaches the same contact
        // at the same time, then follows the bounced path. In the example the image is at x = 1900
        // and, at speed -10, is at 950 after 95.
        out.px = x - 2.0f * d * nx;
        out.py = y - 2.0f * d * ny;
        float rvx = vx, rvy = vy, ns = 0.0f;
        // A contact centred on the origin gives no normal direction, so the velocity is left
        // unreflected.
        if (len > 0.0f) Vec2Reflect(rvx, rvy, nx, ny, ns);
        out.vx = rvx;
        out.vy = rvy;
        return out.time;
    }

    // Box rule, used by every arena kind other than the circle.
    float tx = 1e30f, ty = 1e30f;
    // Each axis considers only the wall it moves towards; without motion it keeps 1e30. With maxX
    // 1000, r 50, x 200 and vx 30 the time is 750 / 30 = 25.
    if (vx > 0.0f) tx = (arenaBounds.maxX - r - x) / vx;
    else if (vx < 0.0f) tx = (arenaBounds.minX + r - x) / vx;
    if (vy > 0.0f) ty = (arenaBounds.maxY - r - y) / vy;
    else if (vy < 0.0f) ty = (arenaBounds.minY + r - y) / vy;

    out.px = x;
    out.py = y;
    out.vx = vx;
    out.vy = vy;
    // Ties go to the x wall. A mote at rest also takes the second branch, where its position and
    // velocity stay unchanged and the normal zero.
    if (ty < tx) {
        out.time = ty;
        if (vy > 0.0f) {
            out.ny = -1.0f;
            out.py = 2.0f * (arenaBounds.maxY - r) - y;
        } else {
            out.ny = 1.0f;
            out.py = 2.0f * (arenaBounds.minY + r) - y;
        }
        out.vy = -vy;
    } else {
        out.time = tx;
        if (vx > 0.0f) {
            out.nx = -1.0f;
            out.px = 2.0f * (arenaBounds.maxX - r) - x;
        } else if (vx < 0.0f) {
            out.nx = 1.0f;
            out.px = 2.0f * (arenaBounds.minX + r) - x;
        }
        if (vx != 0.0f) out.vx = -vx;
    }
    return out.time;
}

// --- Straight-line motion prediction -----------------------------------------

float TimeOfClosestApproach(const CBlob& a, const CBlob& b)
{
    float dpx = a.position[0] - b.position[0], dpy = a.position[1] - b.position[1];
    float dvx = a.velocity[0] - b.velocity[0], dvy = a.velocity[1] - b.velocity[1];
    float vv = dvx * dvx + dvy * dvy;
    // Without relative motion the distance is constant, so any time would do; the large value also
    // avoids dividing by zero.
    if (!(vv > 0.0f)) return 1e10f;
    // Zero of the derivative of |dp + t dv| squared, negative when the closest point is past. For
    // dp (-100, 30) and dv (20, 0) it is 2000 / 400 = 5.
    return -(dpx * dvx + dpy * dvy) / vv;
}

float DistanceAtTime(const CBlob& a, const CBlob& b, float t, float& ox, float& oy)
{
    ox = (a.position[0] + t * a.velocity[0]) - (b.position[0] + t * b.velocity[0]);
    oy = (a.position[1] + t * a.velocity[1]) - (b.position[1] + t * b.velocity[1]);
    return std::sqrt(ox * ox + oy * oy);
}

float ClosestApproachDistance(float horizon, const CBlob& a, const CBlob& b)
{
    float t = TimeOfClosestApproach(a, b);
    // The squared distance is a parabola in t, so clamping to the window gives its minimum there.
    // In that example a horizon of 3 gives the offset (-40, 30) and distance 50.
    if (t < 0.0f) t = 0.0f;
    if (t > horizon) t = horizon;
    float ox, oy;
    return DistanceAtTime(a, b, t, ox, oy);
}

bool TimeOfContact(float s, const CBlob& a, const CBlob& b, float& time)
{
    float dpx = a.position[0] - b.position[0], dpy = a.position[1] - b.position[1];
    float dvx = a.velocity[0] - b.velocity[0], dvy = a.velocity[1] - b.velocity[1];
    float qa = dvx * dvx + dvy * dvy;
    if (!(qa > 0.0f)) return false;  // no relative motion: never a change of contact
    float qb = 2.0f * (dpx * dvx + dpy * dvy);
    float qc = dpx * dpx + dpy * dpy - s * s;
    float t1 = 0.0f, t2 = 0.0f;
    // Roots are the times at which the distance equals s. With the same dp and dv and s = 50 they
    // are 3 and 7, so contact is at 3. The output time is untouched when the result is false.
    if (SolveQuadratic(qa, qb, qc, t1, t2) != 2) return false;
    if (t1 < 0.0f && t2 < 0.0f) return false;
    if (t1 >= 0.0f && t2 >= 0.0f) {
        time = std::fmin(t1, t2);
        return true;
    }
    // Roots on both sides of now mean the motes already overlap.
    time = -1.0f;
    return true;
}

// Spreads the offset left after t over that time, so t must not be zero. The same example with t =
// 5 gives (0, 6): a miss of 30 closed in 5 seconds.
float InterceptSpeed(const CBlob& a, const CBlob& b, float t, float& x, float& y)
{
    float dpx = a.position[0] - b.position[0], dpy = a.position[1] - b.position[1];
    float dvx = a.velocity[0] - b.velocity[0], dvy = a.velocity[1] - b.velocity[1];
    x = dpx / t + dvx;
    y = dpy / t + dvy;
    return std::sqrt(x * x + y * y);
}
