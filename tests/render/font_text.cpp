// Fonts headless: the game's font rasterised with FreeType from the
// installation folder, measured and laid out into a batcher (baselines,
// alignment, the highlight marker, typewriter limits, codes 128-159 and
// codes above 255, the drop shadow).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ConsoleVars.h"
#include "core/Image.h"
#include "core/Log.h"
#include "render/Batcher.h"
#include "render/TTFont.h"
#include "render/Texture.h"

namespace {

struct Glyph {
    const Texture* texture;
    float left, top, right, bottom;
    uint32_t color;
};

// Every glyph quad, batch by batch in creation order, then in append order.
// Each distinct glyph has its own batch, so for a fresh batcher and a text
// of distinct glyphs this is the drawing order.
std::vector<Glyph> Glyphs(const CBatcher& b)
{
    std::vector<Glyph> out;
    for (const QuadBatch* q : b.GetList(CBatcher::kNormalList))
        for (int i = 0; i + 3 < q->count; i += 4) {
            const BatchVertex* v = q->vertices + i;
            out.push_back(Glyph{q->texture, v[0].x, v[0].y, v[2].x, v[1].y, v[0].color});
        }
    return out;
}

class FontText : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        regular = new CTTFont();
        ASSERT_TRUE(regular->Load(L"FortuneCity.ttf", 12, false));
        regular->SetDefaultMarker();
        italic = new CTTFont();
        ASSERT_TRUE(italic->Load(L"FortuneCity.ttf", 30, true));
        upright = new CTTFont();
        ASSERT_TRUE(upright->Load(L"FortuneCity.ttf", 30, false));
    }
    static void TearDownTestSuite()
    {
        delete regular;
        delete italic;
        delete upright;
    }

    // Glyph slot of the quad's texture, or -1.
    static int SlotOf(const CTTFont& f, const Texture* t)
    {
        for (int i = 0; i < CTTFont::kGlyphCount; ++i)
            if (f.GetGlyph(i)->texture == t)
                return i;
        return -1;
    }
    static int Advance(const CTTFont& f, int slot)
    {
        const GlyphInfo* g = f.GetGlyph(slot);
        return (g->advance >> 6) + g->left;
    }

    static CTTFont* regular;
    static CTTFont* italic;
    static CTTFont* upright;
};

CTTFont* FontText::regular = nullptr;
CTTFont* FontText::italic = nullptr;
CTTFont* FontText::upright = nullptr;

}  // namespace

TEST(FontBasics, NextPowerOfTwo)
{
    const int in[] = {0, 1, 2, 3, 5, 17, 64, 65};
    const int out[] = {2, 2, 2, 4, 8, 32, 64, 128};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(NextPowerOfTwo(in[i]), out[i]) << in[i];
}

TEST(FontBasics, MissingFontFileLeavesTheFontUnloaded)
{
    CTTFont font;
    EXPECT_FALSE(font.Load(L"NoSuchFont.ttf", 12, false));
    EXPECT_FALSE(font.IsLoaded());
    const std::wstring log = CLog::Get().PendingText().c_str();
    EXPECT_NE(log.find(L"WARNING: error loading font file fonts/NoSuchFont.ttf"), std::wstring::npos);
    // A broken file (not a font) takes the same road.
    char tmpl[] = "/tmp/vexal_font_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(tmpl);
    std::filesystem::create_directories("fonts");
    FILE* f = fopen("fonts/broken.ttf", "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a font", f);
    fclose(f);
    EXPECT_FALSE(font.Load(L"broken.ttf", 12, false));
    std::filesystem::current_path(old);
    std::filesystem::remove_all(tmpl);
    CBatcher batcher;
    font.DrawText(&batcher, 1, 0, 0, L"abc");
    EXPECT_FALSE(batcher.IsDirty());
}

TEST_F(FontText, GlyphsAreLuminanceAlphaPowerOfTwoTextures)
{
    const GlyphInfo* a = regular->GetGlyph('A');
    ASSERT_NE(a->texture, nullptr);
    EXPECT_GT(a->bitmapWidth, 0);
    EXPECT_EQ(a->textureWidth, NextPowerOfTwo(a->bitmapWidth));
    EXPECT_EQ(a->textureHeight, NextPowerOfTwo(a->bitmapRows));
    EXPECT_EQ(a->texture->GetWidth(), a->textureWidth);
    EXPECT_FLOAT_EQ(a->uExtent, static_cast<float>(a->bitmapWidth) / a->textureWidth);
    EXPECT_EQ(a->texture->GetImage()->GetFormat(), CImage::FORMAT_GREY_ALPHA);
    // Luminance 255 everywhere, coverage in alpha, nothing outside the bitmap.
    const unsigned char* px = a->texture->GetImage()->GetPixels();
    int covered = 0;
    for (int y = 0; y < a->textureHeight; ++y)
        for (int x = 0; x < a->textureWidth; ++x) {
            const unsigned char* t = px + (y * a->textureWidth + x) * 2;
            EXPECT_EQ(t[0], 255);
            if (x >= a->bitmapWidth || y >= a->bitmapRows) {
                EXPECT_EQ(t[1], 0);
            }
            covered += t[1] > 128;
        }
    EXPECT_GT(covered, 10);
    // The size is 26.6 at 96 dpi: a capital of a 30-size font is about
    // 0.73 em = 0.73 x 40 px tall.
    EXPECT_NEAR(upright->GetGlyph('H')->bitmapRows, 29, 2);
}

TEST_F(FontText, MeasuresWithoutMarkersAndSkipsHighCodes)
{
    const int ab = Advance(*regular, 'A') + Advance(*regular, 'B');
    EXPECT_EQ(regular->MeasureText(L"AB"), ab);
    EXPECT_EQ(regular->MeasureText(L"A&B"), ab + Advance(*regular, '&'));
    EXPECT_EQ(regular->GetTextWidth(L"A&B"), ab);
    EXPECT_EQ(regular->GetTextWidth(nullptr), 0);
    EXPECT_EQ(regular->MeasureText(L"A\x4E2D" L"B"), ab);  // not in the font's 256 glyphs
    EXPECT_STREQ(StripMarkerChar(L"&File &Edit", L'&'), L"File Edit");
    // A text longer than the working buffers is cut, not overrun.
    const std::wstring longText(5000, L'x');
    EXPECT_EQ(std::wstring(StripMarkerChar(longText.c_str(), L'&')).size(), 4095u);
}

TEST_F(FontText, TwoLinesSitHalfASizeAndTwoSizesBelowY)
{
    CBatcher b;
    regular->DrawText(&b, 1, 100.0f, 200.0f, L"H\nH");
    const std::vector<Glyph> g = Glyphs(b);
    ASSERT_EQ(g.size(), 2u);
    const int top = regular->GetGlyph('H')->top;
    EXPECT_FLOAT_EQ(g[0].top - top, 194.0f);  // 200 - 0.5 x 12
    EXPECT_FLOAT_EQ(g[1].top - top, 170.0f);  // 200 - 2.5 x 12
    EXPECT_FLOAT_EQ(g[0].left, 100.0f + regular->GetGlyph('H')->left);
}

TEST_F(FontText, MarkerHighlightsTheNextGlyphAndIsNotDrawn)
{
    CBatcher b;
    b.SetColor(1, 1, 1, 1);
    regular->SetHighlightColor(1.0f, 0.5f, 0.0f, 1.0f);
    regular->DrawText(&b, 2, 300.0f, 100.0f, L"A&B");
    const std::vector<Glyph> g = Glyphs(b);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(SlotOf(*regular, g[0].texture), 'A');
    EXPECT_EQ(SlotOf(*regular, g[1].texture), 'B');
    EXPECT_EQ(g[0].color, PackColorRGBA(1, 1, 1, 1));
    EXPECT_EQ(g[1].color, PackColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(b.GetPackedColor(), PackColorRGBA(1, 1, 1, 1));  // restored
    // Right-aligned on the width without the marker: the pen ends at x (the
    // left bearing stays in the pen).
    const GlyphInfo* bi = regular->GetGlyph('B');
    EXPECT_FLOAT_EQ(g[1].left + (bi->advance >> 6), 300.0f);
    regular->SetHighlightColor(1, 1, 1, 1);
}

TEST_F(FontText, TypewriterLimitCountsAcrossLines)
{
    struct Case {
        int limit;
        const char* drawn;
    };
    for (const Case c : {Case{5, "abcde"}, Case{3, "abc"}, Case{-1, "abcdefg"}, Case{0, ""}}) {
        CBatcher b;
        regular->DrawText(&b, 0, 100.0f, 100.0f, L"abc\ndefg", c.limit);
        std::string got;
        for (const Glyph& g : Glyphs(b))
            got += static_cast<char>(SlotOf(*regular, g.texture));
        EXPECT_EQ(got, c.drawn) << "limit " << c.limit;
    }
    // A centred line keeps its place while it is typed out.
    CBatcher full, part;
    regular->DrawText(&full, 0, 100.0f, 100.0f, L"abc", -1);
    regular->DrawText(&part, 0, 100.0f, 100.0f, L"abc", 1);
    EXPECT_FLOAT_EQ(Glyphs(full)[0].left, Glyphs(part)[0].left);
}

TEST_F(FontText, HighCodesAreSkippedAndWindows1252CodesHaveTheirCharacters)
{
    CBatcher b;
    regular->DrawText(&b, 1, 0.0f, 100.0f, L"A\x4E2D" L"B");
    const std::vector<Glyph> g = Glyphs(b);
    ASSERT_EQ(g.size(), 2u);
    // No gap where the skipped character was.
    EXPECT_FLOAT_EQ(g[1].left - regular->GetGlyph('B')->left, static_cast<float>(Advance(*regular, 'A')));

    // Codes 128-159 hold the code page's characters: the euro sign, curly
    // quotes, dashes and the trade mark are real outlines, and both the code
    // and the character itself draw from that slot.
    const struct {
        wchar_t character;
        int slot;
    } cases[] = {{0x20AC, 0x80}, {0x201C, 0x93}, {0x2014, 0x97}, {0x2122, 0x99}, {0x0153, 0x9C}};
    for (const auto& c : cases) {
        EXPECT_EQ(GlyphSlotForChar(c.character), c.slot);
        EXPECT_GT(regular->GetGlyph(c.slot)->bitmapWidth, 0) << c.slot;
        CBatcher one, two;
        const wchar_t byChar[2] = {c.character, 0};
        const wchar_t byCode[2] = {static_cast<wchar_t>(c.slot), 0};
        regular->DrawText(&one, 1, 0.0f, 0.0f, byChar);
        regular->DrawText(&two, 1, 0.0f, 0.0f, byCode);
        ASSERT_EQ(Glyphs(one).size(), 1u);
        EXPECT_EQ(Glyphs(one)[0].texture, regular->GetGlyph(c.slot)->texture);
        EXPECT_EQ(Glyphs(two)[0].texture, regular->GetGlyph(c.slot)->texture);
    }
}

TEST_F(FontText, ItalicGlyphsLeanRight)
{
    const GlyphInfo* up = upright->GetGlyph('l');
    const GlyphInfo* lean = italic->GetGlyph('l');
    EXPECT_EQ(lean->bitmapRows, up->bitmapRows);
    // About 0.3 pixel of lean per pixel of height.
    EXPECT_NEAR(lean->bitmapWidth - up->bitmapWidth, 0.3f * up->bitmapRows, 3.0f);
}

TEST_F(FontText, DropShadowFollowsItsSetting)
{
    struct Case {
        float setting;
        int quads;
        float shadowAlpha;
    };
    for (const Case c : {Case{0.0f, 1, 0.0f}, Case{0.5f, 2, 0.4f}}) {
        cv_dropShadowAlpha.SetFloat(c.setting);
        CBatcher b;
        b.SetColor(1, 1, 1, 0.8f);
        DrawTextShadowed(&b, regular, 1, 50.0f, 50.0f, L"I", -1);
        std::vector<Glyph> g = Glyphs(b);
        ASSERT_EQ(static_cast<int>(g.size()), c.quads) << c.setting;
        if (c.quads == 2) {
            // The shadow sits one pixel right and one down, in black.
            const Glyph& shadow = g[0].left > g[1].left ? g[0] : g[1];
            const Glyph& text = g[0].left > g[1].left ? g[1] : g[0];
            EXPECT_FLOAT_EQ(shadow.left, text.left + 1.0f);
            EXPECT_FLOAT_EQ(shadow.top, text.top - 1.0f);
            EXPECT_EQ(shadow.color, PackColorRGBA(0, 0, 0, c.shadowAlpha));
            EXPECT_EQ(text.color, PackColorRGBA(1, 1, 1, 0.8f));
        }
        EXPECT_EQ(b.GetPackedColor(), PackColorRGBA(1, 1, 1, 0.8f));
    }
    cv_dropShadowAlpha.SetFloat(1.0f);
}
