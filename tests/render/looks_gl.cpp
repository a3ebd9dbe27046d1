// Motes on real GL (under Xvfb): the looks from the generated art, drawn
// through the renderer, read back. Bigger than the player shows red, smaller
// blue, the player itself cyan.
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/BlobLooks.h"
#include "world/Blob.h"

class LooksGL : public GLTest {};

TEST_F(LooksGL, MoteColourShowsRelativeSize)
{
    CAssetStore::Get()->LoadTextures();
    Begin2DFrame();
    BlobDrawView view;
    CBatcher batcher;
    view.batcher = &batcher;
    view.zoom = 1.0f;  // pixels
    CBlob big, small, player;
    for (CBlob* m : {&big, &small, &player})
        m->radius = 80.0f;
    big.position[0] = 150.0f;
    small.position[0] = 400.0f;
    player.position[0] = 650.0f;
    for (CBlob* m : {&big, &small, &player})
        m->position[1] = 300.0f;
    DrawBlob(view, big, false, 2.0f, 1.0f);
    DrawBlob(view, small, false, 0.5f, 1.0f);
    DrawBlob(view, player, true, 1.0f, 1.0f);
    batcher.Flush(renderer.get());

    for (int dx : {0, 30, -45}) {
        const Pixel b = ReadPixel(150 + dx, 300);
        const Pixel s = ReadPixel(400 + dx, 300);
        EXPECT_GT(b.r, b.b + 60) << "bigger " << b;
        EXPECT_GT(s.b, s.r + 60) << "smaller " << s;
    }
    // The player's centre glows white-hot; its body is cyan.
    for (int dx : {-45, 45}) {
        const Pixel p = ReadPixel(650 + dx, 300);
        EXPECT_GT(p.g, p.r + 40) << "player " << p;
        EXPECT_GT(p.b, p.r + 40) << "player " << p;
    }
    // Outside the motes the background stays dark.
    EXPECT_TRUE(Near(ReadPixel(275, 500), 0, 0, 0, 8)) << ReadPixel(275, 500);
}
