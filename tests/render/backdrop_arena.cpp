// The star field, the arena walls and the goal-circle gauge, drawn into a
// recording renderer with the world's batcher.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ConsoleVars.h"
#include "core/Random.h"
#include "render/AssetStore.h"
#include "render/Backdrop.h"
#include "render/Batcher.h"
#include "tests/support/RecordingRenderer.h"
#include "world/Blobiverse.h"
#include "world/LevelGeom.h"

namespace {

// Shared setup for the backdrop tests: a recording renderer looking at the global world. Because
// that world outlives each test, SetUp clears the walls and goal flags and fixes zone and arena,
// and TearDown removes the walls again. Star settings are not reset here, so the star tests set
// what they need.
struct BackdropTest : ::testing::Test {
    FakeRenderer r;
    CBlobiverse& w = TheBlobiverse;
    void SetUp() override
    {
        r.world = &w;
        w.ClearWalls();
        w.goalFlags = 0;
        w.zoneIndex = 2;
        arenaBounds = ArenaBounds{-1000, 1000, -1000, 1000};
        // Must agree with the bounds above: 2000 by 2000 is 4e6. The star count is worked out from
        // it.
        arenaArea = 4e6f;
    }
    void TearDown() override { w.ClearWalls(); }
};

TEST_F(BackdropTest, GaugeLightsFromTheBottomAsTheGoalIsHeld)
{
    w.goalFlags = 0x40;
    // Centre y 20 and radius 100 put the top at 120 and the bottom at -80.
    w.goalCircle = Circle(10, 20, 100);
    struct Case {
        float hold;
        int lit;
    } cases[] = {{0.0f, 0}, {1.5f, 179}, {3.0f, 359}, {3.01f, 360}};
    // Half of the 3 seconds lights 179 of 360 vertices, not 180, and exactly 3 still leaves one
    // dark. It takes slightly more, 3.01, to light the full ring.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        // Clears the previous case's drawing, so the size check below sees one loop.
        r.Reset();
        w.goalHoldTime = c.hold;
        BackdropDrawLevelGeometry(r);
        ASSERT_EQ(r.prims.size(), 1u);
        EXPECT_EQ(r.prims[0].primitive, RP_LINE_LOOP);
        const auto& v = r.prims[0].vertices;
        ASSERT_EQ(v.size(), 360u);
        int lit = 0;
        for (const auto& p : v)
            lit += p.a == 0.7f;
        EXPECT_EQ(lit, c.lit);
        // Vertex 0 is i = -180: the top of the circle; vertex 180 the bottom.
        EXPECT_NEAR(v[0].y, 120.0f, 1e-3f);
        EXPECT_NEAR(v[180].y, -80.0f, 1e-3f);
    }
    w.goalFlags = 0;
    r.Reset();
    BackdropDrawLevelGeometry(r);
    EXPECT_TRUE(r.prims.empty());
}

TEST_F(BackdropTest, WallsAreBandsWithCapsCulledToTheView)
{
    CAssetStore* assets = CAssetStore::Get();
    w.AddWall(new LineSegment(-100, -300, 100, -300));  // in view
    w.AddWall(new LineSegment(3000, 0, 3200, 0));       // far outside
    auto* passive = new LineSegment(-100, 300, 100, 300);
    passive->passive = 1;
    w.AddWall(passive);
    BackdropDrawLevelGeometry(r);
    CBatcher* b = r.GetWorldBatcher();
    // One quad, not two: the wall at x 3000 is culled. The passive wall goes to slot 63 instead,
    // and the two walls drawn give the two caps.
    EXPECT_EQ(QuadsIn(b, assets->GetTexture(62)), 1);
    EXPECT_EQ(QuadsIn(b, assets->GetTexture(63)), 1);
    EXPECT_EQ(QuadsIn(b, assets->GetTexture(64)), 2);  // one end cap per drawn segment

    // The band lies on the far side of the wall, width 0.075 maxY.
    for (const QuadBatch* q : b->GetList(CBatcher::kAdditiveList)) {
        if (q->texture != assets->GetTexture(62))
            continue;
        float nx, ny;
        static_cast<LineSegment*>(w.walls[0])->GetNormal(nx, ny);
        // maxY is 1000, so the band is 75 wide, and its outer edge lies against the normal from y
        // -300.
        EXPECT_FLOAT_EQ(q->vertices[2].y, -300.0f - 75.0f * ny);
        EXPECT_FLOAT_EQ(q->vertices[0].u, 0.98f);
        EXPECT_FLOAT_EQ(q->vertices[3].u, 0.02f);
    }
}

TEST_F(BackdropTest, CircleArenaDrawsOnlyVisibleSegments)
{
    w.AddWall(new Circle(0, 0, 300));
    BackdropDrawLevelGeometry(r);
    // The whole circle is in view, so its 180 pieces cover 2 degrees each.
    EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), CAssetStore::Get()->GetTexture(62)), 180);

    FakeRenderer small;
    small.world = &w;
    // This strip holds the circle only around (300, 0). A half height of 50 at radius 300 is about
    // 9.6 degrees to either side, so roughly ten pieces, well under the limit of 20.
    small.viewLeft = 250;
    small.viewRight = 400;
    small.viewBottom = -50;
    small.viewTop = 50;
    BackdropDrawLevelGeometry(small);
    int n = QuadsIn(small.GetWorldBatcher(), CAssetStore::Get()->GetTexture(62));
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 20);
}

TEST_F(BackdropTest, StarCountFollowsTheArenaAndTheParallax)
{
    cv_fancyStars.SetInt(1);
    w.starDepth = 0.6f;
    w.starDensity = 10.0f;
    w.starSpread = 420.0f;
    r.fitZoom = 0.5f;
    BackdropInitStars(r);
    float p = (0.6f + 2.0f) / 2.0f;
    EXPECT_FLOAT_EQ(r.starParallax, p);
    // With p = 1.3 this is 3.38e7 / 176400 = 191.6, cut to 191 stars.
    EXPECT_EQ(r.starCount, (int)(0.5 * 4e6 * 10.0 * p * p / (420.0 * 420.0)));
    for (int i = 0; i < r.starCount; ++i) {
        // Stars spread over the arena scaled by the parallax, here up to 1300 from the centre.
        EXPECT_LE(std::fabs(r.stars[i].x), p * 1000.0f + 1e-2f);
        EXPECT_GE(r.stars[i].driftX, -20.0f);
        EXPECT_LE(r.stars[i].spin, 20.0f);
    }
    w.starDensity = 1e6f;  // capped
    BackdropInitStars(r);
    EXPECT_EQ(r.starCount, (int)IBlobRenderer::kMaxStars);
    // The world is global, so the extreme density must not reach later tests.
    w.starDensity = 10.0f;
}

TEST_F(BackdropTest, SparkleStarsLiveTwentyFiveSecondsAndShowThreeQuarters)
{
    cv_fancyStars.SetInt(1);
    w.starDepth = 0.0f;
    w.starSpread = 10.0f;
    r.starParallax = 1.0f;
    r.starCount = 4;
    r.backdropClock = 100.0f;
    // A 25 second life shown for three quarters ends at 18.75, so the star aged 20 is alive but
    // not drawn. The one aged 25.5 starts again at age 0 and adds no quad in this frame.
    const float ages[4] = {25.0f, 25.5f, 10.0f, 20.0f};
    for (int i = 0; i < 4; ++i)
        r.stars[i] = StarMote{0, 0, 0, 0, 1, 100.0f - ages[i]};
    BackdropDrawStars(r);
    EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), CAssetStore::Get()->GetTexture(65)), 1);  // only age 10
    EXPECT_FLOAT_EQ(r.stars[0].birthTime, 75.0f);   // exactly 25: kept
    EXPECT_FLOAT_EQ(r.stars[1].birthTime, 100.0f);  // older: respawned now
}

TEST_F(BackdropTest, PointStarsFadeInAndOutOverThreeSeconds)
{
    cv_fancyStars.SetInt(0);
    w.zoneIndex = 0;  // brightness factor 0.5
    r.starCount = 3;
    r.backdropClock = 10.0f;
    // Age 0.75 of 3 seconds is k = 0.25. The expected reds fit 2k times the zone's 0.5: 0.25 here
    // and 0.5 at the midpoint.
    r.stars[0] = StarMote{0, 0, 0, 0, 0, 9.25f};     // k = 0.25
    r.stars[1] = StarMote{10, 10, 0, 0, 0, 8.5f};    // k = 0.5
    r.stars[2] = StarMote{9000, 0, 0, 0, 0, 9.0f};   // outside the view
    BackdropDrawStars(r);
    ASSERT_EQ(r.prims.size(), 1u);
    EXPECT_EQ(r.prims[0].primitive, RP_POINTS);
    ASSERT_EQ(r.prims[0].vertices.size(), 2u);
    EXPECT_FLOAT_EQ(r.prims[0].vertices[0].r, 0.25f);
    EXPECT_FLOAT_EQ(r.prims[0].vertices[1].r, 0.5f);
    // The console variable outlives the test, so it is set back to 1.
    cv_fancyStars.SetInt(1);
}

}  // namespace
