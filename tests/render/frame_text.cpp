// The renderer's text slots without GL: where each places its text, that
// formatting failures draw nothing, and the text colour of the HUD batcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RecordingRenderer.h"
#include "core/ConsoleVars.h"
#include "render/Batcher.h"
#include "render/RenderDevice.h"
#include "render/TTFont.h"

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.SetViewSize(1024, 768);
        r.MakeBatchers();
        ASSERT_TRUE(font.Load(L"FortuneCity.ttf", 12, false)) << "fonts/FortuneCity.ttf missing";
    }
    // Every vertex position the HUD batcher holds, then empties it.
    std::vector<float> Take() {
        std::vector<float> out;
        for (int list = 0; list < 2; ++list)
            for (const QuadBatch* b : r.GetHUDBatcher()->GetList(list))
                for (int i = 0; i < b->count; ++i) {
                    out.push_back(b->vertices[i].x);
                    out.push_back(b->vertices[i].y);
                }
        r.GetHUDBatcher()->ResetBatches();
        return out;
    }

    GLRenderDevice device;
    RecordingRenderer r;
    CTTFont font;
};

}  // namespace

TEST_F(TextTest, SlotsPlaceTextAtTheirPixel) {
    r.DrawTextScreen(&font, 1, 256.0f, 691.0f, L"%s", L"Ab");
    const std::vector<float> screen = Take();
    ASSERT_FALSE(screen.empty());

    // View fractions with y from the top, truncated to whole pixels.
    r.DrawTextNormalized(&font, 1, 0, 0.25f, 0.1f, L"%s", L"Ab");
    EXPECT_EQ(Take(), screen);
    r.DrawTextNormalizedN(&font, 1, 0.25f, 0.1f, L"Ab", -1);
    EXPECT_EQ(Take(), screen);

    // A world point: (wx - left) x zoom across, H + (wy - top) x zoom up.
    r.viewLeft = -100.0f;
    r.viewTop = 50.0f;
    r.zoom = 2.0f;
    r.DrawTextWorld(&font, 1, 28.0f, 11.5f, L"A%c", L'b');
    EXPECT_EQ(Take(), screen);
}

TEST_F(TextTest, FractionsReachTheFontUnrounded) {
    // A view where the fractions' pixels have a half, which the font keeps
    // through alignment and truncates once, like any pixel position.
    device.SetViewSize(1022, 766);
    for (int align : {0, 1, 2})
        for (const wchar_t* text : {L"Ab", L"Abc", L"W", L"Level 1"}) {
            r.DrawTextScreen(&font, align, 255.5f, 191.5f, L"%s", text);
            const std::vector<float> screen = Take();
            ASSERT_FALSE(screen.empty());
            r.DrawTextNormalized(&font, align, 0, 0.25f, 0.75f, L"%s", text);
            EXPECT_EQ(Take(), screen) << align << " " << CString(text).ToUTF8();
            r.DrawTextNormalizedN(&font, align, 0.25f, 0.75f, text, -1);
            EXPECT_EQ(Take(), screen) << align << " " << CString(text).ToUTF8();
        }
}

TEST_F(TextTest, NothingForEmptyOrFailedFormatting) {
    r.DrawTextScreen(&font, 1, 10.0f, 10.0f, L"");
    r.DrawTextScreen(&font, 1, 10.0f, 10.0f, nullptr);
    std::wstring huge(5000, L'x');
    r.DrawTextScreen(&font, 1, 10.0f, 10.0f, L"%s", huge.c_str());  // does not fit 4096
    r.DrawTextScreen(nullptr, 1, 10.0f, 10.0f, L"x");
    EXPECT_TRUE(Take().empty());
}

TEST_F(TextTest, TextColourIsTheHUDBatchersAndTheShadowFollowsItsSetting) {
    r.SetTextColor(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(r.GetHUDBatcher()->GetPackedColor(), PackColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    const float v[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    r.SetTextColorV(v);
    EXPECT_EQ(r.GetHUDBatcher()->GetPackedColor(), PackColorRGBA(0.0f, 0.0f, 1.0f, 0.5f));
    r.SetTextColorRGBA(RGBAColor{1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(r.GetHUDBatcher()->GetPackedColor(), 0xFFFFFFFFu);

    r.DrawTextScreen(&font, 1, 100.0f, 100.0f, L"A");
    const size_t withShadow = Take().size();
    cv_dropShadowAlpha.SetFloat(0.0f);
    r.DrawTextScreen(&font, 1, 100.0f, 100.0f, L"A");
    const size_t without = Take().size();
    cv_dropShadowAlpha.SetString(cv_dropShadowAlpha.GetDefault());
    EXPECT_EQ(withShadow, 2 * without);
    EXPECT_EQ(r.GetHUDBatcher()->GetPackedColor(), 0xFFFFFFFFu);  // restored after the shadow
}
