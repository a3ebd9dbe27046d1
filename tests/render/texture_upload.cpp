// Textures on a real context: lazy upload, images GL cannot take as they
// stand (odd grey rows, 16-bit), missing images, loading from the Textures
// folder, and the registry's release and reload.
#include <GL/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "GLFixture.h"
#include "core/File.h"
#include "core/Image.h"
#include "render/Batcher.h"
#include "render/Texture.h"

namespace {

// Draws the texture over a 100 x 100 square at (100, 100)-(200, 200).
void DrawTextured(GLBlobRenderer& r, Texture* t) {
    CBatcher b;
    b.SelectBatchIn(t, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    b.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    b.AddSquare(150.0f, 150.0f, 50.0f);
    b.Flush(&r);
    glFinish();
}

CImage* SolidImage(int format, int w, int h, const unsigned char* pixel) {
    const int bpp = CImage::BytesPerPixel(format);
    unsigned char* p = new unsigned char[static_cast<size_t>(w) * h * bpp];
    for (int i = 0; i < w * h; ++i) std::memcpy(p + i * bpp, pixel, bpp);
    return new CImage(format, w, h, p);
}

}  // namespace

using TextureUpload = GLTest;

TEST_F(TextureUpload, UploadsLazilyAtFirstBind) {
    const unsigned char rgba[4] = {0, 0, 255, 255};
    Texture t;
    ASSERT_TRUE(t.CreateFromImage(SolidImage(CImage::FORMAT_RGBA, 4, 4, rgba), 1.0f, true));
    EXPECT_FALSE(t.IsResident());
    EXPECT_EQ(t.GetGLName(), -1);
    Begin2DFrame();
    DrawTextured(*renderer, &t);
    EXPECT_TRUE(t.IsResident());
    EXPECT_TRUE(Near(ReadPixel(150, 150), 0, 0, 255)) << ReadPixel(150, 150);
}

TEST_F(TextureUpload, PixelFormatsGLCannotTakeAsRGBAAreUploadedSafely) {
    struct Case {
        const char* what;
        int format;
        int w, h;
        unsigned char pixel[4];
        int r, g, b;
    };
    // 3-pixel rows of 1 or 3 bytes are not 4-byte aligned; 16-bit pixels are
    // expanded (0x7C00 | 0x8000: full red, opaque).
    const Case cases[] = {
        {"grey, odd rows", CImage::FORMAT_GREY, 3, 5, {200}, 200, 200, 200},
        {"rgb, odd rows", CImage::FORMAT_RGB, 3, 5, {10, 220, 30}, 10, 220, 30},
        {"16-bit 1555", CImage::FORMAT_RGBA5551, 2, 2, {0x00, 0xFC}, 255, 0, 0},
        {"16-bit 4444", CImage::FORMAT_RGBA4444, 2, 2, {0xF0, 0xF0}, 0, 255, 0},
        {"grey-alpha", CImage::FORMAT_GREY_ALPHA, 3, 1, {90, 255}, 90, 90, 90},
    };
    for (const Case& c : cases) {
        Texture t;
        ASSERT_TRUE(t.CreateFromImage(SolidImage(c.format, c.w, c.h, c.pixel), 1.0f, false)) << c.what;
        Begin2DFrame();
        DrawTextured(*renderer, &t);
        EXPECT_TRUE(Near(ReadPixel(150, 150), c.r, c.g, c.b, 4)) << c.what << " " << ReadPixel(150, 150);
        // Towards the last row, which is read skewed without the alignment fix
        // (only where the clamped border does not blend in).
        if (c.h >= 5) {
            EXPECT_TRUE(Near(ReadPixel(150, 180), c.r, c.g, c.b, 4)) << c.what << " " << ReadPixel(150, 180);
        }
    }
    Texture floats;
    EXPECT_FALSE(floats.CreateFromImage(new CImage(CImage::FORMAT_RGB_FLOAT, 2, 2), 1.0f, false));
    EXPECT_FALSE(floats.HasImage());
}

TEST_F(TextureUpload, TextureWithoutImageBindsNothing) {
    const unsigned char red[4] = {255, 0, 0, 255};
    Texture shown, empty;
    ASSERT_TRUE(shown.CreateFromImage(SolidImage(CImage::FORMAT_RGBA, 2, 2, red), 1.0f, false));
    Begin2DFrame();
    DrawTextured(*renderer, &shown);  // leaves the red texture bound
    empty.Bind();
    EXPECT_FALSE(empty.IsResident());
    Begin2DFrame();
    DrawTextured(*renderer, &empty);  // must not draw with the red one
    EXPECT_TRUE(Near(ReadPixel(150, 150), 0, 0, 0)) << ReadPixel(150, 150);
}

TEST_F(TextureUpload, LoadsFromTheTexturesFolder) {
    Texture t;
    const int before = GetRegisteredTextureCount();
    EXPECT_FALSE(t.LoadTGA(L"", 1.0f, false));
    EXPECT_FALSE(t.LoadTGA(nullptr, 1.0f, false));
    EXPECT_FALSE(t.LoadTGA(L"no_such_texture.tga", 1.0f, false));
    EXPECT_EQ(GetRegisteredTextureCount(), before);

    char tmpl[] = "/tmp/vexal_tex_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    ASSERT_EQ(system(("mkdir -p " + dir + "/Textures").c_str()), 0);
    std::wstring wdir(dir.begin(), dir.end());
    // Restored afterwards: an empty folder would mean the installation folder.
    const CString userFolder = GetAppEnvironment().GetUserFolder();
    GetAppEnvironment().SetUserFolder(wdir.c_str());
    // BGR bytes as stored in the file: without keep-BGR red and blue swap back.
    const unsigned char bgra[4] = {255, 0, 0, 255};
    CSmartPtr<CImage> img(SolidImage(CImage::FORMAT_RGBA, 4, 4, bgra));
    CImageIO_Targa io;
    ASSERT_TRUE(io.WriteImage(L"Textures/probe.tga", img.Get()));

    ASSERT_TRUE(t.LoadTGA(L"probe.tga", 1.25f, false));
    EXPECT_EQ(t.GetScale(), 1.25f);
    EXPECT_EQ(t.GetWidth(), 4);
    EXPECT_EQ(GetRegisteredTextureCount(), before + 1);
    EXPECT_FALSE(t.IsResident());  // nothing uploaded at load
    Begin2DFrame();
    DrawTextured(*renderer, &t);  // mip-mapped path
    const Pixel p = ReadPixel(150, 150);
    EXPECT_TRUE(Near(p, 255, 0, 0) || Near(p, 0, 0, 255)) << p;
    GetAppEnvironment().SetUserFolder(userFolder.c_str());
    ASSERT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

TEST_F(TextureUpload, ReleaseAllThenReloadAllUploadsNothing) {
    const unsigned char white[4] = {255, 255, 255, 255};
    Texture t;
    ASSERT_TRUE(t.CreateFromImage(SolidImage(CImage::FORMAT_RGBA, 2, 2, white), 1.0f, false));
    t.Bind();
    ASSERT_TRUE(t.IsResident());
    ReleaseAllTextures();
    EXPECT_FALSE(t.IsResident());
    ReloadAllTextures();
    EXPECT_FALSE(t.IsResident());
    t.Bind();  // back at its next bind
    EXPECT_TRUE(t.IsResident());
}

TEST_F(TextureUpload, TexturesWorkAgainAfterTheWindowIsMadeAnew) {
    const unsigned char green[4] = {0, 255, 0, 255};
    Texture t;
    ASSERT_TRUE(t.CreateFromImage(SolidImage(CImage::FORMAT_RGBA, 2, 2, green), 1.0f, true));
    Begin2DFrame();
    DrawTextured(*renderer, &t);
    ASSERT_TRUE(Near(ReadPixel(150, 150), 0, 255, 0));

    // What game control does around a change of display mode.
    ReleaseAllTextures();
    Close();
    ASSERT_TRUE(Open(640, 480));
    ReloadAllTextures();
    Begin2DFrame();
    DrawTextured(*renderer, &t);
    EXPECT_TRUE(t.IsResident());
    EXPECT_TRUE(Near(ReadPixel(150, 150), 0, 255, 0)) << ReadPixel(150, 150);
}

TEST(TextureRegistry, ADestroyedTextureLeavesTheRegistry) {
    const int before = GetRegisteredTextureCount();
    {
        Texture t;
        t.CreateFromPixels(new uint8_t[8](), 2, 2);
        EXPECT_EQ(t.GetScale(), 1.0f);
        EXPECT_EQ(GetRegisteredTextureCount(), before + 1);
    }
    EXPECT_EQ(GetRegisteredTextureCount(), before);
    ReleaseAllTextures();  // no dangling entry to touch
}
