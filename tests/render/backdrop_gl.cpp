// A few real frames of a force level with the orbit display on, read back
// from the frame buffer: the traces, walls, stars and particles draw on a
// real GL context.
#include <GL/gl.h>

#include <vector>

#include "GLFixture.h"
#include "app/GameState.h"
#include "core/ConsoleVars.h"
#include "particles/ParticleSystem.h"
#include "render/AssetStore.h"
#include "world/Blobiverse.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"

namespace {

class BackdropGL : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        CAssetStore::Get()->LoadTextures();
        CAssetStore::Get()->PrewarmBatcher(renderer->GetWorldBatcher());
        renderer->SetWorld(&TheBlobiverse);
        renderer->CreateParticleRenderers();
        GetGameState()->smoothedFps = 60.0f;
        GetGameState()->paused = 0;
        cv_drawOrbit.SetInt(1);
        cv_drawParticles.SetInt(1);
        TheBlobiverse.zoneIndex = ZoneF1;
        TheBlobiverse.ResetLevelState(1);
        TheBlobiverse.StartLevel(true);
        // Skip the level's opening texts, which fade the world in from black.
        if (TheBlobiverse.script)
            TheBlobiverse.script->Clear();
        renderer->OnLevelStart();
        renderer->worldAlpha = 1.0f;
    }
    void TearDown() override
    {
        TheBlobiverse.EndLevel();
        if (renderer)
            renderer->SetWorld(nullptr);
        GLTest::TearDown();
    }
    std::vector<unsigned char> Frame()
    {
        renderer->Render(nullptr);
        glFinish();
        std::vector<unsigned char> p((size_t)device->GetViewWidth() * device->GetViewHeight() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, device->GetViewWidth(), device->GetViewHeight(), GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
};

TEST_F(BackdropGL, ForceLevelWithOrbitsDrawsTraces)
{
    ASSERT_GE(TheBlobiverse.moteCount, 2);
    ASSERT_NE(TheBlobiverse.particleManager, nullptr);
    EXPECT_GT(TheBlobiverse.particleManager->LiveCount(), 0u);
    for (int i = 0; i < 4; ++i) {
        TheBlobiverse.Step(1.0f / 60.0f, true);
        renderer->Update(1.0f / 60.0f);
        Frame();
    }
    // Keep ticking until a trace is shown (the set-up takes a few calls).
    // The traces are faint by design (alpha about 0.1 over the background),
    // so any change of a pixel counts.
    for (int i = 0; i < 20 && renderer->shownTraces == 0; ++i)
        renderer->Update(1.0f / 60.0f);
    ASSERT_GT(renderer->shownTraces, 0);

    std::vector<unsigned char> with = Frame();
    float alpha = renderer->orbitAlpha;
    renderer->orbitAlpha = 0.0f;  // the same frame without the traces
    std::vector<unsigned char> without = Frame();
    renderer->orbitAlpha = alpha;

    long changed = 0;
    long lit = 0;
    for (size_t i = 0; i < with.size(); i += 4) {
        int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                std::abs(with[i + 2] - without[i + 2]);
        changed += d > 0;
        lit += with[i] + with[i + 1] + with[i + 2] > 30;
    }
    EXPECT_GT(changed, 50) << "the orbit traces changed no pixels";
    EXPECT_GT(lit, 1000) << "the frame is nearly black";
}

}  // namespace
