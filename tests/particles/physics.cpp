// The physics family: step scaling and clamps, the Perlin flow fields, the
// trail ring buffer, detaching, and the quaternion helpers.
#include <gtest/gtest.h>

#include <cmath>

#include <libnoise/noise.h>

#include "core/Random.h"
#include "particles/Particles.h"
#include "world/Blob.h"

namespace {

// Checks the motion of the particle systems that surround a mote, and the trails and quaternion
// helpers beside them. A system is built from the address of a mote and follows it during Update,
// so the mote must outlive the system and a test may move it between steps. The clock of a system
// shows how much time a step really advanced it, which is how scaling, clamps and warm-up are
// measured. Flow directions are compared with a separately configured Perlin module at a fixed
// phase, and initial values with a replay of the same random draws.
CBlob MakeMote(float radius, float x = 0, float y = 0)
{
    CBlob b;
    b.radius = radius;
    b.position[0] = x;
    b.position[1] = y;
    return b;
}

// Looks at the live particles up to count and stops at the first NaN or infinity; a system with no
// particles passes. Of the colour only the alpha is examined.
bool AllFinite(const CPhysicsParticleSystem& s)
{
    for (uint32_t i = 0; i < s.count; ++i) {
        const PhysicsParticle& p = s.particles[i];
        const float v[] = {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y,
                           p.velocity.z, p.color[3], p.life, p.depth};
        for (float f : v)
            if (!std::isfinite(f))
                return false;
    }
    return true;
}

TEST(PhysicsParticles, ConstructionValues)
{
    SRand(1);
    CBlob mote = MakeMote(100, 5, 6);
    const float white[4] = {1, 1, 1, 0.7f};
    CAtomicParticleSystem atomic(&mote);
    CNoiseParticleSystem noiseSys(&mote, white, 0.96f, 0.8f);
    CVolvoxParticleSystem volvox(&mote);
    // The rows share the base class, so one loop can compare the three systems. The atomic system
    // starts with trails and no sprites, the other two the other way round.
    struct Row {
        CPhysicsParticleSystem* s;
        uint32_t count;
        float factor;
        bool sprites, trails, scaled;
    } rows[] = {{&atomic, 30, 0.61f, false, true, true},
                {&noiseSys, 500, 0.96f, true, false, false},
                {&volvox, 20, 0.5f, true, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.s->count, r.count);
        EXPECT_FLOAT_EQ(r.s->radiusFactor, r.factor);
        EXPECT_EQ(r.s->drawSprites != 0, r.sprites);
        EXPECT_EQ(r.s->drawTrails != 0, r.trails);
        EXPECT_EQ(r.s->trailsScaled != 0, r.scaled);
        EXPECT_EQ(r.s->localCoordinates, 1);
        EXPECT_EQ(r.s->spriteEntry, nullptr);
    }
    // The radius is the mote's 100 times the factor 0.96.
    EXPECT_FLOAT_EQ(noiseSys.radius, 96.0f);
    EXPECT_EQ(atomic.particles[0].trail.capacity, 40u);
    EXPECT_FLOAT_EQ(atomic.particles[0].trail.life, 4.0f);
    EXPECT_EQ(noiseSys.particles[0].trail.capacity, 1u);
    // Noise particles start on the surface of the sphere, so the squared length is the squared
    // radius; particle 7 serves as a sample.
    EXPECT_FLOAT_EQ(noiseSys.particles[7].position.x * noiseSys.particles[7].position.x +
                        noiseSys.particles[7].position.y * noiseSys.particles[7].position.y +
                        noiseSys.particles[7].position.z * noiseSys.particles[7].position.z,
                    96.0f * 96.0f);
    EXPECT_NEAR(volvox.clock, 1.0f, 1e-5f);  // the volvox warms itself up: 10 x 0.1 s
    EXPECT_EQ(atomic.clock, 0.0f);            // the others wait for their owner
}

TEST(PhysicsParticles, StepIsDividedByTheWarpAndClamped)
{
    CBlob mote = MakeMote(50);
    const float white[4] = {1, 1, 1, 1};
    // Noise and volvox advance by dt / warp, so 0.04 / 2 = 0.02; the atomic system doubles that to
    // 0.04. In the last row it clamps first and doubles afterwards: 1 becomes 0.1, then 0.2, where
    // the other order would give 0.1. Noise stops at 0.15, and the volvox advances the whole
    // second.
    struct Case {
        const char* name;
        float dt, warp, atomic, noiseStep, volvox;
    } cases[] = {
        {"time warp 4 (warp value 2)", 0.04f, 2.0f, 0.04f, 0.02f, 0.02f},
        {"time warp 0.25 (warp value 0.5)", 0.0025f, 0.5f, 0.01f, 0.005f, 0.005f},
        {"atomic clamp 0.1 doubled", 1.0f, 1.0f, 0.2f, 0.15f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAtomicParticleSystem a(&mote);
        CNoiseParticleSystem n(&mote, white, 0.9f, 0.0f);
        CVolvoxParticleSystem v(&mote);
        // Clocks are compared as differences, since the volvox has already run for about a second
        // when its constructor returns.
        float a0 = a.clock, n0 = n.clock, v0 = v.clock;
        a.Update(c.dt, c.warp);
        n.Update(c.dt, c.warp);
        v.Update(c.dt, c.warp);
        EXPECT_NEAR(a.clock - a0, c.atomic, 1e-6f);
        EXPECT_NEAR(n.clock - n0, c.noiseStep, 1e-6f);
        EXPECT_NEAR(v.clock - v0, c.volvox, 1e-5f);
    }
}

TEST(PhysicsParticles, NoiseFlowUsesPerlinAtFrequency03OneOctave)
{
    CBlob mote = MakeMote(50);
    const float white[4] = {1, 1, 1, 1};
    CNoiseParticleSystem n(&mote, white, 0.9f, 0.0f);
    // Frequency and octave count must match those of the system, or the angles below differ.
    noise::module::Perlin reference;
    reference.SetFrequency(0.3);
    reference.SetOctaveCount(1);

    // Phase 0: A = (1, 0, 0). At p along A no rotation applies, so the flow
    // is the base direction (sin t, 0, -cos t), t = noise(4.9, 0, 0) x pi.
    n.phase = 0.0f;
    Vec3 out;
    // The input has length 2, yet the noise is read at 4.9 = 7 x 0.7: only the direction of the
    // position counts, not its distance.
    n.ComputeFlow(Vec3{2, 0, 0}, out);
    float theta = (float)reference.GetValue(4.9, 0, 0) * 3.14159f;
    EXPECT_NEAR(out.x, std::sin(theta), 1e-5f);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    EXPECT_NEAR(out.z, -std::cos(theta), 1e-5f);

    // Opposite to A: rotation by pi about x.
    n.ComputeFlow(Vec3{-1, 0, 0}, out);
    theta = (float)reference.GetValue(-4.9, 0, 0) * 3.14159f;
    // A half turn about x leaves the x part alone and flips the sign of z, so -cos t becomes cos
    // t.
    EXPECT_NEAR(out.x, std::sin(theta), 1e-4f);
    EXPECT_NEAR(out.z, std::cos(theta), 1e-4f);

    // Anywhere: a unit vector.
    n.phase = 1.3f;
    // The base direction has length 1, because sin² + cos² = 1, and a rotation keeps it. This
    // position is neither along A nor opposite to it, so the general rotation is used.
    n.ComputeFlow(Vec3{0.3f, -0.8f, 0.5f}, out);
    EXPECT_NEAR(Length(out), 1.0f, 1e-5f);
}

TEST(PhysicsParticles, VolvoxFlowBaseLiesInThePlane)
{
    CBlob mote = MakeMote(50);
    CVolvoxParticleSystem v(&mote);
    noise::module::Perlin reference;
    reference.SetFrequency(0.3);
    reference.SetOctaveCount(1);
    v.phase = 0.0f;  // A = (1, 0, 0); the sample radius is 7 x 0.7
    Vec3 out;
    v.ComputeFlow(Vec3{1, 0, 0}, out);
    float theta = (float)reference.GetValue(4.9, 0, 0) * 3.14159f;
    // The base direction here is (sin t, cos t, 0), in the x-y plane, where the noise system uses
    // (sin t, 0, -cos t).
    EXPECT_NEAR(out.x, std::sin(theta), 1e-5f);
    EXPECT_NEAR(out.y, std::cos(theta), 1e-5f);
    EXPECT_NEAR(out.z, 0.0f, 1e-5f);
}

TEST(PhysicsParticles, NoiseParticleAtTheCentreIsPushedOutNotNaN)
{
    CBlob mote = MakeMote(40);
    const float white[4] = {1, 1, 1, 1};
    CNoiseParticleSystem n(&mote, white, 1.0f, 0.5f);
    // The centre has no outward direction, and dividing by its length of 0 would give NaN. The
    // particle must still end up near the radius 1.0 x 40.
    n.particles[0].position = Vec3{0, 0, 0};
    n.particles[1].position = Vec3{1, 2, 0};  // inside: pushed to the radius
    n.Update(0.01f, 1.0f);
    EXPECT_TRUE(AllFinite(n));
    EXPECT_GT(Length(n.particles[0].position), 30.0f);
    // Six more seconds of steps, so that a bad value spreading slowly from one field to another
    // would also surface.
    for (int i = 0; i < 200; ++i)
        n.Update(0.03f, 1.0f);
    EXPECT_TRUE(AllFinite(n));
}

TEST(PhysicsParticles, ARebornNoiseParticleKeepsItsTrailBuffer)
{
    CBlob mote = MakeMote(40);
    const float white[4] = {1, 1, 1, 1};
    CNoiseParticleSystem n(&mote, white, 1.0f, 0.5f);
    // Rebirth resets the particle in place. If the whole record were overwritten, the pointer to
    // its trail storage would be lost, so the address is compared before and after.
    const TrailPoint* buffer = n.particles[3].trail.points;
    ASSERT_NE(buffer, nullptr);
    n.particles[3].life = -1.0f;  // dies: reborn in the next step
    n.Update(0.01f, 1.0f);
    EXPECT_GT(n.particles[3].life, 0.5f);
    EXPECT_EQ(n.particles[3].trail.points, buffer);
    EXPECT_EQ(n.particles[3].trail.capacity, 1u);
    // The buffer is kept but emptied, so the new particle does not drag the old one's trail along.
    EXPECT_EQ(n.particles[3].trail.count, 0u);
}

TEST(PhysicsParticles, NoiseColourStaysInRange)
{
    SRand(9);
    CBlob mote = MakeMote(40);
    const float c[4] = {1, 1, 1, 0.7f};
    CNoiseParticleSystem n(&mote, c, 0.96f, 0.8f);
    for (int i = 0; i < 300; ++i) {
        // The mote moves by up to 3 units a step, so the colours are checked while the system is
        // following it.
        mote.position[0] += 3.0f * std::sin(i * 0.1f);
        n.Update(1.0f / 60.0f, 1.0f);
    }
    ASSERT_TRUE(AllFinite(n));
    for (uint32_t i = 0; i < n.count; ++i) {
        EXPECT_GE(n.particles[i].depth, 0.0f);
        EXPECT_LE(n.particles[i].depth, 1.0f);
        // The alpha of the tint is the ceiling; the margin covers rounding.
        EXPECT_LE(n.particles[i].color[3], 0.7f + 1e-6f);
    }
}

TEST(PhysicsParticles, AZeroStepMovesNothing)
{
    CBlob mote = MakeMote(40);
    const float c[4] = {1, 1, 1, 1};
    CNoiseParticleSystem n(&mote, c, 0.9f, 0.0f);
    // A value divided by the step would turn into NaN or infinity here.
    n.Update(0.0f, 1.0f);  // a world frozen by its script
    EXPECT_TRUE(AllFinite(n));
}

TEST(PhysicsParticles, DetachingNoiseCarriesTheMoteVelocityAndFades)
{
    CBlob mote = MakeMote(40);
    mote.velocity[0] = 100;
    const float c[4] = {1, 1, 1, 1};
    CNoiseParticleSystem n(&mote, c, 0.9f, 0.0f);
    // One attached step first, so that vx is a velocity produced by the flow.
    n.Update(0.03f, 1.0f);
    float vx = n.particles[3].velocity.x;
    n.SetDetached(true);
    // The mote's velocity is added by SetDetached itself, once and before the next Update, so the
    // particles keep the motion they had with the mote.
    EXPECT_FLOAT_EQ(n.particles[3].velocity.x, vx + 100.0f);
    float alpha = n.particles[3].color[3];
    Vec3 pos = n.particles[3].position;
    n.Update(0.03f, 1.0f);
    // One detached update multiplies the alpha by 0.95.
    EXPECT_NEAR(n.particles[3].color[3], alpha * 0.95f, 1e-6f);
    // Once detached, the particle goes straight on by velocity x step; the flow and the sphere no
    // longer bend its path.
    EXPECT_NEAR(n.particles[3].position.x, pos.x + 0.03f * (vx + 100.0f), 1e-3f);
}

TEST(PhysicsParticles, DetachedAtomicAndVolvoxVanish)
{
    CBlob mote = MakeMote(40);
    CAtomicParticleSystem a(&mote);
    CVolvoxParticleSystem v(&mote);
    a.SetDetached(true);
    v.SetDetached(true);
    a.Update(0.1f, 1.0f);
    v.Update(0.1f, 1.0f);
    // The atomic system draws nothing but trails and the volvox nothing but sprites, so clearing
    // that one flag hides the whole system.
    EXPECT_EQ(a.drawTrails, 0);
    EXPECT_EQ(v.drawSprites, 0);
}

TEST(PhysicsParticles, AtomicParticlesKeepOrbitingAndRecordTrails)
{
    SRand(4);
    CBlob mote = MakeMote(60, 100, 50);
    CAtomicParticleSystem a(&mote);
    a.WarmUp();
    EXPECT_NEAR(a.clock, 6.0f, 1e-4f);  // 30 x 0.1 s, doubled
    // This comes to 25.62: the factor 0.61 from construction, a further 0.7 and the mote's radius.
    EXPECT_FLOAT_EQ(a.radius, 0.7f * 0.61f * 60.0f);
    EXPECT_FLOAT_EQ(a.emitterPosition.x, 100.0f);
    EXPECT_TRUE(AllFinite(a));
    for (uint32_t i = 0; i < a.count; ++i) {
        const PhysicsParticle& p = a.particles[i];
        EXPECT_GE(p.life, 0.0f);
        EXPECT_LE(p.life, 1.0f);
        // Positions are stored as multiples of the radius and scaled when drawn, so the bound does
        // not depend on the size of the mote.
        EXPECT_LT(Length(p.position), 3.0f);  // radius units
        EXPECT_GT(p.trail.count, 20u);
    }
}

TEST(PhysicsParticles, VolvoxSpinSignIsDrawnAfterItsMagnitude)
{
    CBlob mote = MakeMote(40);
    CVolvoxParticleSystem v(&mote);
    for (unsigned seed : {1u, 2u, 3u, 17u, 99u}) {
        // Repeats the draws InitParticle makes, in the same order, then seeds again and lets it
        // run. A draw added, removed or moved there has to be mirrored here. The first three
        // results are dropped, since they are needed just to advance the sequence.
        SRand(seed);
        RandomInUnitSphere();
        RandomVector(0.1f * v.radius);
        RandomUnit();                         // life rate
        float angle = 360.0f * RandomUnit();  // angle
        // The magnitude lies between 0.4 x 50 = 20 and 50; the sign takes a draw of its own
        // afterwards.
        float magnitude = (0.4f + 0.6f * RandomUnit()) * 50.0f;
        bool negative = Rand() < 16384;
        SRand(seed);
        PhysicsParticle p;
        v.InitParticle(0, p);
        EXPECT_FLOAT_EQ(p.angle, angle);
        EXPECT_FLOAT_EQ(p.angularSpeed, negative ? -magnitude : magnitude);
    }
}

TEST(ParticleTrails, RecordsAtTheMinimumIntervalIntoARing)
{
    ParticleTrail t;
    t.Allocate(40);
    // The calls below come 0.0625 apart: one gap is below 0.1, two make 0.125. Points are
    // therefore kept at i = 0, 2, up to 198, which is 100 recordings.
    t.minInterval = 0.1f;
    const float c[4] = {1, 1, 1, 1};
    int recorded = 0;
    for (int i = 0; i < 200; ++i) {
        uint32_t before = t.count;
        uint32_t head = t.head;
        // Times on a 0.05 s grid as exact binary fractions.
        t.AddPoint(c, Vec3{1, 0, 0}, Vec3{(float)i, 0, 0}, i * 0.0625f);
        // Once the ring is full its count stays at 40, so a new point shows only in head.
        if (t.head != head || t.count != before)
            ++recorded;
    }
    EXPECT_EQ(recorded, 100);  // every second call
    EXPECT_EQ(t.count, 40u);
    EXPECT_FLOAT_EQ(t.Newest().position.x, 198.0f);
    // The oldest kept is 39 recordings back.
    EXPECT_FLOAT_EQ(t.points[t.head].position.x, 198.0f - 39 * 2);
}

TEST(ParticleTrails, SmoothFrameKeepsTheFrameForSmallTurns)
{
    TrailPoint prev{}, cur{};
    prev.velocity = Vec3{1, 0, 0};
    prev.frame = Vec3{0, 0.6f, 0.8f};
    // The direction turns by about 0.009, little enough for the previous frame to be copied
    // unchanged, hence the exact comparison.
    cur.velocity = Vec3{1, 0.009f, 0};
    ParticleTrail::SmoothFrame(prev, cur, true);
    EXPECT_EQ(cur.frame.y, prev.frame.y);
    EXPECT_EQ(cur.frame.z, prev.frame.z);

    // A quarter turn is too large to keep the old frame; the new one must still have unit length,
    // because it sets the width of the ribbon.
    cur.velocity = Vec3{0, 1, 0};
    ParticleTrail::SmoothFrame(prev, cur, true);
    EXPECT_NEAR(Length(cur.frame), 1.0f, 1e-5f);

    // Without smoothing the frame is the unit cross product.
    ParticleTrail::SmoothFrame(prev, cur, false);
    // The current velocity is the first factor; swapped, z would be +1.
    EXPECT_NEAR(cur.frame.z, -1.0f, 1e-6f);  // (0,1,0) x (1,0,0)
}

TEST(ParticleTrails, DecayMovesAndSlowsEveryPoint)
{
    ParticleTrail t;
    t.Allocate(4);
    const float c[4] = {1, 1, 1, 1};
    t.AddPoint(c, Vec3{10, 0, 0}, Vec3{0, 0, 0}, 0.0f);
    t.AddPoint(c, Vec3{0, 10, 0}, Vec3{0, 0, 0}, 1.0f);
    // Points move before they slow down: 10 x 0.03 x 0.5 = 0.15, then 10 x 0.9 = 9. Slowing first
    // would move them by 0.135.
    t.Decay(0.03f, 0.5f, 0.9f);
    EXPECT_FLOAT_EQ(t.points[0].position.x, 0.15f);
    EXPECT_FLOAT_EQ(t.points[0].velocity.x, 9.0f);
    EXPECT_FLOAT_EQ(t.points[1].position.y, 0.15f);
}

TEST(Quaternions, RotateAndCompose)
{
    // A positive quarter turn about z takes x to y, which fixes the sense of rotation.
    Quaternion q = QuaternionFromAxisAngle(Vec3{0, 0, 1}, 3.14159265f / 2);
    Vec3 r = QuaternionRotate(Vec3{1, 0, 0}, q);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    // Two quarter turns make a half turn, so x ends at -x.
    Quaternion qq = QuaternionMultiply(q, q);
    r = QuaternionRotate(Vec3{1, 0, 0}, qq);
    EXPECT_NEAR(r.x, -1.0f, 1e-6f);
}

}  // namespace
