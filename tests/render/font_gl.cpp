// Text on real GL (under Xvfb): a string drawn through the renderer's text
// operation and read back, with a highlighted glyph and a Windows-1252
// character.
#include <gtest/gtest.h>

#include <vector>

#include "GLFixture.h"
#include "core/ConsoleVars.h"
#include "render/IBlobRenderer.h"
#include "render/TTFont.h"

namespace {

struct Counts {
    int white = 0, red = 0, lit = 0;
};

// Classifies the pixels of the box [x0, x1) x [y0, y1).
Counts CountPixels(int x0, int x1, int y0, int y1)
{
    const int w = x1 - x0, h = y1 - y0;
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    Counts c;
    for (int i = 0; i < w * h; ++i) {
        const int r = px[i * 4], g = px[i * 4 + 1], b = px[i * 4 + 2];
        c.lit += r + g + b > 150;
        c.white += r > 200 && g > 200 && b > 200;
        c.red += r > 200 && g < 60 && b < 60;
    }
    return c;
}

}  // namespace

class FontGL : public GLTest {};

TEST_F(FontGL, DrawsTextWithHighlightAndCodePageCharacters)
{
    CTTFont font;
    ASSERT_TRUE(font.Load(L"FortuneCity.ttf", 22, false));
    font.SetDefaultMarker();
    font.SetHighlightColor(1.0f, 0.0f, 0.0f, 1.0f);
    cv_dropShadowAlpha.SetFloat(1.0f);

    Begin2DFrame();
    const float x = 50.0f, y = 300.0f;
    renderer->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
    renderer->DrawTextScreen(&font, 1, x, y, L"%s", L"Vexal &Go \x20AC");
    renderer->FlushHUD();

    // Boxes of the words from the font's own measures; the baseline lies
    // half a size below y, glyphs rise about one size above it.
    const int baseline = static_cast<int>(y - 0.5f * 22.0f);
    const int y0 = baseline - 8, y1 = baseline + 32;
    const int a = static_cast<int>(x);
    const int b = a + font.MeasureText(L"Vexal ");
    const int c = b + font.MeasureText(L"G");
    const int d = c + font.MeasureText(L"o ");
    const int e = d + font.MeasureText(L"\x20AC");

    const Counts word = CountPixels(a, b, y0, y1);
    EXPECT_GT(word.white, 40);
    EXPECT_EQ(word.red, 0);
    const Counts g = CountPixels(b, c, y0, y1);
    EXPECT_GT(g.red, 15);      // the glyph after the marker
    EXPECT_EQ(g.white, 0);
    const Counts o = CountPixels(c, d, y0, y1);
    EXPECT_GT(o.white, 10);    // the colour is back after one glyph
    EXPECT_EQ(o.red, 0);
    const Counts euro = CountPixels(d, e + 2, y0, y1);
    EXPECT_GT(euro.white, 15);
    // Nothing beyond the end of the text.
    EXPECT_EQ(CountPixels(e + 4, e + 80, y0, y1).lit, 0);
}
