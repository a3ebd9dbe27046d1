// The generated art in the installation folder, read back with the game's
// own TGA reader: every texture slot's file exists in the form the store
// loads, the art keeps what the drawing code relies on, the cursor file is a
// standard .cur, and the generator repeats itself byte for byte.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/Image.h"
#include "platform/Cursor.h"
#include "render/AssetStore.h"

namespace {

CSmartPtr<CImage> ReadTexture(const std::string& file, bool keepBGR = false)
{
    const CString path = CString(L"Textures/") + CString(file.c_str(), -1);
    CImageIO_Targa io;
    return io.ReadImage(path.c_str(), keepBGR);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

struct Pixel {
    int r, g, b, a;
};

Pixel At(const CImage& img, int x, int y)
{
    const unsigned char* p = img.GetPixels() + (static_cast<size_t>(y) * img.GetWidth() + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
}

// Alpha-weighted sums of red and blue over the image.
void RedBlue(const CImage& img, double& red, double& blue)
{
    red = blue = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            const Pixel p = At(img, x, y);
            red += p.r * p.a;
            blue += p.b * p.a;
        }
}

}  // namespace

TEST(AssetgenFiles, EverySlotFileReadsBackAsPowerOfTwoRGBA)
{
    std::set<int> empty;
    for (int slot = 0; slot < CAssetStore::kTextureCount; ++slot) {
        const TextureSlotInfo& info = CAssetStore::GetTextureSlotInfo(slot);
        if (!info.file) {
            empty.insert(slot);
            continue;
        }
        SCOPED_TRACE(info.file);
        CSmartPtr<CImage> img = ReadTexture(info.file);
        ASSERT_FALSE(img.IsNull());
        EXPECT_EQ(img->GetFormat(), CImage::FORMAT_RGBA);
        EXPECT_TRUE(IsPowerOfTwo(img->GetWidth()));
        EXPECT_TRUE(IsPowerOfTwo(img->GetHeight()));
        EXPECT_GE(img->GetHeight(), 32);
    }
    // Only the slots nothing draws stay without art.
    EXPECT_EQ(empty, (std::set<int>{13, 46, 47, 66, 67}));
}

TEST(AssetgenFiles, ArtKeepsWhatTheDrawingCodeReliesOn)
{
    // The halo and vignette disc: opaque centre and plateau, clear rim.
    CSmartPtr<CImage> white = ReadTexture("whiteblob.tga");
    ASSERT_FALSE(white.IsNull());
    const int n = white->GetWidth(), c = n / 2;
    EXPECT_EQ(At(*white, c, c).a, 255);
    EXPECT_EQ(At(*white, 0, 0).a, 0);
    EXPECT_GE(At(*white, c + static_cast<int>(0.58f * c), c).a, 250);  // level vignette: arena edge
    EXPECT_LE(At(*white, n - 1, c).a, 3);                              // inscribed circle

    // Logos are 4:1, the size-goal shell sets a thin bar.
    for (const char* logo : {"VexalLogo.tga", "VelmorinthLogo.tga"}) {
        CSmartPtr<CImage> img = ReadTexture(logo);
        ASSERT_FALSE(img.IsNull());
        EXPECT_EQ(img->GetWidth(), 4 * img->GetHeight()) << logo;
    }
    CSmartPtr<CImage> shell = ReadTexture("sizegoal_shell.tga");
    ASSERT_FALSE(shell.IsNull());
    EXPECT_EQ(shell->GetWidth(), 16 * shell->GetHeight());

    // The aim arrow points along +u: its right half carries the arrow head.
    CSmartPtr<CImage> arrow = ReadTexture("crosshair_arrow.tga");
    ASSERT_FALSE(arrow.IsNull());
    double left = 0, right = 0;
    for (int y = 0; y < arrow->GetHeight(); ++y)
        for (int x = 0; x < arrow->GetWidth(); ++x)
            (x < arrow->GetWidth() / 2 ? left : right) += At(*arrow, x, y).a;
    EXPECT_GT(right, 1.5 * left);

    // Wall bands are brightest at the wall line (u 0.98), faint at u 0.02.
    for (const char* wall : {"WallPiece.tga", "WallPieceRed.tga"}) {
        CSmartPtr<CImage> img = ReadTexture(wall);
        ASSERT_FALSE(img.IsNull());
        const int w = img->GetWidth(), y = img->GetHeight() / 2;
        int best = 0;
        for (int x = 0; x < w; ++x)
            if (At(*img, x, y).a > At(*img, best, y).a)
                best = x;
        EXPECT_GE(best, static_cast<int>(0.9f * w)) << wall;
        EXPECT_LT(At(*img, static_cast<int>(0.02f * w), y).a, 20) << wall;
    }

    // The time-warp marker stays inside its channel.
    CSmartPtr<CImage> marker = ReadTexture("timewarp_inerts.tga");
    ASSERT_FALSE(marker.IsNull());
    const int mw = marker->GetWidth(), my = marker->GetHeight() / 2;
    EXPECT_EQ(At(*marker, static_cast<int>(0.08f * mw), my).a, 0);
    EXPECT_GT(At(*marker, mw / 2, my).a, 200);
    EXPECT_EQ(At(*marker, static_cast<int>(0.92f * mw), my).a, 0);
}

TEST(AssetgenFiles, LogoIconAndEffectsKeepTheirShape)
{
    // The HUD draws the product logo reaching beyond the view's left edge:
    // its left 12 % are clear, the emblem lies just right of them.
    CSmartPtr<CImage> logo = ReadTexture("VexalLogo.tga");
    ASSERT_FALSE(logo.IsNull());
    const int lw = logo->GetWidth(), lh = logo->GetHeight();
    int margin = 0, emblem = 0;
    for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw * 3 / 10; ++x) {
            if (x < static_cast<int>(0.12f * lw)) {
                margin += At(*logo, x, y).a != 0;
            } else {
                emblem += At(*logo, x, y).a > 200;
            }
        }
    EXPECT_EQ(margin, 0);
    EXPECT_GT(emblem, 500);
    for (int y = 0; y < lh; ++y)   // nor is anything cut at the right
        EXPECT_LT(At(*logo, lw - 1, y).a, 8) << y;

    // The window icon: a round plate, clear corners.
    CSmartPtr<CImage> icon = ReadTexture("VexalIcon.tga");
    ASSERT_FALSE(icon.IsNull());
    EXPECT_EQ(icon->GetFormat(), CImage::FORMAT_RGBA);
    EXPECT_EQ(icon->GetWidth(), icon->GetHeight());
    EXPECT_GE(icon->GetWidth(), 32);
    const int iw = icon->GetWidth();
    EXPECT_EQ(At(*icon, iw / 2, iw / 2).a, 255);
    EXPECT_EQ(At(*icon, 0, 0).a, 0);
    EXPECT_EQ(At(*icon, iw - 1, iw - 1).a, 0);

    // Collision sprays pile up additively: a faint, warm sprite, so that
    // many at one spot stay a soft glow rather than a flat white shape.
    CSmartPtr<CImage> spray = ReadTexture("circle.tga");
    ASSERT_FALSE(spray.IsNull());
    int peak = 0;
    for (int y = 0; y < spray->GetHeight(); ++y)
        for (int x = 0; x < spray->GetWidth(); ++x) {
            const Pixel p = At(*spray, x, y);
            peak = std::max(peak, p.a);
            if (p.a > 0) {
                EXPECT_LT(p.b, p.r) << x << "," << y;
            }
        }
    EXPECT_LE(peak, 64);
    EXPECT_GT(peak, 20);

    // Swirlers keep their rims in their own colour: hardly any near-white
    // texel (the small core aside).
    for (const char* file : {"swirler_big1.tga", "swirler_small1.tga", "swirler_inter.tga",
                             "swirler_big2.tga", "swirler_small2.tga"}) {
        CSmartPtr<CImage> img = ReadTexture(file);
        ASSERT_FALSE(img.IsNull()) << file;
        const int n = img->GetWidth();
        int white = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const Pixel p = At(*img, x, y);
                const float r = std::hypot(x - n / 2 + 0.5f, y - n / 2 + 0.5f) / (n / 2);
                white += r > 0.3f && p.a > 64 && std::min({p.r, p.g, p.b}) > 200;
            }
        EXPECT_LT(white, n * n / 500) << file;
    }

    // The time-warp fill ends in round caps like its shell: near either end
    // the bar is thinner than in the middle, and still lit on its axis.
    CSmartPtr<CImage> fill = ReadTexture("timewarp_inerts.tga");
    ASSERT_FALSE(fill.IsNull());
    const int fw = fill->GetWidth(), cy = fill->GetHeight() / 2;
    auto height = [&](int x) {
        int lit = 0;
        for (int y = 0; y < fill->GetHeight(); ++y)
            lit += At(*fill, x, y).a > 40;
        return lit;
    };
    for (int end : {static_cast<int>(0.103f * fw) + 3, static_cast<int>(0.897f * fw) - 3}) {
        EXPECT_LT(height(end), height(fw / 2) * 2 / 3) << end;
        EXPECT_GT(At(*fill, end, cy).a, 40) << end;
    }
}

// Bigger than the player reads red, smaller blue, at a glance; art that is
// also shown with red and blue exchanged is red-dominant, so the exchanged
// copy turns blue.
TEST(AssetgenFiles, SizeColoursTellBiggerFromSmaller)
{
    struct Case {
        const char* file;
        bool keepBGR;
        bool red;
    };
    const Case cases[] = {
        {"simple_big.tga", false, true},          {"simple_small.tga", false, false},
        {"target_big.tga", false, true},          {"target_small.tga", false, false},
        {"ovarium_base1_big.tga", false, true},   {"ovarium_base1_small.tga", false, false},
        {"biophobe_big1.tga", false, true},       {"biophobe_small1.tga", false, false},
        {"drifter_big1.tga", false, true},        {"drifter_small1.tga", false, false},
        {"swirler_big1.tga", false, true},        {"swirler_small1.tga", false, false},
        {"heading_big.tga", false, true},         {"heading_small.tga", false, false},
        {"attractor.tga", false, true},           {"attractor.tga", true, false},
        {"repulsor_base.tga", false, true},       {"repulsor_base.tga", true, false},
        {"repulsor_layer.tga", false, true},      {"repulsor_layer.tga", true, false},
    };
    for (const Case& c : cases) {
        CSmartPtr<CImage> img = ReadTexture(c.file, c.keepBGR);
        ASSERT_FALSE(img.IsNull()) << c.file;
        double red, blue;
        RedBlue(*img, red, blue);
        if (c.red)
            EXPECT_GT(red, 1.5 * blue) << c.file << " keepBGR " << c.keepBGR;
        else
            EXPECT_GT(blue, 1.5 * red) << c.file << " keepBGR " << c.keepBGR;
    }
}

TEST(AssetgenFiles, CursorIsAStandardCurFile)
{
    const std::string bytes = ReadBytes("Vexal.cur");
    auto u8 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(at))); };
    auto u16 = [&](size_t at) { return u8(at) | (u8(at + 1) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    ASSERT_EQ(bytes.size(), 22u + 40u + 32u * 32u * 4u + 32u * 4u);
    EXPECT_EQ(u16(0), 0u);   // reserved
    EXPECT_EQ(u16(2), 2u);   // cursor
    EXPECT_EQ(u16(4), 1u);   // one image
    EXPECT_EQ(u8(6), 32u);   // width
    EXPECT_EQ(u8(7), 32u);   // height
    EXPECT_EQ(u16(10), 16u); // hot spot x
    EXPECT_EQ(u16(12), 16u); // hot spot y
    EXPECT_EQ(u32(14), bytes.size() - 22u);
    EXPECT_EQ(u32(18), 22u);
    const size_t dib = 22;
    EXPECT_EQ(u32(dib), 40u);
    EXPECT_EQ(u32(dib + 4), 32u);
    EXPECT_EQ(u32(dib + 8), 64u);  // colour rows and mask rows
    EXPECT_EQ(u16(dib + 14), 32u);
    EXPECT_EQ(u32(dib + 16), 0u);  // uncompressed
    // The AND mask marks exactly the fully transparent pixels; the hot spot
    // itself is drawn.
    const size_t colour = dib + 40, mask = colour + 32 * 32 * 4;
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const unsigned alpha = u8(colour + (y * 32 + x) * 4 + 3);
            const bool bit = (u8(mask + y * 4 + x / 8) & (0x80u >> (x % 8))) != 0;
            EXPECT_EQ(bit, alpha == 0) << x << "," << y;
            transparent += alpha == 0;
        }
    EXPECT_GT(transparent, 100);
    EXPECT_GT(u8(colour + (16 * 32 + 16) * 4 + 3), 200u);

    // The game's own cursor reader takes it.
    Platform::CursorImage image;
    std::string why;
    ASSERT_TRUE(Platform::DecodeCursorFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, &why)) << why;
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.hotX, 16);
    EXPECT_EQ(image.hotY, 16);
}

TEST(AssetgenFiles, GeneratorRepeatsItselfByteForByte)
{
    char tmpl[] = "/tmp/vexal_assetgen_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string tool = std::string(VEXAL_BINARY_DIR) + "/assetgen";
    const std::string font = std::string(VEXAL_GAME_DIR) + "/fonts/FortuneCity.ttf";
    const std::string cmd = "'" + tool + "' '" + dir + "' '" + font + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/Textures")) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(ReadBytes(entry.path().string()), ReadBytes(std::string(VEXAL_GAME_DIR) + "/Textures/" + name))
            << name;
        ++compared;
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(ReadBytes(dir + "/Vexal.cur"), ReadBytes(std::string(VEXAL_GAME_DIR) + "/Vexal.cur"));
    std::filesystem::remove_all(dir);
}
