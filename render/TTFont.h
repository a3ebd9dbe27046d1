// Bitmap fonts rasterised once from a TrueType file: 256 glyphs, each its own
// small luminance-alpha texture, drawn as one quad per glyph into a batcher.
// A marker character makes the next glyph use the highlight colour.
//
// Glyph slots 128..159 hold the Windows-1252 characters of those codes (euro
// sign, curly quotes, dashes, ...), and text containing those characters'
// Unicode code points draws them from there. Every other character from 256
// up is neither drawn nor measured.
//
// The font does not place text on screen by view fractions or add the drop
// shadow itself: DrawTextShadowed below does the shadow for the renderer.
#pragma once

class Texture;
class CBatcher;
struct FT_FaceRec_;

struct GlyphInfo {
    int bitmapWidth = 0;
    int bitmapRows = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int left = 0;  // pixels from the pen to the bitmap's left edge
    int top = 0;   // pixels from the baseline up to the bitmap's top edge
    float uExtent = 0.0f;
    float vExtent = 0.0f;
    int advance = 0;  // 26.6 fixed point
    Texture* texture = nullptr;  // owned by the font
};

// Smallest power of two >= n, never below 2.
int NextPowerOfTwo(int n);

// The text without any occurrence of c, in a static buffer that the next call
// overwrites (cut at 4095 characters).
const wchar_t* StripMarkerChar(const wchar_t* text, wchar_t c);

// Glyph slot (0..255) of a character, or -1 when the font has none for it.
int GlyphSlotForChar(wchar_t c);

// Set while text is to be placed at fractional pixel positions (zone buttons).
extern bool g_fontSubPixel;

class CTTFont {
public:
    enum { kGlyphCount = 256, kMaxText = 4095 };

    CTTFont();
    virtual ~CTTFont();
    CTTFont(const CTTFont&) = delete;
    CTTFont& operator=(const CTTFont&) = delete;

    // Rasterises "fonts/" + fileName (relative to the current folder) at the
    // size (26.6 at 96 dpi); false, with a warning, when that fails.
    bool Load(const wchar_t* fileName, int size, bool italic);

    int MeasureText(const wchar_t* text) const;
    int GetTextWidth(const wchar_t* text) const;

    // Alignment 0 centres on x, 2 right-aligns, anything else left-aligns.
    // A limit below 0 means no limit (typewriter texts use it).
    void DrawText(CBatcher* batcher, int alignment, float x, float y, const wchar_t* text, int limit = -1);
    void DrawGlyphs(CBatcher* batcher, const wchar_t* line, int length, float x, float y);
    void EmitGlyph(CBatcher* batcher, const GlyphInfo& glyph, float& penX, float y);

    void ReleaseGlyphTextures();
    void ReleaseTextures() { ReleaseGlyphTextures(); }

    void SetHighlightColor(const float color[4]);
    void SetHighlightColor(float r, float g, float b, float a);
    void SetDefaultMarker() { marker = L'&'; }
    void SetMarker(wchar_t c) { marker = c; }

    bool IsLoaded() const { return loaded; }
    float GetSize() const { return size; }
    const GlyphInfo* GetGlyph(int slot) const;

    bool loaded = false;
    bool shadowPass = false;
    float size = 0.0f;
    GlyphInfo* glyphs = nullptr;  // kGlyphCount entries once loaded
    wchar_t marker = 0;
    float highlight[4] = {1.0f, 1.0f, 1.0f, 1.0f};

private:
    // The FreeType work of Load; each failure throws std::runtime_error.
    void Rasterize(const char* path, int pointSize, bool italic);
    void RasterizeGlyph(FT_FaceRec_* face, int slot, GlyphInfo& glyph);
    void FreeGlyphs();
};

// The renderer's text operations: a copy at (+1, -1) in black with
// dropShadowAlpha times the batcher's alpha when that setting is above 0, then
// the text itself in the batcher's colour.
void DrawTextShadowed(CBatcher* batcher, CTTFont* font, int alignment, float x, float y,
                      const wchar_t* text, int limit = -1);
