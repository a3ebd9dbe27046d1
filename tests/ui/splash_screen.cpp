// The splash screen: its two stages and their lengths at any frame step, the
// skip request, alpha and fade factor, what it draws, and the binding set
// and GL objects it holds while it lives.
#include <gtest/gtest.h>

#include <string>

#include "core/KeyBindings.h"
#include "core/Localisation.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "support/RecordingRenderer.h"
#include "ui/SplashScreen.h"

namespace {

struct SplashRun {
    float total = 0.0f;        // seconds until finished
    float finalFade = 0.0f;    // seconds spent in stage 1
    bool sawFinalFade = false;
};

// Steps the splash to its end; skipAt < 0 never presses.
SplashRun RunSplash(float dt, float skipAt = -1.0f)
{
    CSplashScreen s;
    SplashRun run;
    for (int k = 0; k < 100000 && !s.IsFinished(); ++k) {
        if (skipAt >= 0.0f && run.total >= skipAt) s.RequestSkip();
        s.Update(dt);
        run.total += dt;
        if (s.GetStage() == 1) {
            run.finalFade += dt;
            run.sawFinalFade = run.sawFinalFade || s.IsInFinalFade();
        }
    }
    return run;
}

class Splash : public ::testing::Test {
protected:
    void SetUp() override { CKeyBindings::Init(); }
};

TEST_F(Splash, ElevenSecondsWithAFullFinalFadeAtEveryFrameStep)
{
    // A stage-0 time left just above 0 must still lead into the final fade.
    for (float dt : {0.0125f, 0.01f, 1.0f / 60.0f, 1.0f / 30.0f, 0.0137f, 0.1f, 0.001f}) {
        SCOPED_TRACE(dt);
        SplashRun run = RunSplash(dt);
        EXPECT_NEAR(run.total, 11.0f, dt + 0.002f);
        EXPECT_TRUE(run.sawFinalFade);
        EXPECT_NEAR(run.finalFade, 2.5f, dt + 0.002f);
    }
}

TEST_F(Splash, SkipShortensOnlyTheHold)
{
    struct Case {
        float pressAt;  // seconds after the start
        float total;
    } cases[] = {
        {4.5f, 4.5f + 1.5f + 2.5f},  // during the hold, 4 s of stage 0 left
        {1.0f, 3.0f + 1.5f + 2.5f},  // during the fade-in: waits for the hold
        {7.5f, 11.0f},               // during the fade-out: nothing changes
        {9.0f, 11.0f},               // in the final fade: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressAt);
        SplashRun run = RunSplash(0.01f, c.pressAt);
        EXPECT_NEAR(run.total, c.total, 0.03f);
        EXPECT_NEAR(run.finalFade, 2.5f, 0.02f);
    }
}

TEST_F(Splash, AlphaFadeFactorAndPhases)
{
    CSplashScreen s;
    EXPECT_EQ(s.GetAlpha(), 0.0f);   // nothing drawn before the first update
    EXPECT_FLOAT_EQ(s.GetTime(), 8.5f);
    struct Step {
        float dt;
        int stage;
        float left, alpha, fade;
        bool fadeIn, fadeOut, finalFade;
    } steps[] = {
        {1.5f, 0, 7.0f, 0.25f, 0.5f, true, false, false},
        {1.5f, 0, 5.5f, 1.0f, 1.0f, false, false, false},
        {4.75f, 0, 0.75f, 0.25f, 1.0f, false, true, false},
        {0.85f, 1, 2.4f, 0.9216f, 1.0f, false, true, true},   // the 0.1 s overshoot carried over
        {1.15f, 1, 1.25f, 0.25f, 1.0f, false, true, true},
        {1.25f, 2, 0.0f, 0.0f, 1.0f, false, false, false},
    };
    for (const Step& st : steps) {
        s.Update(st.dt);
        SCOPED_TRACE(testing::Message() << "stage " << s.GetStage() << " left " << s.GetTime());
        EXPECT_EQ(s.GetStage(), st.stage);
        EXPECT_NEAR(s.GetTime(), st.left, 1e-4f);
        EXPECT_NEAR(s.GetAlpha(), st.alpha, 1e-4f);
        EXPECT_NEAR(s.GetFadeFactor(), st.fade, 1e-4f);
        EXPECT_EQ(s.IsInFadeIn(), st.fadeIn);
        EXPECT_EQ(s.IsInFadeOut(), st.fadeOut);
        EXPECT_EQ(s.IsInFinalFade(), st.finalFade);
    }
    EXPECT_TRUE(s.IsFinished());
    s.Update(1.0f);   // a finished splash stays finished
    EXPECT_TRUE(s.IsFinished());
}

TEST_F(Splash, DrawsTheLogoAndThenThePresentationLine)
{
    Localization::SetString(L"PresentsE", L"presents...");
    Texture* logo = CAssetStore::Get()->GetTexture(55);
    struct Case {
        float elapsed;
        bool logo;
        float textAlpha;  // < 0: no text
    } cases[] = {
        {0.0f, false, -1},          // alpha 0 before the first update
        {1.5f, true, -1},           // fading in, before the line starts
        {5.0f, true, 0.25f},        // 2 s into the line: q = 0.5, squared, times alpha 1
        {7.0f, true, 1.0f},
        {8.0f, true, 0.111111f},    // fading out: alpha (0.5 / 1.5)^2
        {9.5f, false, -1},          // the final fade draws nothing of the splash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        FakeRenderer r(1000, 800);
        CSplashScreen s;
        for (float t = 0.0f; t + 0.05f <= c.elapsed + 1e-4f; t += 0.05f) s.Update(0.05f);
        s.Render(&r);
        const QuadBatch* batch = nullptr;
        for (const QuadBatch* b : r.GetWorldBatcher()->GetList(CBatcher::kNormalList))
            if (b->texture == logo) batch = b;
        EXPECT_EQ(batch != nullptr, c.logo);
        if (batch) {
            // s = 800: 800 x 200 centred on (500, 400), drawn at once in a 2D pass.
            EXPECT_EQ(batch->vertices[0].x, 100.0f);
            EXPECT_EQ(batch->vertices[0].y, 300.0f);
            EXPECT_EQ(batch->vertices[2].x, 900.0f);
            EXPECT_EQ(batch->vertices[2].y, 500.0f);
            EXPECT_EQ(batch->vertices[0].color >> 24, uint32_t(s.GetAlpha() * 255));
            EXPECT_EQ(r.Count("Begin2D"), 1);
            EXPECT_EQ(r.Count("End2D"), 1);
        }
        const RecordingRenderer::Text* text = r.FindText(L"presents...");
        EXPECT_EQ(text != nullptr, c.textAlpha >= 0);
        if (text) {
            EXPECT_EQ(text->fx, 0.5f);
            EXPECT_EQ(text->fy, 0.8f);
            EXPECT_EQ(text->font, CAssetStore::Get()->GetFont(8));
            EXPECT_EQ(text->limit, 11);
            EXPECT_NEAR(text->color[3], c.textAlpha, 2e-3f);
        }
    }
}

TEST_F(Splash, HoldsTheSplashBindingsUntilClosed)
{
    auto top = [] { return std::wstring(CKeyBindings::SetName(CKeyBindings::ActiveSet(CKeyBindings::ActiveSetCount() - 1))); };
    const int before = CKeyBindings::ActiveSetCount();
    CSplashScreen* s = new CSplashScreen;
    EXPECT_EQ(top(), L"splash");
    s->Close();
    EXPECT_EQ(CKeyBindings::ActiveSetCount(), before);
    s->Close();   // twice is harmless
    s->Destroy();
    EXPECT_EQ(CKeyBindings::ActiveSetCount(), before);
    {
        CSplashScreen scoped;
        EXPECT_EQ(top(), L"splash");
    }
    EXPECT_EQ(CKeyBindings::ActiveSetCount(), before);
}

}  // namespace
