// Cost of one renderer frame of a level with 3000 motes at 1024 x 768.
//  - RendererCpu: the renderer's own work (culling, looks, batching, text);
//    the drawing calls are counted, not rasterised.
//  - FrameLlvmpipe: the whole frame drawn by Mesa's software rasteriser.
//  - RawQuads: the same number of textured quads as one plain draw, the
//    floor the frame is compared against.
// Runs under Xvfb: xvfb-run -a -s "-screen 0 1024x768x24" bench_render_frame
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/GameState.h"
#include "core/Random.h"
#include "platform/GLWindow.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/GLBlobRenderer.h"
#include "render/RenderDevice.h"
#include "render/Texture.h"
#include "world/Blobiverse.h"
#include "world/LevelGeom.h"

namespace {

// Draws one populated arena with benchmarks that share a single window, GL device and world.
// GetScene builds these on first use, and a benchmark skips itself with an error when that failed.
// For the renderer benchmarks, Prepare readies a fresh renderer and one untimed Render precedes
// the measured loop. The raw-quad benchmark instead fills one batch from the motes' positions and
// redraws it, taking its quad count from a CountingRenderer when its argument is 0.
const int kMotes = 3000;
const float kArena = 4000.0f;

// Drawing calls are counted instead of reaching GL.
class CountingRenderer : public GLBlobRenderer {
public:
    // Running totals that the renderer never clears itself; a caller wanting the figures of one
    // frame zeroes them before Render.
    long quads = 0, draws = 0, immediate = 0;
    void DrawArrays(int primitive, int, int count) override {
        ++draws;
        // A quad is four vertices, so 400 vertices count as 100 quads; other primitives show up in
        // draws alone.
        if (primitive == RP_QUADS) quads += count / 4;
    }
    void InterleavedArrays(int, int, const void*) override {}
    void Clear() override {}
    // A whole Begin/End block counts once here, however many vertices it sends, as Vertex and End
    // add nothing.
    void Begin(int) override { ++immediate; }
    void End(int) override {}
    void Vertex(const float*) override {}
    void DrawPoint(float, float) override { ++immediate; }
    void DrawPointI(int, int) override { ++immediate; }
    void DrawLine(float, float, float, float) override { ++immediate; }
    void DrawLineI(int, int, int, int) override { ++immediate; }
    void DrawRectOutline(float, float, float, float) override { ++immediate; }
    void DrawQuadColored(const float*, const float*, const float*, const float*, const RGBAColor*,
                         bool) override {
        ++immediate;
    }
    void DrawQuad(float, float, float, float, float, float, float, float, bool) override { ++immediate; }
    void DrawRect(float, float, float, float, bool) override { ++immediate; }
    void DrawRectCentered(float, float, bool) override { ++immediate; }
};

// Members are destroyed in reverse order, so the device goes before the window it was initialised
// with.
struct Scene {
    CGLWindow window;
    std::unique_ptr<GLRenderDevice> device;
    bool ok = false;

    Scene() {
        // A failed change of folder is only reported; ok depends on the window and the device
        // alone.
        if (chdir(VEXAL_GAME_DIR) != 0) std::fprintf(stderr, "cannot enter %s\n", VEXAL_GAME_DIR);
        GLWindowDesc desc;
        desc.title = "render bench";
        desc.width = 1024;
        desc.height = 768;
        desc.resizable = false;
        // The early returns leave ok false. The window comes first because the device is
        // initialised on it, and textures are loaded only once both exist.
        if (!window.Create(desc)) return;
        device.reset(new GLRenderDevice);
        if (!device->Init(&window, 32)) return;
        int w = 0, h = 0;
        window.GetDrawableSize(w, h);
        device->SetViewSize(w, h);
        CAssetStore::Get()->LoadTextures();
        CAssetStore::Get()->LoadFonts();
        Populate(TheBlobiverse);
        ok = true;
    }

    // A round arena holding the player, a few attractors and 2999 plain motes.
    static void Populate(CBlobiverse& w) {
        // The fixed seed gives the same motes in every run, so timings stay comparable.
        SRand(7);
        w.ClearWalls();
        w.AddWall(new Circle(0.0f, 0.0f, kArena));
        arenaKind = ArenaCircle;
        arenaBounds.minX = arenaBounds.minY = -kArena;
        arenaBounds.maxX = arenaBounds.maxY = kArena;
        w.zoneIndex = 1;
        w.currentLevel = 1;
        w.moteCount = kMotes;
        for (int i = 0; i < kMotes; ++i) {
            CBlob& m = w.motes[i];
            m.index = i;
            if (i == 0) {
                m.position[0] = m.position[1] = 0.0f;
                m.SetRadius(50.0f, 2.0f);
                continue;
            }
            float a = Rand() / 32767.0f * 6.28318f;
            // The square root spreads motes evenly over the area instead of crowding the centre: a
            // draw of 0.25 gives half of 3900, or 1950. With radii up to 60, the 100 kept free
            // holds every mote inside the wall, at 3960 at most.
            float d = std::sqrt(Rand() / 32767.0f) * (kArena - 100.0f);
            m.position[0] = d * std::cos(a);
            m.position[1] = d * std::sin(a);
            m.position[2] = Rand() / 32767.0f * 360.0f;
            // True for 500, 1000, 1500, 2000 and 2500, so five attractors; mote 0 never gets here.
            m.attractor = i % 500 == 0;
            // Cubing favours small motes in the range 5 to 60: a draw of 0.5 gives 5 + 55 * 0.125,
            // about 11.9.
            m.SetRadius(5.0f + 55.0f * std::pow(Rand() / 32767.0f, 3.0f), 2.0f);
            m.RandomizeVariation();
        }
        w.openingZoom = 0.0f;  // the fit zoom: every mote in view
    }

    // Works on the global world, so Populate must have run; the constructor sees to that before it
    // sets ok.
    template <class R>
    void Prepare(R& r) {
        r.Init();
        r.SetWorld(&TheBlobiverse);
        r.CreateParticleRenderers();
        CAssetStore::Get()->PrewarmBatcher(r.GetWorldBatcher());
        ApplyRenderDetail(0, &r);
        r.OnLevelStart();
        TheBlobiverse.playerDead = 0;
        r.worldAlpha = 1.0f;
        GetGameState()->smoothedFps = 60.0f;
    }
};

// The scene is built once, on the first call. A failed one is not tried again, so later benchmarks
// skip too.
Scene& GetScene() {
    static Scene scene;
    return scene;
}

void BM_RendererCpu(benchmark::State& state) {
    Scene& s = GetScene();
    if (!s.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    CountingRenderer r;
    s.Prepare(r);
    r.Render(nullptr);  // uploads and first-time batch growth
    for (auto _ : state) {
        // Zeroed per iteration, so the counters reported below describe the last frame, not a sum
        // over the run.
        r.quads = r.draws = r.immediate = 0;
        r.Render(nullptr);
    }
    state.counters["quads"] = static_cast<double>(r.quads);
    state.counters["draws"] = static_cast<double>(r.draws);
    state.counters["immediate"] = static_cast<double>(r.immediate);
}
BENCHMARK(BM_RendererCpu)->Unit(benchmark::kMillisecond);

void BM_FrameLlvmpipe(benchmark::State& state) {
    Scene& s = GetScene();
    if (!s.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    GLBlobRenderer r;
    s.Prepare(r);
    r.Render(nullptr);
    glFinish();
    for (auto _ : state) {
        r.Render(nullptr);
        // Waits until GL has finished drawing; without it the loop could time little more than the
        // queueing of commands.
        glFinish();
        s.device->Present();
    }
}
BENCHMARK(BM_FrameLlvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawQuads(benchmark::State& state) {
    Scene& s = GetScene();
    if (!s.ok) {
        state.SkipWithError("no GL window");
        return;
    }
    GLBlobRenderer r;
    r.Init();
    Texture* tex = CAssetStore::Get()->GetTexture(9);
    CBatcher b;
    b.SelectBatchIn(tex, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    b.SetColor(1, 1, 1, 1);
    // Argument 0: as many quads as the frame sends; otherwise that many.
    long count = state.range(0);
    if (count == 0) {
        CountingRenderer counter;
        s.Prepare(counter);
        counter.Render(nullptr);
        // The first Render is a warm-up whose quads are thrown away; the count comes from the
        // second.
        counter.quads = 0;
        counter.Render(nullptr);
        count = counter.quads;
    }
    // The scene's motes in pixels at its zoom, repeated as needed.
    const float zoom = (768.0f - 100.0f) / (2.0f * kArena);
    for (long i = 0; i < count; ++i) {
        const CBlob& m = TheBlobiverse.motes[i % kMotes];
        // The zoom is 668 / 8000 = 0.0835, so the arena's radius of 4000 becomes 334 pixels around
        // the centre (512, 384), 50 short of the top and bottom edges. A mote of radius 5 would
        // come out at about 0.46 and is raised to 1.
        b.AddSquare(512.0f + m.position[0] * zoom, 384.0f + m.position[1] * zoom,
                    std::fmax(1.0f, m.radius * 1.1f * zoom));
    }
    // The batch is filled once and only redrawn in the loop, so building the vertices is not part
    // of the measured time.
    QuadBatch* q = b.GetCurrentBatch();
    r.SetOrtho(0, 1024, 0, 768, -1, 1);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        r.EnableTexturing();
        CBatcher::DrawBatch(&r, q);
        glFinish();
        s.device->Present();
    }
    state.counters["quads"] = q->count / 4;
}
BENCHMARK(BM_RawQuads)->Arg(3000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
