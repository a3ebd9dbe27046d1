// TrueType fonts rasterised with FreeType into one luminance-alpha texture
// per glyph, and the text drawing into a batcher (see TTFont.h).
#include "render/TTFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/CString.h"
#include "core/ConsoleVars.h"
#include "core/Log.h"
#include "render/Batcher.h"
#include "render/Texture.h"

// Turns a font file into 256 glyph textures with pen metrics, then lays out text as textured
// quads. Load must succeed before DrawText emits anything; it fills the glyph table that measuring
// and drawing both read. DrawText splits the text at newlines, measures each line to align it, and
// passes it to DrawGlyphs, which moves one pen through EmitGlyph. Measuring and drawing share
// GlyphSlotForChar and the same advance arithmetic, so a change to one must be made in the other.
// Working text sits in static buffers, so calls must not overlap. The flag below turns off pixel
// rounding in DrawText.
bool g_fontSubPixel = false;

namespace {

// Unicode characters of the Windows-1252 codes 128..159 (0 where the code
// page leaves a code undefined: the slot then keeps the code's own glyph).
const wchar_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The character whose outline goes into glyph slot `slot`.
FT_ULong CharForSlot(int slot)
{
    // Slot 128 loads U+20AC, while slot 129 has a 0 entry and falls through to character 129.
    if (slot >= 128 && slot < 160 && kCp1252High[slot - 128] != 0)
        return static_cast<FT_ULong>(kCp1252High[slot - 128]);
    return static_cast<FT_ULong>(slot);
}

// Releases the FreeType objects on every path out of Load.
struct FreeTypeSession {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeSession()
    {
        // The face goes first because closing the library also frees its faces. Either pointer is
        // still null when the matching open call failed.
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Owns the glyph copy, so a throw or return in RasterizeGlyph frees it while the library is still
// open.
struct GlyphCopy {
    FT_Glyph glyph = nullptr;
    ~GlyphCopy()
    {
        if (glyph)
            FT_Done_Glyph(glyph);
    }
};

// Bounded copy into a working buffer of kMaxText + 1 characters.
int CopyBounded(wchar_t* dst, const wchar_t* src)
{
    int n = 0;
    // Longer text is cut silently at 4095 characters. The returned length leaves out the
    // terminator.
    while (src[n] && n < CTTFont::kMaxText) {
        dst[n] = src[n];
        ++n;
    }
    dst[n] = 0;
    return n;
}

}  // namespace

int NextPowerOfTwo(int n)
{
    int p = 2;
    // 0 gives 2, 5 gives 8 and 8 stays 8. The second test stops at 2^30, so the shift cannot
    // overflow an int.
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

int GlyphSlotForChar(wchar_t c)
{
    // Codes 128 to 159 pass straight through, so both character 128 and U+20AC end up in slot 128.
    if (c >= 0 && c < 256)
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == c)
            return 128 + i;
    return -1;
}

const wchar_t* StripMarkerChar(const wchar_t* text, wchar_t c)
{
    static wchar_t buffer[CTTFont::kMaxText + 1];
    int n = 0;
    if (text) {
        // The bound counts kept characters, not read ones, so removed markers use no room. Null
        // text yields an empty string.
        for (const wchar_t* p = text; *p && n < CTTFont::kMaxText; ++p)
            if (*p != c)
                buffer[n++] = *p;
    }
    buffer[n] = 0;
    return buffer;
}

CTTFont::CTTFont() = default;

CTTFont::~CTTFont() { FreeGlyphs(); }

void CTTFont::FreeGlyphs()
{
    if (!glyphs)
        return;
    // Deletes the textures as well as the table, so pointers obtained from GetGlyph are dead after
    // this.
    for (int i = 0; i < kGlyphCount; ++i)
        delete glyphs[i].texture;
    delete[] glyphs;
    glyphs = nullptr;
}

void CTTFont::RasterizeGlyph(FT_Face face, int slot, GlyphInfo& info)
{
    // A character the font lacks gives index 0, the font's missing-glyph shape, so it does not
    // make Load fail.
    const FT_UInt index = FT_Get_Char_Index(face, CharForSlot(slot));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("FT_Load_Glyph failed");
    GlyphCopy copy;
    if (FT_Get_Glyph(face->glyph, &copy.glyph) != 0)
        throw std::runtime_error("FT_Get_Glyph failed");
    // The 1 makes FreeType free the outline and put the bitmap in its place in copy.glyph. On
    // failure the outline stays, the format test below is false, and the slot becomes an empty 2 x
    // 2 texture that keeps its advance.
    FT_Glyph_To_Bitmap(&copy.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);  // failure ignored
    int width = 0, rows = 0, pitch = 0, left = 0, top = 0;
    const unsigned char* coverage = nullptr;
    if (copy.glyph->format == FT_GLYPH_FORMAT_BITMAP) {
        const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(copy.glyph);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        width = static_cast<int>(bitmap.width);
        rows = static_cast<int>(bitmap.rows);
        pitch = bitmap.pitch;
        coverage = bitmap.buffer;
        left = bitmapGlyph->left;
        top = bitmapGlyph->top;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            coverage = nullptr;  // not an 8-bit coverage map: draw it empty
    }
    // The minimum of 2 also keeps the divisions for uExtent and vExtent away from zero when a
    // glyph such as a space has no bitmap.
    const int texWidth = NextPowerOfTwo(width);
    const int texHeight = NextPowerOfTwo(rows);
    uint8_t* texels = new uint8_t[static_cast<size_t>(texWidth) * texHeight * 2];
    for (int y = 0; y < texHeight; ++y) {
        for (int x = 0; x < texWidth; ++x) {
            uint8_t* t = texels + (static_cast<size_t>(y) * texWidth + x) * 2;
            // Luminance is 255 even in the padding, so only alpha carries the glyph's shape and
            // the edges pick up no dark fringe.
            t[0] = 255;
            t[1] = 0;
            if (coverage && x < width && y < rows) {
                // A negative pitch stores the rows bottom first.
                const unsigned char* row = pitch >= 0 ? coverage + y * pitch : coverage + (rows - 1 - y) * -pitch;
                t[1] = row[x];
            }
        }
    }
    Texture* texture = new Texture();
    texture->CreateFromPixels(texels, texWidth, texHeight);
    info.texture = texture;
    info.bitmapWidth = width;
    info.bitmapRows = rows;
    info.textureWidth = texWidth;
    info.textureHeight = texHeight;
    info.left = left;
    info.top = top;
    // The part of the texture the bitmap covers: a width of 5 in a texture 8 wide gives 0.625,
    // which keeps the padding out of the quad.
    info.uExtent = static_cast<float>(width) / static_cast<float>(texWidth);
    info.vExtent = static_cast<float>(rows) / static_cast<float>(texHeight);
    // Taken from the face's slot, which the next FT_Load_Glyph overwrites, so it has to be read
    // before moving on.
    info.advance = static_cast<int>(face->glyph->advance.x);
}

void CTTFont::Rasterize(const char* path, int pointSize, bool italic)
{
    FreeTypeSession ft;
    if (FT_Init_FreeType(&ft.library) != 0)
        throw std::runtime_error("FT_Init_FreeType failed");
    if (FT_New_Face(ft.library, path, 0, &ft.face) != 0)
        throw std::runtime_error("FT_New_Face failed (there is probably a problem with your font file)");
    // Sizes are in 1/64 point at 96 dpi: a point size of 12 passes 768 and gives 16 pixels per em.
    FT_Set_Char_Size(ft.face, pointSize * 64, pointSize * 64, 96, 96);
    // Shifts each outline point right by 0.3 of its height. FreeType applies the transform while
    // loading a glyph, so it must be set before the loop.
    if (italic) {
        FT_Matrix shear;
        shear.xx = 0x10000;
        shear.xy = 19660;  // 0.3 in 16.16
        shear.yx = 0;
        shear.yy = 0x10000;
        FT_Set_Transform(ft.face, &shear, nullptr);
    }
    for (int slot = 0; slot < kGlyphCount; ++slot)
        RasterizeGlyph(ft.face, slot, glyphs[slot]);
}

bool CTTFont::Load(const wchar_t* fileName, int pointSize, bool italic)
{
    CString widePath(L"fonts/");
    if (fileName)
        widePath += fileName;
    const std::string path = widePath.ToANSI();

    // The old glyphs go before the new file is opened, so a failed Load leaves the font unloaded
    // instead of keeping the previous one.
    FreeGlyphs();
    loaded = false;
    glyphs = new GlyphInfo[kGlyphCount];
    size = static_cast<float>(pointSize);
    try {
        Rasterize(path.c_str(), pointSize, italic);
    } catch (const std::runtime_error&) {
        // The glyph textures made so far stay owned by the table (the texture
        // registry may already list them); the font just stays unloaded.
        CLog::Warning(L"error loading font file %s", widePath);
        return false;
    }
    loaded = true;
    return true;
}

const GlyphInfo* CTTFont::GetGlyph(int slot) const
{
    if (!glyphs || slot < 0 || slot >= kGlyphCount)
        return nullptr;
    return &glyphs[slot];
}

int CTTFont::MeasureText(const wchar_t* text) const
{
    if (!text || !glyphs)
        return 0;
    int width = 0;
    for (const wchar_t* p = text; *p; ++p) {
        const int slot = GlyphSlotForChar(*p);
        // Mirrors the pen movement in EmitGlyph: an advance of 650 with left 1 adds 10 + 1 = 11
        // pixels, the fraction being dropped per glyph.
        if (slot >= 0)
            width += (glyphs[slot].advance >> 6) + glyphs[slot].left;
    }
    return width;
}

int CTTFont::GetTextWidth(const wchar_t* text) const
{
    if (!text)
        return 0;
    // Markers take no space when drawn, so they must not count here; a marker of 0 means the
    // feature is off.
    return MeasureText(marker ? StripMarkerChar(text, marker) : text);
}

void CTTFont::SetHighlightColor(const float color[4])
{
    for (int i = 0; i < 4; ++i)
        highlight[i] = color[i];
}

void CTTFont::SetHighlightColor(float r, float g, float b, float a)
{
    highlight[0] = r;
    highlight[1] = g;
    highlight[2] = b;
    highlight[3] = a;
}

void CTTFont::ReleaseGlyphTextures()
{
    if (!glyphs)
        return;
    // Only the textures are released; the Texture objects and metrics remain, so measuring still
    // works.
    for (int i = 0; i < kGlyphCount; ++i)
        if (glyphs[i].texture)
            glyphs[i].texture->Release();
}

void CTTFont::EmitGlyph(CBatcher* batcher, const GlyphInfo& glyph, float& penX, float y)
{
    batcher->SelectBatchIn(glyph.texture, 6, 7, 48);
    penX += static_cast<float>(glyph.left);
    // Y grows upwards: the bitmap hangs down from top by its row count, and v = 0 is its first
    // row.
    const float top = y + static_cast<float>(glyph.top);
    const float bottom = top - static_cast<float>(glyph.bitmapRows);
    const float right = penX + static_cast<float>(glyph.bitmapWidth);
    const float xs[4] = {penX, penX, right, right};
    const float ys[4] = {top, bottom, bottom, top};
    const float us[4] = {0.0f, 0.0f, glyph.uExtent, glyph.uExtent};
    const float vs[4] = {0.0f, glyph.vExtent, glyph.vExtent, 0.0f};
    batcher->AddQuadUV(xs, ys, us, vs);
    // The left bearing was already added to the pen and is not taken back, so a glyph moves it by
    // left plus the whole-pixel advance.
    penX += static_cast<float>(glyph.advance >> 6);
}

void CTTFont::DrawGlyphs(CBatcher* batcher, const wchar_t* line, int length, float x, float y)
{
    float penX = x;
    // The shadow skips markers without switching to the highlight colour, so it stays in the
    // shadow colour while the pen stops match the normal pass.
    if (shadowPass) {
        for (int i = 0; i < length; ++i) {
            const int slot = GlyphSlotForChar(line[i]);
            if (slot < 0 || (marker && line[i] == marker))
                continue;
            EmitGlyph(batcher, glyphs[slot], penX, y);
        }
        return;
    }
    const uint32_t remembered = batcher->GetPackedColor();
    bool highlightNext = false;
    for (int i = 0; i < length; ++i) {
        const int slot = GlyphSlotForChar(line[i]);
        if (slot < 0)
            continue;  // not drawn, no advance, a pending highlight stays
        if (marker && line[i] == marker) {
            // The marker itself is never drawn, and doubling it still highlights just the one
            // following glyph.
            highlightNext = true;
            continue;
        }
        if (highlightNext) {
            batcher->SetColorV(highlight);
            EmitGlyph(batcher, glyphs[slot], penX, y);
            // Puts the caller's colour back right after the single highlighted glyph, so the
            // batcher leaves with the colour it came with.
            batcher->SetPackedColor(remembered);
            highlightNext = false;
        } else {
            EmitGlyph(batcher, glyphs[slot], penX, y);
        }
    }
}

void CTTFont::DrawText(CBatcher* batcher, int alignment, float x, float y, const wchar_t* text, int limit)
{
    if (!loaded || !glyphs || !batcher || !text || !*text)
        return;
    static wchar_t work[kMaxText + 1];
    static wchar_t lineText[kMaxText + 1];
    const int total = CopyBounded(work, text);

    int start = 0;
    // Using <= lets a trailing newline, or an empty line, pass through as a line of length 0.
    for (int n = 0; start <= total; ++n) {
        int end = start;
        while (end < total && work[end] != L'\n')
            ++end;
        int length = end - start;
        std::memcpy(lineText, work + start, sizeof(wchar_t) * length);
        lineText[length] = 0;

        // Lines are two sizes apart, starting half a size below y: with y = 100 and size 12 the
        // baselines are 94, then 70.
        float baseline = y - (2.0f * n + 0.5f) * size;
        // Measured before the limit cuts the line, so centred or right-aligned text does not shift
        // as more characters appear.
        const int w = GetTextWidth(lineText);
        float penX = x;
        if (alignment == 0)
            penX = x - 0.5f * static_cast<float>(w);
        else if (alignment == 2)
            penX = x - static_cast<float>(w);
        const int lineLength = length;
        if (limit >= 0 && limit < length)
            length = limit;
        // Whole pixels keep glyph texels aligned with the screen: centring a width of 15 on 100
        // gives 92.5, cut to 92.
        if (!g_fontSubPixel) {
            baseline = std::trunc(baseline);
            penX = std::trunc(penX);
        }
        DrawGlyphs(batcher, lineText, length, penX, baseline);
        if (limit >= 0) {
            // Takes off the full line length, markers included but not the newline. For "abc",
            // newline, "def" with limit 4, line one leaves 1, so only "d" follows. Returning below
            // 0 matters because a negative limit would mean unlimited on the next line.
            limit -= lineLength;
            if (limit < 0)
                return;
        }
        if (end >= total)
            return;
        start = end + 1;
    }
}

void DrawTextShadowed(CBatcher* batcher, CTTFont* font, int alignment, float x, float y,
                      const wchar_t* text, int limit)
{
    if (!batcher || !font || !text || !*text)
        return;
    const float shadowAlpha = cv_dropShadowAlpha.GetFloat();
    if (shadowAlpha > 0.0f) {
        float r, g, b, a;
        batcher->GetColor(r, g, b, a);
        const uint32_t remembered = batcher->GetPackedColor();
        // The shadow fades with the text: a setting of 0.5 and a text alpha of 0.8 give 0.4.
        batcher->SetColor(0.0f, 0.0f, 0.0f, shadowAlpha * a);
        font->shadowPass = true;
        font->DrawText(batcher, alignment, x + 1.0f, y - 1.0f, text, limit);
        // Must be cleared before the main pass, or that pass would ignore highlights. The packed
        // colour restored next is the one the main text is drawn with.
        font->shadowPass = false;
        batcher->SetPackedColor(remembered);
    }
    font->DrawText(batcher, alignment, x, y, text, limit);
}
