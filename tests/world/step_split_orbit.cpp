// Splitting, and the pure orbit functions the orbit display re-runs.
#include <cmath>

#include "BlobWorldFixture.h"

using StepSplit = BlobWorldTest;

// The original slot keeps the right half and the new mote, appended at the end, gets the left one.
// With r the radius of a half, the centres lie 2r apart, so the halves touch without overlapping,
// and they drift apart at 0.2r.
TEST_F(StepSplit, SplitMakesTwoTouchingHalves)
{
    AddMote(-5000, 0, 50);
    const int i = AddMote(100, 0, 20, 5.0f, 0.0f);
    const float m = w.motes[i].mass;
    w.SplitBlob(i);
    ASSERT_EQ(w.moteCount, 3);
    const CBlob& a = w.motes[i];
    const CBlob& b = w.motes[2];
    EXPECT_FLOAT_EQ(a.mass, 0.5f * m);
    EXPECT_FLOAT_EQ(b.mass, 0.5f * m);
    const float r = b.radius;
    EXPECT_FLOAT_EQ(a.position[0], 100.0f + r);
    EXPECT_FLOAT_EQ(b.position[0], 100.0f - r);
    EXPECT_FLOAT_EQ(a.velocity[0], 5.0f + 0.1f * r);
    EXPECT_FLOAT_EQ(b.velocity[0], 5.0f - 0.1f * r);
    EXPECT_EQ(b.brain, nullptr);
    EXPECT_TRUE(ListIsConsistent());

    // At capacity nothing happens.
    while (w.moteCount < CBlobiverse::MaxMotes) AddMote(0, 3000, 1);
    // The split is refused as a whole: the mass is still the half left by the first split, not a
    // quarter.
    w.SplitBlob(i);
    EXPECT_EQ(w.moteCount, CBlobiverse::MaxMotes);
    EXPECT_FLOAT_EQ(w.motes[i].mass, 0.5f * m);
}

// The splitter lies wholly inside the larger mote. The first step absorbs it and starts the timer,
// and the second splits the absorber, so mass must be conserved across that split.
TEST_F(StepSplit, AbsorbingASplitterSplitsTheAbsorber)
{
    AddMote(-5000, 0, 50);
    const int a = AddMote(0, 0, 60);
    const int s = AddMote(5, 0, 5);
    w.motes[s].splitter = 1;
    w.Step(0.02f, true);
    ASSERT_EQ(w.moteCount, 2);
    const float m = w.motes[a].mass;
    // (integer part of m^(1/8)) x 1.5 + 0.01: the first step below the next
    // multiple of 1.5 splits the mote.
    EXPECT_FLOAT_EQ(w.motes[a].splitTimer, (float)(int)std::pow(m, 0.125f) * 1.5f + 0.01f);
    // An integer part of 3, for example, starts the timer at 4.51; this step of 0.02 takes it to
    // 4.49, below 4.5, and the split follows.
    w.Step(0.02f, true);
    ASSERT_EQ(w.moteCount, 3);
    EXPECT_FLOAT_EQ(w.motes[a].splitTimer, 0.0f);
    EXPECT_NEAR(w.motes[a].mass + w.motes[2].mass, m, 1e-3f * m);
}

TEST(BlobOrbit, KeplerElementsAtPeriapsisAndEscape)
{
    CBlob sun, planet;
    sun.SetMass(1e6f, 2.0f);
    planet.SetRadius(5.0f, 2.0f);
    planet.position[0] = 1000.0f;
    const float circular = std::sqrt(TheBlobiverse.gravityConstant * sun.mass / 1000.0f);
    struct Case {
        float speedFactor, sign;
        float e;
        bool retrograde;
    } cases[] = {{1.1f, 1.0f, 0.21f, false}, {1.1f, -1.0f, 0.21f, true}, {1.3f, 1.0f, 0.69f, false}};
    for (const Case& c : cases) {
        planet.velocity[1] = c.sign * c.speedFactor * circular;
        float e = -1, a = -1, angle = -1;
        // Starts as the opposite of the expected answer, so an output left unwritten fails the
        // check.
        bool retro = !c.retrograde;
        PredictOrbit(planet, sun, e, a, angle, retro);
        EXPECT_NEAR(e, c.e, 1e-4f);
        EXPECT_EQ(retro, c.retrograde);
        EXPECT_NEAR(angle, 0.0f, 1e-6f);
        // Periapsis distance is a x (1 - e), so a = 1000 / 0.79, about 1265.8, for e = 0.21.
        EXPECT_NEAR(a, 1000.0f / (1.0f - c.e), 0.05f);
    }
    // Fast enough to escape: only the eccentricity is computed.
    planet.velocity[1] = 2.0f * circular;
    float e = 0, a = -7, angle = -7;
    bool retro = false;
    PredictOrbit(planet, sun, e, a, angle, retro);
    EXPECT_NEAR(e, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(a, -7.0f);
    EXPECT_FLOAT_EQ(angle, -7.0f);
}

TEST(BlobOrbit, GravityOfOneAttractor)
{
    CBlob sun, mote;
    sun.SetMass(5000.0f, 2.0f);
    sun.position[0] = 30.0f;
    sun.position[1] = 40.0f;
    float magnitude, distance, fx, fy;
    // The offset (30, 40) gives distance 50, magnitude 4 and components 2.4 and 3.2. The mote's
    // own mass does not enter the expected values.
    ComputeGravity(mote, sun, 2.0f, magnitude, distance, fx, fy);
    EXPECT_FLOAT_EQ(distance, 50.0f);
    EXPECT_FLOAT_EQ(magnitude, 5000.0f * 2.0f / 2500.0f);
    EXPECT_FLOAT_EQ(fx, 0.6f * magnitude);
    EXPECT_FLOAT_EQ(fy, 0.8f * magnitude);
}
