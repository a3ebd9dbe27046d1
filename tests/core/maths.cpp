// Maths helpers and the random generator.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Maths.h"
#include "core/Random.h"

namespace {

// Drawn during static initialisation, before any seed: the generator must
// already hold its start state.
const int g_firstDrawAtStart = Rand();

TEST(Random, KnownSequences) {
    // The same value as the first draw after SRand(1) below, so an unseeded program runs the
    // sequence of seed 1.
    EXPECT_EQ(g_firstDrawAtStart, 41);
    SRand(1);
    const int seed1[] = {41, 18467, 6334, 26500, 19169};
    for (int v : seed1) EXPECT_EQ(Rand(), v);
    SRand(0);
    const int seed0[] = {38, 7719, 21238, 2437, 8855};
    for (int v : seed0) EXPECT_EQ(Rand(), v);
    SRand(0xFFFFFFFFu);  // stored as given, the state wraps
    int a = Rand();
    SRand(0xFFFFFFFFu);
    EXPECT_EQ(Rand(), a);
    for (int i = 0; i < 1000; ++i) {
        int r = Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, VEXAL_RAND_MAX);
    }
}

TEST(Random, ACopyOfTheStateDrawsTheSameSequence) {
    SRand(99);
    // A copy, so the two RandNext calls move only the local state on and leave the shared
    // generator where it was.
    unsigned int state = RandState();
    const int a = RandNext(state), b = RandNext(state);
    SRand(99);
    EXPECT_EQ(Rand(), a);
    EXPECT_EQ(Rand(), b);
    // The state after two draws works as a seed, and the sequence goes on with the third draw.
    SRand(state);
    const int next = Rand();
    SRand(99);
    Rand();
    Rand();
    EXPECT_EQ(Rand(), next);
}

TEST(Random, SkippingMovesOnAsTheDrawsWould) {
    // 0 must leave the state alone, and 65537 goes just past 16 bits.
    for (unsigned long long count : {0ull, 1ull, 2ull, 3ull, 6000ull, 65537ull}) {
        SRand(12345);
        for (unsigned long long i = 0; i < count; ++i) Rand();
        // Two draws are compared because a draw shows only part of the state, and a single value
        // could agree by chance.
        const int next[2] = {Rand(), Rand()};
        SRand(12345);
        SkipRand(count);
        EXPECT_EQ(Rand(), next[0]) << count;
        EXPECT_EQ(Rand(), next[1]) << count;
    }
}

// Finds a seed whose first draw is the given value (for the ends of u).
unsigned SeedGiving(int first) {
    // The loop has no upper limit: the value asked for must be one that Rand can give, from 0 to
    // 32767, or it never ends.
    for (unsigned s = 0;; ++s) {
        SRand(s);
        if (Rand() == first) return s;
    }
}

TEST(Random, RangeAndPowerLawEnds) {
    // The draw is divided by 32767, so u reaches both 0 and 1 and both ends of the range can come
    // out.
    SRand(SeedGiving(0));
    EXPECT_FLOAT_EQ(RandomRange(2.0f, 4.0f), 2.0f);
    SRand(SeedGiving(32767));
    EXPECT_FLOAT_EQ(RandomRange(2.0f, 4.0f), 4.0f);

    // u = 0.5 is not reachable exactly; check the formula at both ends and
    // the log-uniform midpoint by its inverse.
    SRand(SeedGiving(0));
    // An exponent of -1 spreads the logarithm evenly: low * (high / low)^u, which is 1 for u = 0
    // and 100 for u = 1.
    EXPECT_NEAR(RandomPowerLaw(1.0f, 100.0f, -1.0f), 1.0f, 1e-5);
    SRand(SeedGiving(32767));
    EXPECT_NEAR(RandomPowerLaw(1.0f, 100.0f, -1.0f), 100.0f, 1e-3);
    SRand(SeedGiving(16384));
    // The nearest draw above the middle: u is about 0.500015, so the expected value is about
    // 10.0007 and not exactly 10.
    float u = 16384.0f / 32767.0f;
    EXPECT_NEAR(RandomPowerLaw(1.0f, 100.0f, -1.0f), std::exp(u * std::log(100.0f)), 1e-3);
    EXPECT_NEAR(std::exp(0.5f * std::log(100.0f)), 10.0f, 1e-4);
    SRand(SeedGiving(32767));
    EXPECT_NEAR(RandomPowerLaw(0.0f, 9.0f, 1.0f), 9.0f, 1e-4);  // high * sqrt(u)
    SRand(SeedGiving(16384));
    // About 6.364: with exponent 1 large values are more likely, so the middle draw lands above
    // 4.5.
    EXPECT_NEAR(RandomPowerLaw(0.0f, 9.0f, 1.0f), 9.0f * std::sqrt(u), 1e-4);
    SRand(SeedGiving(32767));
    EXPECT_NEAR(RandomPowerLaw(1.0f, 4.0f, -2.0f), 4.0f, 1e-4);
}

TEST(Random, GaussianRepeatsFromASeed) {
    SRand(7);
    float a = RandomGaussian(), b = RandomGaussian();
    SRand(7);
    EXPECT_EQ(RandomGaussian(), a);
    EXPECT_EQ(RandomGaussian(), b);
    // The fixed seed makes the statistics repeat exactly. For 20000 values the mean strays by
    // about 0.007 and the mean square by about 0.01, so 0.05 leaves ample room.
    SRand(3);
    double sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        double g = RandomGaussian();
        sum += g;
        sq += g * g;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.05);
    EXPECT_NEAR(sq / n, 1.0, 0.05);
}

TEST(Maths, NormalizeRotateReflect) {
    float x = 3, y = 4;
    // The return value is the length before scaling: 3 and 4 give 5, and the vector becomes 3/5
    // and 4/5.
    EXPECT_FLOAT_EQ(Vec2Normalize(x, y), 5.0f);
    EXPECT_FLOAT_EQ(x, 0.6f);
    EXPECT_FLOAT_EQ(y, 0.8f);
    x = y = 0;
    // A zero vector has no direction; it stays zero and must not be divided by its length.
    EXPECT_EQ(Vec2Normalize(x, y), 0.0f);
    EXPECT_EQ(x, 0.0f);

    float p = 1, q = 0;
    Vec2RotateDegrees(p, q, 90.0f);  // clockwise in a y-up frame
    EXPECT_NEAR(p, 0.0f, 1e-5);
    EXPECT_NEAR(q, -1.0f, 1e-5);

    float vx = 1, vy = -1, speed = 0;
    // The normal is (0, 1), so only the y part turns round. The speed is the part along the
    // normal, 1, and not the vector's full length of about 1.41.
    EXPECT_TRUE(Vec2Reflect(vx, vy, 0.0f, 1.0f, speed));
    EXPECT_FLOAT_EQ(vx, 1.0f);
    EXPECT_FLOAT_EQ(vy, 1.0f);
    EXPECT_FLOAT_EQ(speed, 1.0f);
}

TEST(Maths, Quadratics) {
    struct Case {
        float a, b, c;
        int count;
        float r1, r2;
    } nonNegative[] = {
        {1, 0, -1, 1, 1, 0}, {1, -3, 2, 2, 1, 2}, {1, 3, 2, 0, 0, 0}, {1, 0, 0, 1, 0, 0},
        {1, 0, 1, 0, 0, 0},  {1, -1, 0, 2, 0, 1}, {-1, 3, -2, 2, 1, 2},
    };
    // Negative roots are left out and the rest move up: x^2 - 1 has the roots -1 and 1, so the
    // count is 1 and r1 is 1. A root at 0 counts as non-negative.
    for (const Case& c : nonNegative) {
        float r1 = -99, r2 = -99;
        int n = SolveQuadraticNonNegative(c.a, c.b, c.c, r1, r2);
        EXPECT_EQ(n, c.count) << c.a << " " << c.b << " " << c.c;
        // Only as many roots are compared as the case expects; the others carry no meaning.
        if (n >= 1) {
            EXPECT_FLOAT_EQ(r1, c.r1);
        }
        if (n == 2) {
            EXPECT_FLOAT_EQ(r2, c.r2);
        }
    }
    float r1, r2;
    // The smaller root comes first even when a is negative.
    EXPECT_EQ(SolveQuadratic(-1, 3, -2, r1, r2), 2);
    EXPECT_FLOAT_EQ(r1, 1);
    EXPECT_FLOAT_EQ(r2, 2);
    EXPECT_EQ(SolveQuadratic(1, 3, 2, r1, r2), 2);
    EXPECT_FLOAT_EQ(r1, -2);
    EXPECT_FLOAT_EQ(r2, -1);
    // A double root is reported once.
    EXPECT_EQ(SolveQuadratic(1, 2, 1, r1, r2), 1);
    EXPECT_FLOAT_EQ(r1, -1);
    EXPECT_EQ(SolveQuadratic(1, 0, 1, r1, r2), 0);
}

TEST(Maths, BSpline) {
    Vec3f one[] = {{2, 3, 4}};
    Vec3f out;
    // With a single point the curve is that point for every t, also outside the range.
    for (float t : {-3.0f, 0.0f, 0.5f, 7.0f}) {
        EvalBSpline(t, one, 1, out);
        EXPECT_NEAR(out.x, 2.0f, 1e-5);
        EXPECT_NEAR(out.y, 3.0f, 1e-5);
        EXPECT_NEAR(out.z, 4.0f, 1e-5);
    }
    Vec3f pts[] = {{0, 0, 0}, {6, 0, 0}, {12, 6, 0}, {18, 0, 0}};
    // x is (0 + 4 * 6 + 12) / 6 = 6 and y is (0 + 0 + 6) / 6 = 1, so the curve does not pass
    // through the control points themselves.
    EvalBSpline(0.0f, pts, 4, out);  // (P0 + 4 P1 + P2) / 6
    EXPECT_NEAR(out.x, 6.0f, 1e-5);
    EXPECT_NEAR(out.y, 1.0f, 1e-5);
    EvalBSpline(-0.5f, pts, 4, out);  // the index clamps at 0
    EXPECT_GE(out.x, 0.0f);
    EvalBSpline(10.0f, pts, 4, out);  // past the end: the last point
    EXPECT_NEAR(out.x, 18.0f, 1e-4);
}

}  // namespace
