// Whole frames on a real context with the game's textures: the screen
// vignette darkens the edges, and the aim cursor follows the pause and
// input rules.
#include <GL/gl.h>

#include <vector>

#include "GLFixture.h"
#include "app/GameState.h"
#include "render/AssetStore.h"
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
