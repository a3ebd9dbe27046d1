// Propulsion: shots and their fractions, recoil, the mote cap, the puff,
// ejection toward a point, inflow and the particle streak.
#include <cmath>

#include "BlobWorldFixture.h"

using BlobEject = BlobWorldTest;

// The clock stands still between the shots, so each one counts as rapid and the share doubles from
// 0.005. After 0.08 the next would be 0.16, which the maximum of 0.1 cuts off.
TEST_F(BlobEject, RapidShotsDoubleTheFraction)
{
    AddMote(0, 0, 50);
    const float fractions[] = {0.005f, 0.01f, 0.02f, 0.04f, 0.08f};
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k) {
        // Each share is taken from the mass the player has left, not from the starting mass: the
        // first shot takes 0.005 x 7854 = 39.3, the second 0.01 x 7814.7 = 78.1.
        const float before = w.motes[0].mass;
        w.FireMass(1000.0f, 0.0f);
        const CBlob& shot = w.motes[w.moteCount - 1];
        EXPECT_NEAR(shot.mass, fractions[k] * before, 1e-4f * before) << k;
        EXPECT_NEAR(w.motes[0].mass, before - shot.mass, 1e-4f * before) << k;
        sum += fractions[k];
    }
    // The score adds up the shares fired, here 0.155, and not the masses.
    EXPECT_NEAR(w.scorePair.massFired, sum, 1e-6f);
    EXPECT_FLOAT_EQ(w.fireFraction, 0.1f);  // capped at the maximum
    EXPECT_EQ(w.moteCount, 6);
    EXPECT_TRUE(ListIsConsistent());
}

// A mote left without mass (once, by an annihilation) fired on: every shot
// added a massless mote and left the shooter with none, each logged.
TEST_F(BlobEject, NoShotFromAMoteWithoutMassOrWithAShareOutsideZeroToOne)
{
    // Both ejection paths must refuse these inputs and leave the world untouched. The NaN row
    // matters because every ordered comparison with NaN is false: a test that only rejects shares
    // <= 0 or >= 1 would let it through.
    struct Case {
        const char* name;
        float mass;
        float fraction;
    } cases[] = {
        {"no mass", 0.0f, 0.05f},
        {"less than none", -3.0f, 0.05f},
        {"the whole mass", 100.0f, 1.0f},
        {"no share", 100.0f, 0.0f},
        {"a NaN share", 100.0f, std::nanf("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        AddMote(0, 0, 50);
        // Written directly, since SetRadius derives a mass from the radius and could not give a
        // mote of radius 50 no mass.
        w.motes[0].mass = c.mass;
        w.EjectMass(0, 1.0f, 0.0f, c.fraction);
        EXPECT_EQ(w.moteCount, 1);
        // Compared exactly, because a refused shot must not even recompute the mass.
        EXPECT_EQ(w.motes[0].mass, c.mass);
        w.ejectTowardMode = 1;
        w.EjectMassToward(100.0f, 0.0f, c.fraction);
        w.ejectTowardMode = 0;
        EXPECT_EQ(w.moteCount, 1);
    }
}

TEST_F(BlobEject, ShotTouchesAndRecoils)
{
    AddMote(0, 0, 50, 0.0f, 10.0f);
    // Read before the shot: the ejection speed depends on the mass, which the shot reduces.
    const float ve = w.motes[0].ejectSpeed;
    const float f = 0.05f;
    // The direction need not be a unit vector; (3, 4) is scaled to (0.6, 0.8), which the expected
    // velocities below use.
    w.EjectMass(0, 3.0f, 4.0f, f);
    const CBlob& p = w.motes[0];
    const CBlob& s = w.motes[1];
    const float dist = std::sqrt(s.position[0] * s.position[0] + s.position[1] * s.position[1]);
    // The gap is measured from the radius before the shot. A share of 0.05 gives a shot of radius
    // 50 x sqrt(0.05) = 11.18, so the centres are 61.18 apart, although the ejector itself has
    // shrunk to 48.73.
    EXPECT_NEAR(dist, 50.0f + s.radius, 1e-3f);  // touching the ejector as it was
    EXPECT_NEAR(s.velocity[0], 0.6f * ve, 1e-3f);
    EXPECT_NEAR(s.velocity[1], 10.0f + 0.8f * ve, 1e-3f);
    // Momentum balance alone would give f / (1 - f); ejectRecoil multiplies it by 5. For f = 0.05
    // that is 0.25 / 0.95 = 0.263 of the ejection speed, added against the shot's direction to the
    // velocity the ejector already had.
    const float k = f * 5.0f / (1.0f - f);
    EXPECT_NEAR(p.velocity[0], -k * 0.6f * ve, 1e-3f);
    EXPECT_NEAR(p.velocity[1], 10.0f - k * 0.8f * ve, 1e-3f);
    EXPECT_FLOAT_EQ(w.lastFireClock, gameClock);

    // An immobile shooter keeps its velocity; a frozen player's shot is not scored.
    ResetWorld();
    AddMote(0, 0, 50, 7.0f, 0.0f);
    w.motes[0].immobile = 1;
    w.playerFrozen = 1;
    w.EjectMass(0, 1.0f, 0.0f, 0.05f);
    EXPECT_EQ(w.moteCount, 2);
    EXPECT_FLOAT_EQ(w.motes[0].velocity[0], 7.0f);
    EXPECT_FLOAT_EQ(w.scorePair.massFired, 0.0f);

    // A zero direction leaves the new mote at the centre with the ejector's velocity.
    ResetWorld();
    AddMote(5, 5, 50, 7.0f, 0.0f);
    // A zero vector has no direction to normalise, so neither mote may pick up a NaN: there is no
    // offset, no ejection speed and no recoil.
    w.EjectMass(0, 0.0f, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(w.motes[1].position[0], 5.0f);
    EXPECT_FLOAT_EQ(w.motes[1].velocity[0], 7.0f);
    EXPECT_FLOAT_EQ(w.motes[0].velocity[0], 7.0f);
}

TEST_F(BlobEject, AtTheCapNeitherEjectorNorPlayerIsRemoved)
{
    AddMote(0, 0, 50);
    // Slots 1 to 2999 are filled at x = 10, 20 ... 29990, so each mote can be told apart by its x.
    for (int k = 1; k < CBlobiverse::MaxMotes; ++k) AddMote((float)k * 10.0f, 500.0f, 1.0f);
    ASSERT_EQ(w.moteCount, 3000);
    const float lastX = w.motes[2999].position[0];
    // The player's shot drops the last mote.
    w.EjectMass(0, 1.0f, 0.0f, 0.01f);
    EXPECT_EQ(w.moteCount, 3000);
    EXPECT_EQ(w.motes[0].index, 0);
    // Mass goes with the square of the radius, so giving up 1% of the mass scales the radius by
    // sqrt(0.99), to about 49.75.
    EXPECT_NEAR(w.motes[0].radius, 50.0f * std::sqrt(0.99f), 1e-3f);
    EXPECT_NE(w.motes[2998].position[0], lastX);

    // The last mote ejecting itself survives: the one before it goes.
    CBlob& ejector = w.motes[2999];
    ejector.SetRadius(20.0f, 2.0f);
    ejector.position[0] = 12345.0f;
    // The position was changed by hand, so the sorted list has to be put in order before the world
    // works on it again.
    w.ResortBlobs();
    // Saved now because the reference names slot 2999, not the mote: after the shot that slot
    // holds the new mote, and the ejector has moved down to 2998.
    const float ejectorMass = ejector.mass;
    w.EjectMass(2999, 0.0f, 1.0f, 0.1f);
    EXPECT_EQ(w.moteCount, 3000);
    EXPECT_FLOAT_EQ(w.motes[2998].position[0], 12345.0f);
    EXPECT_NEAR(w.motes[2998].mass, 0.9f * ejectorMass, 1e-3f * ejectorMass);
    EXPECT_NEAR(w.motes[2999].mass, 0.1f * ejectorMass, 1e-3f * ejectorMass);
    EXPECT_TRUE(ListIsConsistent());
}

TEST_F(BlobEject, ShotLeavesAPuff)
{
    CFireMassParticleSystem* puffs = new CFireMassParticleSystem();
    w.particleManager->Add(puffs);
    w.fireMassEffects = puffs;
    AddMote(0, 0, 50);
    w.FireMass(100.0f, 0.0f);
    ASSERT_EQ(puffs->count, 32u);
    for (uint32_t k = 0; k < puffs->count; ++k) {
        const Particle& p = puffs->particles[k];
        EXPECT_FLOAT_EQ(p.color[3], 0.5f);
        EXPECT_GT(p.position.x, 0.0f);  // in front of the player, towards the aim
        // The player's velocity is read after the shot, so it already includes the recoil towards
        // -x; the puff is measured against that and not against rest.
        EXPECT_GE(p.velocity.x, w.motes[0].velocity[0] - 1e-3f);  // fanned forward from the recoiled player
    }
}

TEST_F(BlobEject, EjectTowardCoastsToTheAimedPoint)
{
    AddMote(0, 0, 50);
    w.ejectTowardMode = 1;
    w.FireMass(0.0005f, 0.0f);  // closer than 0.001: nothing
    EXPECT_EQ(w.moteCount, 1);
    w.FireMass(1000.0f, 0.0f);
    ASSERT_EQ(w.moteCount, 2);
    const CBlob& p = w.motes[0];
    const CBlob& s = w.motes[1];
    const float reach = p.radius + s.radius;
    // Energy balance under an inverse-square pull with constant 100: the speed that carries the
    // shot from touching distance out to 1000, where it comes to rest. The pulling mass is what
    // the player has left after the shot.
    const float expected = std::sqrt(2.0f * 100.0f * p.mass * (1.0f / reach - 1.0f / 1000.0f));
    EXPECT_NEAR(s.velocity[0], expected, 1e-2f * expected);
    EXPECT_EQ(s.halfKick, 1);
    EXPECT_LT(p.velocity[0], 0.0f);
}

TEST_F(BlobEject, InflowAddsOneMotePerFiveMilliseconds)
{
    arenaBounds = ArenaBounds{-1000, 1000, -500, 500};
    AddMote(0, 0, 50);
    w.inflowAccumulator = 0.002f;
    // Each mote costs 0.005 and spawning goes on while the accumulator is positive: 0.012, 0.007,
    // 0.002, then -0.003. The negative rest is kept, so the next step starts in debt and the
    // average rate holds.
    w.SpawnInflow(0.01f);  // 0.012: three motes
    EXPECT_EQ(w.moteCount, 4);
    EXPECT_NEAR(w.inflowAccumulator, -0.003f, 1e-6f);
    for (int i = 1; i < 4; ++i) {
        const CBlob& m = w.motes[i];
        EXPECT_GE(m.radius, 0.5f - 1e-5f);
        EXPECT_LE(m.radius, 25.0f + 1e-4f);
        // The mote starts inside the arena with its rim just touching the left bound.
        EXPECT_FLOAT_EQ(m.position[0], -1000.0f + m.radius);
        const float speed = std::sqrt(m.velocity[0] * m.velocity[0] + m.velocity[1] * m.velocity[1]);
        // Small motes come in faster: 3000 at radius 0.5, 60 at radius 25.
        EXPECT_NEAR(speed, 1500.0f / m.radius, 1e-2f * speed);
        EXPECT_GE(m.velocity[0], std::fabs(m.velocity[1]) - 1e-2f);  // within 45 degrees of +x
    }
    EXPECT_TRUE(ListIsConsistent());
}

TEST(BlobStreak, ParticleCountsTable)
{
    // The last two rows divide by a zero spacing, giving NaN for 0 / 0 and infinity for 5 / 0.
    // Neither can be converted to a particle count, so both must fall back to the minimum of
    // three.
    struct Case {
        const char* name;
        float half, spacing;
        uint32_t particles;
    } cases[] = {
        {"half-length 10, spacing 4", 10.0f, 4.0f, 11},
        {"a point: three particles", 0.0f, 6.0f, 3},
        {"near-tangent contact, 0 / 0", 0.0f, 0.0f, 3},
        {"zero spacing", 5.0f, 0.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCollisionParticleSystem sys;
        const float centre[2] = {100.0f, 50.0f};
        const float dir[2] = {1.0f, 0.0f};
        const float vel[2] = {2.0f, 0.0f};
        EmitParticleStreak(centre, &sys, dir, vel, c.half, c.spacing, 1.0f, 60.0f, false);
        EXPECT_EQ(sys.count, c.particles);
    }
    // Sizes shrink towards the ends; the line is symmetric about the centre.
    CCollisionParticleSystem sys;
    const float centre[2] = {0.0f, 0.0f};
    const float dir[2] = {0.0f, 1.0f};
    const float vel[2] = {0.0f, 0.0f};
    // A half-length of zero gives the minimum three: the centre particle first at full size, then
    // one on each side at three quarters of it.
    EmitParticleStreak(centre, &sys, dir, vel, 0.0f, 8.0f, 16.0f, 30.0f, true);
    ASSERT_EQ(sys.count, 3u);
    EXPECT_FLOAT_EQ(sys.particles[0].size.x, 16.0f);
    EXPECT_FLOAT_EQ(sys.particles[1].size.x, 12.0f);
    EXPECT_FLOAT_EQ(sys.particles[2].size.x, 12.0f);
    EXPECT_FLOAT_EQ(sys.particles[0].peakColor[3], 0.8f);  // 16^0.25 x (60 / 30) x 0.2
    // The particle starts fully transparent; the 0.8 above is kept apart as its peak.
    EXPECT_FLOAT_EQ(sys.particles[0].color[3], 0.0f);
}
