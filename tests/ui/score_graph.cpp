// The score graph's geometry against the shared recording renderer: the box
// and its labels, where results, curves, fills, clusters and the attempt
// land in pixels, the marker colours, the zero-maximum axes and the capped
// attempt samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/ConsoleVars.h"
#include "core/Image.h"
#include "core/Random.h"
#include "progress/ScoreFiles.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/Texture.h"
#include "ScreenTextRenderer.h"
#include "ui/ScoreGraph.h"

namespace {

// The recording renderer, also keeping what the graph's own calls take:
// rectangles, screen texts, the RGBA colour and the batched marker quads.
class GraphRenderer : public ScreenTextRenderer
{
public:
    struct Rect
    {
        float a, b, c, d;
    };
    struct Marker
    {
        float x, y, half;
        uint32_t color;
    };

    GraphRenderer() : ScreenTextRenderer(1000, 768) {}

    std::vector<Rect> rects, outlines;
    std::vector<Marker> markers;
    int depth2D = 0;

    void DrawRect(float x0, float x1, float y0, float y1, bool textured) override
    {
        rects.push_back({x0, x1, y0, y1});
        RecordingRenderer::DrawRect(x0, x1, y0, y1, textured);
    }
    void DrawRectOutline(float x, float y, float w, float h) override
    {
        outlines.push_back({x, y, w, h});
        RecordingRenderer::DrawRectOutline(x, y, w, h);
    }
    void SetColorRGBA(const float* rgba) override
    {
        std::memcpy(current, rgba, sizeof current);
        RecordingRenderer::SetColorRGBA(rgba);
    }
    void Begin2D() override
    {
        ++depth2D;
        RecordingRenderer::Begin2D();
    }
    void End2D() override
    {
        --depth2D;
        RecordingRenderer::End2D();
    }
    // Batched quads arrive as interleaved vertices, four per marker square.
    void DrawArrays(int primitive, int first, int count) override
    {
        if (vertexFormat == RV_T2F_C4UB_V3F && vertexData)
        {
            const BatchVertex* v = static_cast<const BatchVertex*>(vertexData) + first;
            for (int q = 0; q + 3 < count; q += 4)
                markers.push_back({0.5f * (v[q].x + v[q + 2].x), 0.5f * (v[q].y + v[q + 2].y),
                                   0.5f * (v[q + 2].x - v[q].x), v[q].color});
        }
        RecordingRenderer::DrawArrays(primitive, first, count);
    }

    const ScreenText* Text(const std::wstring& s) const
    {
        for (const ScreenText& t : screenTexts)
            if (t.text == s)
                return &t;
        return nullptr;
    }
    std::vector<const Prim*> PrimsOf(int primitive, size_t vertices) const
    {
        std::vector<const Prim*> found;
        for (const Prim& p : prims)
            if (p.primitive == primitive && p.vertices.size() == vertices)
                found.push_back(&p);
        return found;
    }
};

uint32_t Packed(float r, float g, float b, float a) { return PackColorRGBA(r, g, b, a); }

struct ScoreGraphTest : ::testing::Test
{
    GraphRenderer r;
    ScoreList list;
    CAttemptTrace attempt;

    void SetUp() override
    {
        cv_scoreGraphSize.SetInt(300);
        cv_scoreSqrt.SetInt(0);
        cv_scoreDrawClusters.SetInt(0);
        cv_scoreDrawPoints.SetInt(1);
        cv_scoreDrawAllPlayers.SetInt(1);
        cv_scoreCurveAlpha.SetFloat(0.1f);
        attempt.Reset(L"A2-1");
        // The markers' batch draws only with an image in its texture.
        Texture* blob = CAssetStore::Get()->GetTexture(51);
        if (!blob->HasImage())
        {
            ASSERT_TRUE(blob->CreateFromImage(new CImage(CImage::FORMAT_RGBA, 16, 16), 1.0f, false));
        }
    }
    void TearDown() override
    {
        ClearScoreList(list);
        cv_scoreDrawClusters.SetInt(0);
        cv_scoreCurveAlpha.SetFloat(0.1f);
        cv_scoreDrawAllPlayers.SetInt(1);
        cv_scoreSqrt.SetInt(0);
    }

    CLevelScores* Results(const wchar_t* player, const std::vector<ScorePair>& pairs)
    {
        CLevelScores* level = FindOrAddPlayer(list, player)->FindOrAddLevel(L"A2-1");
        for (const ScorePair& p : pairs)
            level->AddScore(p);
        level->Update();
        return level;
    }
    void Draw()
    {
        DrawScoreGraph(list, &attempt, &r);
        EXPECT_EQ(r.depth2D, 0);
        EXPECT_EQ(GetScoreGraphView(), nullptr);
    }
};

}  // namespace

TEST_F(ScoreGraphTest, TheBoxSitsOnePixelFromTheTopLeftCorner)
{
    attempt.AddSample(ScorePair{1.0f, 10.0f});
    Draw();
    // 300 pixels on a view 768 high: x 1 to 301, y 467 to 767.
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_FLOAT_EQ(r.rects[0].a, 1);
    EXPECT_FLOAT_EQ(r.rects[0].b, 301);
    EXPECT_FLOAT_EQ(r.rects[0].c, 467);
    EXPECT_FLOAT_EQ(r.rects[0].d, 767);
    ASSERT_EQ(r.outlines.size(), 1u);
    EXPECT_FLOAT_EQ(r.outlines[0].c, 300);
    const auto* mass = r.Text(L"mass fired");
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->align, 2);
    EXPECT_FLOAT_EQ(mass->x, 301);
    EXPECT_FLOAT_EQ(mass->y, 462);
    const auto* time = r.Text(L"time");
    ASSERT_NE(time, nullptr);
    EXPECT_FLOAT_EQ(time->x, 300);
    EXPECT_FLOAT_EQ(time->y, 467 + 0.99f * 300);
}

TEST_F(ScoreGraphTest, ResultsCurveAndAttemptLandWhereTheirValuesSay)
{
    // Sorted by mass: times 50, 60, 40. Result 1 improves on nothing (red),
    // result 2 on both (green). The attempt widens nothing: its values are
    // inside the stored maxima (mass 4, time 60).
    Results(L"LocalPlayer", {{1.0f, 50.0f}, {2.0f, 60.0f}, {4.0f, 40.0f}});
    attempt.AddSample(ScorePair{0.0f, 0.0f});
    attempt.AddSample(ScorePair{2.0f, 30.0f});
    Draw();
    auto px = [](float m) { return 1 + m / 4.0f * 300; };
    auto py = [](float t) { return 467 + t / 60.0f * 300; };

    // Markers: three squares each, green, red, green, then the attempt's yellow.
    const uint32_t green = Packed(0, 1, 0, 0.4f), red = Packed(1, 0, 0, 0.4f), yellow = Packed(1, 1, 0, 0.4f);
    const struct
    {
        float x, y;
        uint32_t color;
    } expected[] = {{px(1), py(50), green}, {px(2), py(60), red}, {px(4), py(40), green}, {px(2), py(30), yellow}};
    ASSERT_EQ(r.markers.size(), 12u);
    for (size_t i = 0; i < 4; ++i)
        for (size_t k = 0; k < 3; ++k)
        {
            const GraphRenderer::Marker& m = r.markers[i * 3 + k];
            EXPECT_FLOAT_EQ(m.x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(m.y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(m.half, k == 0 ? 4.0f : k == 1 ? 2.0f : 1.0f);
            EXPECT_EQ(m.color, expected[i].color) << i;
        }

    // The curve: from the top above the cheapest result, down through the
    // improving ones, out to the right edge at the best time.
    auto curves = r.PrimsOf(RP_LINE_STRIP, 75);
    ASSERT_EQ(curves.size(), 1u);
    const auto& c = curves[0]->vertices;
    EXPECT_FLOAT_EQ(c.front().x, px(1));
    EXPECT_FLOAT_EQ(c.front().y, 767);
    EXPECT_NEAR(c.back().x, 301, 0.5f);
    EXPECT_NEAR(c.back().y, py(40), 0.5f);
    EXPECT_FLOAT_EQ(c.front().r, 1.0f);  // the first player's red
    EXPECT_FLOAT_EQ(c.front().a, 0.4f);
    for (size_t i = 1; i < c.size(); ++i)
        EXPECT_GE(c[i].x, c[i - 1].x - 1e-3f);

    // The fill: the strip left of the curve's start, then one slice per step.
    auto fills = r.PrimsOf(RP_POLYGON, 4);
    ASSERT_EQ(fills.size(), 75u);
    EXPECT_FLOAT_EQ(fills[0]->vertices[0].x, 1);
    EXPECT_FLOAT_EQ(fills[0]->vertices[1].y, 767);
    EXPECT_FLOAT_EQ(fills[0]->vertices[0].g, 1.0f);
    EXPECT_FLOAT_EQ(fills[0]->vertices[0].a, 0.1f);
    EXPECT_FLOAT_EQ(fills[74]->vertices[3].y, 467);

    // The attempt's path through its samples, and its value beside it.
    auto paths = r.PrimsOf(RP_LINE_STRIP, 2);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FLOAT_EQ(paths[0]->vertices[0].x, 1);
    EXPECT_FLOAT_EQ(paths[0]->vertices[0].y, 467);
    EXPECT_FLOAT_EQ(paths[0]->vertices[1].x, px(2));
    EXPECT_FLOAT_EQ(paths[0]->vertices[1].y, py(30));
    const auto* value = r.Text(L"2.000 30.0");
    ASSERT_NE(value, nullptr);
    EXPECT_FLOAT_EQ(value->x, px(2) + 5);
    EXPECT_FLOAT_EQ(value->y, py(30) - 5);
    const auto* name = r.Text(L"LocalPlayer");
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->x, 303);
    EXPECT_FLOAT_EQ(name->y, py(40));
}

TEST_F(ScoreGraphTest, TheAttemptWidensTheScaleAndSquareRootsSpreadIt)
{
    Results(L"LocalPlayer", {{1.0f, 10.0f}});
    attempt.AddSample(ScorePair{4.0f, 5.0f});
    cv_scoreSqrt.SetInt(1);
    Draw();
    // Maxima 4 and 10: a quarter of the mass lies halfway with square roots.
    ASSERT_EQ(r.markers.size(), 6u);
    EXPECT_FLOAT_EQ(r.markers[0].x, 1 + 0.5f * 300);
    EXPECT_FLOAT_EQ(r.markers[0].y, 767);
    EXPECT_FLOAT_EQ(r.markers[3].x, 301);
    EXPECT_FLOAT_EQ(r.markers[3].y, 467 + std::sqrt(0.5f) * 300);
}

TEST_F(ScoreGraphTest, ZeroMaximaScaleAsOne)
{
    // Nothing fired, no time, no stored result: no division by zero.
    FindOrAddPlayer(list, L"LocalPlayer");
    attempt.AddSample(ScorePair{0.0f, 0.0f});
    Draw();
    for (const auto& p : r.prims)
        for (const auto& v : p.vertices)
        {
            EXPECT_TRUE(std::isfinite(v.x));
            EXPECT_TRUE(std::isfinite(v.y));
        }
    ASSERT_EQ(r.markers.size(), 3u);
    EXPECT_FLOAT_EQ(r.markers[0].x, 1);
    EXPECT_FLOAT_EQ(r.markers[0].y, 467);
    ASSERT_NE(r.Text(L"0.000 0.0"), nullptr);
    // Looking the level up added an empty record to the player.
    EXPECT_EQ(list[0]->levels.size(), 1u);
}

TEST_F(ScoreGraphTest, PlayersWithoutResults)
{
    struct Case
    {
        int allPlayers;
        bool noScores;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.allPlayers);
        r.screenTexts.clear();
        r.prims.clear();
        cv_scoreDrawAllPlayers.SetInt(c.allPlayers);
        FindOrAddPlayer(list, L"LocalPlayer");
        attempt.AddSample(ScorePair{1.0f, 1.0f});
        Draw();
        const auto* t = r.Text(L"<no scores>");
        EXPECT_EQ(t != nullptr, c.noScores);
        if (t)
        {
            EXPECT_EQ(t->align, 0);
            EXPECT_FLOAT_EQ(t->x, 151);
            EXPECT_FLOAT_EQ(t->y, 617);
        }
        EXPECT_EQ(r.Text(L"LocalPlayer"), nullptr);
        EXPECT_TRUE(r.PrimsOf(RP_LINE_STRIP, 75).empty());
    }
}

TEST_F(ScoreGraphTest, ClustersAreDiscsAroundTheirCentres)
{
    cv_scoreClusters.SetInt(2);
    SRand(1);
    CLevelScores* level =
        Results(L"LocalPlayer", {{0.0f, 0.5f}, {0.1f, 0.5f}, {0.5f, 0.5f}, {0.95f, 1.0f}, {1.0f, 1.0f}});
    cv_scoreClusters.SetInt(3);
    ASSERT_EQ(level->clusterCount, 2);
    cv_scoreDrawClusters.SetInt(1);
    cv_scoreCurveAlpha.SetFloat(0.0f);
    attempt.AddSample(ScorePair{0.5f, 0.5f});
    Draw();
    EXPECT_TRUE(r.PrimsOf(RP_POLYGON, 4).empty());  // no fill at alpha 0
    auto discs = r.PrimsOf(RP_POLYGON, 360);
    auto centres = r.PrimsOf(RP_POINTS, 1);
    ASSERT_EQ(discs.size(), 2u);
    ASSERT_EQ(centres.size(), 2u);
    for (int k = 0; k < 2; ++k)
    {
        const Vec3f& c = level->centroids[size_t(k)];
        const float cx = 1 + c.x * 300, cy = 467 + c.y * 300;
        EXPECT_FLOAT_EQ(centres[size_t(k)]->vertices[0].x, cx);
        EXPECT_FLOAT_EQ(centres[size_t(k)]->vertices[0].y, cy);
        const auto& d = discs[size_t(k)]->vertices;
        EXPECT_NEAR(d[0].x, cx + level->radii[size_t(k)] * 300, 1e-3f);
        EXPECT_NEAR(d[90].y, cy + level->radii[size_t(k)] * 300, 0.05f);
        // The best cluster is red, the others white.
        EXPECT_FLOAT_EQ(d[0].g, k == level->bestCluster ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(d[0].a, 0.1f);
    }
}

TEST_F(ScoreGraphTest, ALongAttemptKeepsItsWholePathAtACoarserGrain)
{
    CAttemptTrace trace;
    trace.Reset(L"S1-1");
    const int total = 3 * CAttemptTrace::kMaxSamples;
    for (int i = 0; i < total; ++i)
        trace.AddSample(ScorePair{float(i), 1.0f});
    EXPECT_LE(trace.samples.size(), size_t(CAttemptTrace::kMaxSamples));
    EXPECT_GE(trace.samples.size(), size_t(CAttemptTrace::kMaxSamples / 2));
    EXPECT_EQ(trace.samples.front().massFired, 0.0f);
    EXPECT_EQ(trace.samples.back().massFired, float(total - 1));
    EXPECT_EQ(trace.current.massFired, float(total - 1));
    for (size_t i = 1; i < trace.samples.size(); ++i)
        EXPECT_LT(trace.samples[i - 1].massFired, trace.samples[i].massFired);
    // A level start empties it and takes the new level id.
    trace.Reset(L"S1-2");
    EXPECT_TRUE(trace.samples.empty());
    EXPECT_STREQ(trace.key.c_str(), L"S1-2");
    trace.Reset(nullptr);
    EXPECT_STREQ(trace.key.c_str(), L"S1-2");
}
