// The mote-bound array effects: their command lists, the trail's per-step
// retuning from its mote and the trail particle initialiser.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "core/Random.h"
#include "particles/Particles.h"
#include "world/Blob.h"

namespace {

// Gives null both for an index past the end and for a command of another type, so a wrong list
// fails an expectation instead of crashing the test. Callers that read fields assert the pointer
// first.
template <class T> T* CommandAt(CParticleSystem& s, size_t i)
{
    return i < s.commands.size() ? dynamic_cast<T*>(s.commands[i]) : nullptr;
}

// The trail alone is not growable, so its 1000 is a hard limit; the other two start from their
// capacity and may exceed it.
TEST(MoteEffects, ConstructionValues)
{
    CCollisionParticleSystem c;
    CFireMassParticleSystem f;
    CBlob mote;
    CBlobTrailParticleSystem t(&mote);
    struct Row {
        CParticleSystem* s;
        uint32_t capacity;
        bool growable, cull;
    } rows[] = {{&c, 5000, true, true}, {&f, 1000, true, false}, {&t, 1000, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.s->capacity, r.capacity);
        EXPECT_EQ(r.s->growable != 0, r.growable);
        EXPECT_EQ(r.s->cullOffscreen != 0, r.cull);
        EXPECT_EQ(r.s->alpha, 1.0f);
        EXPECT_EQ(r.s->localCoordinates, 0);
    }
}

// The position in the list is checked as well as the type, because the commands depend on their
// order: ageing comes before the kill, so a particle that reaches its limit goes in the same step.
// The colour ramp ends at 0.3, the same age at which the particle is removed.
TEST(MoteEffects, CollisionCommandList)
{
    CCollisionParticleSystem s;
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_TRUE(CommandAt<CParticleSystemCmd_Age>(s, 0));
    auto* kill = CommandAt<CParticleSystemCmd_KillOld>(s, 1);
    ASSERT_TRUE(kill);
    EXPECT_FLOAT_EQ(kill->maxAge, 0.3f);
    EXPECT_EQ(kill->removeYounger, 0);
    EXPECT_TRUE(CommandAt<CParticleSystemCmd_Move>(s, 2));
    auto* ramp = CommandAt<CParticleSystemCmd_InOutColorTimeRamp>(s, 3);
    ASSERT_TRUE(ramp);
    EXPECT_FLOAT_EQ(ramp->inTime, 0.0f);
    EXPECT_FLOAT_EQ(ramp->outTime, 0.3f);
    auto* grow = CommandAt<CParticleSystemCmd_GeometricSizeRamp>(s, 4);
    ASSERT_TRUE(grow);
    EXPECT_FLOAT_EQ(grow->rate, 5.0f);
}

// The ramp lasts exactly as long as the particle, 1.25, and its alpha target is 0, so the particle
// has faded out when it is removed. The negative size rate makes it shrink.
TEST(MoteEffects, FireMassCommandList)
{
    CFireMassParticleSystem s;
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_TRUE(CommandAt<CParticleSystemCmd_Age>(s, 0));
    auto* kill = CommandAt<CParticleSystemCmd_KillOld>(s, 1);
    ASSERT_TRUE(kill);
    EXPECT_FLOAT_EQ(kill->maxAge, 1.25f);
    EXPECT_TRUE(CommandAt<CParticleSystemCmd_Move>(s, 2));
    auto* ramp = CommandAt<CParticleSystemCmd_LinearColorRamp>(s, 3);
    ASSERT_TRUE(ramp);
    const float target[4] = {0.6f, 0.3f, 1.0f, 0.0f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(ramp->target[c], target[c]);
        EXPECT_FLOAT_EQ(ramp->rates[c], 1.0f);
    }
    EXPECT_FLOAT_EQ(ramp->duration, 1.25f);
    auto* shrink = CommandAt<CParticleSystemCmd_GeometricSizeRamp>(s, 4);
    ASSERT_TRUE(shrink);
    EXPECT_FLOAT_EQ(shrink->rate, -0.75f);
}

// The system keeps direct pointers to some of its commands and domains and retunes them on each
// step. They must be the very objects the command list uses, or the retuning would have no effect;
// hence the comparisons of addresses.
TEST(MoteEffects, TrailCommandListAndOwnedPointers)
{
    CBlob mote;
    CBlobTrailParticleSystem s(&mote);
    ASSERT_EQ(s.commands.size(), 6u);
    EXPECT_TRUE(CommandAt<CParticleSystemCmd_Age>(s, 0));
    auto* kill = CommandAt<CParticleSystemCmd_KillColorIfAge>(s, 1);
    ASSERT_TRUE(kill);
    EXPECT_FLOAT_EQ(kill->colorThreshold, 0.001f);
    EXPECT_EQ(kill->channel, 3);
    EXPECT_EQ(kill->belowColor, 1);
    EXPECT_FLOAT_EQ(kill->ageThreshold, 1.0f);
    EXPECT_EQ(kill->belowAge, 0);
    EXPECT_EQ(CommandAt<CParticleSystemCmd_Regen>(s, 2), s.regen);
    EXPECT_TRUE(CommandAt<CParticleSystemCmd_MoveAndOrient>(s, 3));
    auto* ramp = CommandAt<CParticleSystemCmd_ColorChannelRamp>(s, 4);
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->channel, 3);
    EXPECT_EQ(CommandAt<CParticleSystemCmd_LinearSizeRamp>(s, 5), s.sizeRamp);

    // The regen command reads its domains through these pointers, so a change made to a domain
    // reaches the next particles without touching the command.
    EXPECT_EQ(s.regen->positionDomain, s.positionDomain);
    EXPECT_EQ(s.regen->velocityDomain, s.velocityDomain);
    EXPECT_EQ(s.regen->sizeDomain, s.sizeDomain);
    EXPECT_EQ(s.regen->initializer, s.initializer);
    EXPECT_FLOAT_EQ(s.regen->angleDeviation, 180.0f);
    EXPECT_FLOAT_EQ(s.positionDomain->u.x, -1.0f);
    EXPECT_FLOAT_EQ(s.positionDomain->v.y, -1.0f);
}

// The steps range from far below the lifetimes to above the shorter one: at 0.5 the collision
// particle dies in its first update and the fire mass particle in its third, at age 1.5. No
// survivor may be seen at or past its limit after an update.
TEST(MoteEffects, LifetimesDoNotDependOnTheStep)
{
    for (float dt : {0.01f, 0.07f, 0.2f, 0.5f}) {
        SCOPED_TRACE(dt);
        CCollisionParticleSystem c;
        CFireMassParticleSystem f;
        Particle p{};
        p.size = Vec3{1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            p.color[k] = p.startColor[k] = 0.0f;
            p.peakColor[k] = 1.0f;
        }
        p.startColor[3] = p.color[3] = 1.0f;
        c.AddParticle(p);
        f.AddParticle(p);
        for (float t = dt; t < 3.0f; t += dt) {
            c.Update(dt, 1.0f);
            f.Update(dt, 1.0f);
            // A particle may be gone by now, and particles[0] means something only while count is
            // not zero.
            if (c.count) {
                EXPECT_LT(c.particles[0].age, 0.3f);
            }
            if (f.count) {
                EXPECT_LT(f.particles[0].age, 1.25f);
                EXPECT_GE(f.particles[0].color[3], 0.0f);
            }
        }
        EXPECT_EQ(c.count, 0u);
        EXPECT_EQ(f.count, 0u);
    }
}

// 124 steps of 0.01 stop at age 1.24, one step short of removal, so the particle can still be
// read. Alpha is then 1 - 0.992 = 0.008.
TEST(MoteEffects, FireMassFadesToZeroAtItsEnd)
{
    CFireMassParticleSystem f;
    Particle p{};
    p.size = Vec3{10, 10, 10};
    for (int k = 0; k < 4; ++k)
        p.color[k] = p.startColor[k] = 1.0f;
    f.AddParticle(p);
    for (int i = 0; i < 124; ++i)
        f.Update(0.01f, 1.0f);
    ASSERT_EQ(f.count, 1u);
    EXPECT_NEAR(f.particles[0].color[3], 1.0f - 1.24f / 1.25f, 1e-4f);  // alpha 1 - age / 1.25
    EXPECT_NEAR(f.particles[0].color[2], 1.0f, 1e-6f);   // toward blue 1.0 from 1.0
    // The size shrinks by a factor of 1 - 0.75 * 0.01 = 0.9925 per step, from 10 to about 3.9.
    // Rounding builds up over the steps, hence the wider tolerance.
    EXPECT_NEAR(f.particles[0].size.x, 10.0f * std::pow(1.0f - 0.0075f, 124.0f), 1e-2f);
}

struct TrailCase {
    const char* name;
    float radius;
    float vx;
    float expectOuter, expectInner;
};

// With s = 5 sqrt(r), the outer radius is r - s. The expected inner radii fit the larger of r - s
// and r / 2: for 16, s is 20, so outer is -4 and inner 8; for 400, s is 100 and both are 300.
TEST(MoteTrail, RetunesItsDomainsFromTheMote)
{
    const TrailCase cases[] = {
        {"radius 100: the circle r - 5 sqrt(r)", 100.0f, 300.0f, 50.0f, 50.0f},
        {"radius 16: outer -4, inner 8", 16.0f, 300.0f, -4.0f, 8.0f},
        {"radius 400", 400.0f, 10.0f, 300.0f, 300.0f},
    };
    for (const TrailCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBlob mote;
        mote.radius = c.radius;
        mote.position[0] = 10;
        mote.position[1] = 20;
        mote.velocity[0] = c.vx;
        CBlobTrailParticleSystem t(&mote);
        // A step of zero length still retunes, so the values can be checked without any time
        // passing.
        t.Update(0.0f, 1.0f);
        float s = 5.0f * std::sqrt(c.radius);
        EXPECT_FLOAT_EQ(t.positionDomain->outerRadius, c.expectOuter);
        EXPECT_FLOAT_EQ(t.positionDomain->innerRadius, c.expectInner);
        EXPECT_FLOAT_EQ(t.sizeDomain->mean, s);
        EXPECT_FLOAT_EQ(t.sizeDomain->deviation, 0.1f * s);
        EXPECT_FLOAT_EQ(t.sizeRamp->target.x, 5.0f * s);
        // The spread grows with speed and radius but has a floor of 5: the first case gives 300 *
        // 0.0005 * 100 = 15, the other two fall below 5 and are raised to it.
        float d = std::max(5.0f, c.vx * 0.0005f * c.radius);
        EXPECT_FLOAT_EQ(t.velocityDomain->deviation.x, d);
        EXPECT_FLOAT_EQ(t.emitterPosition.x, 10.0f);
        EXPECT_FLOAT_EQ(t.emitterPosition.y, 20.0f);
        // Emission strength relative to particle size. For radius 100 and speed 300 it is 0.45 to
        // the power 0.75, times 100 / 50, about 1.10. Then g is about 1.40 and the duration 1.40 +
        // 2.5 = 3.90, since 2 g exceeds its cap.
        float e = std::pow(0.15f * c.vx / c.radius, 0.75f) * c.radius / s;
        float g = 2.5f - std::min(e, 2.0f);
        EXPECT_FLOAT_EQ(t.sizeRamp->duration, g + std::min(2.0f * g, 2.5f));
        // One update covers 0.03 of the way to 20 e, even with a zero step, so the rise goes by
        // updates and not by elapsed time.
        EXPECT_FLOAT_EQ(t.regen->rate, 0.03f * 20.0f * e);  // a slow rise from 0
    }
}

// Twenty updates at constant speed must each raise the rate. Once the mote stops, a single update
// brings it to exactly 0, with no gradual descent.
TEST(MoteTrail, RateRisesSlowlyAndFallsAtOnce)
{
    CBlob mote;
    mote.radius = 50;
    mote.velocity[0] = 200;
    CBlobTrailParticleSystem t(&mote);
    float prev = 0;
    for (int i = 0; i < 20; ++i) {
        t.Update(0.01f, 1.0f);
        EXPECT_GT(t.regen->rate, prev);
        prev = t.regen->rate;
    }
    mote.velocity[0] = 0;
    t.Update(0.01f, 1.0f);
    EXPECT_EQ(t.regen->rate, 0.0f);
    uint32_t before = t.count;
    t.Update(0.5f, 1.0f);
    EXPECT_LE(t.count, before);  // a motionless mote adds nothing
}

// Here e is about 720 and is capped at 2, so g is 0.5 and the duration 0.5 + 1.0 = 1.5. The update
// must come before Initialize, because it sets the mean size given to the particle.
TEST(MoteTrail, VeryHighSpeedSaturates)
{
    CBlob mote;
    mote.radius = 20;
    mote.velocity[0] = 1e6f;
    CBlobTrailParticleSystem t(&mote);
    t.Update(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(t.sizeRamp->duration, 1.5f);
    Particle p{};
    p.size = Vec3{t.sizeDomain->mean, t.sizeDomain->mean, t.sizeDomain->mean};
    t.initializer->Initialize(p);
    EXPECT_FLOAT_EQ(p.rampInTime, 1.0f);
    EXPECT_FLOAT_EQ(p.rampOutTime, 2.0f);
    EXPECT_FLOAT_EQ(p.peakColor[3], 1.0f);
}

// The sign depends on which side of the path the particle lies. Below a mote moving along +x the
// value is 0.4 * 20 + 10 = 18, above it -18. A still mote gives 0, so the constant 10 vanishes
// too. The same particle is reused, so Initialize must overwrite the spin and not add to it.
TEST(MoteTrail, SpinSignAndStillMote)
{
    CBlob mote;
    mote.radius = 30;
    mote.velocity[0] = 100;  // moving +x
    CBlobTrailParticleInitializer init(&mote);
    Particle p{};
    p.size = Vec3{10, 10, 10};
    p.position = Vec3{0, -5, 0};  // vy px - vx py = 500 > 0
    init.Initialize(p);
    EXPECT_FLOAT_EQ(p.spin, 100.0f / 250.0f * 20.0f + 10.0f);
    p.position = Vec3{0, 5, 0};
    init.Initialize(p);
    EXPECT_FLOAT_EQ(p.spin, -18.0f);
    mote.velocity[0] = 0;
    init.Initialize(p);
    EXPECT_EQ(p.spin, 0.0f);
}

TEST(MoteTrail, FillsToCapacityThenForgetsAndStopsWhenDetached)
{
    // A fixed seed makes the random particles the same on each run.
    SRand(1);
    CBlob mote;
    mote.radius = 60;
    mote.velocity[0] = 1e5f;
    CBlobTrailParticleSystem t(&mote);
    for (int i = 0; i < 2000; ++i)
        t.Update(0.05f, 1.0f);
    EXPECT_LE(t.count, 1000u);
    EXPECT_EQ(t.count, 1000u);
    // The accumulator holds time, so multiplying it by the rate gives the particles still owed.
    // Less than one may remain: a full system must not save up a burst for when room appears.
    float owed = t.regen->accumulator;
    EXPECT_LT(owed * t.regen->rate, 1.0f);  // the unplaced particles were forgotten

    t.SetDetached(true);
    // The rate is still above zero after detaching, so the count can reach 0 only if emission
    // itself has stopped. The 200 steps below give 10 units of time for the last particles to die.
    float rate = t.regen->rate;
    for (int i = 0; i < 200; ++i)
        t.Update(0.05f, 1.0f);
    EXPECT_EQ(t.regen->rate, rate);  // no retuning
    EXPECT_EQ(t.count, 0u);          // its particles lived out
}

}  // namespace
