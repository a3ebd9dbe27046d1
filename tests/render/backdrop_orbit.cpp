// Predicted-orbit traces: set-up, the analytic ellipse, integrated paths that
// end in contact or run out of budget, and how the traces are drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "core/ConsoleVars.h"
#include "render/Color.h"
#include "tests/support/RecordingRenderer.h"
#include "world/Blobiverse.h"
#include "world/LevelGeom.h"

namespace {

// Drives the trace stepper of a recording renderer against the global world. Tests place motes by
// hand, step the renderer tick by tick and check the kinds, point counts and work counts it keeps,
// or the draw calls it logged. Mote 0 is the player whose path is predicted; the motes after it
// act as attractors. Tests that run a prediction call ResetOrbitTraces after placing their motes,
// so that it starts from the new scene. The world outlives each test, so SetUp rebuilds it and
// TearDown empties it.
struct OrbitTest : ::testing::Test {
    FakeRenderer r;
    CBlobiverse& w = TheBlobiverse;

    void SetUp() override
    {
        r.world = &w;
        cv_drawOrbit.SetInt(1);
        w.ClearWalls();
        w.AddWall(new Circle(0, 0, 5000));
        w.playerDead = 0;
        w.gravityConstant = 100.0f;
        w.forceExponent = 2.0f;
        w.arenaScale = 3.0f;
        w.lastFireClock = -999.0f;
        w.moteCount = 1;
        Place(0, -500, 0, 0, 0, 20);
        r.orbitAlpha = 1.0f;
        r.ResetOrbitTraces();
    }
    void TearDown() override
    {
        w.ClearWalls();
        // Eight slots cover the highest one used here, slot 6 in the budget test.
        for (int i = 0; i < 8; ++i)
            w.motes[i].Reset(-1);
        w.moteCount = 0;
    }
    // Fills slot i after a Reset, so callers set attractor and immobile afterwards through the
    // returned reference. It leaves moteCount alone: the test must raise that itself for the slot
    // to count.
    CBlob& Place(int i, float x, float y, float vx, float vy, float radius)
    {
        CBlob& m = w.motes[i];
        m.Reset(i);
        m.position[0] = x;
        m.position[1] = y;
        m.velocity[0] = vx;
        m.velocity[1] = vy;
        m.SetRadius(radius, 2.0f);
        return m;
    }
    // Runs ticks until a trace is finished; returns its kind.
    int RunUntilFinished(int maxCalls = 50)
    {
        int shown = r.shownTraces;
        for (int i = 0; i < maxCalls && r.shownTraces == shown; ++i)
            r.StepOrbitTraces();
        // The trace slots form a ring of 20 and currentTrace has already moved on, so the finished
        // one lies just before it: 1 gives slot 0, and 0 gives slot 19. A result of -1 means that
        // maxCalls steps finished nothing.
        return r.shownTraces > shown ? r.orbitKinds[(r.currentTrace + 19) % 20] : -1;
    }
};

TEST_F(OrbitTest, NoAttractorResetsEveryTickAndDrawsNothing)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(r.StepOrbitTraces());
    EXPECT_EQ(r.shownTraces, 0);
    EXPECT_TRUE(r.orbitCopies.empty());
    r.DrawOrbitTraces();
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(OrbitTest, ALoneImmobileAttractorGivesAnExactEllipse)
{
    CBlob& att = Place(1, 0, 0, 0, 0, 60);
    att.attractor = 1;
    att.immobile = 1;
    w.moteCount = 2;
    // A bound orbit, somewhat eccentric, clear of the attractor and the wall.
    float vc = std::sqrt(w.gravityConstant * att.mass / 500.0f);
    // Four fifths of circular speed, at right angles to the radius, makes the start the far point.
    // Under an inverse-square pull e = 1 - 0.64 = 0.36 and a = 500 / 1.36, about 368, so the near
    // point is about 235 away, well beyond the touching distance of 60 + 20.
    Place(0, -500, 0, 0, -0.8f * vc, 20);
    r.ResetOrbitTraces();

    // The two preparing calls return true; the calls that write points return false.
    EXPECT_TRUE(r.StepOrbitTraces());   // set up
    EXPECT_TRUE(r.StepOrbitTraces());   // analytic test passes
    EXPECT_EQ(r.orbitKinds[0], 3);
    EXPECT_FALSE(r.StepOrbitTraces());  // first 180 points
    EXPECT_EQ(r.orbitPointCounts[0], 180);
    EXPECT_FALSE(r.StepOrbitTraces());  // the other 180: finished
    EXPECT_EQ(r.orbitKinds[0], 5);
    EXPECT_EQ(r.orbitPointCounts[0], 360);
    EXPECT_EQ(r.shownTraces, 1);
    EXPECT_EQ(r.currentTrace, 1);

    float e = r.ellipse[0], a = r.ellipse[1];
    EXPECT_LT(e, 1.0f);
    // Distances are taken from the origin because the attractor, a focus of the ellipse, sits
    // there.
    for (int i = 0; i < 360; i += 7) {
        float d = std::hypot(r.orbitTraces[0][i][0], r.orbitTraces[0][i][1]);
        EXPECT_GE(d, a * (1 - e) - 0.5f);
        EXPECT_LE(d, a * (1 + e) + 0.5f);
    }
    // The start point of the prediction lies on the drawn ellipse.
    float best = 1e9f;
    // Catches an ellipse of the right shape turned the wrong way round, which the distance bounds
    // above would accept.
    for (int i = 0; i < 360; ++i)
        best = std::min(best, std::hypot(r.orbitTraces[0][i][0] + 500.0f, r.orbitTraces[0][i][1]));
    EXPECT_LT(best, 10.0f);
}

TEST_F(OrbitTest, PathsEndInContactWithATint)
{
    // The player's radius is 20, so the two cases lie on either side of it. The attractor is not
    // immobile here, and the path is integrated instead of solved as an ellipse.
    struct Case {
        const char* name;
        float attractorRadius;
        int kind;
    } cases[] = {{"into a larger attractor: red", 60.0f, 6}, {"into a smaller one: blue", 10.0f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBlob& att = Place(1, 0, 0, 0, 0, c.attractorRadius);
        att.attractor = 1;
        w.moteCount = 2;
        Place(0, -500, 0, 200, 0, 20);
        r.ResetOrbitTraces();
        EXPECT_EQ(RunUntilFinished(), c.kind);
        int points = r.orbitPointCounts[0];
        EXPECT_GT(points, 10);
        // The last point written stops short of the contact.
        float x = r.orbitTraces[0][points - 1][0];
        // With the attractor at the origin, contact comes at x = -80 or -30; the slack of 40 puts
        // the limits at -40 and 10.
        EXPECT_LT(x, -(c.attractorRadius + 20.0f) + 40.0f);

        // Empties the call log but keeps the finished trace, so exactly one draw is expected in
        // each round.
        r.Reset();
        r.worldAlpha = 1.0f;
        r.DrawOrbitTraces();
        ASSERT_EQ(r.arrayDraws.size(), 1u);
        const auto& d = r.arrayDraws[0];
        EXPECT_EQ(d.primitive, RP_LINE_STRIP);
        EXPECT_TRUE(d.colorArray);
        ASSERT_FALSE(d.colors.empty());
        RGBAColor first = UnpackColorRGBA(d.colors[0]);
        const RGBAColor& B = IBlobRenderer::kBackgroundColor;
        // The tint raises one channel above the background and leaves the opposite one alone. The
        // tolerance of 0.01 allows for packing to bytes, whose steps are about 0.004.
        if (c.kind == 6) {
            EXPECT_GT(first.r, B.r + 0.05f);
            EXPECT_NEAR(first.b, B.b, 0.01f);
        } else {
            EXPECT_GT(first.b, B.b + 0.05f);
            EXPECT_NEAR(first.r, B.r, 0.01f);
        }
    }
}

TEST_F(OrbitTest, APassiveWallEndsThePathInRed)
{
    w.ClearWalls();
    auto* wall = new Circle(0, 0, 700);
    wall->passive = 1;
    w.AddWall(wall);
    // This attractor is smaller than the player, so hitting it would give kind 7; kind 6 can only
    // come from the wall.
    CBlob& att = Place(1, 0, 300, 0, 0, 10);
    att.attractor = 1;
    att.immobile = 1;
    w.moteCount = 2;
    Place(0, -500, 0, -300, 0, 20);  // heading for the wall
    r.ResetOrbitTraces();
    EXPECT_EQ(RunUntilFinished(), 6);
}

TEST_F(OrbitTest, APathWithoutContactEndsAtTheLastPoint)
{
    w.gravityConstant = 0.0f;  // a straight line that never meets anything
    // An attractor is needed even without gravity, since no trace is started without one.
    CBlob& att = Place(1, 4000, 4000, 0, 0, 10);
    att.attractor = 1;
    w.moteCount = 2;
    Place(0, 0, 0, 1, 0, 20);
    r.ResetOrbitTraces();
    EXPECT_EQ(RunUntilFinished(), 4);
    EXPECT_EQ(r.orbitPointCounts[0], 999);
}

TEST_F(OrbitTest, WorkBeyondTheTraceBudgetIsFinishedWhite)
{
    w.gravityConstant = 0.0f;
    // Many attractors make every step expensive: the trace budget runs out
    // long before 999 points.
    for (int i = 1; i < 7; ++i) {
        CBlob& a = Place(i, 4000.0f + 10 * i, 4000, 0, 0, 5);
        a.attractor = 1;
    }
    w.moteCount = 7;
    Place(0, 0, 0, 1, 0, 20);
    r.ResetOrbitTraces();
    EXPECT_EQ(RunUntilFinished(), 4);
    EXPECT_LT(r.orbitPointCounts[0], 999);
    // High work with fewer than 999 points shows that the budget ended the path; a contact would
    // have given kind 6 or 7.
    EXPECT_GT(r.orbitWorkCounts[0], 20000);
}

TEST_F(OrbitTest, StrideFollowsOrbitSamplesAndEllipsesRestoreTheColourArray)
{
    // The trace state is written by hand, without stepping. At 200 samples, 1000 points are drawn
    // with every fifth one, a stride of 5 x 8 bytes for two floats a point; 150 points are below
    // the limit and keep stride 8. The ellipse ignores the setting and draws all 360.
    cv_orbitSamples.SetInt(200);
    r.shownTraces = 3;
    r.currentTrace = 0;
    r.orbitKinds[0] = 5;
    r.orbitPointCounts[0] = 360;
    r.orbitKinds[1] = 4;
    r.orbitPointCounts[1] = 1000;
    r.orbitKinds[2] = 7;
    r.orbitPointCounts[2] = 150;
    w.motes[0].position[0] = 1e6f;  // no point near the player: start at 0
    r.worldAlpha = 1.0f;
    r.DrawOrbitTraces();
    ASSERT_EQ(r.arrayDraws.size(), 3u);
    EXPECT_EQ(r.arrayDraws[0].primitive, RP_LINE_LOOP);
    EXPECT_EQ(r.arrayDraws[0].count, 360);
    EXPECT_FALSE(r.arrayDraws[0].colorArray);
    EXPECT_TRUE(r.arrayDraws[1].colorArray);  // restored after the ellipse
    EXPECT_EQ(r.arrayDraws[1].vertexStride, 5 * 8);
    EXPECT_EQ(r.arrayDraws[1].count, 200);
    EXPECT_EQ(r.arrayDraws[2].vertexStride, 8);
    EXPECT_EQ(r.arrayDraws[2].count, 150);
    EXPECT_EQ(r.Count("DisableLineSmooth"), 1);
    // Afterwards no array stays on (the colours were a local buffer).
    EXPECT_FALSE(r.colorArray);
    const auto last = std::find(r.calls.rbegin(), r.calls.rend(), "DrawArrays");
    ASSERT_NE(last, r.calls.rend());
    // Holds the calls after the last DrawArrays, in reverse order, which does not matter because
    // only their presence is checked.
    const std::vector<std::string> after(r.calls.rbegin(), last);
    EXPECT_NE(std::find(after.begin(), after.end(), "DisableColorArray"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "DisableVertexArray"), after.end());
}

TEST_F(OrbitTest, FadesOutAndResetsWhenSwitchedOff)
{
    // With an attractor present, the reset below comes from the switch and not from an empty
    // scene.
    CBlob& att = Place(1, 0, 0, 0, 0, 60);
    att.attractor = 1;
    w.moteCount = 2;
    cv_drawOrbit.SetInt(0);
    r.orbitAlpha = 0.1f;
    r.shownTraces = 4;
    // The first call takes 0.05 off the alpha and keeps the traces; the second brings it to zero,
    // and only then are they dropped.
    r.StepOrbitTraces();
    EXPECT_NEAR(r.orbitAlpha, 0.05f, 1e-6f);
    EXPECT_EQ(r.shownTraces, 4);
    r.StepOrbitTraces();
    EXPECT_EQ(r.shownTraces, 0);
    cv_drawOrbit.SetInt(1);
}

TEST_F(OrbitTest, ADeadPlayerHidesTheTraces)
{
    r.shownTraces = 5;
    w.playerDead = 1;
    // Death clears the traces in a single call, with no fade, although orbitAlpha is still 1.
    EXPECT_FALSE(r.StepOrbitTraces());
    EXPECT_EQ(r.shownTraces, 0);
    w.playerDead = 0;
}

}  // namespace
