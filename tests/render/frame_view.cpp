// The renderer's frame without GL: the order of passes, the view rectangle
// against the arena, zoom limits and smoothing, clocks, level start and the
// detail levels. A recording renderer stands in for the GL back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/RecordingRenderer.h"
#include "app/GameState.h"
#include "core/ConsoleVars.h"
#include "render/RenderDevice.h"
#include "world/Blobiverse.h"
#include "world/LevelGeom.h"

namespace {

class FrameRecorder : public RecordingRenderer {
public:
    using IBlobRenderer::FirstWallIsCircle;
    using IBlobRenderer::LargestArenaCircle;
    void DrawBlobs() override { Record("DrawBlobs"); }
    float lastOrtho[6] = {};
    void SetOrtho(float l, float r, float b, float t, float n, float f) override {
        Record("SetOrtho");
        const float v[6] = {l, r, b, t, n, f};
        std::copy(v, v + 6, lastOrtho);
    }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.SetViewSize(1024, 768);
        world.reset(new CBlobiverse);
        world->zoneIndex = 1;
        world->zoomAllowed = 1;
        world->zoomLimit = 80.0f;
        world->motes[0].radius = 4.0f;
        SetArena(-5000.0f, 5000.0f, -5000.0f, 5000.0f);
        r.SetWorld(world.get());
        r.MakeBatchers();
        GetGameState()->smoothedFps = 60.0f;
        GetGameState()->paused = 0;
    }
    void TearDown() override {
        SetArena(0, 0, 0, 0);
        cv_zoomSmoothness.SetString(cv_zoomSmoothness.GetDefault());
        cv_maxZoomSpeed.SetString(cv_maxZoomSpeed.GetDefault());
    }
    static void SetArena(float minX, float maxX, float minY, float maxY) {
        arenaBounds.minX = minX;
        arenaBounds.maxX = maxX;
        arenaBounds.minY = minY;
        arenaBounds.maxY = maxY;
    }
    // Index of the first call with that name at or after `from`, or -1.
    int Find(const std::string& name, int from = 0) const {
        for (size_t i = static_cast<size_t>(from); i < r.calls.size(); ++i)
            if (r.calls[i] == name) return static_cast<int>(i);
        return -1;
    }

    GLRenderDevice device;
    std::unique_ptr<CBlobiverse> world;
    FrameRecorder r;
};

}  // namespace

TEST_F(FrameTest, PassesRunInFrameOrder) {
    r.SnapZoom(1.0f);
    r.Render(nullptr);
    const char* order[] = {"Clear", "SetOrtho", "BeginWorld", "DrawBlobs", "DrawLevelGeometry",
                           "DrawStars", "Begin2D", "End2D", "DrawCursor", "EndFrame"};
    int at = 0;
    for (const char* name : order) {
        int i = Find(name, at);
        ASSERT_GE(i, 0) << name << " missing or out of order";
        at = i + 1;
    }
    EXPECT_EQ(r.calls.back(), "EndFrame");
    // The world pass sees the view rectangle with depth +-maxY.
    EXPECT_FLOAT_EQ(r.lastOrtho[0], r.viewLeft);
    EXPECT_FLOAT_EQ(r.lastOrtho[1], r.viewRight);
    EXPECT_FLOAT_EQ(r.lastOrtho[4], -5000.0f);
    EXPECT_FLOAT_EQ(r.lastOrtho[5], 5000.0f);
}

TEST_F(FrameTest, ViewFollowsThePlayerWithinTheArenaMargins) {
    r.zoom = 1.0f;
    r.marginX = r.marginY = 50.0f;
    world->motes[0].position[0] = -5000.0f;  // at the arena's left edge
    world->motes[0].position[1] = 0.0f;
    r.ComputeViewRect();
    EXPECT_FLOAT_EQ(r.viewLeft, -5050.0f);
    EXPECT_FLOAT_EQ(r.viewRight, -5050.0f + 1024.0f);
    EXPECT_FLOAT_EQ(r.viewTop, 384.0f);

    // An arena smaller than the view: centred across, top edge 50 above it.
    SetArena(-100.0f, 100.0f, -100.0f, 100.0f);
    world->motes[0].position[0] = 80.0f;
    world->motes[0].position[1] = -90.0f;
    r.ComputeViewRect();
    EXPECT_FLOAT_EQ(r.viewLeft, -512.0f);
    EXPECT_FLOAT_EQ(r.viewRight, 512.0f);
    EXPECT_FLOAT_EQ(r.viewTop, 150.0f);
    EXPECT_FLOAT_EQ(r.viewBottom, 150.0f - 768.0f);
    EXPECT_TRUE(r.IsOutsideView(0.0f, 200.0f, 10.0f, 10.0f));
    EXPECT_FALSE(r.IsOutsideView(0.0f, 155.0f, 10.0f, 10.0f));
}

TEST_F(FrameTest, ZoomLimits) {
    const float fit = (768.0f - 100.0f) / 10000.0f;  // the tighter of the two sides
    struct Case {
        float target, expect;
    };
    // Player radius 4 allows 80 / 4 = 20, capped at 10; the fit zoom is the floor.
    const Case cases[] = {{12.0f, 10.0f}, {0.001f, fit}, {3.0f, 3.0f}};
    for (const Case& c : cases) {
        r.SetTargetZoom(c.target);
        EXPECT_FLOAT_EQ(r.targetZoom, c.expect) << c.target;
    }
    EXPECT_FLOAT_EQ(r.fitZoom, fit);

    // A target resting on the old fit zoom follows the new one after a resize.
    r.SnapZoom(0.0f);
    EXPECT_FLOAT_EQ(r.zoom, fit);
    device.SetViewSize(800, 600);
    r.ClampZoom(false);
    EXPECT_FLOAT_EQ(r.targetZoom, 500.0f / 10000.0f);

    // The main menu's background level: its player (500 times the start
    // mass) sets no maximum there, so the menu's 0.7 stands, close in.
    world->zoneIndex = 0;
    world->motes[0].radius = 1118.0f;
    r.SnapZoom(0.7f);
    EXPECT_FLOAT_EQ(r.zoom, 0.7f);
    world->zoneIndex = 1;
    world->motes[0].radius = 4.0f;

    // A dead player's zoom cannot grow.
    r.SnapZoom(2.0f);
    world->playerDead = 1;
    r.SetTargetZoom(5.0f);
    EXPECT_FLOAT_EQ(r.targetZoom, 2.0f);
}

TEST_F(FrameTest, SmoothingStepIsBoundedByTheMaximumSpeed) {
    cv_zoomSmoothness.SetFloat(0.0f);
    cv_maxZoomSpeed.SetFloat(0.25f);
    r.SnapZoom(1.0f);
    r.targetZoom = 5.0f;
    r.SmoothZoom();
    EXPECT_FLOAT_EQ(r.zoom, 1.25f);
    EXPECT_FLOAT_EQ(r.marginX, 40.0f);
    EXPECT_FLOAT_EQ(r.marginY, 40.0f);

    // With smoothing the approach is a fraction of the step, independent of
    // how many frames a second there are: two frames at 30 equal four at 60.
    cv_zoomSmoothness.SetFloat(0.9f);
    r.SnapZoom(1.0f);
    r.targetZoom = 1.1f;
    GetGameState()->smoothedFps = 30.0f;
    r.SmoothZoom();
    r.SmoothZoom();
    const float at30 = r.zoom;
    r.SnapZoom(1.0f);
    r.targetZoom = 1.1f;
    GetGameState()->smoothedFps = 60.0f;
    for (int i = 0; i < 4; ++i) r.SmoothZoom();
    EXPECT_NEAR(r.zoom, at30, 1e-5);
}

TEST_F(FrameTest, ClocksAndLevelStart) {
    world->warp = 4.0f;
    world->displayTimeScale = 0.5f;
    r.Update(0.5f);
    EXPECT_FLOAT_EQ(r.lookClock, 1.0f);
    EXPECT_FLOAT_EQ(r.backdropClock, 0.25f);

    world->openingZoom = 2.0f;
    r.calls.clear();
    r.OnLevelStart();
    EXPECT_EQ(r.lookClock, 0.0f);
    EXPECT_EQ(r.backdropClock, 0.0f);
    EXPECT_FLOAT_EQ(r.zoom, 2.0f);
    EXPECT_EQ(r.worldAlpha, 0.0f);
    EXPECT_GE(Find("InitStars"), 0);
    world->zoneIndex = 0;
    r.OnLevelStart();
    EXPECT_FLOAT_EQ(r.worldAlpha, 0.4f);
}

TEST_F(FrameTest, DetailLevels) {
    struct Case {
        int level, stars, glow, particles;
    };
    const Case cases[] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {2, 0, 0, 0}, {-1, 0, 0, 0}, {7, 0, 0, 0}};
    for (const Case& c : cases) {
        ApplyRenderDetail(c.level, &r);
        EXPECT_EQ(cv_fancyStars.GetInt(), c.stars) << c.level;
        EXPECT_EQ(cv_drawFeedingGlow.GetInt(), c.glow) << c.level;
        EXPECT_EQ(cv_drawParticles.GetInt(), c.particles) << c.level;
    }
    // Stars are rebuilt only when their sparkle setting flips.
    ApplyRenderDetail(0, &r);
    r.calls.clear();
    ApplyRenderDetail(1, &r);
    ApplyRenderDetail(2, &r);
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "InitStars"), 1);
    ApplyRenderDetail(0, &r);
}

TEST_F(FrameTest, ArenaCirclesForTheVignettes) {
    // The first piece decides the black surround; the largest circle sizes
    // the level vignette. No walls at all reads neither.
    struct Case {
        bool segmentFirst;
        std::vector<float> circles;
        bool firstIsCircle;
        float largest;
    };
    const Case cases[] = {{false, {}, false, 0.0f},
                          {false, {150.0f}, true, 150.0f},
                          {true, {300.0f, 200.0f}, false, 300.0f},
                          {false, {200.0f, 300.0f}, true, 300.0f}};
    for (const Case& c : cases) {
        world->ClearWalls();
        if (c.segmentFirst) world->AddWall(new LineSegment(-10.0f, 0.0f, 10.0f, 0.0f));
        for (float radius : c.circles) world->AddWall(new Circle(0.0f, 0.0f, radius));
        float first = -1.0f;
        EXPECT_EQ(r.FirstWallIsCircle(&first), c.firstIsCircle) << c.circles.size();
        if (c.firstIsCircle) {
            EXPECT_FLOAT_EQ(first, c.circles[0]);
        }
        EXPECT_FLOAT_EQ(r.LargestArenaCircle(), c.largest) << c.circles.size();
    }
    world->ClearWalls();
}
