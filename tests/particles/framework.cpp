// The array family's commands, emission, removal and the manager.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Maths.h"
#include "core/Random.h"
#include "particles/Particles.h"
#include "tests/particles/ParticleTestUtil.h"

namespace {

// Exercises the array family by letting small systems run their commands and reading back the
// records that remain. The usual path is to build a TestArraySystem, hand it commands and records,
// call Update with a step and a warp, then check count and the fields in particles. Commands are
// created with new, and a test keeps the pointer when it has to read or change the command between
// updates. The manager tests work on slot indices instead, and the domain tests sample directly.
// Where values depend on random draws, SRand fixes the sequence, so the order of those draws is
// part of what is checked.
struct RegenCase {
    const char* name;
    float rate;
    float step;
    int steps;
    uint32_t capacity;
    // Records present before the first step. They leave capacity - prefilled places free and are
    // subtracted from the final count.
    uint32_t prefilled;
    uint32_t expectedBorn;
    // The remainder is kept in seconds, not in particles: rate 10 after one 0.05 s step leaves
    // 0.05, not 0.5.
    float expectedAccumulator;
};

TEST(ParticleRegen, EmitsByRateAndChargesWhatFindsNoRoom)
{
    // In the last row 50 x 0.1 = 5 are owed but only 10 - 7 = 3 places are free. Three are born
    // and the accumulator still ends at 0, so the two without room are paid for and do not appear
    // later. A rate of 0 must also leave the accumulator at 0, even after ten steps.
    const RegenCase cases[] = {
        {"rate 0 emits nothing", 0.0f, 0.1f, 10, 100, 0, 0, 0.0f},
        {"rate 10 at 0.05 s: one every second step", 10.0f, 0.05f, 1, 100, 0, 0, 0.05f},
        {"rate 10 at 0.05 s, two steps", 10.0f, 0.05f, 2, 100, 0, 1, 0.0f},
        {"rate 10 at 0.05 s, ten steps", 10.0f, 0.05f, 10, 100, 0, 5, 0.0f},
        {"rate 100 at 0.1 s", 100.0f, 0.1f, 1, 100, 0, 10, 0.0f},
        {"3 free records owed 5", 50.0f, 0.1f, 1, 10, 7, 3, 0.0f},
    };
    for (const RegenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestArraySystem s(false, c.capacity);
        for (uint32_t i = 0; i < c.prefilled; ++i)
            s.AddParticle(MakeParticle());
        AcceptAll init;
        // The pointer is kept because the accumulator is read after the run. The initializer is
        // passed by address, so it has to stay alive through the updates.
        auto* regen = new CParticleSystemCmd_Regen(new CDomain_Point(Vec3{0, 0, 0}), new CDomain_Point(Vec3{0, 0, 0}),
                                                   new CDomain_Point(Vec3{1, 1, 1}), new CDomain_Point(Vec3{1, 1, 1}),
                                                   &init);
        regen->rate = c.rate;
        s.AddCommand(regen);
        for (int k = 0; k < c.steps; ++k)
            s.Update(c.step, 1.0f);
        // Nothing in this system removes records, so the unsigned subtraction cannot wrap.
        EXPECT_EQ(s.count - c.prefilled, c.expectedBorn);
        EXPECT_NEAR(regen->accumulator, c.expectedAccumulator, 1e-5f);
    }
}

TEST(ParticleRegen, BuildsTheRecordFromDomainsAndEmitter)
{
    TestArraySystem s(false, 10);
    // Positions are the domain sample plus the emitter, here 100 + 1 and 200 + 2, so a lost offset
    // would show.
    s.emitterPosition = Vec3{100, 200, 0};
    AcceptAll init;
    // The domains come in the order position, velocity, size, colour. Point domains make the
    // samples exact, so the fields can be compared with fixed numbers.
    auto* regen = new CParticleSystemCmd_Regen(new CDomain_Point(Vec3{1, 2, 0}), new CDomain_Point(Vec3{3, 4, 0}),
                                               new CDomain_Point(Vec3{5, 5, 5}),
                                               new CDomain_Point(Vec3{0.25f, 0.5f, 0.75f}), &init);
    regen->rate = 10;
    // The colour domain supplies three channels; the fourth comes from here and must reach both
    // color[3] and startColor[3].
    regen->alphaMean = 0.5f;
    regen->ageMean = 0.125f;
    regen->angleMean = 30.0f;
    s.AddCommand(regen);
    // Rate 10 over 0.1 s owes exactly one record.
    s.Update(0.1f, 1.0f);
    ASSERT_EQ(s.count, 1u);
    const Particle& p = s.particles[0];
    EXPECT_FLOAT_EQ(p.position.x, 101);
    EXPECT_FLOAT_EQ(p.position.y, 202);
    EXPECT_FLOAT_EQ(p.velocity.x, 3);
    EXPECT_FLOAT_EQ(p.size.z, 5);
    EXPECT_FLOAT_EQ(p.color[1], 0.5f);
    EXPECT_FLOAT_EQ(p.color[3], 0.5f);
    EXPECT_FLOAT_EQ(p.peakColor[2], 0.75f);
    EXPECT_FLOAT_EQ(p.startColor[3], 0.5f);
    EXPECT_FLOAT_EQ(p.age, 0.125f);
    EXPECT_FLOAT_EQ(p.angle, 30.0f);
    EXPECT_EQ(p.spin, 0.0f);
    EXPECT_EQ(p.textureIndex, 0);
    EXPECT_EQ(init.calls, 1);
}

TEST(ParticleRegen, DetachedOrWithoutInitializerAddsNothing)
{
    TestArraySystem s(false, 10);
    // The domains are null as well as the initializer, so this also covers a command with nothing
    // to sample.
    auto* regen = new CParticleSystemCmd_Regen(nullptr, nullptr, nullptr, nullptr, nullptr);
    regen->rate = 100;
    s.AddCommand(regen);
    s.Update(0.1f, 1.0f);
    EXPECT_EQ(s.count, 0u);  // no initializer
    s.SetDetached(true);
    // Read after the first step, so the comparison covers the detached step alone.
    float before = regen->accumulator;
    s.Update(0.1f, 1.0f);
    EXPECT_EQ(regen->accumulator, before);  // detached: untouched
    // A NaN rate (a trail on a mote of radius 0) is not a count.
    regen->rate = std::nanf("");
    s.SetDetached(false);
    s.Update(0.1f, 1.0f);
    EXPECT_EQ(s.count, 0u);
}

TEST(ParticleKill, ThresholdsAndFlags)
{
    // The KillOld rows sit on the limit: without the flag age >= 0.3 is removed, with it age <
    // 0.3, so a record at exactly 0.3 goes in one mode and stays in the other. The trail rows need
    // both conditions at once: alpha 0 at 0.99 s stays, alpha 0.5 at 5 s stays, alpha 0 at 1 s
    // goes.
    struct Case {
        const char* name;
        CParticleSystemCmd* cmd;
        float age, alpha;
        bool removed;
    } cases[] = {
        {"KillOld removes at exactly max age", new CParticleSystemCmd_KillOld(0.3f, false), 0.3f, 1, true},
        {"KillOld keeps a younger one", new CParticleSystemCmd_KillOld(0.3f, false), 0.29f, 1, false},
        {"KillOld with the flag keeps max age", new CParticleSystemCmd_KillOld(0.3f, true), 0.3f, 1, false},
        {"KillOld with the flag removes younger", new CParticleSystemCmd_KillOld(0.3f, true), 0.1f, 1, true},
        {"trail kill keeps invisible under 1 s", new CParticleSystemCmd_KillColorIfAge(0.001f, 3, true, 1.0f, false),
         0.99f, 0, false},
        {"trail kill removes invisible at 1 s", new CParticleSystemCmd_KillColorIfAge(0.001f, 3, true, 1.0f, false),
         1.0f, 0, true},
        {"trail kill keeps visible old ones", new CParticleSystemCmd_KillColorIfAge(0.001f, 3, true, 1.0f, false),
         5.0f, 0.5f, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestArraySystem s(false, 4);
        s.AddCommand(c.cmd);
        s.AddParticle(MakeParticle(c.age, c.alpha));
        // A step of 0 runs the commands while the age stays exactly on the value under test.
        s.Update(0.0f, 1.0f);
        EXPECT_EQ(s.count, c.removed ? 0u : 1u);
    }
}

TEST(ParticleKill, RemovalExaminesTheRecordMovedIntoTheHole)
{
    TestArraySystem s(false, 8);
    s.AddCommand(new CParticleSystemCmd_KillOld(1.0f, false));
    // If the last record fills a hole, it needs its own check before the loop moves on: 2 goes
    // from slot 0, 5 takes its place and must go too, then 0.25 arrives and stays. A loop that
    // stepped on after the first removal would leave the 5 alive.
    const float ages[] = {2, 0.5f, 3, 4, 0.25f, 5};
    for (float a : ages)
        s.AddParticle(MakeParticle(a));
    s.Update(0.0f, 1.0f);
    ASSERT_EQ(s.count, 2u);
    // Removal may reorder the survivors, so their sum 0.5 + 0.25 is compared and not their places.
    float sum = s.particles[0].age + s.particles[1].age;
    EXPECT_FLOAT_EQ(sum, 0.75f);

    // With a single record, the one removed is also the last, and there is no other to move into
    // its slot.
    TestArraySystem one(false, 2);
    one.AddCommand(new CParticleSystemCmd_KillOld(1.0f, false));
    one.AddParticle(MakeParticle(1.5f));
    one.Update(0.0f, 1.0f);
    EXPECT_EQ(one.count, 0u);
}

TEST(ParticleRamps, ColorClampsAndSizeApproachesWithoutOvershoot)
{
    TestArraySystem s(false, 4);
    // Two targets lie outside 0..1, so channel 0 has to stop at 1 and channel 1 at 0.
    const float target[4] = {2.0f, -1.0f, 0.5f, 0.0f};
    const float rates[4] = {1, 1, 1, 1};
    s.AddCommand(new CParticleSystemCmd_LinearColorRamp(target, rates, 1.0f));
    s.AddCommand(new CParticleSystemCmd_LinearSizeRamp(Vec3{10, 10, 10}, Vec3{1, 1, 1}, 1.0f));
    Particle p = MakeParticle();
    p.color[0] = p.startColor[0] = 0.5f;
    s.AddParticle(p);
    // The limits are checked after each of the 200 steps, because an overshoot that later settles
    // would not show in the final values.
    for (int i = 0; i < 200; ++i) {
        s.Update(0.1f, 1.0f);
        const Particle& q = s.particles[0];
        for (int c = 0; c < 4; ++c) {
            EXPECT_GE(q.color[c], 0.0f);
            EXPECT_LE(q.color[c], 1.0f);
        }
        EXPECT_LE(q.size.x, 10.0f);
    }
    EXPECT_FLOAT_EQ(s.particles[0].color[0], 1.0f);
    EXPECT_FLOAT_EQ(s.particles[0].color[1], 0.0f);
    EXPECT_NEAR(s.particles[0].size.x, 10.0f, 1e-3f);
}

TEST(ParticleRamps, TimeRampsGoToThePeakAndBack)
{
    TestArraySystem s(false, 4);
    s.AddCommand(new CParticleSystemCmd_InOutColorTimeRamp(1.0f, 2.0f));
    // Added second, so its result for channel 3 stands whatever the first command leaves there.
    s.AddCommand(new CParticleSystemCmd_ColorChannelRamp(3));
    Particle p = MakeParticle(0.5f);
    for (int c = 0; c < 4; ++c) {
        p.startColor[c] = 0.0f;
        p.peakColor[c] = 1.0f;
    }
    // These times belong to the record and drive the channel ramp; the first command brings its
    // own 1 s in and 2 s out.
    p.rampInTime = 1.0f;
    p.rampOutTime = 1.0f;
    s.AddParticle(p);
    s.Update(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.particles[0].color[0], 0.5f);  // half-way in
    EXPECT_FLOAT_EQ(s.particles[0].color[3], 0.5f);
    // No command here ages the record, so the age is set by hand. Channel 0 is (2 - 1) / 2 = 0.5
    // of the way back, channel 3 is (2 - 1) / 1 = 1.
    s.particles[0].age = 2.0f;
    s.Update(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.particles[0].color[0], 0.5f);  // half-way out of 2 s
    EXPECT_FLOAT_EQ(s.particles[0].color[3], 0.0f);  // fully back, clamped at g = 1
    // Unclamped, (9 - 1) / 1 = 8 would carry the alpha far below 0.
    s.particles[0].age = 9.0f;
    s.Update(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.particles[0].color[3], 0.0f);
}

TEST(ParticleArray, GrowsByHalfOrDrops)
{
    TestArraySystem grow(true, 4);
    for (int i = 0; i < 5; ++i)
        grow.AddParticle(MakeParticle((float)i));
    // A full array of 4 grows by 4 / 2 to 6, and the record that caused the growth lands at index
    // 4. Without growth the fifth record is dropped and the first four stay.
    EXPECT_EQ(grow.capacity, 6u);
    EXPECT_EQ(grow.count, 5u);
    EXPECT_FLOAT_EQ(grow.particles[4].age, 4.0f);

    TestArraySystem fixed(false, 4);
    for (int i = 0; i < 5; ++i)
        fixed.AddParticle(MakeParticle());
    EXPECT_EQ(fixed.capacity, 4u);
    EXPECT_EQ(fixed.count, 4u);
}

TEST(ParticleManager, SlotsAreReusedFromTheStart)
{
    CParticleSystemManager m;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.Add(new TestArraySystem(false, 1)), (uint32_t)i);
    m.DeleteAll();
    EXPECT_EQ(m.SlotCount(), 5u);
    EXPECT_EQ(m.LiveCount(), 0u);
    auto* a = new TestArraySystem(false, 1);
    auto* b = new TestArraySystem(false, 1);
    EXPECT_EQ(m.Add(a), 0u);
    EXPECT_EQ(m.Add(b), 1u);
    EXPECT_EQ(m.Add(new TestArraySystem(false, 1)), 2u);
    EXPECT_TRUE(m.Contains(a));
    EXPECT_TRUE(m.Delete(a));
    // Both lookups come before the next new, which could hand out the same address again and make
    // the old pointer match a live system.
    EXPECT_FALSE(m.Contains(a));
    EXPECT_FALSE(m.Delete(a));
    // Slot 0 was just freed while 3 and 4 are still empty, so the lowest free index wins.
    EXPECT_EQ(m.Add(new TestArraySystem(false, 1)), 0u);
    EXPECT_EQ(m.Add(nullptr), (uint32_t)-1);
}

TEST(ParticleManager, UpdatesLiveSystemsInIndexOrder)
{
    CParticleSystemManager m;
    auto* a = new TestArraySystem(false, 2);
    auto* b = new TestArraySystem(false, 2);
    a->AddCommand(new CParticleSystemCmd_Age());
    b->AddCommand(new CParticleSystemCmd_Age());
    a->AddParticle(MakeParticle());
    b->AddParticle(MakeParticle());
    m.Add(a);
    m.Add(b);
    // The system keeps its slot but is passed over by UpdateAll, so its record stays at age 0.
    b->alive = 0;
    m.UpdateAll(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(a->particles[0].age, 0.5f);  // the array family ignores warp
    EXPECT_FLOAT_EQ(b->particles[0].age, 0.0f);
}

TEST(ParticleDomains, BasisAndRadii)
{
    // For a normal along z the in-plane rule (n.y, -n.x, 0) would give a zero vector, so u is (-1,
    // 0, 0) here and v = n x u = (0, -1, 0). The outer radius comes before the inner one.
    CDomain_Disc disc(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 20.0f, 5.0f);
    EXPECT_FLOAT_EQ(disc.u.x, -1.0f);
    EXPECT_FLOAT_EQ(disc.v.y, -1.0f);
    EXPECT_FLOAT_EQ(disc.v.x, 0.0f);
    SRand(3);
    for (int i = 0; i < 200; ++i) {
        Vec3 p;
        disc.Sample(&p);
        float r = Length(p);
        EXPECT_GE(r, 5.0f - 1e-3f);
        EXPECT_LE(r, 20.0f + 1e-3f);
        EXPECT_EQ(p.z, 0.0f);
    }
    // An in-plane axis: u = (n.y, -n.x, 0), v = n x u.
    CDomain_Cone cone;
    // The axis has length 2, so u.y = -1 also shows that it is brought to unit length.
    // SetDirection has to follow a change of axis, as it derives u and v from it.
    cone.axis = Vec3{2, 0, 0};
    cone.SetDirection();
    EXPECT_FLOAT_EQ(cone.u.y, -1.0f);
    EXPECT_FLOAT_EQ(cone.v.z, -1.0f);
}

TEST(ParticleDomains, NormalDrawsZThenYThenX)
{
    SRand(11);
    // Declarators are initialized from left to right, so gz takes the first draw and gx the last.
    float gz = RandomGaussian(), gy = RandomGaussian(), gx = RandomGaussian();
    // The same seed replays the three draws for Sample; a further draw before or between them
    // would shift the values.
    SRand(11);
    CDomain_Normal n(Vec3{1, 2, 3}, Vec3{1, 1, 1});
    Vec3 v;
    n.Sample(&v);
    EXPECT_FLOAT_EQ(v.x, 1 + gx);
    EXPECT_FLOAT_EQ(v.y, 2 + gy);
    EXPECT_FLOAT_EQ(v.z, 3 + gz);
}

TEST(ParticleVectors, SetLengthLeavesZeroAlone)
{
    Vec3 z{0, 0, 0};
    EXPECT_EQ(Vec3SetLength(z, 5.0f), 0.0f);
    EXPECT_EQ(z.x, 0.0f);
    Vec3 v{3, 4, 0};
    // The return value is the length before scaling, 5 for (3, 4, 0), while the vector itself is
    // scaled by 10 / 5.
    EXPECT_FLOAT_EQ(Vec3SetLength(v, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 6.0f);
    SRand(5);
    for (int i = 0; i < 100; ++i)
        EXPECT_LE(LengthSq(RandomInUnitSphere()), 1.0f);
}

}  // namespace
