// The look layer generators: modulation of a single layer and the sparkle
// layouts from a mote's seeds and phase.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/BlobLooks.h"

namespace {
// A recognisable address lets the tests check which texture a layer carries without loading one.
Texture* const kTex = reinterpret_cast<Texture*>(0x10);  // never dereferenced
}

TEST(LookLayers, SingleLayerModulatesScaleAlphaAndSpin)
{
    // After the blend factor, texture and rotation speed come two groups of frequency, base and
    // amplitude, first for alpha, then for scale.
    const SingleBlobTexture pulse(1, kTex, 10.0f, 2.0f, 0.4f, 0.15f, 2.0f, 1.0f, 0.1f);
    BlobLayerSet set;
    // A stale count shows that GetLayers overwrites the set and does not append to it.
    set.count = 3;
    const float t = 0.7f;
    pulse.GetLayers(set, t, LookVariation());
    ASSERT_EQ(set.count, 1);
    EXPECT_EQ(set.srcBlend, 6);
    EXPECT_EQ(set.dstBlend, 1);
    EXPECT_EQ(set.layers[0].texture, kTex);
    EXPECT_NEAR(set.layers[0].alpha, 0.4f + 0.15f * std::sin(2.0f * t), 1e-6f);
    EXPECT_NEAR(set.layers[0].scale, 1.0f + 0.1f * std::sin(2.0f * t), 1e-6f);
    EXPECT_NEAR(set.layers[0].rotation, 7.0f, 1e-5f);
    EXPECT_FLOAT_EQ(set.layers[0].red, 1.0f);

    // A zero frequency means the base alone, whatever the amplitude.
    const SingleBlobTexture steady(7, kTex, 0.0f, 0.0f, 0.7f, 1.0f);
    // The sine of zero is zero at any time, so the amplitude of 1 adds nothing to 0.7.
    steady.GetLayers(set, 5.0f, LookVariation());
    EXPECT_FLOAT_EQ(set.layers[0].alpha, 0.7f);
    EXPECT_FLOAT_EQ(set.layers[0].scale, 1.0f);

    // The (texture, rotation speed) form blends normally.
    const SingleBlobTexture spinning(kTex, -15.0f);
    spinning.GetLayers(set, 2.0f, LookVariation());
    EXPECT_EQ(set.dstBlend, 7);
    EXPECT_FLOAT_EQ(set.layers[0].rotation, -30.0f);
}

TEST(LookLayers, SparklesFollowSeedsAndPhase)
{
    LookVariation v;
    v.seed[0] = 400;     // 400 mod 360 = 40, 400 mod 50 = 0
    v.seed[1] = 77;      // 77, 27
    v.seed[2] = -1;      // as unsigned: 4294967295 mod 360 = 255, mod 50 = 45
    v.phase = 0.25f;
    const float t = 2.0f;
    BlobLayerSet set;

    const AnimatedSparkleBlobTexture sparkle(kTex, 0.8f);
    sparkle.GetLayers(set, t, v);
    ASSERT_EQ(set.count, 3);
    EXPECT_EQ(set.dstBlend, 1);
    // The seed mod 360 is the starting angle; the seed mod 50, less 25, gives the direction and
    // speed of the turn. The first layer has 40 - 0.3 x (-25) = 47.5 degrees.
    const float rot[3] = {40.0f - 0.15f * t * (0 - 25), 77.0f - 0.15f * t * (27 - 25), 255.0f - 0.15f * t * (45 - 25)};
    // The first layer fades in with the phase while the last fades out.
    const float alpha[3] = {0.25f * 0.8f, 0.8f, 0.75f * 0.8f};
    // Each is 0.8 + 0.05 x (k + phase), so layer 0 at phase 0.25 gives 0.8125.
    const float scale[3] = {0.8125f, 0.8625f, 0.9125f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(set.layers[k].rotation, rot[k], 1e-4f) << k;
        EXPECT_NEAR(set.layers[k].alpha, alpha[k], 1e-6f) << k;
        EXPECT_NEAR(set.layers[k].scale, scale[k], 1e-6f) << k;
        EXPECT_EQ(set.layers[k].texture, kTex);
    }

    const AnimatedRepulsorSparkleBlobTexture wide(kTex, 1.0f);
    wide.GetLayers(set, t, v);
    // The repulsor form spreads wider, at 0.5 x (k + phase), but turns the same way.
    EXPECT_NEAR(set.layers[0].scale, 0.125f, 1e-6f);
    EXPECT_NEAR(set.layers[1].scale, 0.625f, 1e-6f);
    EXPECT_NEAR(set.layers[2].scale, 1.125f, 1e-6f);
    EXPECT_NEAR(set.layers[2].rotation, rot[2], 1e-4f);
}

TEST(LookLayers, LookOwnsItsGeneratorsThroughTheBase)
{
    auto look = std::make_unique<BlobLook>();
    look->Add(new SingleBlobTexture(7, kTex));
    look->Add(new AnimatedSparkleBlobTexture(kTex, 1.0f));
    look->alphaFactor = 0.3f;
    look->Clear();  // deletes through BlobTexture* (checked under the sanitizers)
    EXPECT_TRUE(look->generators.empty());
    // Clear also puts the factor back to 1, so a reused look does not keep the old 0.3.
    EXPECT_FLOAT_EQ(look->alphaFactor, 1.0f);
    // Left in place so that the look's destructor has a generator to delete as well.
    look->Add(new AnimatedRepulsorSparkleBlobTexture(kTex, 1.0f));
}
