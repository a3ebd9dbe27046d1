// Asset generator: paints every texture the asset store loads and the window
// cursor, from code, deterministically (no clock, no system random source),
// and writes them with the game's own TGA writer.
//
//   assetgen <game folder> [font file]
//
// Textures go to <game folder>/Textures/, the cursor to <game folder>/Vexal.cur.
// Lettering (logos, icon numerals) is rasterised from the font file, by
// default the game's own <game folder>/fonts/FortuneCity.ttf.
//
// Conventions of the art: texture rows are stored bottom first (v up); a
// mote texture's quad is the mote's radius times the slot's scale, so a body
// edge sits at about 1 / scale of the half-size. Smaller-than-player motes are
// blue, bigger ones red, the band between violet. Art that the game also shows
// with red and blue exchanged (attractor, repulsor) is red-dominant.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/Image.h"

namespace {

const float kPi = 3.14159265f;

// --- colour ------------------------------------------------------------------
struct Col {
    float r = 0, g = 0, b = 0, a = 0;
};

Col C(float r, float g, float b, float a = 1.0f) { return Col{r, g, b, a}; }

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float Smooth(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

Col Mix(const Col& a, const Col& b, float t)
{
    return C(Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t));
}

Col WithAlpha(Col c, float a)
{
    c.a = a;
    return c;
}

// Straight-alpha "over".
Col Over(const Col& dst, const Col& src)
{
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 1e-6f)
        return Col{};
    auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
    return C(ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a);
}

Col Scale(const Col& c, float k) { return C(c.r * k, c.g * k, c.b * k, c.a); }

// Size colours: smaller than the player, the band close to it, bigger.
const Col kSmall = C(0.16f, 0.42f, 1.0f);
const Col kSmallRim = C(0.62f, 0.86f, 1.0f);
const Col kInter = C(0.62f, 0.24f, 0.98f);
const Col kInterRim = C(0.9f, 0.66f, 1.0f);
const Col kBig = C(1.0f, 0.14f, 0.10f);
const Col kBigRim = C(1.0f, 0.66f, 0.46f);

// --- noise -------------------------------------------------------------------
uint32_t Hash(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Hash01(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xFFFFFF) / 16777215.0f; }

float ValueNoise(float x, float y, uint32_t seed)
{
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return Mix(Mix(a, b, sx), Mix(c, d, sx), sy);
}

float Fbm(float x, float y, uint32_t seed, int octaves = 4)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + i * 101u);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// --- canvas --------------------------------------------------------------------
// Shade functions take texture coordinates u, v in 0..1 (v up).
using Shader = std::function<Col(float u, float v)>;

struct Canvas {
    int w = 0, h = 0;
    std::vector<Col> px;  // row 0 is the bottom row
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
    Col& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

// Supersampling (3 x 3, 2 x 2 for large images), averaged with
// premultiplied alpha.
Canvas Paint(int w, int h, const Shader& shade)
{
    Canvas c(w, h);
    const int n = w * h > 128 * 128 ? 2 : 3;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const float u = (x + (sx + 0.5f) / n) / w;
                    const float v = (y + (sy + 0.5f) / n) / h;
                    const Col s = shade(u, v);
                    const float sa = Clamp01(s.a);
                    r += Clamp01(s.r) * sa;
                    g += Clamp01(s.g) * sa;
                    b += Clamp01(s.b) * sa;
                    a += sa;
                }
            }
            const float k = 1.0f / (n * n);
            Col& out = c.At(x, y);
            out.a = a * k;
            if (a > 1e-6f) {
                out.r = r / a;
                out.g = g / a;
                out.b = b / a;
            }
        }
    }
    return c;
}

// Centred coordinates of a square texture: x, y in -1..1, radius, angle.
struct Polar {
    float x, y, r, t;
};
Polar P(float u, float v)
{
    Polar p;
    p.x = u * 2 - 1;
    p.y = v * 2 - 1;
    p.r = std::sqrt(p.x * p.x + p.y * p.y);
    p.t = std::atan2(p.y, p.x);
    return p;
}

// --- text masks (FreeType) ---------------------------------------------------
struct Mask {
    int w = 0, h = 0;
    std::vector<float> m;  // row 0 is the bottom row
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), m(static_cast<size_t>(width) * height, 0.0f) {}
    float At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0.0f;
        return m[static_cast<size_t>(y) * w + x];
    }
    float Sample(float u, float v) const
    {
        const float fx = u * w - 0.5f, fy = v * h - 0.5f;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float ax = fx - ix, ay = fy - iy;
        return Mix(Mix(At(ix, iy), At(ix + 1, iy), ax), Mix(At(ix, iy + 1), At(ix + 1, iy + 1), ax), ay);
    }
};

Mask Blur(const Mask& src, int radius, int passes)
{
    Mask a = src;
    Mask b(src.w, src.h);
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += a.At(x + k, y);
                b.m[static_cast<size_t>(y) * a.w + x] = s / (2 * radius + 1);
            }
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += b.At(x, y + k);
                a.m[static_cast<size_t>(y) * a.w + x] = s / (2 * radius + 1);
            }
    }
    return a;
}

class TextRasterizer {
public:
    explicit TextRasterizer(const std::string& fontPath)
    {
        if (FT_Init_FreeType(&library) != 0)
            return;
        if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0)
            face = nullptr;
    }
    ~TextRasterizer()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    bool Ok() const { return face != nullptr; }

    // Draws text into a mask of w x h: pixel height px, centred at (cx, cy)
    // in pixels (y up), letters spread by `tracking` pixels, emboldened.
    Mask Render(int w, int h, const char* text, int px, float cx, float cy, float tracking, float bold) const
    {
        Mask mask(w, h);
        if (!face)
            return mask;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        // First pass: width.
        float width = 0;
        int ascent = 0;
        for (const char* p = text; *p; ++p) {
            if (!LoadGlyph(*p, bold))
                continue;
            width += face->glyph->advance.x / 64.0f + (p[1] ? tracking : 0.0f);
            ascent = std::max(ascent, face->glyph->bitmap_top);
        }
        float pen = cx - width / 2;
        const float baseline = cy - ascent / 2.0f;
        for (const char* p = text; *p; ++p) {
            if (!LoadGlyph(*p, bold))
                continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            const int left = static_cast<int>(std::lround(pen)) + face->glyph->bitmap_left;
            const int top = static_cast<int>(std::lround(baseline)) + face->glyph->bitmap_top;
            for (int row = 0; row < static_cast<int>(bm.rows); ++row) {
                const int y = top - 1 - row;  // bitmap rows run downward
                for (int col = 0; col < static_cast<int>(bm.width); ++col) {
                    const int x = left + col;
                    if (x < 0 || y < 0 || x >= w || y >= h)
                        continue;
                    const float cov = bm.buffer[row * bm.pitch + col] / 255.0f;
                    float& dst = mask.m[static_cast<size_t>(y) * w + x];
                    dst = std::max(dst, cov);
                }
            }
            pen += face->glyph->advance.x / 64.0f + tracking;
        }
        return mask;
    }

private:
    bool LoadGlyph(char c, float bold) const
    {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0)
            return false;
        if (bold > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(bold * 64));
        return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// --- output --------------------------------------------------------------------
int g_failures = 0;

bool WriteTGA(const std::string& name, const Canvas& c)
{
    unsigned char* bytes = new unsigned char[static_cast<size_t>(c.w) * c.h * 4];
    for (size_t i = 0; i < c.px.size(); ++i) {
        const Col& p = c.px[i];
        bytes[i * 4 + 0] = static_cast<unsigned char>(std::lround(Clamp01(p.r) * 255));
        bytes[i * 4 + 1] = static_cast<unsigned char>(std::lround(Clamp01(p.g) * 255));
        bytes[i * 4 + 2] = static_cast<unsigned char>(std::lround(Clamp01(p.b) * 255));
        bytes[i * 4 + 3] = static_cast<unsigned char>(std::lround(Clamp01(p.a) * 255));
    }
    CSmartPtr<CImage> image(new CImage(CImage::FORMAT_RGBA, c.w, c.h, bytes));
    const CString path = CString(L"Textures/") + CString(name.c_str(), -1);
    CImageIO_Targa io;
    if (!io.WriteImage(path.c_str(), image.Get())) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", name.c_str());
        ++g_failures;
        return false;
    }
    return true;
}

void Make(const std::string& name, int w, int h, const Shader& shade) { WriteTGA(name, Paint(w, h, shade)); }

// --- shared motifs ----------------------------------------------------------------
// Antialiasing is done by supersampling, so edges here only need to be soft
// by design; `soft` is in the radius units of the texture.
float Disc(float r, float edge, float soft) { return 1.0f - Smooth(edge - soft, edge + soft, r); }

float Ring(float r, float centre, float width) { return std::exp(-std::pow((r - centre) / width, 2.0f)); }

// A translucent cell body: a glassy sphere with a slightly lighter core,
// a bright rim, a small crisp highlight and a soft outer glow. The highlight
// carries its own opacity, so it reads white, never as a grey smudge.
Col CellBody(const Polar& p, const Col& inner, const Col& rim, float edge, uint32_t seed, float innerAlpha = 0.55f)
{
    const float n = Fbm(p.x * 3.0f + 7.0f, p.y * 3.0f + 3.0f, seed);
    const float rn = p.r * (1.0f + (n - 0.5f) * 0.06f);
    const float t = Clamp01(rn / edge);
    Col body = Mix(Mix(inner, rim, 0.3f), inner, Smooth(0.0f, 0.6f, t));
    body = Mix(body, rim, std::pow(t, 4.0f));
    body = Scale(body, 0.9f + 0.2f * n);
    // Highlight toward the upper left.
    const float hx = p.x + 0.34f * edge, hy = p.y - 0.38f * edge;
    const float spot = std::exp(-(hx * hx + hy * hy) / (0.03f * edge * edge));
    body = Mix(body, C(1, 1, 1), 0.85f * spot);
    const float inside = Disc(rn, edge, 0.025f);
    body.a = inside * std::max(Mix(innerAlpha, 1.0f, std::pow(t, 3.0f)), 0.9f * spot);
    const float glow = (1.0f - Smooth(edge, 1.0f, p.r)) * 0.35f * Smooth(edge - 0.05f, edge + 0.02f, p.r);
    Col halo = WithAlpha(rim, glow);
    return Over(halo, body);
}

// Straight radial spikes: k of them, from r0 to r1, width w (radians at r0).
float Spikes(const Polar& p, int k, float r0, float r1, float width, float phase = 0.0f)
{
    const float seg = 2 * kPi / k;
    float a = std::fmod(p.t + phase + 4 * kPi, seg) - seg / 2;
    const float along = Clamp01((p.r - r0) / (r1 - r0));
    if (p.r < r0 * 0.8f || p.r > r1)
        return 0.0f;
    const float w = width * (1.0f - along);
    return Smooth(w, w * 0.4f, std::fabs(a)) * (1.0f - Smooth(0.85f, 1.0f, along));
}

// --- the textures -------------------------------------------------------------------
void MakeCursorArrow()
{
    // Aim cursor: a thin reticle with a chevron that points along +u (right).
    Make("crosshair_arrow.tga", 128, 128, [](float u, float v) {
        const Polar p = P(u, v);
        const Col glow = C(0.55f, 0.9f, 1.0f);
        float a = 0.8f * Ring(p.r, 0.34f, 0.035f);
        // Chevron: two arms meeting at the tip (0.86, 0).
        const float tipX = 0.86f;
        const float dx = tipX - p.x;
        const float arm = std::fabs(std::fabs(p.y) - dx * 0.7f);
        float chevron = 0.0f;
        if (dx > 0.0f && dx < 0.34f)
            chevron = std::exp(-std::pow(arm / 0.04f, 2.0f)) * Smooth(0.34f, 0.26f, dx);
        a = std::max(a, chevron);
        const float dot = std::exp(-(p.x * p.x + p.y * p.y) / 0.004f);
        a = std::max(a, dot);
        Col c = Mix(glow, C(1, 1, 1), std::max(chevron, dot) * 0.6f);
        // A faint outer glow keeps it readable on bright motes.
        const float halo = 0.25f * std::max(Ring(p.r, 0.34f, 0.09f), chevron > 0 ? chevron * 0.5f : 0.0f);
        c.a = Clamp01(std::max(a, halo));
        return c;
    });
}

void MakePlayer()
{
    const Col cyan = C(0.25f, 0.85f, 1.0f);
    const Col pale = C(0.75f, 0.97f, 1.0f);
    // 1, 2: membranes of lobes, turning against each other.
    for (int i = 0; i < 2; ++i) {
        const int lobes = i == 0 ? 5 : 7;
        const uint32_t seed = 11u + i;
        Make(i == 0 ? "player1.tga" : "player2.tga", 256, 256, [=](float u, float v) {
            const Polar p = P(u, v);
            const float wave = 0.86f + 0.045f * std::cos(lobes * p.t + i * 0.7f);
            const float n = Fbm(p.x * 4 + 2, p.y * 4 + 9, seed);
            const float edge = Disc(p.r, wave, 0.02f);
            const float rim = Ring(p.r, wave - 0.03f, 0.045f);
            Col c = Mix(cyan, pale, rim);
            c.a = edge * (0.18f + 0.12f * n) + 0.55f * rim;
            return c;
        });
    }
    // 3: the body.
    Make("player3.tga", 256, 256, [=](float u, float v) {
        const Polar p = P(u, v);
        const float edge = 0.8f;
        const float n = Fbm(p.x * 5 + 1, p.y * 5 + 4, 33u);
        const float t = Clamp01(p.r / edge);
        Col c = Mix(C(0.08f, 0.45f, 0.75f), cyan, std::pow(t, 2.5f));
        c = Mix(c, pale, Ring(p.r, edge - 0.03f, 0.04f));
        c = Scale(c, 0.9f + 0.2f * n);
        const float hx = p.x + 0.3f, hy = p.y - 0.32f;
        c = Mix(c, C(1, 1, 1), 0.5f * std::exp(-(hx * hx + hy * hy) / 0.03f));
        c.a = Disc(p.r, edge, 0.02f) * Mix(0.78f, 1.0f, std::pow(t, 3.0f));
        return c;
    });
    // 4: wide soft glow (additive, pulsing).
    Make("player4.tga", 256, 256, [=](float u, float v) {
        const Polar p = P(u, v);
        Col c = Mix(C(0.5f, 0.92f, 1.0f), cyan, Clamp01(p.r * 1.5f));
        c.a = 0.85f * std::exp(-p.r * p.r / 0.25f) * (1.0f - Smooth(0.85f, 1.0f, p.r));
        return c;
    });
    // 5: bright core.
    Make("player5.tga", 256, 256, [=](float u, float v) {
        const Polar p = P(u, v);
        Col c = Mix(C(0.9f, 1.0f, 1.0f), cyan, Clamp01(p.r * 4.0f));
        c.a = std::exp(-p.r * p.r / 0.025f);
        return c;
    });
    // 6: spiral filaments.
    Make("player6.tga", 256, 256, [=](float u, float v) {
        const Polar p = P(u, v);
        const float arms = 0.5f + 0.5f * std::cos(3 * p.t - 9.0f * p.r);
        const float fil = std::pow(arms, 10.0f) * Smooth(0.08f, 0.3f, p.r) * (1.0f - Smooth(0.6f, 0.8f, p.r));
        Col c = Mix(cyan, pale, fil);
        c.a = 0.85f * fil;
        return c;
    });
    // 7: ring of motes of light.
    Make("player7.tga", 256, 256, [=](float u, float v) {
        const Polar p = P(u, v);
        float a = 0.0f;
        for (int k = 0; k < 9; ++k) {
            const float ang = k * 2 * kPi / 9 + 0.3f * Hash01(k, 0, 77u);
            const float rad = 0.62f + 0.12f * Hash01(k, 1, 77u);
            const float dx = p.x - rad * std::cos(ang), dy = p.y - rad * std::sin(ang);
            const float size = 0.0015f + 0.002f * Hash01(k, 2, 77u);
            a = std::max(a, std::exp(-(dx * dx + dy * dy) / size));
        }
        Col c = Mix(cyan, C(1, 1, 1), a);
        c.a = a;
        return c;
    });
}

void MakePlainMotes()
{
    struct V {
        const char* name;
        Col inner, rim;
        uint32_t seed;
    };
    const V vs[] = {{"simple_small.tga", kSmall, kSmallRim, 101u},
                    {"simple_big.tga", kBig, kBigRim, 102u},
                    {"simple_inter.tga", kInter, kInterRim, 103u}};
    for (const V& s : vs)
        Make(s.name, 256, 256, [s](float u, float v) { return CellBody(P(u, v), Scale(s.inner, 0.85f), s.rim, 0.88f, s.seed, 0.72f); });
}

// Red-dominant vortex (shown blue when exchanged).
void MakeAttractor()
{
    Make("attractor.tga", 256, 256, [](float u, float v) {
        const Polar p = P(u, v);
        const float arms = 0.5f + 0.5f * std::cos(4 * p.t + 7.0f * std::log(p.r + 0.05f));
        const float body = 1.0f - Smooth(0.6f, 0.9f, p.r);
        const float a = body * (0.25f + 0.75f * std::pow(arms, 3.0f));
        const float core = std::exp(-p.r * p.r / 0.03f);
        Col c = Mix(C(0.95f, 0.22f, 0.06f), C(1.0f, 0.62f, 0.3f), arms * (1 - p.r));
        c = Mix(c, C(1.0f, 0.9f, 0.75f), core);
        c.a = Clamp01(std::max(a, core));
        return c;
    });
}

void MakeRepulsor()
{
    Make("repulsor_base.tga", 256, 256, [](float u, float v) {
        const Polar p = P(u, v);
        const float body = Disc(p.r, 0.5f, 0.03f);
        const float sp = Spikes(p, 10, 0.42f, 0.88f, 0.22f);
        const float t = Clamp01(p.r / 0.5f);
        Col c = Mix(C(1.0f, 0.62f, 0.38f), C(0.9f, 0.14f, 0.08f), t);
        c = Mix(c, C(1.0f, 0.4f, 0.22f), sp);
        const float hx = p.x + 0.16f, hy = p.y - 0.18f;
        c = Mix(c, C(1, 0.95f, 0.9f), 0.5f * std::exp(-(hx * hx + hy * hy) / 0.01f));
        c.a = Clamp01(std::max(body * Mix(0.75f, 1.0f, t), sp));
        return c;
    });
    Make("repulsor_layer.tga", 256, 256, [](float u, float v) {
        const Polar p = P(u, v);
        // A ring of outward chevrons: the push.
        const int k = 10;
        const float seg = 2 * kPi / k;
        const float a = std::fmod(p.t + seg / 2 + 4 * kPi, seg) - seg / 2;
        const float tip = 0.9f;
        const float d = tip - 0.35f * std::fabs(a) / (seg / 2) * 0.4f - p.r;
        const float chev = std::exp(-std::pow((d - 0.05f) / 0.025f, 2.0f)) * Smooth(seg / 2, seg / 4, std::fabs(a));
        const float ring = 0.6f * Ring(p.r, 0.56f, 0.025f);
        Col c = Mix(C(1.0f, 0.3f, 0.15f), C(1.0f, 0.75f, 0.55f), chev);
        c.a = Clamp01(std::max(chev, ring));
        return c;
    });
}

// Distance from the centre to the edge of a five-pointed star (one point
// up) in direction t: straight edges between outer radius ro and inner ri.
float StarEdge(float t, float ro, float ri)
{
    const float seg = 2 * kPi / 5;
    const float a = std::fabs(std::fmod(t - kPi / 2 + 8 * kPi + seg / 2, seg) - seg / 2);
    const float ax = ro, ay = 0.0f;
    const float bx = ri * std::cos(seg / 2), by = ri * std::sin(seg / 2);
    const float ex = bx - ax, ey = by - ay;
    const float dx = std::cos(a), dy = std::sin(a);
    return (ax * ey - ay * ex) / (dx * ey - dy * ex);
}

void MakeTargets()
{
    struct V {
        const char* name;
        Col ring, fill;
    };
    const V vs[] = {{"target_small.tga", kSmallRim, kSmall},
                    {"target_big.tga", kBigRim, kBig},
                    {"target_inter.tga", kInterRim, kInter}};
    for (const V& s : vs) {
        // 512 pixels: the menu's background level shows goal motes large.
        Make(s.name, 512, 512, [s](float u, float v) {
            const Polar p = P(u, v);
            const float edge = StarEdge(p.t, 0.37f, 0.16f);
            const float core = Disc(p.r, edge, 0.008f);
            const float ring1 = Ring(p.r, 0.83f, 0.05f);
            const float ring2 = 0.8f * Ring(p.r, 0.64f, 0.03f);
            const float fill = 0.6f * Disc(p.r, 0.86f, 0.03f);
            Col c = WithAlpha(Scale(s.fill, 0.8f), fill);
            c = Over(c, WithAlpha(s.ring, std::max(ring1, ring2)));
            // Gold with a light centre and a deeper rim, so the star keeps
            // a clean outline on any fill.
            Col g = Mix(C(1.0f, 0.84f, 0.3f), C(1.0f, 1.0f, 0.85f), Clamp01(1 - p.r / edge) * 0.75f);
            g = Mix(g, C(0.85f, 0.52f, 0.08f), Smooth(edge - 0.05f, edge, p.r));
            c = Over(c, WithAlpha(g, core));
            return c;
        });
    }
}

// Brain kind 2: a colony sphere full of daughter colonies.
void MakeOvarium()
{
    struct V {
        const char* size;
        Col inner, rim;
        uint32_t seed;
    };
    const V vs[] = {{"small", kSmall, kSmallRim, 201u}, {"big", kBig, kBigRim, 202u}, {"inter", kInter, kInterRim, 203u}};
    for (const V& s : vs) {
        const std::string base1 = std::string("ovarium_base1_") + s.size + ".tga";
        Make(base1, 256, 256, [s](float u, float v) {
            const Polar p = P(u, v);
            Col c = CellBody(p, Scale(s.inner, 0.6f), s.rim, 0.86f, s.seed, 0.4f);
            // Daughter colonies on a jittered grid inside.
            const float cell = 0.22f;
            const float gx = (p.x + 1) / cell, gy = (p.y + 1) / cell;
            const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
            float best = 0;
            for (int oy = -1; oy <= 1; ++oy)
                for (int ox = -1; ox <= 1; ++ox) {
                    const int cx = ix + ox, cy = iy + oy;
                    const float jx = (cx + 0.5f + 0.5f * (Hash01(cx, cy, s.seed) - 0.5f)) * cell - 1;
                    const float jy = (cy + 0.5f + 0.5f * (Hash01(cx, cy, s.seed + 9) - 0.5f)) * cell - 1;
                    if (std::sqrt(jx * jx + jy * jy) > 0.62f)
                        continue;
                    const float rad = 0.05f + 0.03f * Hash01(cx, cy, s.seed + 5);
                    const float d = std::sqrt((p.x - jx) * (p.x - jx) + (p.y - jy) * (p.y - jy));
                    best = std::max(best, Disc(d, rad, 0.015f) * (0.6f + 0.4f * Ring(d, rad * 0.6f, rad * 0.4f)));
                }
            Col daughter = Mix(s.rim, C(0.85f, 1.0f, 0.6f), 0.45f);
            c = Over(c, WithAlpha(daughter, 0.85f * best));
            return c;
        });
    }
    // Big: an outer membrane with flagella dots (normal blend, pulsing).
    Make("ovarium_base2_big.tga", 256, 256, [](float u, float v) {
        const Polar p = P(u, v);
        const float ring = Ring(p.r, 0.86f, 0.03f);
        const float dots = std::pow(0.5f + 0.5f * std::cos(24 * p.t), 8.0f) * Ring(p.r, 0.92f, 0.025f);
        Col c = Mix(kBigRim, C(1, 0.9f, 0.8f), dots);
        c.a = Clamp01(0.8f * ring + dots);
        return c;
    });
    // Small: glints inside (additive).
    Make("ovarium_base2_small.tga", 256, 256, [](float u, float v) {
        const Polar p = P(u, v);
        float a = 0;
        for (int k = 0; k < 7; ++k) {
            const float ang = k * 2 * kPi / 7;
            const float rad = 0.25f + 0.3f * Hash01(k, 3, 301u);
            const float dx = p.x - rad * std::cos(ang), dy = p.y - rad * std::sin(ang);
            a = std::max(a, std::exp(-(dx * dx + dy * dy) / 0.004f));
        }
        Col c = Mix(kSmallRim, C(1, 1, 1), a);
        c.a = a * (1 - Smooth(0.7f, 0.85f, p.r));
        return c;
    });
    // The colony's drifting daughter particles.
    const struct {
        const char* name;
        Col col;
    } parts[] = {{"ovarium_particle_big.tga", kBigRim}, {"ovarium_particle_small.tga", kSmallRim}};
    for (const auto& pt : parts) {
        const Col col = pt.col;
        Make(pt.name, 64, 64, [col](float u, float v) {
            const Polar p = P(u, v);
            Col c = Mix(C(1, 1, 1), col, Clamp01(p.r / 0.6f));
            c.a = Disc(p.r, 0.55f, 0.08f) * (0.55f + 0.45f * Ring(p.r, 0.42f, 0.12f)) +
                  0.3f * std::exp(-p.r * p.r / 0.25f) * (1 - Smooth(0.7f, 1.0f, p.r));
            c.a = Clamp01(c.a);
            return c;
        });
    }
}

// Brain kind 1: a thorned cell.
void MakeBiophobe()
{
    struct V {
        const char* size;
        Col inner, rim;
        uint32_t seed;
        bool two;
    };
    const V vs[] = {{"small", kSmall, kSmallRim, 401u, true}, {"big", kBig, kBigRim, 402u, true},
                    {"inter", kInter, kInterRim, 403u, false}};
    for (const V& s : vs) {
        auto thorned = [s](float u, float v) {
            const Polar p = P(u, v);
            const float sp = Spikes(p, 14, 0.66f, 0.86f, 0.16f);
            Col c = WithAlpha(s.rim, sp * 0.95f);
            c = Over(c, CellBody(p, Scale(s.inner, 0.7f), s.rim, 0.7f, s.seed, 0.6f));
            return c;
        };
        Make(std::string("biophobe_") + s.size + (s.two ? "1" : "") + ".tga", 256, 256, thorned);
        if (!s.two)
            continue;
        Make(std::string("biophobe_") + s.size + "2.tga", 256, 256, [s](float u, float v) {
            const Polar p = P(u, v);
            // Inner spiral of organelles, turning the other way.
            const float arms = std::pow(0.5f + 0.5f * std::cos(2 * p.t + 8 * p.r), 6.0f);
            const float body = Disc(p.r, 0.6f, 0.04f) * Smooth(0.1f, 0.25f, p.r);
            Col c = Mix(s.rim, C(1, 1, 1), 0.3f);
            c.a = 0.8f * arms * body;
            return c;
        });
    }
}

// Brain kind 3 (art of ours): a drifting bell with a ring of wavy tendrils.
void MakeDrifter()
{
    struct V {
        const char* size;
        Col inner, rim;
        uint32_t seed;
    };
    const V vs[] = {{"big", kBig, kBigRim, 501u}, {"inter", kInter, kInterRim, 502u}, {"small", kSmall, kSmallRim, 503u}};
    for (const V& s : vs) {
        Make(std::string("drifter_") + s.size + "1.tga", 256, 256, [s](float u, float v) {
            const Polar p = P(u, v);
            Col c = CellBody(p, Scale(s.inner, 0.7f), s.rim, 0.74f, s.seed, 0.5f);
            const float rings = 0.5f * (Ring(p.r, 0.3f, 0.03f) + Ring(p.r, 0.5f, 0.03f));
            c = Over(c, WithAlpha(s.rim, rings * Disc(p.r, 0.7f, 0.02f)));
            return c;
        });
        Make(std::string("drifter_") + s.size + "2.tga", 256, 256, [s](float u, float v) {
            const Polar p = P(u, v);
            const float wav = std::sin(8 * p.t + 14 * p.r);
            const float strands = std::pow(0.5f + 0.5f * std::cos(8 * p.t + 0.6f * wav), 12.0f);
            const float band = Smooth(0.66f, 0.74f, p.r) * (1 - Smooth(0.86f, 0.95f, p.r));
            Col c = Mix(s.rim, C(1, 1, 1), 0.25f);
            c.a = 0.9f * strands * band + 0.3f * Ring(p.r, 0.75f, 0.02f);
            return c;
        });
    }
    // Heading sprites (slots 39, 40): a bright nucleus that looks where the
    // mote heads; unrotated, so it is round.
    const struct {
        const char* name;
        Col col;
    } eyes[] = {{"heading_small.tga", kSmall}, {"heading_big.tga", kBig}};
    for (const auto& e : eyes) {
        const Col col = e.col;
        Make(e.name, 64, 64, [col](float u, float v) {
            const Polar p = P(u, v);
            Col c = Mix(Mix(col, C(1, 1, 1), 0.45f), col, Smooth(0.1f, 0.45f, p.r));
            c.a = Clamp01(Disc(p.r, 0.42f, 0.06f) + 0.5f * std::exp(-p.r * p.r / 0.2f) * (1 - Smooth(0.7f, 1.0f, p.r)));
            return c;
        });
    }
}

// Brain kind 4 (art of ours): a pinwheel with a glowing corona.
void MakeSwirler()
{
    struct V {
        const char* size;
        Col inner, rim;
        uint32_t seed;
        bool two;
    };
    const V vs[] = {{"big", kBig, kBigRim, 601u, true}, {"small", kSmall, kSmallRim, 602u, true},
                    {"inter", kInter, kInterRim, 603u, false}};
    for (const V& s : vs) {
        Make(std::string("swirler_") + s.size + (s.two ? "1" : "") + ".tga", 256, 256, [s](float u, float v) {
            const Polar p = P(u, v);
            const float blades = std::pow(0.5f + 0.5f * std::cos(3 * p.t + 5.0f * p.r), 2.0f);
            const float edge = 0.8f;
            const float t = Clamp01(p.r / edge);
            // The blades and the rim keep to the mote's own colour: near-white
            // edges would outshine every other kind.
            const Col rim = Mix(s.inner, s.rim, 0.55f);
            Col c = Mix(Scale(s.inner, 0.6f), rim, blades * t);
            const float core = std::exp(-p.r * p.r / 0.02f);
            c = Mix(c, Mix(s.rim, C(1, 1, 1), 0.4f), core * 0.7f);
            c.a = Disc(p.r, edge, 0.03f) * Clamp01(0.35f + 0.65f * blades + core);
            c = Over(c, WithAlpha(rim, 0.45f * Ring(p.r, edge - 0.02f, 0.03f)));
            return c;
        });
        if (!s.two)
            continue;
        Make(std::string("swirler_") + s.size + "2.tga", 256, 256, [s](float u, float v) {
            const Polar p = P(u, v);
            Col c = Mix(s.inner, s.rim, 0.5f);
            c.a = 0.3f * Ring(p.r, 0.62f, 0.08f) + 0.12f * (1 - Smooth(0.2f, 0.7f, p.r));
            return c;
        });
    }
}

void MakeGlowsAndParticles()
{
    // Feeding glow, inner: warm light with blotches. Added over the mote, so
    // it stays well below full strength: a feeding mote brightens but keeps
    // the colour that tells its size.
    Make("BlobInnards.tga", 128, 128, [](float u, float v) {
        const Polar p = P(u, v);
        const float n = Fbm(p.x * 4 + 5, p.y * 4 + 1, 701u);
        Col c = Mix(C(1.0f, 0.88f, 0.6f), C(1.0f, 0.6f, 0.2f), Clamp01(p.r / 0.8f));
        c.a = 0.5f * std::exp(-p.r * p.r / 0.16f) * (0.6f + 0.4f * n) * (1 - Smooth(0.7f, 0.9f, p.r));
        return c;
    });
    // Feeding glow, outer: a corona of flecks.
    Make("BlobSparkles.tga", 128, 128, [](float u, float v) {
        const Polar p = P(u, v);
        const float n = Fbm(p.t * 3.0f + 10, p.r * 6.0f, 702u);
        const float band = Ring(p.r, 0.82f, 0.09f);
        Col c = C(1.0f, 0.9f, 0.6f);
        c.a = Clamp01(band * (0.3f + 0.9f * std::pow(n, 2.0f)));
        return c;
    });
    // Sparkles: four-pointed glints spread near the rim; also the star and
    // trail particle.
    Make("anim_sparkle.tga", 128, 128, [](float u, float v) {
        const Polar p = P(u, v);
        float a = 0;
        const int count = 6;
        for (int k = 0; k < count; ++k) {
            const float ang = k * 2 * kPi / count + 0.6f * Hash01(k, 0, 801u);
            const float rad = 0.62f + 0.22f * Hash01(k, 1, 801u);
            const float size = 0.6f + 0.6f * Hash01(k, 2, 801u);
            const float dx = (p.x - rad * std::cos(ang)) / size, dy = (p.y - rad * std::sin(ang)) / size;
            const float core = std::exp(-(dx * dx + dy * dy) / 0.0012f);
            const float rays = std::exp(-std::fabs(dx) / 0.006f) * std::exp(-std::fabs(dy) / 0.07f) +
                               std::exp(-std::fabs(dy) / 0.006f) * std::exp(-std::fabs(dx) / 0.07f);
            a = std::max(a, std::max(core, 0.8f * rays));
        }
        Col c = Mix(C(0.75f, 0.88f, 1.0f), C(1, 1, 1), a);
        c.a = Clamp01(a);
        return c;
    });
    // Halo and vignette disc: alpha 1 out to 0.6 of the half-size, 0 at the
    // inscribed circle and beyond.
    Make("whiteblob.tga", 128, 128, [](float u, float v) {
        const Polar p = P(u, v);
        return C(1, 1, 1, 1.0f - Smooth(0.6f, 1.0f, p.r));
    });
    // Collision particles: a faint warm dot with a hint of a rim. Bursts
    // stack many of them additively at one contact: a low peak with no
    // plateau and a colour short of white keep the pile a soft glow instead
    // of a flat white shape with hard edges.
    Make("circle.tga", 64, 64, [](float u, float v) {
        const Polar p = P(u, v);
        const float a = 0.2f * std::exp(-p.r * p.r / 0.16f) + 0.06f * Ring(p.r, 0.5f, 0.18f);
        return C(1.0f, 0.8f, 0.55f, Clamp01(a) * (1 - Smooth(0.7f, 1.0f, p.r)));
    });
    // Atomic particles: a hot point of light.
    Make("particle_atomic.tga", 64, 64, [](float u, float v) {
        const Polar p = P(u, v);
        const float core = std::exp(-p.r * p.r / 0.02f);
        const float halo = 0.45f * std::exp(-p.r * p.r / 0.18f);
        Col c = Mix(C(0.5f, 0.85f, 1.0f), C(1, 1, 1), core);
        c.a = Clamp01(core + halo) * (1 - Smooth(0.8f, 1.0f, p.r));
        return c;
    });
    // The drifting-noise particle (art of ours): a faint violet wisp.
    Make("particle_noise.tga", 64, 64, [](float u, float v) {
        const Polar p = P(u, v);
        const float n = Fbm(p.x * 2.5f + 3, p.y * 2.5f + 8, 901u);
        Col c = Mix(C(0.85f, 0.7f, 1.0f), C(0.55f, 0.35f, 1.0f), Clamp01(p.r));
        c.a = std::exp(-p.r * p.r / 0.2f) * (0.5f + 0.5f * n) * (1 - Smooth(0.75f, 1.0f, p.r));
        return c;
    });
    // Zone and level discs, menu rollovers: a glassy white disc.
    Make("button.tga", 128, 128, [](float u, float v) {
        const Polar p = P(u, v);
        const float edge = 0.8f;
        const float t = Clamp01(p.r / edge);
        const float shade = 0.7f + 0.3f * (1 - t * t);
        const float hx = p.x + 0.25f, hy = p.y - 0.3f;
        const float spot = std::exp(-(hx * hx + hy * hy) / 0.04f);
        Col c = Mix(C(shade, shade, shade), C(1, 1, 1), spot);
        c.a = Disc(p.r, edge, 0.03f) * Mix(0.6f, 1.0f, std::pow(t, 4.0f)) +
              0.25f * (1 - Smooth(edge, 1.0f, p.r)) * Smooth(edge - 0.05f, edge, p.r);
        c.a = Clamp01(c.a);
        return c;
    });
}

// The product's emblem: a mote with an orbiting companion. ex, ey are in
// units of the emblem's height, centred on it; the art reaches about 0.45
// from the centre across and 0.3 up and down.
Col Emblem(float ex, float ey)
{
    const float er = std::sqrt(ex * ex + ey * ey);
    const float mote = Disc(er, 0.26f, 0.02f);
    Col moteCol = Mix(C(1, 1, 1), C(0.3f, 0.85f, 1.0f), Clamp01(er / 0.26f));
    const float orbit = 0.6f * std::exp(-std::pow((std::sqrt(ex * ex / 1.0f + ey * ey / 0.16f) - 0.4f) / 0.015f, 2.0f));
    const float cx = ex - 0.36f, cy = ey - 0.08f;
    const float comp = Disc(std::sqrt(cx * cx + cy * cy), 0.06f, 0.01f);
    Col c = WithAlpha(C(0.5f, 0.8f, 1.0f), orbit);
    c = Over(c, WithAlpha(moteCol, mote));
    c = Over(c, WithAlpha(C(1.0f, 0.4f, 0.3f), comp));
    return c;
}

void MakeLogos(const TextRasterizer& text)
{
    // Product logo, 4:1. The HUD draws it reaching 4 % of the view's width
    // beyond the left edge: its left 12 % stay clear, so nothing of it is cut.
    {
        const int w = 512, h = 128;
        const float clearLeft = 0.12f;
        const Mask letters = text.Render(w, h, "VEXAL", 78, 0.645f * w, 0.5f * h, 14.0f, 2.5f);
        const Mask glow = Blur(letters, 6, 3);
        Make("VexalLogo.tga", w, h, [&](float u, float v) {
            if (u < clearLeft)
                return Col{};
            const float m = letters.Sample(u, v);
            const float g = glow.Sample(u, v);
            // Letters: white core shading into blue at the bottom.
            Col fill = Mix(C(0.35f, 0.7f, 1.0f), C(0.95f, 1.0f, 1.0f), Clamp01(v * 1.3f - 0.1f));
            Col c = WithAlpha(C(0.3f, 0.6f, 1.0f), Clamp01(g * 1.6f) * 0.8f);
            // The emblem, left of the name and clear of the margin.
            c = Over(c, Emblem((u - 0.222f) * 4.6f, (v - 0.5f) * 1.15f));
            c = Over(c, WithAlpha(fill, m));
            return c;
        });
    }
    // Maker logo of the splash, 4:1.
    {
        const int w = 512, h = 128;
        const Mask letters = text.Render(w, h, "VELMORINTH", 58, 0.5f * w, 0.56f * h, 8.0f, 1.0f);
        const Mask glow = Blur(letters, 4, 3);
        Make("VelmorinthLogo.tga", w, h, [&](float u, float v) {
            const float m = letters.Sample(u, v);
            const float g = glow.Sample(u, v);
            Col c = WithAlpha(C(1.0f, 0.75f, 0.4f), Clamp01(g * 1.4f) * 0.6f);
            // A thin rule under the name, fading at both ends.
            const float rule = std::exp(-std::pow((v - 0.2f) / 0.012f, 2.0f)) * std::sin(kPi * Clamp01((u - 0.12f) / 0.76f));
            c = Over(c, WithAlpha(C(1.0f, 0.85f, 0.6f), Clamp01(rule)));
            c = Over(c, WithAlpha(C(1.0f, 0.96f, 0.9f), m));
            return c;
        });
    }
}

void MakeHudGauges()
{
    // Time-warp marker: a glowing bar along the inner channel (u 0.103 to
    // 0.897) whose ends are round caps, as the shell's are, instead of a
    // vertical cut where the gauge stops.
    Make("timewarp_inerts.tga", 256, 64, [](float u, float v) {
        const float x = u * 256, y = v * 64;
        const float cap = 12.0f, cy = 32;
        const float x0 = 0.103f * 256 + cap, x1 = 0.897f * 256 - cap;
        const float cx = std::min(std::max(x, x0), x1);
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        const float profile = std::exp(-std::pow((v - 0.5f) / 0.16f, 2.0f));
        Col c = Mix(C(0.4f, 0.75f, 1.0f), C(1, 1, 1), profile);
        c.a = profile * (1 - Smooth(cap - 5.0f, cap, d));
        return c;
    });
    // Time-warp shell: a capsule outline from u 0.07 to 0.93.
    Make("timewarp_shell.tga", 256, 64, [](float u, float v) {
        // Work in pixels of a 256 x 64 image so the caps stay round.
        const float x = u * 256, y = v * 64;
        const float x0 = 0.07f * 256 + 22, x1 = 0.93f * 256 - 22, cy = 32, rad = 22;
        const float cx = std::min(std::max(x, x0), x1);
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        const float line = std::exp(-std::pow((d - rad) / 2.2f, 2.0f));
        const float glow = 0.35f * std::exp(-std::pow((d - rad) / 6.0f, 2.0f));
        const float tick = (std::fabs(u - 0.5f) < 0.004f && d < rad) ? 0.6f : 0.0f;
        Col c = Mix(C(0.45f, 0.75f, 1.0f), C(1, 1, 1), line);
        c.a = Clamp01(line + glow + tick);
        return c;
    });
    // Size-goal fill: a bright channel profile (used across u 0.131-0.869).
    Make("sizegoal_inerts.tga", 512, 32, [](float, float v) {
        const float profile = 1 - Smooth(0.18f, 0.36f, std::fabs(v - 0.5f));
        const float shine = std::exp(-std::pow((v - 0.58f) / 0.08f, 2.0f));
        Col c = Mix(C(0.8f, 0.8f, 0.8f), C(1, 1, 1), shine);
        c.a = Clamp01(profile * (0.75f + 0.25f * shine));
        return c;
    });
    // Size-goal shell, 16:1: the channel outline from u 0.131 to 0.869, a
    // small mote at the left end and a big one at the right.
    Make("sizegoal_shell.tga", 512, 32, [](float u, float v) {
        const float x = u * 512, y = v * 32;
        const float x0 = 0.131f * 512, x1 = 0.869f * 512, cy = 16;
        const float half = 8.5f;
        const float cx = std::min(std::max(x, x0 + half), x1 - half);
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        const float line = std::exp(-std::pow((d - half) / 1.3f, 2.0f));
        const float smallMote = 1 - Smooth(4.0f, 5.5f, std::hypot(x - 0.065f * 512, y - cy));
        const float bigMote = 1 - Smooth(10.0f, 11.5f, std::hypot(x - 0.935f * 512, y - cy));
        Col c = C(0.9f, 0.95f, 1.0f);
        c.a = Clamp01(line + 0.8f * smallMote + 0.8f * bigMote);
        return c;
    });
}

// Wall band: u across the band (0.98 at the wall line, 0.02 at the outer
// edge), v along it; uniform along v so long walls stretch cleanly.
float WallBand(float u)
{
    const float edge = std::exp(-std::pow((u - 0.96f) / 0.035f, 2.0f));
    const float fall = std::pow(Clamp01((u - 0.02f) / 0.96f), 3.0f) * 0.6f;
    return Clamp01(edge + fall);
}

// The window's icon: the product's emblem on a dark round plate, 64 x 64.
void MakeIcon()
{
    Make("VexalIcon.tga", 64, 64, [](float u, float v) {
        const Polar p = P(u, v);
        Col plate = Mix(C(0.10f, 0.14f, 0.34f), C(0.03f, 0.04f, 0.12f), Clamp01(p.r));
        plate.a = Disc(p.r, 0.94f, 0.04f);
        plate = Over(plate, WithAlpha(C(0.45f, 0.7f, 1.0f), 0.8f * Ring(p.r, 0.9f, 0.04f)));
        return Over(plate, Emblem(p.x * 0.5f, p.y * 0.5f));
    });
}

void MakeWalls()
{
    Make("WallPiece.tga", 64, 64, [](float u, float) {
        const float b = WallBand(u);
        Col c = Mix(C(0.3f, 0.55f, 1.0f), C(0.9f, 0.97f, 1.0f), std::pow(b, 2.0f));
        c.a = b;
        return c;
    });
    Make("WallPieceRed.tga", 64, 64, [](float u, float) {
        const float b = WallBand(u);
        Col c = Mix(C(1.0f, 0.35f, 0.15f), C(1.0f, 0.85f, 0.6f), std::pow(b, 2.0f));
        c.a = b;
        return c;
    });
    // End cap: the band's profile turned around the wall's end point
    // (u 1, v 0), so the band ends in a rounded fade.
    Make("WallPieceCorner.tga", 64, 64, [](float u, float v) {
        const float d = std::sqrt((1 - u) * (1 - u) + v * v);
        const float b = d < 1 ? WallBand(1 - d) : 0.0f;
        Col c = Mix(C(0.3f, 0.55f, 1.0f), C(0.9f, 0.97f, 1.0f), std::pow(b, 2.0f));
        c.a = b;
        return c;
    });
}

// Achievement icons, 64 x 64: a framed emblem; the locked ("_g") version is
// grey and dimmer.
void MakeIcons(const TextRasterizer& text)
{
    enum Emblem { Waves, Burst, Eye, Orbit, Sun, Numeral, Question };
    struct Icon {
        const char* name;
        Emblem emblem;
        Col col;
        bool master;
        const char* numeral;
    };
    const Icon icons[] = {
        {"ambient_complete", Waves, C(0.3f, 1.0f, 0.75f), false, nullptr},
        {"ambient_master", Waves, C(0.3f, 1.0f, 0.75f), true, nullptr},
        {"force_complete", Burst, C(1.0f, 0.6f, 0.25f), false, nullptr},
        {"force_master", Burst, C(1.0f, 0.6f, 0.25f), true, nullptr},
        {"smart_complete", Eye, C(0.75f, 0.5f, 1.0f), false, nullptr},
        {"smart_master", Eye, C(0.75f, 0.5f, 1.0f), true, nullptr},
        {"voyager", Orbit, C(0.45f, 0.8f, 1.0f), false, nullptr},
        {"sun", Sun, C(1.0f, 0.85f, 0.3f), false, nullptr},
        {"learn1", Numeral, C(0.5f, 1.0f, 0.5f), false, "1"},
        {"learn2", Numeral, C(0.5f, 1.0f, 0.5f), false, "2"},
        {"learn3", Numeral, C(0.5f, 1.0f, 0.5f), false, "3"},
        {"unknown", Question, C(0.7f, 0.7f, 0.7f), false, "?"},
    };
    for (const Icon& icon : icons) {
        Mask glyph;
        if (icon.numeral)
            glyph = text.Render(64, 64, icon.numeral, 34, 32, 32, 0, 1.0f);
        auto shade = [icon, glyph](float u, float v, bool grey) {
            const Polar p = P(u, v);
            float a = 0;
            switch (icon.emblem) {
            case Waves:
                for (int k = -1; k <= 1; ++k) {
                    const float yy = p.y - 0.25f * k - 0.08f * std::sin(p.x * 7 + k);
                    a = std::max(a, std::exp(-std::pow(yy / 0.05f, 2.0f)) * (1 - Smooth(0.45f, 0.6f, std::fabs(p.x))));
                }
                break;
            case Burst:
                a = std::max(Spikes(p, 8, 0.12f, 0.6f, 0.3f), Disc(p.r, 0.16f, 0.03f));
                break;
            case Eye: {
                const float lid = std::fabs(p.y) - 0.3f * (1 - std::pow(p.x / 0.62f, 2.0f));
                a = std::exp(-std::pow(lid / 0.04f, 2.0f)) * (std::fabs(p.x) < 0.62f ? 1.0f : 0.0f);
                a = std::max(a, Disc(p.r, 0.14f, 0.03f));
                break;
            }
            case Orbit: {
                const float e = std::sqrt(p.x * p.x + (p.y * p.y) / 0.2f);
                a = 0.8f * std::exp(-std::pow((e - 0.55f) / 0.04f, 2.0f));
                a = std::max(a, Disc(p.r, 0.13f, 0.03f));
                const float cx = p.x - 0.39f, cy = p.y - 0.17f;
                a = std::max(a, Disc(std::sqrt(cx * cx + cy * cy), 0.07f, 0.02f));
                break;
            }
            case Sun:
                a = std::max(Disc(p.r, 0.28f, 0.03f), Spikes(p, 12, 0.34f, 0.6f, 0.12f));
                break;
            case Numeral:
            case Question:
                a = glyph.Sample(u, v);
                break;
            }
            // Frame: a ring, doubled with points for the master ones.
            float frame = Ring(p.r, 0.8f, 0.04f);
            if (icon.master) {
                frame = std::max(frame, 0.8f * Ring(p.r, 0.7f, 0.025f));
                frame = std::max(frame, Spikes(p, 8, 0.82f, 0.98f, 0.18f, kPi / 8));
            }
            const float fill = 0.22f * Disc(p.r, 0.8f, 0.02f);
            Col col = icon.col;
            if (grey) {
                const float l = 0.3f * col.r + 0.55f * col.g + 0.15f * col.b;
                col = C(l * 0.6f, l * 0.6f, l * 0.62f);
            }
            Col c = WithAlpha(Scale(col, 0.5f), fill);
            c = Over(c, WithAlpha(col, frame));
            c = Over(c, WithAlpha(Mix(col, C(1, 1, 1), grey ? 0.1f : 0.45f), a));
            return c;
        };
        const bool unlockedExists = icon.emblem != Question;
        if (unlockedExists)
            Make(std::string(icon.name) + ".tga", 64, 64, [shade](float u, float v) { return shade(u, v, false); });
        Make(std::string(icon.name) + "_g.tga", 64, 64, [shade](float u, float v) { return shade(u, v, true); });
    }
}

// --- the window cursor ("Vexal.cur") -------------------------------------------------
void Put16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v)
{
    Put16(s, static_cast<uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<uint16_t>(v >> 16));
}

// A 32 x 32 cursor: a small reticle with its hot spot at the centre, as a
// standard .cur file (one image: 32-bit BGRA DIB with its AND mask).
bool MakeCursor(const std::string& path)
{
    const int size = 32;
    const int hot = 16;
    const Canvas art = Paint(size, size, [](float u, float v) {
        const float x = (u - 0.5f) * size, y = (v - 0.5f) * size;  // pixels from the hot spot
        const float r = std::sqrt(x * x + y * y);
        const float ring = 1 - Smooth(0.8f, 1.6f, std::fabs(r - 9.0f));
        const float gap = (std::fabs(x) < 1.2f || std::fabs(y) < 1.2f) ? 1.0f : 0.0f;
        const float ticks = gap * (r > 5.0f && r < 14.5f ? 1.0f : 0.0f);
        const float dot = 1 - Smooth(1.0f, 2.0f, r);
        const float a = std::max(std::max(ring * (1.0f - 0.0f), ticks), dot);
        // A dark outline keeps it visible on light backgrounds.
        const float outline = std::max(1 - Smooth(0.8f, 2.6f, std::fabs(r - 9.0f)), dot > 0 ? 1.0f : 0.0f);
        Col c = Mix(C(0.05f, 0.1f, 0.2f), C(0.75f, 0.95f, 1.0f), a);
        c.a = Clamp01(std::max(a, 0.6f * outline));
        return c;
    });
    const uint32_t xorBytes = size * size * 4;
    const uint32_t andStride = ((size + 31) / 32) * 4;
    const uint32_t andBytes = andStride * size;
    std::string file;
    // ICONDIR: reserved, type 2 (cursor), one image.
    Put16(file, 0);
    Put16(file, 2);
    Put16(file, 1);
    // ICONDIRENTRY: width, height, colours, reserved, hot spot, size, offset.
    file += static_cast<char>(size);
    file += static_cast<char>(size);
    file += static_cast<char>(0);
    file += static_cast<char>(0);
    Put16(file, hot);
    Put16(file, hot);
    Put32(file, 40 + xorBytes + andBytes);
    Put32(file, 6 + 16);
    // BITMAPINFOHEADER: the height counts both the colour and the mask rows.
    Put32(file, 40);
    Put32(file, size);
    Put32(file, size * 2);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, 0);
    Put32(file, xorBytes + andBytes);
    Put32(file, 0);
    Put32(file, 0);
    Put32(file, 0);
    Put32(file, 0);
    // Colour rows, bottom first (the canvas is bottom first too), BGRA.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Col& p = art.px[static_cast<size_t>(y) * size + x];
            file += static_cast<char>(std::lround(Clamp01(p.b) * 255));
            file += static_cast<char>(std::lround(Clamp01(p.g) * 255));
            file += static_cast<char>(std::lround(Clamp01(p.r) * 255));
            file += static_cast<char>(std::lround(Clamp01(p.a) * 255));
        }
    // AND mask, bottom first: 1 where the pixel is fully transparent.
    for (int y = 0; y < size; ++y) {
        std::string row(andStride, '\0');
        for (int x = 0; x < size; ++x)
            if (std::lround(Clamp01(art.px[static_cast<size_t>(y) * size + x].a) * 255) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        file += row;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: assetgen <game folder> [font file]\n");
        return 2;
    }
    const std::string gameDir = argv[1];
    const std::string fontPath = argc > 2 ? argv[2] : gameDir + "/fonts/FortuneCity.ttf";
    std::error_code ec;
    std::filesystem::create_directories(gameDir + "/Textures", ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s/Textures\n", gameDir.c_str());
        return 1;
    }
    // The TGA writer writes below the per-user folder: point it at the game
    // folder for this run.
    const CString folder = CString::FromOSPath(gameDir.c_str());
    GetAppEnvironment().SetUserFolder(folder.c_str());

    TextRasterizer text(fontPath);
    if (!text.Ok()) {
        std::fprintf(stderr, "assetgen: cannot open font %s\n", fontPath.c_str());
        return 1;
    }
    MakeCursorArrow();
    MakePlayer();
    MakePlainMotes();
    MakeAttractor();
    MakeRepulsor();
    MakeTargets();
    MakeOvarium();
    MakeBiophobe();
    MakeDrifter();
    MakeSwirler();
    MakeGlowsAndParticles();
    MakeLogos(text);
    MakeHudGauges();
    MakeIcon();
    MakeWalls();
    MakeIcons(text);
    if (!MakeCursor(gameDir + "/Vexal.cur")) {
        std::fprintf(stderr, "assetgen: cannot write %s/Vexal.cur\n", gameDir.c_str());
        ++g_failures;
    }
    return g_failures == 0 ? 0 : 1;
}
