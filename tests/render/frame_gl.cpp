// Whole frames on a real context with the game's textures: the screen
// vignette darkens the edges, and the aim cursor follows the pause and
// input rules.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "GLFixture.h"
#include "app/GameState.h"
#include "core/ConsoleVars.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/Texture.h"
#include "world/Blobiverse.h"
#include "world/LevelGeom.h"

namespace {

class FrameGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        CAssetStore::Get()->LoadTextures();
        CAssetStore::Get()->PrewarmBatcher(renderer->GetWorldBatcher());
        world.reset(new CBlobiverse);
        world->zoneIndex = 1;
        world->moteCount = 1;
        world->motes[0].SetRadius(20.0f, 2.0f);
        arenaBounds.minX = arenaBounds.minY = -1000.0f;
        arenaBounds.maxX = arenaBounds.maxY = 1000.0f;
        renderer->SetWorld(world.get());
        world->openingZoom = 1.0f;
        renderer->OnLevelStart();
        renderer->worldAlpha = 1.0f;
        GetGameState()->smoothedFps = 60.0f;
        GetGameState()->paused = 0;
        GetGameState()->inputLive = 1;
    }
    void TearDown() override {
        renderer->SetWorld(nullptr);
        arenaBounds = ArenaBounds();
        GLTest::TearDown();
    }

    // Pixels of a square around a point given in window pixels, y down.
    std::vector<unsigned char> Region(int x, int yDown, int half) {
        std::vector<unsigned char> p(static_cast<size_t>(2 * half) * 2 * half * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x - half, device->GetViewHeight() - yDown - half, 2 * half, 2 * half, GL_RGBA,
                     GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    static long Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        long d = 0;
        for (size_t i = 0; i < a.size(); ++i) d += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        return d;
    }
    // One frame with the pointer at (x, y down); the region around it.
    std::vector<unsigned char> FrameAt(int x, int y) {
        renderer->SetPointer(x, y);
        renderer->Render(nullptr);
        glFinish();
        return Region(x, y, 40);
    }

    std::unique_ptr<CBlobiverse> world;
};

}  // namespace

TEST_F(FrameGL, ScreenVignetteDarkensTheEdges) {
    ASSERT_TRUE(CAssetStore::Get()->GetTexture(51)->HasImage()) << "whiteblob.tga missing";
    GetGameState()->paused = 1;  // no cursor
    renderer->Render(nullptr);
    glFinish();
    const Pixel centre = ReadPixel(400, 300), corner = ReadPixel(2, 2);
    EXPECT_LT(corner.r + corner.g + corner.b, centre.r + centre.g + centre.b) << centre << " " << corner;
}

TEST_F(FrameGL, CursorArrowPointsAwayFromThePlayer) {
    ASSERT_TRUE(CAssetStore::Get()->GetTexture(0)->HasImage()) << "crosshair_arrow.tga missing";
    // The player is at the centre of the view; the pointer is placed up-right,
    // up-left and down-left of it. The cursor's brightness leans toward the
    // arrow, which must be on the far side from the player.
    struct Case {
        int x, y, sx, sy;  // pointer (y down) and the expected lean (y up)
    };
    const Case cases[] = {{600, 150, 1, 1}, {200, 150, -1, 1}, {200, 450, -1, -1}};
    for (const Case& c : cases) {
        GetGameState()->paused = 1;
        const std::vector<unsigned char> none = FrameAt(c.x, c.y);
        GetGameState()->paused = 0;
        const std::vector<unsigned char> shown = FrameAt(c.x, c.y);
        double sum = 0, mx = 0, my = 0;
        for (int j = 0; j < 80; ++j)
            for (int i = 0; i < 80; ++i) {
                const size_t k = (static_cast<size_t>(j) * 80 + i) * 4;
                double d = 0;
                for (int ch = 0; ch < 3; ++ch) d += std::abs(shown[k + ch] - none[k + ch]);
                sum += d;
                mx += d * (i - 39.5);
                my += d * (j - 39.5);  // rows bottom first: y up
            }
        ASSERT_GT(sum, 0.0) << c.x;
        EXPECT_GT(c.sx * mx / sum, 0.5) << c.x << "," << c.y;
        EXPECT_GT(c.sy * my / sum, 0.5) << c.x << "," << c.y;
    }
}

TEST_F(FrameGL, CursorHiddenWhilePausedAndFaintWithoutInput) {
    ASSERT_TRUE(CAssetStore::Get()->GetTexture(0)->HasImage()) << "crosshair_arrow.tga missing";
    GetGameState()->paused = 1;
    const std::vector<unsigned char> none = FrameAt(600, 200);
    GetGameState()->paused = 0;
    const std::vector<unsigned char> full = FrameAt(600, 200);
    GetGameState()->inputLive = 0;
    const std::vector<unsigned char> faint = FrameAt(600, 200);
    const long dFull = Difference(full, none), dFaint = Difference(faint, none);
    EXPECT_GT(dFull, 0);
    EXPECT_GT(dFaint, 0);
    EXPECT_LT(dFaint, dFull);

    // Not in the menu's background level.
    GetGameState()->inputLive = 1;
    world->zoneIndex = 0;
    GetGameState()->paused = 1;
    const std::vector<unsigned char> menuNone = FrameAt(600, 200);
    GetGameState()->paused = 0;
    EXPECT_EQ(Difference(FrameAt(600, 200), menuNone), 0);
}

namespace {

// Counts the vertices of each array draw.
class DrawCounter : public GLBlobRenderer {
public:
    std::vector<int> counts;
    void DrawArrays(int primitive, int first, int count) override {
        counts.push_back(count);
        GLBlobRenderer::DrawArrays(primitive, first, count);
    }
};

// A full-view gradient that any darkening shows on.
void PaintGradient(int w, int h) {
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glColor4f(1.0f, 0.2f, 0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glColor4f(0.0f, 1.0f, 0.3f, 1.0f);
    glVertex2f(static_cast<float>(w), 0.0f);
    glColor4f(0.2f, 0.4f, 1.0f, 1.0f);
    glVertex2f(static_cast<float>(w), static_cast<float>(h));
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glVertex2f(0.0f, static_cast<float>(h));
    glEnd();
}

std::vector<unsigned char> ReadView(int w, int h) {
    std::vector<unsigned char> p(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

}  // namespace

// The vignettes skip their texture's opaque centre (multiplying by 1 changes
// nothing): the picture must be the one the single quad gives.
TEST_F(FrameGL, VignettesLeaveTheOpaqueCentreOutWithoutChangingThePicture) {
    Texture* white = CAssetStore::Get()->GetTexture(51);
    ASSERT_TRUE(white->HasImage()) << "whiteblob.tga missing";
    DrawCounter r;
    r.Init();
    CAssetStore::Get()->PrewarmBatcher(r.GetWorldBatcher());
    const int W = device->GetViewWidth(), H = device->GetViewHeight();
    struct Case {
        bool screen;
        float zoom, half;  // level vignette: pixels per unit, half size in units
    };
    const Case cases[] = {{true, 1.0f, 0.0f}, {false, 0.5f, 700.0f}, {false, 2.0f, 150.0f}};
    for (const Case& c : cases) {
        r.zoom = c.zoom;
        const float hw = c.screen ? W * 0.8f : c.half, hh = c.screen ? H * 0.8f : c.half;
        const float cx = c.screen ? W / 2.0f : 0.0f, cy = c.screen ? H / 2.0f : 0.0f;
        auto setUp = [&]() {
            Begin2DFrame();
            PaintGradient(W, H);
            if (!c.screen) {
                const float hx = W / 2.0f / c.zoom, hy = H / 2.0f / c.zoom;
                r.SetOrtho(-hx, hx, -hy, hy, -1.0f, 1.0f);
            }
        };
        setUp();
        r.counts.clear();
        if (c.screen)
            r.DrawScreenVignette();
        else
            r.DrawLevelVignette(0.0f, 0.0f, hw, hh);
        glFinish();
        ASSERT_EQ(r.counts.size(), 1u);
        EXPECT_EQ(r.counts[0], 32) << "eight quads around the opaque centre";
        const std::vector<unsigned char> split = ReadView(W, H);

        // The same darkening as one quad.
        setUp();
        if (c.screen) r.Begin2D();
        CBatcher* b = r.GetWorldBatcher();
        b->SelectBatchIn(white, RB_ZERO, RB_SRC_ALPHA, 48);
        b->SetColor(c.screen ? 0.0f : 1.0f, c.screen ? 0.0f : 1.0f, c.screen ? 0.0f : 1.0f, 1.0f);
        b->AddRotatedRect(cx, cy, hw, hh, 0.0f);
        b->FlushCurrentBatch(&r);
        if (c.screen) r.End2D();
        glFinish();
        const std::vector<unsigned char> whole = ReadView(W, H);

        setUp();
        glFinish();
        const std::vector<unsigned char> plain = ReadView(W, H);
        // Texture coordinates interpolated over other triangles may round a
        // filtered alpha differently by a step or two: nothing more.
        int worst = 0;
        long darkened = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            worst = std::max(worst, std::abs(static_cast<int>(split[i]) - static_cast<int>(whole[i])));
            darkened += whole[i] < plain[i];
        }
        EXPECT_LE(worst, 2) << "screen " << c.screen << " zoom " << c.zoom;
        EXPECT_GT(darkened, 1000) << "the vignette shows";
    }
}

// Around a round arena the world pass starts with a square of background
// colour on black: cleared into its pixels, it must be the quad's picture.
TEST_F(FrameGL, ArenaSquareIsTheBackgroundQuadPixelForPixel) {
    world->ClearWalls();
    world->AddWall(new Circle(0.0f, 0.0f, 100.0f));
    const int W = device->GetViewWidth(), H = device->GetViewHeight();
    struct Case {
        float left, bottom, zoom;
    };
    // Inside the view, cut by its edges, and covering all of it.
    const Case cases[] = {{-400.3f, -300.7f, 1.0f}, {-60.25f, -500.5f, 1.5f}, {-50.0f, -40.0f, 3.0f}};
    for (const Case& c : cases) {
        renderer->viewLeft = c.left;
        renderer->viewRight = c.left + W / c.zoom;
        renderer->viewBottom = c.bottom;
        renderer->viewTop = c.bottom + H / c.zoom;
        renderer->SetOrtho(renderer->viewLeft, renderer->viewRight, renderer->viewBottom, renderer->viewTop, -1.0f,
                           1.0f);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->BeginWorld();
        glFinish();
        const std::vector<unsigned char> cleared = ReadView(W, H);
        // Its batch exists as if the square had gone through it.
        EXPECT_EQ(renderer->GetWorldBatcher()->GetCurrentBatch()->texture, nullptr);

        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        CBatcher* b = renderer->GetWorldBatcher();
        const float half = 100.0f * cv_levelVignetteRad.GetFloat();
        b->SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 48);
        b->SetColorRGBA(IBlobRenderer::kBackgroundColor);
        b->AddRotatedRect(0.0f, 0.0f, half, half, 0.0f);
        b->FlushCurrentBatch(renderer.get());
        glFinish();
        const std::vector<unsigned char> quad = ReadView(W, H);
        EXPECT_TRUE(cleared == quad) << c.left << ", " << c.bottom << " x " << c.zoom;
        long background = 0;
        for (size_t i = 0; i + 3 < quad.size(); i += 4) background += quad[i + 2] == 33;
        EXPECT_GT(background, 1000);
    }
}
