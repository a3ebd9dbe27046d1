// Drawing motes into a batcher (headless, with the real asset store loaded
// from the installation folder): which looks a mote gets by kind and by size
// relative to the player, the halo colours, sparkles, the alpha cut, the
// heading sprite and the mote pass over the world.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/ConsoleVars.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/BlobLooks.h"
#include "render/Texture.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"

namespace {

struct Quad {
    int slot, src, dst;
    float alpha;       // vertex alpha, 0..1 (from the packed byte)
    uint32_t color;    // packed
    float half;        // distance from the centre to a corner / sqrt 2
    float x0, y0;      // first corner
};

class LooksDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CAssetStore::Get()->LoadTextures(); }

    void SetUp() override
    {
        cv_drawSparkles.SetInt(1);
        cv_drawFeedingGlow.SetInt(1);
        cv_sparkleFullSize.SetFloat(21.0f);
        cv_sparkleNoneSize.SetFloat(16.0f);
        batcher.reset(new CBatcher);
        view.batcher = batcher.get();
        view.zoom = 1.0f;
        view.lookClock = 0.0f;
        view.left = -1000;
        view.right = 1000;
        view.bottom = -1000;
        view.top = 1000;
        mote.radius = 10.0f;  // 10 px at zoom 1: no halo for plain motes
        mote.variation.phase = 0.5f;
    }

    static int Slot(const Texture* t)
    {
        for (int i = 0; i < CAssetStore::kTextureCount; ++i)
            if (CAssetStore::Get()->GetTexture(i) == t)
                return i;
        return -1;
    }

    std::vector<Quad> Quads() const
    {
        std::vector<Quad> out;
        for (int list : {CBatcher::kNormalList, CBatcher::kAdditiveList})
            for (const QuadBatch* b : batcher->GetList(list))
                for (int i = 0; i + 3 < b->count; i += 4) {
                    const BatchVertex& v = b->vertices[i];
                    const float cx = 0.25f * (b->vertices[i].x + b->vertices[i + 1].x + b->vertices[i + 2].x + b->vertices[i + 3].x);
                    const float cy = 0.25f * (b->vertices[i].y + b->vertices[i + 1].y + b->vertices[i + 2].y + b->vertices[i + 3].y);
                    const float d = std::hypot(v.x - cx, v.y - cy) / std::sqrt(2.0f);
                    out.push_back(Quad{Slot(b->texture), b->srcBlend, b->dstBlend, (v.color >> 24) / 255.0f, v.color, d, v.x, v.y});
                }
        return out;
    }

    // Highest vertex alpha drawn per texture slot.
    std::map<int, float> AlphaBySlot() const
    {
        std::map<int, float> out;
        for (const Quad& q : Quads())
            out[q.slot] = std::max(out[q.slot], q.alpha);
        return out;
    }

    std::unique_ptr<CBatcher> batcher;
    BlobDrawView view;
    CBlob mote;
};

const float kByte = 1.0f / 255.0f + 1e-6f;

}  // namespace

// Plain motes by relative size: small, the band with its cross-fade, big.
TEST_F(LooksDraw, PlainMoteLooksFollowRelativeSize)
{
    struct Case {
        float s;
        std::map<int, float> alphas;  // texture slot -> vertex alpha
    };
    const Case cases[] = {
        {0.5f, {{8, 1.0f}}},
        {0.85f, {{8, 1.0f}}},                          // the band's lower end is still small
        {0.925f, {{8, 0.8f}, {10, 0.8f * 0.505625f}}},  // f = 0.5, plus the mid-band bump
        {1.0f, {{8, 0.3f}, {10, 0.8f}}},               // f = 1
        {1.0001f, {{9, 0.8f}}},
        {4.0f, {{9, 0.8f}}},
    };
    for (const Case& c : cases) {
        SetUp();
        DrawBlob(view, mote, false, c.s, 1.0f);
        const std::map<int, float> got = AlphaBySlot();
        ASSERT_EQ(got.size(), c.alphas.size()) << "s " << c.s;
        for (const auto& [slot, alpha] : c.alphas) {
            ASSERT_TRUE(got.count(slot)) << "s " << c.s << " slot " << slot;
            EXPECT_NEAR(got.at(slot), alpha, kByte) << "s " << c.s << " slot " << slot;
        }
    }
    // In the band the second look also grows with f: half-size f x scale x r.
    SetUp();
    DrawBlob(view, mote, false, 0.925f, 1.0f);
    for (const Quad& q : Quads())
        if (q.slot == 10) {
            EXPECT_NEAR(q.half, 0.5f * 1.1f * 10.0f, 1e-3f);
        }
    // The look factors are back to 1 afterwards.
    EXPECT_FLOAT_EQ(CAssetStore::Get()->GetLook(15)->alphaFactor, 1.0f);
    EXPECT_FLOAT_EQ(CAssetStore::Get()->GetLook(15)->sizeFactor, 1.0f);
}

// The halo: red for bigger than the player, blue for smaller attractors and
// violet for smaller plain motes, always for attractors.
TEST_F(LooksDraw, HaloColourTellsBiggerFromSmaller)
{
    struct Case {
        const char* what;
        float s;
        float radius;
        bool attractor, player, controlled, antimatter, goal;
        float r, g, b;
        float half;  // expected half-size
    };
    const float wb = 1.3f;  // whiteblob's scale
    const Case cases[] = {
        {"smaller plain", 0.5f, 1.0f, false, false, false, false, false, 0.6f, 0.3f, 1.0f, wb * 2.0f},
        {"bigger plain", 2.0f, 1.0f, false, false, false, false, false, 1.0f, 0.0f, 0.1f, wb * 2.0f},
        {"player", 1.0f, 5.0f, false, true, false, false, false, 0.4f, 0.8f, 1.0f, wb * 10.0f},
        {"bigger attractor", 2.0f, 40.0f, true, false, false, false, false, 1.0f, 0.0f, 0.1f, 1.15f * 40.0f * wb},
        {"smaller attractor", 0.5f, 40.0f, true, false, false, false, false, 0.0f, 0.24f, 0.75f, 1.15f * 40.0f * wb},
        {"hunter", 2.0f, 5.0f, false, false, true, false, false, 0.2f, 0.6f, 0.1f, wb * 10.0f},
        {"antimatter", 0.5f, 1.0f, false, false, false, true, false, 0.0f, 0.14f, 0.14f, wb * 2.0f},
        {"goal", 2.0f, 5.0f, false, false, false, false, true, 0.24f, 0.37f, 0.64f, wb * 10.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        mote.radius = c.radius;
        mote.attractor = c.attractor;
        mote.computerControlled = c.controlled;
        mote.antimatter = c.antimatter;
        mote.goalTarget = c.goal;
        DrawBlob(view, mote, c.player, c.s, 0.5f);
        int halos = 0;
        for (const Quad& q : Quads()) {
            if (q.slot != 51)
                continue;
            ++halos;
            EXPECT_EQ(q.color, PackColorRGBA(c.r, c.g, c.b, 0.2f)) << c.what;
            EXPECT_NEAR(q.half, c.half, 1e-3f) << c.what;
            EXPECT_EQ(q.dst, 7);
        }
        EXPECT_EQ(halos, 1) << c.what;
    }
}

TEST_F(LooksDraw, SparklesGrowInBetweenTheTwoScreenSizes)
{
    struct Case {
        float px;
        float strongest;  // brightest sparkle layer, 0 = none
    };
    // Layer alphas are p, 1, 1 - p times the strength; p = 0.5.
    const Case cases[] = {{16.0f, 0.0f}, {18.5f, 0.5f}, {21.0f, 1.0f}, {30.0f, 1.0f}};
    for (const Case& c : cases) {
        SetUp();
        view.zoom = c.px / mote.radius;
        DrawBlob(view, mote, false, 0.5f, 1.0f);
        const std::map<int, float> got = AlphaBySlot();
        if (c.strongest == 0.0f) {
            EXPECT_EQ(got.count(50), 0u) << c.px;
        } else {
            ASSERT_EQ(got.count(50), 1u) << c.px;
            EXPECT_NEAR(got.at(50), c.strongest, kByte) << c.px;
        }
    }
    SetUp();
    cv_drawSparkles.SetInt(0);
    view.zoom = 3.0f;
    DrawBlob(view, mote, false, 0.5f, 1.0f);
    EXPECT_EQ(AlphaBySlot().count(50), 0u);
}

TEST_F(LooksDraw, LayersAtOrBelowTheAlphaCutAreSkipped)
{
    DrawBlob(view, mote, false, 0.5f, 0.02f);  // 1 x 0.02: not above the cut
    EXPECT_EQ(AlphaBySlot().count(8), 0u);
    SetUp();
    DrawBlob(view, mote, false, 0.5f, 0.021f);
    EXPECT_EQ(AlphaBySlot().count(8), 1u);
}

TEST_F(LooksDraw, FeedingGlowShowsWhilePlainMotesGrow)
{
    mote.growthGlowSmooth = 0.06f;
    DrawBlob(view, mote, false, 0.5f, 1.0f);
    const float g = std::pow(0.06f, 0.75f);
    const float h = std::min(g / 0.1f + g, 1.0f);
    std::map<int, float> got = AlphaBySlot();
    ASSERT_EQ(got.count(48), 1u);
    EXPECT_NEAR(got.at(48), h, kByte);
    EXPECT_NEAR(got.at(49), 0.25f * h, kByte);
    for (const Quad& q : Quads())
        if (q.slot == 48 || q.slot == 49) {
            EXPECT_EQ(q.dst, 1);
        }
}

// Brain kinds: their looks turn with the brain's spin, kinds 3 and 4 show the
// heading sprite, an unknown kind draws only its halo.
TEST_F(LooksDraw, ComputerControlledMotesByBrainKind)
{
    mote.computerControlled = 1;
    mote.brain = new CBlobBrain(4);
    mote.brain->look[0] = 0.6f;
    mote.brain->look[1] = 0.8f;
    mote.position[0] = 100.0f;
    DrawBlob(view, mote, false, 2.0f, 1.0f);
    std::map<int, float> got = AlphaBySlot();
    EXPECT_EQ(got.count(41), 1u);
    EXPECT_EQ(got.count(42), 1u);
    EXPECT_EQ(got.count(50), 1u);  // kind 4 always sparkles
    bool heading = false;
    for (const Quad& q : Quads())
        if (q.slot == 40) {
            heading = true;
            EXPECT_EQ(q.dst, 1);
            EXPECT_NEAR(q.alpha, 0.9f, kByte);
            EXPECT_NEAR(q.half, 0.35f * 10.0f, 1e-3f);
            EXPECT_NEAR(q.x0 + q.half, 100.0f + 6.5f * 0.6f, 1e-3f);
        }
    EXPECT_TRUE(heading);

    // Kind 3, small: the spin angle turns the look layers.
    auto firstCorner = [&](int slot) {
        for (const Quad& q : Quads())
            if (q.slot == slot)
                return std::atan2(q.y0 - mote.position[1], q.x0 - mote.position[0]) * 180.0f / 3.14159265f;
        return 1000.0f;
    };
    SetUp();
    mote.brain->kind = 3;
    mote.brain->spinAngle = 0.0f;
    DrawBlob(view, mote, false, 0.5f, 1.0f);
    const float still = firstCorner(37);
    EXPECT_EQ(AlphaBySlot().count(39), 1u);
    SetUp();
    mote.brain->spinAngle = 90.0f;
    DrawBlob(view, mote, false, 0.5f, 1.0f);
    EXPECT_NEAR(std::remainder(firstCorner(37) - still, 360.0f), 90.0f, 0.1f);

    // Unknown kind: nothing above 10 px, only the halo below.
    SetUp();
    mote.brain->kind = 9;
    DrawBlob(view, mote, false, 0.5f, 1.0f);
    EXPECT_TRUE(Quads().empty());
    SetUp();
    mote.radius = 2.0f;
    DrawBlob(view, mote, false, 0.5f, 1.0f);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].slot, 51);
}

// The pass over the world: culling by view, the player last and never
// culled, nobody in the menu's zone.
TEST_F(LooksDraw, MotePassCullsAndDrawsThePlayerLast)
{
    CBlobiverse& world = TheBlobiverse;
    const int oldCount = world.moteCount, oldZone = world.zoneIndex;
    const uint8_t oldDead = world.playerDead;
    for (int i = 0; i < 3; ++i)
        world.motes[i].Reset(i);
    world.moteCount = 3;
    world.motes[0].radius = 10.0f;
    world.motes[0].position[0] = 5000.0f;  // far outside the view
    world.motes[1].radius = 5.0f;          // plain, smaller: simple_small
    world.motes[2].radius = 20.0f;         // plain, bigger, outside: culled
    world.motes[2].position[0] = 1030.0f;  // its box reaches 1009 > right edge
    world.playerDead = 0;

    struct Case {
        int zone;
        bool playerDrawn;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        SetUp();
        world.zoneIndex = c.zone;
        view.worldAlpha = 1.0f;
        DrawAllBlobs(view, world);
        const std::map<int, float> got = AlphaBySlot();
        EXPECT_EQ(got.count(8), 1u);
        EXPECT_EQ(got.count(9), 0u);
        EXPECT_EQ(got.count(3), c.playerDrawn ? 1u : 0u) << "zone " << c.zone;
    }
    SetUp();
    world.zoneIndex = 1;
    view.worldAlpha = 0.5f / 255.0f;
    DrawAllBlobs(view, world);
    EXPECT_TRUE(Quads().empty());

    world.moteCount = oldCount;
    world.zoneIndex = oldZone;
    world.playerDead = oldDead;
}
