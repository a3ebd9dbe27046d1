// The particle renderers against a recording renderer: fading and culling
// of the array family, sprite choice and trail ribbons of the physics family.
#include <gtest/gtest.h>

#include "particles/Particles.h"
#include "render/Batcher.h"
#include "render/Texture.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/particles/ParticleTestUtil.h"
#include "world/Blobiverse.h"

namespace {

// Renders particle systems into a fake renderer and reads back the quads in its batcher, the
// primitives and the recorded calls. SetUp gives the renderer its world and fills two texture
// tables: one additive entry for the array family, two blended ones for the physics family. Quads
// pile up in the batcher until it is reset, so tests that render repeatedly reset it, use a fresh
// renderer or count the earlier quads too.
struct RendererFixture : ::testing::Test {
    FakeRenderer r;
    Texture tex, tex2;
    CParticleSystemRenderer_Texture arrays;
    CPhysicsParticleSystemRenderer_Texture physics;
    void SetUp() override
    {
        r.world = &TheBlobiverse;
        arrays.AddEntry(&tex, RB_SRC_ALPHA, RB_ONE);
        physics.AddEntry(&tex, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
        physics.AddEntry(&tex2, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    }
};

TEST_F(RendererFixture, SystemAlphaBelowTheThresholdDrawsNothing)
{
    for (float alpha : {0.0199f, 0.02f}) {
        TestArraySystem s(false, 4);
        s.AddParticle(MakeParticle());
        s.alpha = alpha;
        // Both passes share one batcher, so quads left by an earlier pass would be counted again.
        r.GetWorldBatcher()->ResetBatches();
        arrays.Render(&r, &s, 1.0f);
        // The threshold itself is still drawn: 0.0199 gives no quad, 0.02 gives one.
        EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), &tex), alpha < 0.02f ? 0 : 1) << alpha;
    }
}

TEST_F(RendererFixture, HalfAPixelIsTheSmallestDrawn)
{
    struct Case {
        float zoom;
        int quads;
    } cases[] = {{2.0f, 1}, {1.9f, 0}};
    // On screen the x size is 0.25 x 2 = 0.5 pixels, which is drawn, while 0.25 x 1.9 = 0.475 is
    // not. The y size stays below half a pixel in both rows and does not prevent drawing.
    for (const Case& c : cases) {
        TestArraySystem s(false, 4);
        Particle p = MakeParticle();
        p.size = Vec3{0.25f, 0.1f, 0};
        s.AddParticle(p);
        r.zoom = c.zoom;
        r.GetWorldBatcher()->ResetBatches();
        arrays.Render(&r, &s, 1.0f);
        EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), &tex), c.quads) << c.zoom;
    }
}

TEST_F(RendererFixture, OffscreenParticlesAreRemovedAndTheMovedOneStillDrawn)
{
    CCollisionParticleSystem s;  // cullOffscreen
    Particle off = MakeParticle();
    off.position = Vec3{5000, 0, 0};
    Particle on = MakeParticle();
    on.size = Vec3{5, 5, 5};
    // The offscreen particle goes first, so removing it moves the visible one into a slot the loop
    // is already visiting; stepping on from there would miss it.
    s.AddParticle(off);
    s.AddParticle(on);
    arrays.Render(&r, &s, 1.0f);
    // Rendering itself shortens a system that culls, so count may change during a draw.
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), &tex), 1);

    // Without culling the offscreen particle stays but is not drawn.
    TestArraySystem keep(false, 4);
    keep.AddParticle(off);
    arrays.Render(&r, &keep, 1.0f);
    EXPECT_EQ(keep.count, 1u);
    // Still the quad from the first system, as the batcher was not reset in between.
    EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), &tex), 1);
}

TEST_F(RendererFixture, FaintParticlesAreSkippedAndAdditiveEntriesGoLast)
{
    TestArraySystem s(false, 4);
    s.AddParticle(MakeParticle(0, 0.019f));
    s.AddParticle(MakeParticle(0, 0.5f));
    arrays.Render(&r, &s, 1.0f);
    // The destination factor RB_ONE is what sends the entry to the additive list.
    ASSERT_EQ(r.GetWorldBatcher()->GetList(CBatcher::kAdditiveList).size(), 1u);
    EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), &tex), 1);
}

TEST_F(RendererFixture, VolvoxSpritesUseTheSmallTextureOnlyBelowThePlayer)
{
    // This global mote is the player that the renderer compares with, and the value stays set
    // after the test.
    TheBlobiverse.motes[0].radius = 40;
    // Equal radii keep the first texture; a mote must be strictly smaller, as 39 is to 40, to get
    // the second.
    struct Case {
        float moteRadius;
        Texture* expected;
    } cases[] = {{40.0f, &tex}, {39.0f, &tex2}, {80.0f, &tex}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moteRadius);
        CBlob mote;
        mote.radius = c.moteRadius;
        CVolvoxParticleSystem v(&mote);
        FakeRenderer fresh;
        fresh.world = &TheBlobiverse;
        physics.Render(&fresh, &v, 1.0f);
        EXPECT_EQ(QuadsIn(fresh.GetWorldBatcher(), c.expected), 20);
    }
}

TEST_F(RendererFixture, ASpriteEntryOverridesTheTable)
{
    CBlob mote;
    mote.radius = 30;
    const float c[4] = {1, 1, 1, 1};
    CNoiseParticleSystem n(&mote, c, 0.9f, 0.0f);
    Texture own;
    ParticleTextureEntry entry{&own, RB_SRC_ALPHA, RB_ONE};
    // The system holds a pointer, so the entry has to stay alive while it is rendered.
    n.spriteEntry = &entry;
    CPhysicsParticleSystemRenderer_Texture noiseRenderer;  // an empty table
    noiseRenderer.Render(&r, &n, 1.0f);
    // One quad for each of the 500 particles.
    EXPECT_EQ(QuadsIn(r.GetWorldBatcher(), &own), 500);
    // Without an entry and with an empty table nothing is drawn (and nothing read).
    n.spriteEntry = nullptr;
    FakeRenderer fresh;
    noiseRenderer.Render(&fresh, &n, 1.0f);
    EXPECT_TRUE(fresh.GetWorldBatcher()->GetList(CBatcher::kAdditiveList).empty());
}

TEST_F(RendererFixture, TrailStripVisitsPointsUpToTheirLife)
{
    ParticleTrail t;
    t.Allocate(8);
    t.life = 4.0f;
    const float white[4] = {1, 1, 1, 1};
    t.AddPoint(white, Vec3{1, 0, 0}, Vec3{0, 0, 0}, 0.0f);  // age 5: ends the walk
    t.AddPoint(white, Vec3{1, 0, 0}, Vec3{1, 0, 0}, 1.0f);  // age exactly 4: visited at alpha 0
    t.AddPoint(white, Vec3{1, 0, 0}, Vec3{2, 0, 0}, 3.0f);  // age 2: the peak
    // Set by hand, so that the direction of the side vertices is known.
    t.points[2].frame = Vec3{0, 1, 0};
    // At time 5 the ages are 5, 4 and 2. The walk starts at the newest point and stops at the
    // first one past its life, leaving two points with two vertices each.
    DrawParticleTrail(t, &r, 5.0f, 6.5f, 0.5f);
    ASSERT_EQ(r.prims.size(), 1u);
    EXPECT_EQ(r.prims[0].primitive, RP_TRIANGLE_STRIP);
    const auto& v = r.prims[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 2.0f);
    EXPECT_FLOAT_EQ(v[0].a, 0.5f);           // k = 1 at half the life
    EXPECT_FLOAT_EQ(v[1].y, -6.5f / 2.0f);   // the side vertex along -frame
    EXPECT_FLOAT_EQ(v[1].a, 0.0f);
    EXPECT_FLOAT_EQ(v[2].a, 0.0f);           // exactly L old: k = 0
}

TEST_F(RendererFixture, AtomicTrailsAreDrawnScaledAroundTheMote)
{
    CBlob mote;
    mote.radius = 50;
    mote.position[0] = 10;
    CAtomicParticleSystem a(&mote);
    // Trails need a few recorded points before there is a strip to draw.
    for (int i = 0; i < 10; ++i)
        a.Update(0.05f, 1.0f);
    physics.Render(&r, &a, 1.0f);
    EXPECT_EQ(r.Count("PushMatrix"), 1);
    EXPECT_EQ(r.Count("PopMatrix"), 1);
    // The particles are stored in radius units, so the matrix scale brings them to world size.
    EXPECT_FLOAT_EQ(r.lastScale, a.radius);
    // A strip runs from the centre line to one side, so a ribbon takes two.
    EXPECT_EQ((int)r.prims.size(), 2 * 30);  // two halves per particle
    // Smoothing is switched on once for the whole system, not once per trail.
    EXPECT_EQ(r.Count("EnablePolygonSmooth"), 1);
    EXPECT_EQ(r.calls.back(), "PopMatrix");
}

}  // namespace
