// The physics family: atomic, noise and volvox systems, their trails and the
// quaternion helpers of the flow fields.
#include "particles/PhysicsParticles.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <libnoise/noise.h>

#include "particles/RandomSource.h"
#include "world/Blob.h"

// Steps three kinds of particle cloud bound to one mote. Each constructor runs CreateParticles,
// which calls the derived InitParticle for every slot; Update then turns dt / warp into a step,
// refreshes radius and emitterPosition from the blob while attached, gathers forces and integrates
// velocity before position. The noise and volvox systems are steered by Flow over a Perlin module
// shared per class, while the atomic one uses springs and records its path in ParticleTrail. Once
// detached, noise particles coast and fade, and the other two stop moving and drawing.
CParticleSystemRenderer* CAtomicParticleSystem::renderer = nullptr;
CParticleSystemRenderer* CNoiseParticleSystem::renderer = nullptr;
CParticleSystemRenderer* CVolvoxParticleSystem::renderer = nullptr;

// One Perlin module per flow-field class, shared by all its systems. Built
// during static initialisation; function-local so that a system made before
// this file's statics still finds its module.
static noise::module::Perlin& NoiseFlowModule()
{
    static noise::module::Perlin module;
    return module;
}
static noise::module::Perlin& VolvoxFlowModule()
{
    static noise::module::Perlin module;
    return module;
}
static noise::module::Perlin& s_noiseFlowModule = NoiseFlowModule();
static noise::module::Perlin& s_volvoxFlowModule = VolvoxFlowModule();

static void ConfigureFlowModule(noise::module::Perlin& module)
{
    // Sample lengths run from 2.8 to 7, so at this frequency the sampled sphere has a radius of
    // 0.84 to 2.1 noise cells. Each constructor sets the same values again, so systems already
    // running on the module see no change.
    module.SetFrequency(0.3);
    module.SetOctaveCount(1);
}

// --- quaternions ----------------------------------------------------------------

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b)
{
    return Quaternion{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quaternion QuaternionFromAxisAngle(const Vec3& axis, float angle)
{
    // Half the angle, because QuaternionRotate multiplies by q on both sides and so applies it
    // twice. The axis must have unit length for q to be a unit quaternion.
    float s = std::sin(angle / 2.0f);
    return Quaternion{std::cos(angle / 2.0f), s * axis.x, s * axis.y, s * axis.z};
}

Vec3 QuaternionRotate(const Vec3& v, const Quaternion& q)
{
    // Computes q v q*, where the conjugate stands in for the inverse. That holds only for a unit
    // q; any other would also scale v by the squared length of q.
    Quaternion r = QuaternionMultiply(QuaternionMultiply(q, Quaternion{0.0f, v.x, v.y, v.z}),
                                      Quaternion{q.w, -q.x, -q.y, -q.z});
    return Vec3{r.x, r.y, r.z};
}

// --- trails ---------------------------------------------------------------------

ParticleTrail::~ParticleTrail()
{
    delete[] points;
}

void ParticleTrail::Allocate(uint32_t cap)
{
    if (points && cap == capacity) {
        // A reborn particle keeps its buffer: cleared, not freed and made
        // again.
        for (uint32_t i = 0; i < cap; ++i)
            points[i] = TrailPoint();
        count = 0;
        head = 0;
        return;
    }
    delete[] points;
    // Capacity 0 leaves points null, which AddPoint and Decay take as nothing to do.
    points = cap ? new TrailPoint[cap]() : nullptr;
    capacity = cap;
    count = 0;
    head = 0;
}

void ParticleTrail::AddPoint(const float color[4], const Vec3& velocity, const Vec3& position, float t)
{
    if (!points || capacity == 0)
        return;
    // Thins the trail to the interval: with minInterval 0.1 and steps of 0.04, the tests at 0.04
    // and 0.08 return and the one at 0.12 records.
    if (count > 0 && t - Newest().time < minInterval)
        return;
    TrailPoint& p = points[head];
    p.position = position;
    p.velocity = velocity;
    // The first point keeps this frame, as it has no predecessor for SmoothFrame to carry one over
    // from.
    p.frame = Vec3{1.0f, 0.0f, 0.0f};
    for (int c = 0; c < 4; ++c)
        p.color[c] = color[c];
    p.time = t;
    uint32_t written = head;
    head = (head + 1) % capacity;
    if (count < capacity)
        ++count;
    // The slot before the written one holds the previous point, wrapping round: written 0 in a
    // ring of 40 gives 39. A count above 1 also means a capacity above 1, so the two points are
    // distinct.
    if (count > 1)
        SmoothFrame(points[(written + capacity - 1) % capacity], p, smoothing != 0);
}

void ParticleTrail::SmoothFrame(const TrailPoint& prev, TrailPoint& cur, bool flag)
{
    Vec3 a = Vec3Unit(cur.velocity);
    Vec3 b = Vec3Unit(prev.velocity);
    if (flag) {
        Vec3 d = a - b;
        // Directions differing by at most 0.01, about half a degree, give no dependable bend
        // direction, so the frame is carried over as it is.
        if (LengthSq(d) <= 0.0001f) {
            cur.frame = prev.frame;
            return;
        }
        d = Vec3Unit(d);
        const Vec3& f = prev.frame;
        Vec3 g = (1.0f - Dot(f, a)) * f;
        // Mixes in a tenth of the bend direction, its sign chosen to agree with the carried frame,
        // so that the ribbon does not flip over when the path curves the other way.
        cur.frame = Dot(g, d) > 0.0f ? Vec3Unit(0.9f * g + 0.1f * d) : Vec3Unit(0.9f * g - 0.1f * d);
    } else {
        // Parallel velocities give a zero cross product, which Vec3Unit leaves at zero.
        cur.frame = Vec3Unit(Cross(a, b));
    }
}

void ParticleTrail::Decay(float dt, float drift, float base)
{
    if (!points)
        return;
    // The base is the damping per 0.03 s, so the result does not depend on the step size: base
    // 0.99 with dt 0.06 gives 0.99 squared, 0.9801.
    float c = std::pow(base, dt / 0.03f);
    for (uint32_t k = 0; k < count; ++k) {
        // Walks back from the newest point. Adding capacity first keeps the unsigned index from
        // going below zero, since k stays under count.
        TrailPoint& p = points[(head + capacity - 1 - k) % capacity];
        p.position += p.velocity * (dt * drift);
        p.velocity *= c;
    }
}

// --- common part ------------------------------------------------------------------

CPhysicsParticleSystem::CPhysicsParticleSystem(CBlob* blob, uint32_t count, float radiusFactor)
    : count(count), radiusFactor(radiusFactor), radius(blob ? radiusFactor * blob->radius : 0.0f), blob(blob),
      moteVelocity{0, 0, 0}, motePosition{0, 0, 0}
{
    localCoordinates = 1;
    // Seeds the mote's motion. The noise system finds the mote's velocity from the change since
    // motePosition, so a zero start would look like a leap from the origin on its first step.
    if (blob) {
        moteVelocity = Vec3{blob->velocity[0], blob->velocity[1], 0.0f};
        motePosition = Vec3{blob->position[0], blob->position[1], 0.0f};
    }
}

CPhysicsParticleSystem::~CPhysicsParticleSystem()
{
    // This also runs each particle's trail destructor, which frees the point buffers.
    delete[] particles;
}

void CPhysicsParticleSystem::WarmUp()
{
    // Update is virtual, so the steps are those of the derived system.
    for (int i = 0; i < 10; ++i)
        Update(0.1f, 1.0f);
}

void CPhysicsParticleSystem::ComputeFlow(const Vec3&, Vec3&) {}

// Calls the pure virtual InitParticle, so it has to run from a derived constructor's body or
// later, not from the base constructor. Whatever InitParticle reads, such as radius or color, must
// be set by then.
void CPhysicsParticleSystem::CreateParticles()
{
    delete[] particles;
    particles = new PhysicsParticle[count]();
    for (uint32_t i = 0; i < count; ++i) {
        PhysicsParticle& p = particles[i];
        p.angle = 0.0f;
        p.aspect = 1.0f;
        InitParticle(i, p);
    }
}

// The parts of a flow field that depend only on the phase: the axis A and the
// radius the noise is sampled at. Computed once per step, not per particle.
struct FlowFrame
{
    Vec3 axis;
    float sampleLength;
};

static FlowFrame NoiseFlowFrame(float phase)
{
    // The axis turns in the xy plane at half the phase and keeps unit length. The sample length
    // swings between 7 * 0.4 = 2.8 and 7 * 1.0 = 7, so the pattern changes over time although the
    // noise itself is fixed.
    return FlowFrame{Vec3{std::cos(phase / 2.0f), std::sin(phase / 2.0f), 0.0f},
                     7.0f * (0.7f + 0.3f * std::sin(1.1f * phase))};
}

static FlowFrame VolvoxFlowFrame(float phase)
{
    // Here the axis turns in the xz plane at the full phase, and the sample length breathes far
    // more slowly than in the noise field.
    return FlowFrame{Vec3{std::cos(phase), 0.0f, std::sin(phase)},
                     7.0f * (0.7f + 0.3f * std::sin(0.1f * phase))};
}

// QuaternionRotate for the pure quaternion (0, v): the same products without
// the terms that multiply the zero real part, and without the unused real
// part of the result.
static Vec3 RotatePure(const Vec3& v, const Quaternion& q)
{
    Quaternion t{-(q.x * v.x) - q.y * v.y - q.z * v.z, q.w * v.x + q.y * v.z - q.z * v.y,
                 q.w * v.y - q.x * v.z + q.z * v.x, q.w * v.z + q.x * v.y - q.y * v.x};
    const float cx = -q.x, cy = -q.y, cz = -q.z;
    return Vec3{t.w * cx + t.x * q.w + t.y * cz - t.z * cy, t.w * cy - t.x * cz + t.y * q.w + t.z * cx,
                t.w * cz + t.x * cy - t.y * cx + t.z * q.w};
}

// The flow at direction p: the noise sampled on the sphere of the frame's
// radius turns the base direction, which the rotation taking the axis A onto
// p then carries to p.
static Vec3 Flow(noise::module::Perlin& module, const FlowFrame& frame, const Vec3& p, bool volvoxBase)
{
    const Vec3& A = frame.axis;
    Vec3 ph = Vec3Unit(p);
    Vec3 s = ph * frame.sampleLength;
    // Single-octave noise lies roughly within -1 to 1, so theta covers about a full turn.
    float theta = (float)module.GetValue(s.x, s.y, s.z) * 3.14159f;
    Vec3 c = Cross(A, ph);
    // Both vectors have unit length, so f is the sine and g the cosine of the angle between them.
    float f = Length(c);
    float g = Dot(A, ph);
    Vec3 axis;
    float angle;
    // With p along A, against it or zero, the cross product gives no axis; a fixed one avoids the
    // division by zero.
    if (f <= 0.0f) {
        axis = Vec3{1.0f, 0.0f, 0.0f};
        angle = g > 0.0f ? 0.0f : 3.14159f;
    } else {
        axis = c * (1.0f / f);
        // Rounding can lift f slightly above 1, where asin would return NaN.
        angle = std::asin(std::min(f, 1.0f));
        // asin only reaches a quarter turn, so the sign of the cosine picks the other half: f =
        // 0.5 means 30 degrees for positive g and 150 for negative.
        if (g < 0.0f)
            angle = 3.14159f - angle;
    }
    Quaternion q = QuaternionFromAxisAngle(axis, angle);
    Vec3 base = volvoxBase ? Vec3{std::sin(theta), std::cos(theta), 0.0f}
                           : Vec3{std::sin(theta), 0.0f, -std::cos(theta)};
    return RotatePure(base, q);
}

static float LifeFade(float life)
{
    // A parabola over life 0 to 1: zero at both ends, 1 at 0.5, and 0.75 at 0.25. Particles
    // therefore fade in after birth and out before death.
    float d = 0.5f - life;
    return 1.0f - 4.0f * d * d;
}

// --- atomic ---------------------------------------------------------------------

CAtomicParticleSystem::CAtomicParticleSystem(CBlob* blob) : CPhysicsParticleSystem(blob, 30, 0.61f)
{
    trailsScaled = 1;
    drawTrails = 1;
    CreateParticles();
}

void CAtomicParticleSystem::WarmUp()
{
    // Each step advances clock by 0.2, so the run covers about 6 s, longer than the 4 s life of a
    // trail point.
    for (int i = 0; i < 30; ++i)
        Update(0.1f, 1.0f);
}

void CAtomicParticleSystem::InitParticle(uint32_t, PhysicsParticle& p)
{
    p.position = RandomInUnitSphere();
    // Keeps the random direction but starts the particle 0.4 to 0.8 from the centre. Unlike in the
    // other two systems, positions here do not contain the radius.
    Vec3SetLength(p.position, 0.4f + 0.4f * RandomUnit());
    p.velocity = RandomVector(1.0f);
    p.life = RandomUnit();
    p.lifeRate = 0.1f;
    p.sizeScaled = 1;
    p.size = 0.1f * (0.3f + 0.99999994f * RandomUnit());
    p.stiffness = 1.0f + 40.0f * RandomUnit();
    p.orbitBase = 0.4f + 0.3f * RandomUnit();
    p.orbitFrequency = 0.2f + 0.2f * RandomUnit();
    p.color[0] = p.color[1] = p.color[2] = 1.0f;
    p.color[3] = 0.0f;
    p.trail.smoothing = 1;
    // With points at least 0.1 s apart, the one overwritten in a full ring of 40 is about 4 s old
    // or more, which is the trail's whole life.
    p.trail.Allocate(40);
    p.trail.minInterval = 0.1f;
    p.trail.life = 4.0f;
}

void CAtomicParticleSystem::Update(float dt, float warp)
{
    float h = std::min(dt / warp, 0.1f);
    // The system runs at twice the given time, so a step never exceeds 0.2.
    float s = 2.0f * h;
    clock += s;
    if (detached) {
        drawTrails = 0;
        return;
    }
    if (blob) {
        // A blob radius of 10 gives 0.7 * 0.61 * 10 = 4.27.
        radius = 0.7f * radiusFactor * blob->radius;
        emitterPosition = Vec3{blob->position[0], blob->position[1], 0.0f};
    }
    for (uint32_t i = 0; i < count; ++i)
        particles[i].force = Vec3{0, 0, 0};
    float w = std::sin(0.1f * clock);

    for (uint32_t i = 0; i < count; ++i) {
        PhysicsParticle& p = particles[i];
        // k collects kinetic plus spring energy for the test further down that kicks sluggish
        // particles.
        float k = LengthSq(p.velocity) / 2.0f;
        float t = 0.2f * std::sin(p.orbitFrequency * clock) + p.orbitBase;
        // The orbit radius swings by 0.2 around orbitBase and is then drawn a quarter of the way
        // towards 1: t = 0.5 gives q = 0.625. The spring pulls towards the sphere of that radius.
        float q = t + 0.25f * (1.0f - t);
        Vec3 n = Vec3Unit(p.position);
        Vec3 e = p.position - q * n;
        p.force -= p.stiffness * e;
        k += p.stiffness * LengthSq(e) / 2.0f;

        // The cross product with the last recorded velocity is normal to the plane in which the
        // path bends. Pushing along it tilts the orbit, and w slowly reverses the side.
        if (p.trail.count >= 2)
            p.force += (w / 2.0f) * Vec3Unit(Cross(p.velocity, p.trail.Newest().velocity));

        // Splits the velocity into radial and tangential parts. The radial one is lightly damped,
        // while the tangential speed is drawn towards q / 2 from above or below; near-zero
        // tangents have no direction to scale and get no correction.
        Vec3 r = Dot(p.velocity, n) * n;
        Vec3 g = p.velocity - r;
        Vec3 g2 = g;
        if (LengthSq(g) > 0.00001f)
            Vec3SetLength(g2, q / 2.0f);
        p.force += -0.05f * r - 0.5f * (g - g2);

        if (k < 0.1f)
            p.velocity += RandomVector(1.0f);  // keeps every particle moving

        // Velocity moves before position, which keeps the springs stable: the stiffest, 41, at the
        // longest step, 0.2, gives 41 * 0.04 = 1.64, below the limit of 4 for this scheme.
        p.velocity += s * p.force;
        p.position += s * p.velocity;

        p.color[0] = p.color[1] = p.color[2] = p.color[3] = 1.0f;
        p.trail.AddPoint(p.color, p.velocity, p.position, clock);
        p.trail.Decay(s, 0.3f, 0.99f);

        p.life -= s * p.lifeRate;
        // Life wraps instead of causing a rebirth. A step takes off at most 0.02, so one addition
        // is enough.
        if (p.life < 0.0f)
            p.life += 1.0f;
    }
}

// --- noise ----------------------------------------------------------------------

CNoiseParticleSystem::CNoiseParticleSystem(CBlob* blob, const float c[4], float radiusFactor, float colorMix)
    : CPhysicsParticleSystem(blob, 500, radiusFactor), colorMix(colorMix)
{
    // Must precede CreateParticles, because InitParticle copies this colour.
    for (int k = 0; k < 4; ++k)
        color[k] = c[k];
    drawSprites = 1;
    ConfigureFlowModule(s_noiseFlowModule);
    CreateParticles();
}

void CNoiseParticleSystem::InitParticle(uint32_t, PhysicsParticle& p)
{
    p.position = RandomInUnitSphere();
    Vec3SetLength(p.position, radius);
    p.velocity = RandomVector(0.2f * radius);
    p.depth = p.position.z / radius;
    p.life = 1.0f;
    // At the basic ageing rate a particle lasts between about 7 and 20 s.
    p.lifeRate = 0.05f + 0.1f * RandomUnit();
    p.aspect = 1.0f;
    p.angle = 0.0f;
    p.size = (0.12f + 0.07f * RandomUnit()) * radius / 2.0f;
    p.sizeScaled = 0;
    p.color[0] = color[0];
    p.color[1] = color[1];
    p.color[2] = color[2];
    p.color[3] = 0.0f;
    // Never records points; the one-point buffer keeps the layout uniform.
    p.trail.smoothing = 0;
    p.trail.Allocate(1);
    p.trail.minInterval = 1.0f;
    p.trail.life = 0.0f;
}

void CNoiseParticleSystem::SetDetached(bool flag)
{
    // Attached particles hold velocities relative to the mote. After detaching, emitterPosition no
    // longer follows the blob, so they need the mote's own velocity to fly on with it.
    if (blob) {
        Vec3 v{blob->velocity[0], blob->velocity[1], 0.0f};
        for (uint32_t i = 0; i < count; ++i)
            particles[i].velocity += v;
    }
    CParticleSystemBase::SetDetached(flag);
}

void CNoiseParticleSystem::ComputeFlow(const Vec3& p, Vec3& out)
{
    out = Flow(s_noiseFlowModule, NoiseFlowFrame(phase), p, false);
}

void CNoiseParticleSystem::Update(float dt, float warp)
{
    float h = std::min(dt / warp, 0.15f);
    // A zero step (a world frozen by its script) would divide by zero below.
    if (!(h > 0.0f))
        return;
    clock += h;
    phase += 0.3f * h;
    if (!detached && blob) {
        radius = radiusFactor * blob->radius;
        emitterPosition = Vec3{blob->position[0], blob->position[1], 0.0f};
    }
    // The velocity comes from the distance actually covered, and a is its change over this step,
    // not divided by h.
    Vec3 v = (emitterPosition - motePosition) * (1.0f / h);
    Vec3 a = v - moteVelocity;
    moteVelocity = v;
    motePosition = emitterPosition;
    for (uint32_t i = 0; i < count; ++i)
        particles[i].force = Vec3{0, 0, 0};
    float m = std::pow(0.95f, h / 0.03f);
    const FlowFrame frame = NoiseFlowFrame(phase);

    // Detached particles feel no forces and are not reborn; they coast while all four colour
    // channels shrink by 0.95 per 0.03 s, to about 60% after 0.3 s.
    if (detached) {
        for (uint32_t i = 0; i < count; ++i) {
            PhysicsParticle& p = particles[i];
            p.position += h * p.velocity;
            for (int c = 0; c < 4; ++c)
                p.color[c] *= m;
        }
        return;
    }

    for (uint32_t i = 0; i < count; ++i) {
        PhysicsParticle& p = particles[i];
        if (p.life < 0.0f)
            InitParticle(i, p);
        // The last particles follow the mote most loosely.
        float c = std::min((float)i / (0.95f * (float)count), 1.0f);
        // The fourth power keeps the looseness small for most indices: of 500 particles, number
        // 380 has c = 0.8 and c4 = 0.41, and from 475 on both are 1.
        float c4 = c * c * c * c;
        if (LengthSq(p.position) <= radius * radius) {
            // A particle at the exact centre has no direction to be pushed
            // along; it leaves along +x instead of turning into NaN.
            if (!(LengthSq(p.position) > 0.0f))
                p.position = Vec3{radius, 0.0f, 0.0f};
            else
                Vec3SetLength(p.position, radius);
        }
        Vec3 P = p.position * (1.0f / radius);
        float L = Length(P);
        Vec3 n = L > 0.0f ? P * (1.0f / L) : P;
        Vec3 V = p.velocity * (1.0f / radius);
        float z = 0.0f;
        // Within 5% of the surface a particle clings to the mote; beyond that it counts as torn
        // loose.
        if (L <= 1.05f) {
            Vec3 F = Flow(s_noiseFlowModule, frame, n, false);
            // Removing the radial part makes the flow slide along the surface instead of lifting
            // particles off it.
            Vec3 tangential = F - Dot(F, n) * n;
            p.force += (tangential * 0.1f - V) * 10.0f;
            // Positions are relative to the mote, so subtracting its velocity change makes a
            // particle lag behind. Clinging ones lag by the share c4, loose ones below by all of
            // it.
            p.velocity -= c4 * a;
            float dz = p.position.z / radius;
            p.depth = std::min(std::max(dz * dz * (1.0f - m) + m * p.depth, 0.0f), 1.0f);
        } else {
            p.velocity -= a;
            // Loose particles age faster the faster they fly: a speed of one radius per second
            // gives z = 1 and doubles the ageing.
            z = std::pow(LengthSq(V), 0.7f);
            p.depth = m * p.depth + (1.0f - m);
        }
        // An inverse-square pull towards the centre, 2.5 at the surface for particle 0 and nothing
        // once c reaches 1.
        p.force += ((1.0f - c) * (-2.5f / (L * L))) * n;
        p.force -= (c4 * 2.0f / radius) * (p.velocity + v);
        // Forces are in units of the radius, hence the factor.
        p.velocity += (h * radius) * p.force;
        p.position += h * p.velocity;

        // Depth dims the colour by up to colorMix: with 0.6, depth 0 leaves 0.4 of it and depth 1
        // the whole.
        float x = colorMix * p.depth + (1.0f - colorMix);
        for (int k = 0; k < 4; ++k)
            p.color[k] = color[k] * x;
        p.color[3] *= LifeFade(p.life);

        p.life -= h * p.lifeRate * (z + 1.0f);
    }
}

// --- volvox ---------------------------------------------------------------------

CVolvoxParticleSystem::CVolvoxParticleSystem(CBlob* blob) : CPhysicsParticleSystem(blob, 20, 0.5f)
{
    drawSprites = 1;
    ConfigureFlowModule(s_volvoxFlowModule);
    CreateParticles();
    WarmUp();
}

void CVolvoxParticleSystem::InitParticle(uint32_t, PhysicsParticle& p)
{
    p.position = RandomInUnitSphere();
    Vec3SetLength(p.position, radius);
    p.velocity = RandomVector(0.1f * radius);
    p.life = 1.0f;
    p.lifeRate = 0.05f + 0.1f * RandomUnit();
    p.angle = 360.0f * RandomUnit();
    p.angularSpeed = (0.4f + 0.6f * RandomUnit()) * 50.0f;
    // Half of the 32768 possible draws lie below 16384, so both spin directions are equally
    // likely.
    if (Rand() < 16384)  // the sign is drawn after the magnitude
        p.angularSpeed = -p.angularSpeed;
    p.aspect = 1.2f + 0.05f * RandomUnit();
    p.aspectSpeed = 0.0f;
    p.size = 0.4f + 0.4f * RandomUnit();
    p.sizeScaled = 1;
    p.color[0] = p.color[1] = p.color[2] = 1.0f;
    p.color[3] = 0.0f;
}

void CVolvoxParticleSystem::ComputeFlow(const Vec3& p, Vec3& out)
{
    out = Flow(s_volvoxFlowModule, VolvoxFlowFrame(phase), p, true);
}

void CVolvoxParticleSystem::Update(float dt, float warp)
{
    float h = dt / warp;
    clock += h;
    phase += 0.3f * h;
    if (detached) {
        drawSprites = 0;
        return;
    }
    if (blob) {
        radius = radiusFactor * blob->radius;
        emitterPosition = Vec3{blob->position[0], blob->position[1], 0.0f};
    }
    for (uint32_t i = 0; i < count; ++i)
        particles[i].force = Vec3{0, 0, 0};
    float m = std::pow(0.99f, h / 0.03f);
    const FlowFrame frame = VolvoxFlowFrame(phase);

    for (uint32_t i = 0; i < count; ++i) {
        PhysicsParticle& p = particles[i];
        // Integration moves particles off the sphere along their velocity; this brings them back
        // before the flow is sampled.
        Vec3SetLength(p.position, radius);
        Vec3 V = p.velocity * (1.0f / radius);
        Vec3 F = Flow(s_volvoxFlowModule, frame, p.position * (1.0f / radius), true);
        // Together with the 0.1 drag below, the velocity settles where 1.1 V = 0.3 F, at about
        // 0.27 of the flow.
        p.force += 0.3f * F - V;
        // A damped spring that draws the aspect back to 1 from its starting stretch of 1.2 to
        // 1.25.
        p.aspectSpeed = ((1.0f - p.aspect) * 4.0f * h + p.aspectSpeed) * m;
        p.force -= 0.1f * V;
        p.angularSpeed *= m;
        p.velocity += (h * radius) * p.force;
        p.position += h * p.velocity;
        p.angle += h * p.angularSpeed;
        p.aspect += h * p.aspectSpeed;
        p.color[0] = p.color[1] = p.color[2] = 1.0f;
        p.color[3] = 0.7f * LifeFade(p.life);
        p.life -= h * p.lifeRate;
        // The reborn particle has alpha 0 until the next step, so its jump to a new place does not
        // show.
        if (p.life < 0.0f)
            InitParticle(i, p);
    }
}
