// Propulsion by ejected mass (the player's shots and the brains' thrusts),
// inflow of new motes at the arena's left edge, and the particles the world
// emits itself (the streak of contacts and the puff of a shot).
#include <cmath>

#include "core/Maths.h"
#include "core/Random.h"
#include "particles/Effects.h"
#include "platform/Clock.h"
#include "world/Blobiverse.h"

namespace {

// The puff a shot leaves: 32 particles fanned out from the ejector.
void EmitShotPuff(CBlobiverse& w, const CBlob& shooter, float dirX, float dirY, float reach, float q,
                  float vex, float vey)
{
    // Without a fireMassEffects system a shot simply leaves no puff; the ejection itself is
    // already done by the time this runs.
    CParticleSystem* puffs = w.fireMassEffects;
    if (!puffs) return;
    CDomain_Cone cone;
    // This cone lies in velocity space: the points sampled from it below become particle
    // velocities, while all 32 particles start at the same position.
    cone.apex = Vec3{shooter.velocity[0], shooter.velocity[1], 0.0f};
    cone.axis = Vec3{vex, vey, 0.0f};
    const float rx = vex - shooter.velocity[0], ry = vey - shooter.velocity[1];
    cone.outerRadius = 0.25f * std::sqrt(rx * rx + ry * ry);
    cone.innerRadius = 0.0f;
    cone.SetDirection();
    const float colour[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    const float size[3] = {q, q, q};
    const float pos[3] = {shooter.position[0] + 0.9f * reach * dirX, shooter.position[1] + 0.9f * reach * dirY,
                          0.0f};
    for (int k = 0; k < 32; ++k) {
        Vec3 v;
        cone.Sample(&v);
        const float vel[3] = {v.x, v.y, v.z};
        Particle p;
        InitParticleRecord(p, colour, colour, pos, vel, 0.0f, 0.0f, size, 0.0f, 0.0f, 0.0f);
        puffs->AddParticle(p);
    }
}

// Frees a slot at capacity. The ejector and the player are never the mote
// removed; returns the ejector's index afterwards (removal may move it).
int MakeRoom(CBlobiverse& w, int ejector)
{
    // With moteCount 10 and ejector 3, slot 9 is removed and 3 is returned. With ejector 9, slot 8
    // is removed, the ejector moves down from slot 9 into it, and 8 is returned. -1 means that
    // only the player could have been removed, so nothing was.
    const int last = w.moteCount - 1;
    int victim = last;
    if (victim == ejector) victim -= 1;
    if (victim <= 0) return -1;
    w.RemoveBlob(victim);
    return ejector == last ? victim : ejector;
}

}  // namespace

// Spends the current share of the player's mass on a shot towards (x, y), then doubles the share
// for the next one. Starting from 0.01, quick shots spend 0.01, 0.02, 0.04 and so on up to
// fireFractionMax; RelaxFireFraction in the world step brings the share back down to
// fireFractionMin between shots.
void CBlobiverse::FireMass(float x, float y)
{
    if (ejectTowardMode) EjectMassToward(x, y, fireFraction);
    else EjectMass(0, x - motes[0].position[0], y - motes[0].position[1], fireFraction);
    fireFraction *= 2.0f;
    if (fireFraction > fireFractionMax) fireFraction = fireFractionMax;
}

// Ejects the share f of mote i's mass along (dx, dy), of which only the direction counts. Both the
// player's shots and the thrusts from PlanBrains come through here. The new mote is built in the
// first unused slot and is counted only once it is complete.
void CBlobiverse::EjectMass(int i, float dx, float dy, float f)
{
    if (i < 0 || i >= moteCount) return;
    // A mote without mass has nothing to eject, and a share outside (0, 1)
    // leaves the ejector with none: either would only add massless motes.
    if (!(motes[i].mass > 0.0f) || !(f > 0.0f) || !(f < 1.0f)) return;
    Vec2Normalize(dx, dy);
    if (moteCount >= MaxMotes) {
        // Removal can move the ejector to another slot, so i is replaced here, before the
        // references to the two motes are taken below.
        i = MakeRoom(*this, i);
        if (i < 0) return;
    }
    const float ve = motes[i].ejectSpeed;
    const float vex = dx * ve, vey = dy * ve;

    const int n = moteCount;
    CBlob& shot = motes[n];
    CBlob& src = motes[i];
    shot.Reset(n);
    // The shot briefly gets the mass of the smallest possible shot, just to derive q from that
    // radius. The particle size of the puff therefore depends on the ejector's mass and not on f.
    shot.SetMass(fireFractionMin * src.mass, massDimension);
    const float q = std::pow(shot.radius, 0.75f);
    shot.SetMass(f * src.mass, massDimension);

    // Taken before the ejector shrinks, so the two discs at most touch. The absorption sweep needs
    // a real overlap, so the shot is not swallowed again at once.
    const float reach = src.radius + shot.radius;
    shot.position[0] = src.position[0] + dx * reach;
    shot.position[1] = src.position[1] + dy * reach;
    shot.velocity[0] = src.velocity[0] + vex;
    shot.velocity[1] = src.velocity[1] + vey;
    // The list is ordered by x, so the position has to be final before the shot is inserted.
    InsertSorted(&shot);
    moteCount += 1;

    // The score adds up fractions, not masses: two shots of 0.1 count 0.2, although the second one
    // ejects less mass.
    if (i == 0 && !playerFrozen) scorePair.massFired += f;
    src.SetMass(src.mass - shot.mass, massDimension);
    lastFireTick = Platform::GetTickCount32();
    lastFireClock = gameClock;
    if (!src.immobile) {
        // f / (1 - f) is the shot's mass over the mass that remains, so with ejectRecoil 1
        // momentum is conserved. For f = 0.1 and an ejection speed of 90, k is 0.111 and the
        // ejector gains 10 backwards: 0.1 x 90 = 0.9 x 10. The guard on f at the top keeps the
        // divisor above zero.
        const float k = f * ejectRecoil / (1.0f - f);
        src.velocity[0] -= k * vex;
        src.velocity[1] -= k * vey;
    }
    EmitShotPuff(*this, src, dx, dy, src.radius + shot.radius, q, vex, vey);
}

// The player's shot in ejectTowardMode. It differs from EjectMass in that the launch speed follows
// from the distance L to the target point and from the player's pull, not from ejectSpeed.
void CBlobiverse::EjectMassToward(float x, float y, float f)
{
    float dx = x - motes[0].position[0];
    float dy = y - motes[0].position[1];
    const float L = std::sqrt(dx * dx + dy * dy);
    // A target on the player's own centre gives no direction to fire in.
    if (L < 0.001f) return;
    if (!(motes[0].mass > 0.0f) || !(f > 0.0f) || !(f < 1.0f)) return;
    Vec2Normalize(dx, dy);
    if (moteCount >= MaxMotes && MakeRoom(*this, 0) < 0) return;

    const int n = moteCount;
    CBlob& shot = motes[n];
    CBlob& p = motes[0];
    shot.Reset(n);
    shot.SetMass(fireFractionMin * p.mass, massDimension);
    const float q = std::pow(shot.radius, 0.75f);
    shot.SetMass(f * p.mass, massDimension);
    const float s = p.radius + shot.radius;
    shot.position[0] = p.position[0] + dx * s;
    shot.position[1] = p.position[1] + dy * s;

    if (!playerFrozen) scorePair.massFired += f;
    p.SetMass(p.mass - shot.mass, massDimension);
    lastFireTick = Platform::GetTickCount32();
    lastFireClock = gameClock;

    // A target no farther away than the touching distance s leaves the speed at 0: the shot then
    // starts with the player's own velocity and there is no recoil.
    float speed = 0.0f;
    if (L > s) {
        // Since L > s, e and the difference of the powers have the same sign on either side of
        // exponent 1, which keeps the product under the root from going negative. With
        // forceExponent 2, e is -1 and the speed becomes sqrt(2 G M (1/s - 1/L)), M being the
        // player's mass after the shot.
        const float e = 1.0f - forceExponent;
        speed = std::sqrt(2.0f * gravityConstant * p.mass * e * (std::pow(L, e) - std::pow(s, e)));
    }
    const float vex = dx * speed, vey = dy * speed;
    shot.velocity[0] = p.velocity[0] + vex;
    shot.velocity[1] = p.velocity[1] + vey;
    // Integrate gives this mote half a step of acceleration the first time, then clears the flag.
    shot.halfKick = 1;
    InsertSorted(&shot);
    moteCount += 1;

    if (!p.immobile) {
        const float k = f * ejectRecoil / (1.0f - f);
        p.velocity[0] -= k * vex;
        p.velocity[1] -= k * vey;
    }
    EmitShotPuff(*this, p, dx, dy, s, q, vex, vey);
}

// Each new mote costs 0.005 of simulated time, and the balance carries over between steps. From a
// balance of 0, a step of 0.0167 adds four motes and leaves -0.0033. At MaxMotes the loop stops
// and the unspent balance stays for later steps.
void CBlobiverse::SpawnInflow(float h)
{
    inflowAccumulator += h;
    const float rMin = 0.01f * playerStartRadius;
    const float rMax = 0.5f * playerStartRadius;
    while (inflowAccumulator > 0.0f && moteCount < MaxMotes) {
        const float r = RandomPowerLaw(rMin, rMax, -2.0f);
        const int n = moteCount;
        CBlob& m = motes[n];
        m.Reset(n);
        m.SetRadius(r, massDimension);
        // The mote starts inside the arena, its rim touching the left edge; the range for y
        // likewise keeps it clear of the top and bottom edges.
        m.position[0] = arenaBounds.minX + r;
        m.position[1] = RandomRange(arenaBounds.minY + r, arenaBounds.maxY - r);
        // Small motes come in faster: radius 10 gives speed 150, radius 50 gives 30. The angle
        // stays within 45 degrees of the x axis, so they all head into the arena.
        const float speed = 1500.0f / r;
        const float angle = RandomRange(-45.0f, 45.0f) * 6.28318f / 360.0f;
        m.velocity[0] = speed * std::cos(angle);
        m.velocity[1] = speed * std::sin(angle);
        InsertSorted(&m);
        moteCount += 1;
        inflowAccumulator -= 0.005f;
    }
}

// Returns the record it filled, so that a call can be passed straight to AddParticle.
Particle& InitParticleRecord(Particle& out, const float color[4], const float peakColor[4], const float position[3],
                             const float velocity[3], float rampInTime, float rampOutTime, const float size[3],
                             float angle, float spin, float age)
{
    out.position = Vec3{position[0], position[1], position[2]};
    out.velocity = Vec3{velocity[0], velocity[1], velocity[2]};
    for (int k = 0; k < 4; ++k) {
        out.color[k] = color[k];
        out.startColor[k] = color[k];
        out.peakColor[k] = peakColor[k];
    }
    out.size = Vec3{size[0], size[1], size[2]};
    out.angle = angle;
    out.spin = spin;
    out.age = age;
    out.textureIndex = 0;
    out.rampInTime = rampInTime;
    out.rampOutTime = rampOutTime;
    return out;
}

// Lays a line of particles through centre, mirrored to both sides along direction, with sizes
// shrinking from the middle outwards. A zero direction and halfLength stack them all on one point,
// as EatIntoMote does for a mote that is used up.
void EmitParticleStreak(const float centre[2], CParticleSystem* system, const float direction[2],
                        const float velocity[2], float halfLength, float spacing, float speedTerm,
                        float inverseStep, bool doubled)
{
    if (!system) return;
    // inverseStep is 1 / h, so shorter steps emit fainter particles and a lasting contact looks
    // alike at different step rates. A speedTerm of 16 gives 2 x 1 x 0.2 = 0.4 at 60 steps a
    // second and 0.2 at 120.
    const float alpha = std::fmin(std::pow(speedTerm, 0.25f) * (60.0f / inverseStep) * 0.2f, 1.0f);
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float peak[4] = {1.0f, 1.0f, 1.0f, alpha};

    // Near-tangent contacts round the spacing to 0; a 0/0 or an overflowing
    // quotient gives the shortest line instead of an undefined count.
    const float quotient = halfLength / spacing;
    int whole = 0;
    if (spacing > 0.0f && quotient >= 0.0f && quotient < 4096.0f) whole = (int)quotient;
    else if (spacing > 0.0f && quotient >= 4096.0f) whole = 4096;
    // A quotient of 3.7 gives whole = 3 and n = 8, hence 15 particles: one in the centre and seven
    // on each side. There are never fewer than three.
    const int n = 2 * (whole + 1);
    const float factor = doubled ? 2.0f : 1.0f;
    const Vec3 origin = system->emitterPosition;
    const float vel[3] = {velocity[0], velocity[1], 0.0f};

    for (int i = 0; i < n; ++i) {
        const float t = (float)i / (float)n;
        const float s = (1.0f - t / 2.0f) * spacing * factor;
        const float size[3] = {s, s, s};
        const float o = t * halfLength;
        Particle p;
        const float plus[3] = {origin.x + centre[0] + o * direction[0], origin.y + centre[1] + o * direction[1],
                               origin.z};
        system->AddParticle(InitParticleRecord(p, black, peak, plus, vel, 0.0f, 0.0f, size, 0.0f, 0.0f, 0.0f));
        // The centre particle has no mirror image; a second one there would double its brightness.
        if (i > 0) {
            const float minus[3] = {origin.x + centre[0] - o * direction[0],
                                    origin.y + centre[1] - o * direction[1], origin.z};
            system->AddParticle(
                InitParticleRecord(p, black, peak, minus, vel, 0.0f, 0.0f, size, 0.0f, 0.0f, 0.0f));
        }
    }
}
