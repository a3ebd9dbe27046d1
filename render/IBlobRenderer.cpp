// The renderer's frame: the order of passes, the view rectangle that follows
// the player's mote, the zoom with its limits and smoothing, the vignettes,
// the particle pass and the text slots. GL calls stay in GLBlobRenderer.
#include "render/IBlobRenderer.h"

#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "app/GameState.h"
#include "core/CString.h"
#include "core/ConsoleVars.h"
#include "core/Image.h"
#include "core/Log.h"
#include "core/Timer.h"
#include "particles/BlobEffects.h"
#include "particles/ParticleRenderers.h"
#include "particles/ParticleSystem.h"
#include "particles/PhysicsParticles.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/BlobLooks.h"
#include "render/RenderDevice.h"
#include "render/RendererHooks.h"
#include "render/TTFont.h"
#include "render/Texture.h"
#include "sound/SoundSystem.h"
#include "ui/MainMenu.h"
#include "ui/MenuPages.h"
#include "ui/SplashScreen.h"
#include "ui/UpdatePage.h"
#include "world/Blobiverse.h"
#include "world/ScriptSequence.h"

const RGBAColor IBlobRenderer::kBackgroundColor = {9.0f / 255.0f, 3.5f / 255.0f, 33.0f / 255.0f, 1.0f};

namespace {

IBlobRenderer* g_renderer = nullptr;

const int kTexCursor = 0;
const int kTexWhiteBlob = 51;

Texture* AssetTexture(int slot) { return CAssetStore::Get()->GetTexture(slot); }

// Texts are formatted into a 4096-character buffer; output that does not
// fit is a formatting failure and draws nothing.
bool FormatText(wchar_t (&buffer)[4096], const wchar_t* format, va_list args) {
    if (!format || !format[0]) return false;
    int n = VFormatWide(buffer, 4096, format, args);
    return n > 0;
}

// Radius, in the texture's own half-size units (0 centre, 1 the inscribed
// ellipse), inside which every texel the filter can reach is fully opaque;
// 0 when there is no such centre. Worked out once per image.
float OpaqueCentreRadius(const Texture* tex) {
    static const CImage* cachedImage = nullptr;
    static const unsigned char* cachedPixels = nullptr;
    static float cachedRadius = 0.0f;
    const CImage* img = tex ? tex->GetImage() : nullptr;
    if (!img) return 0.0f;
    const unsigned char* px = img->GetPixels();
    if (img == cachedImage && px == cachedPixels) return cachedRadius;
    cachedImage = img;
    cachedPixels = px;
    cachedRadius = 0.0f;
    const int w = img->GetWidth(), h = img->GetHeight();
    if (w < 8 || h < 8 || !px || img->GetFormat() != CImage::FORMAT_RGBA) return 0.0f;
    float nearest = 2.0f;  // distance of the nearest texel that is not opaque
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (px[(static_cast<size_t>(j) * w + i) * 4 + 3] == 255) continue;
            const float nx = (i + 0.5f) / w * 2.0f - 1.0f, ny = (j + 0.5f) / h * 2.0f - 1.0f;
            nearest = std::fmin(nearest, std::sqrt(nx * nx + ny * ny));
        }
    // Bilinear filtering reads one texel around the sample point: keep two
    // texels of the diagonal clear.
    const float margin = 2.0f * std::sqrt(4.0f / (w * w) + 4.0f / (h * h));
    cachedRadius = nearest - margin > 0.1f ? nearest - margin : 0.0f;
    return cachedRadius;
}

// The vignette quad at (x, y) with half sizes (hw, hh). A darkening quad
// multiplies the frame by the texture's alpha, and a texel alpha of exactly
// 1 leaves the frame as it was, so when the texture is magnified (only its
// full-size level is read) the opaque centre is left out: eight quads
// around an octagon inscribed in it, with the texture coordinates of the
// whole quad. pixelsPerUnit turns the half sizes into pixels.
void AddVignetteQuad(CBatcher* b, Texture* tex, float x, float y, float hw, float hh, float pixelsPerUnit) {
    const float rho = OpaqueCentreRadius(tex);
    const bool magnified = tex && 2.0f * hw * pixelsPerUnit >= tex->GetWidth() &&
                           2.0f * hh * pixelsPerUnit >= tex->GetHeight();
    if (rho <= 0.0f || !magnified) {
        b->AddRotatedRect(x, y, hw, hh, 0.0f);
        return;
    }
    // Directions 0, 45, ... 315 degrees: the inner octagon's corners and
    // where the rays through them meet the quad's edge (midpoints, corners).
    const float c = 0.70710678f;
    const float dx[8] = {1, c, 0, -c, -1, -c, 0, c}, dy[8] = {0, c, 1, c, 0, -c, -1, -c};
    const float ox[8] = {1, 1, 0, -1, -1, -1, 0, 1}, oy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int k = 0; k < 8; ++k) {
        const int n = (k + 1) % 8;
        const float nx[4] = {rho * dx[k], ox[k], ox[n], rho * dx[n]};
        const float ny[4] = {rho * dy[k], oy[k], oy[n], rho * dy[n]};
        float xs[4], ys[4], us[4], vs[4];
        for (int q = 0; q < 4; ++q) {
            xs[q] = x + nx[q] * hw;
            ys[q] = y + ny[q] * hh;
            us[q] = (nx[q] + 1.0f) * 0.5f;
            vs[q] = (ny[q] + 1.0f) * 0.5f;
        }
        b->AddQuadUV(xs, ys, us, vs);
    }
}

}  // namespace

IBlobRenderer* GetBlobRenderer() { return g_renderer; }
void SetBlobRenderer(IBlobRenderer* renderer) { g_renderer = renderer; }

IBlobRenderer::IBlobRenderer()
    : statDisplay(false), worldBatcher(nullptr), hudBatcher(nullptr), statGraph(nullptr),
      world(nullptr), lookClock(0.0f), backdropClock(0.0f), viewLeft(0.0f), viewRight(0.0f),
      viewTop(0.0f), viewBottom(0.0f), zoom(0.0f), targetZoom(0.0f), fitZoom(0.0f), maxZoom(0.0f),
      marginX(0.0f), marginY(0.0f), starParallax(0.0f), pointerX(0), pointerY(0), worldAlpha(0.0f),
      particleRenderers{}, stars{}, starCount(0), orbitTraces{}, orbitKinds{}, orbitPointCounts{},
      orbitWorkCounts{}, currentTrace(0), shownTraces(0), orbitAlpha(1.0f), smoothedVelocity{},
      ellipse{}, carrierPresent(0), ownedNoiseEntries{} {}

IBlobRenderer::~IBlobRenderer() {
    for (int i = 0; i < kParticleRenderers; ++i) {
        CParticleSystemRenderer* r = particleRenderers[i];
        if (!r) continue;
        // Clear any class that still publishes it.
        CParticleSystemRenderer** statics[] = {
            &CCollisionParticleSystem::renderer, &CFireMassParticleSystem::renderer,
            &CBlobTrailParticleSystem::renderer, &CAtomicParticleSystem::renderer,
            &CVolvoxParticleSystem::renderer, &CNoiseParticleSystem::renderer};
        for (CParticleSystemRenderer** s : statics)
            if (*s == r) *s = nullptr;
        delete r;
        particleRenderers[i] = nullptr;
    }
    // The two noise sprite entries this renderer made for the world.
    CBlobiverse* w = World();
    for (int i = 0; i < 2; ++i) {
        if (!ownedNoiseEntries[i]) continue;
        if (w->noiseSpriteEntries[i] == ownedNoiseEntries[i]) w->noiseSpriteEntries[i] = nullptr;
        delete static_cast<ParticleTextureEntry*>(ownedNoiseEntries[i]);
        ownedNoiseEntries[i] = nullptr;
    }
    orbitCopies.clear();
    delete worldBatcher;
    delete hudBatcher;
    DeleteStatGraph(statGraph);
    statGraph = nullptr;
    if (g_renderer == this) g_renderer = nullptr;
}

CBlobiverse* IBlobRenderer::World() const { return world ? world : &TheBlobiverse; }

void IBlobRenderer::InitOwnedObjects() {
    if (!worldBatcher) {
        worldBatcher = new CBatcher;
        worldBatcher->FreeBatches();
    }
    if (!hudBatcher) {
        hudBatcher = new CBatcher;
        hudBatcher->FreeBatches();
    }
    if (!statGraph) statGraph = CreateStatGraph();
}

// --- clocks and frame --------------------------------------------------------

void IBlobRenderer::Update(float seconds) {
    CBlobiverse* w = World();
    float warp = w->warp > 0.0f ? w->warp : 0.0f;
    lookClock += seconds * std::sqrt(warp);
    backdropClock += seconds * w->displayTimeScale;
    while (StepOrbitTraces()) {
    }
}

void IBlobRenderer::ComputeViewRect() {
    int W = 0, H = 0;
    GetViewSize(W, H);
    const CBlob& player = World()->motes[0];
    const float px = player.position[0], py = player.position[1];
    viewLeft = px - W / 2.0f / zoom;
    viewRight = px + W / 2.0f / zoom;
    viewTop = py + H / 2.0f / zoom;
    viewBottom = py - H / 2.0f / zoom;

    const ArenaBounds& a = arenaBounds;
    const float width = viewRight - viewLeft;
    if (width > (a.maxX - a.minX) + 2.0f * marginX) {
        const float cx = (a.minX + a.maxX) / 2.0f;
        viewLeft = cx - width / 2.0f;
        viewRight = cx + width / 2.0f;
    } else if (viewLeft < a.minX - marginX) {
        viewRight += (a.minX - marginX) - viewLeft;
        viewLeft = a.minX - marginX;
    } else if (viewRight > a.maxX + marginX) {
        viewLeft -= viewRight - (a.maxX + marginX);
        viewRight = a.maxX + marginX;
    }
    if (viewBottom < a.minY - marginY) {
        viewTop += (a.minY - marginY) - viewBottom;
        viewBottom = a.minY - marginY;
    }
    if (viewTop > a.maxY + marginY) {
        viewBottom -= viewTop - (a.maxY + marginY);
        viewTop = a.maxY + marginY;
    }
}

float IBlobRenderer::LargestArenaCircle() const {
    const CBlobiverse* w = World();
    float q = 0.0f;
    for (int i = 0; i < w->wallCount && i < CBlobiverse::MaxWalls; ++i) {
        const ILevelGeom* g = w->walls[i];
        if (g && g->GetType() == 2) {
            float r = static_cast<const Circle*>(g)->radius;
            if (r > q) q = r;
        }
    }
    return q;
}

bool IBlobRenderer::FirstWallIsCircle(float* radius) const {
    const CBlobiverse* w = World();
    // With no walls there is no first piece to read.
    if (w->wallCount <= 0 || !w->walls[0] || w->walls[0]->GetType() != 2) return false;
    if (radius) *radius = static_cast<const Circle*>(w->walls[0])->radius;
    return true;
}

void IBlobRenderer::Render(SoundSystem* sound) {
    CBlobiverse* w = World();
    CGameState* state = GetGameState();

    Clear();
    SmoothZoom();
    ComputeViewRect();
    SetOrtho(viewLeft, viewRight, viewBottom, viewTop, -arenaBounds.maxY, arenaBounds.maxY);
    BeginWorld();

    if (!(sound && sound->IsSongPending())) DrawScriptOverlay();
    DrawOrbitTraces();

    DrawBlobs();
    DrawLevelGeometry();
    DrawStars();
    FlushWorld();

    const float q = LargestArenaCircle() * cv_levelVignetteRad.GetFloat();
    if (q > 0.0f) DrawLevelVignette(0.0f, 0.0f, q, q);

    if (cv_drawParticles.GetInt() != 0) {
        DrawParticles();
        FlushWorld();
    }
    DrawScreenVignette();
    DrawHUD(sound);

    if (w->zoneIndex == 0) {
        if (theSplash) theSplash->Render(this);
        if (menusReady && (!theSplash || theSplash->IsInFinalFade())) {
            CControlPage* zonePage = GetZonePage();
            float pageAlpha = zonePage ? zonePage->GetFadeAlpha() : 0.0f;
            float s = theSplash ? 1.0f - theSplash->GetAlpha() : (state->splashEnabled ? 1.0f : 0.0f);
            DrawLogo(pageAlpha > s ? pageAlpha : s);
            if (CMainMenu* menu = GetMainMenu()) menu->Render(this);
        }
    }

    FlushWorld();
    FlushHUD();

    if (CControlSet* menus = GetMenuControlSet()) menus->Render(this);
    if (CControlSet* update = GetUpdateControlSet()) update->Render(this);
    DrawAchievementNote();

    DrawCursor(pointerX / zoom + viewLeft, viewTop - pointerY / zoom, 12.0f / zoom);

    // Frame-time samples of the statistics graph.
    TickStamp ticks = CFrameStats::Get().last - CHiResTimer::GetOverhead();
    double ms = CHiResTimer::TicksToMilliseconds(ticks);
    AddStatGraphSamples(statGraph, ms > 0.0 ? static_cast<float>(1000.0 / ms) : 0.0f, state->smoothedFps);

    if (statDisplay) {
        SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTextNormalized(CAssetStore::Get()->GetFont(0), 1, 0, 0.0f, 0.01f, L"fps: %.0f",
                           static_cast<double>(state->smoothedFps));
    }
    FlushHUD();
    EndFrame();
}

void IBlobRenderer::OnLevelStart() {
    CBlobiverse* w = World();
    lookClock = 0.0f;
    backdropClock = 0.0f;
    maxZoom = 15.0f;
    targetZoom = w->openingZoom;
    ClampZoom(true);
    if (w->script) w->script->SetDefaultScale(zoom);
    ResetOrbitTraces();
    InitStars();
    worldAlpha = w->zoneIndex != 0 ? 0.0f : 0.4f;
}

// --- view size and zoom --------------------------------------------------------

void IBlobRenderer::GetViewSize(int& width, int& height) {
    GLRenderDevice* device = GetRenderDevice();
    if (!device) {
        width = height = 0;
        CLog::Printf(L"IBlobRenderer::GetViewSize() - GetRenderDevice is NULL");
        return;
    }
    width = device->GetViewWidth();
    height = device->GetViewHeight();
}

void IBlobRenderer::ClampZoom(bool snap) {
    CBlobiverse* w = World();
    int W = 0, H = 0;
    GetViewSize(W, H);
    if (w->playerDead) {
        maxZoom = zoom;
    } else if (w->zoneIndex != 0 && w->zoomAllowed) {
        maxZoom = w->zoomLimit / w->motes[0].radius;
    }
    if (!(maxZoom <= 10.0f)) maxZoom = 10.0f;  // also catches a NaN limit
    if (targetZoom > maxZoom) targetZoom = maxZoom;
    if (targetZoom == fitZoom) targetZoom = 0.01f;

    // An arena side of no extent (before any level is set up) sets no limit.
    const float ax = arenaBounds.maxX - arenaBounds.minX, ay = arenaBounds.maxY - arenaBounds.minY;
    bool haveFit = false;
    float fit = 0.0f;
    if (ax > 0.0f) {
        fit = (W - 100) / ax;
        haveFit = true;
    }
    if (ay > 0.0f) {
        float fy = (H - 100) / ay;
        fit = haveFit ? (fy < fit ? fy : fit) : fy;
        haveFit = true;
    }
    if (haveFit) fitZoom = fit;
    if (targetZoom < fitZoom) targetZoom = fitZoom;
    if (snap) zoom = targetZoom;
}

void IBlobRenderer::SetTargetZoom(float value) {
    targetZoom = value;
    ClampZoom(false);
}

void IBlobRenderer::ScaleTargetZoom(float factor) {
    targetZoom *= factor;
    ClampZoom(false);
}

void IBlobRenderer::SnapZoom(float value) {
    targetZoom = value;
    ClampZoom(true);
}

void IBlobRenderer::SmoothZoom() {
    ClampZoom(false);
    const float fps = GetGameState()->smoothedFps;
    const float a = std::pow(cv_zoomSmoothness.GetFloat(), 60.0f / fps);
    const float limit = std::fabs(zoom * cv_maxZoomSpeed.GetFloat());
    float step = targetZoom - zoom;
    if (step > limit) step = limit;
    if (step < -limit) step = -limit;
    zoom += (1.0f - a) * step;
    marginX = marginY = 50.0f / zoom;
}

// --- passes --------------------------------------------------------------------

void IBlobRenderer::DrawLevelVignette(float x, float y, float halfW, float halfH) {
    CBatcher* b = worldBatcher;
    if (!b) return;
    b->SelectBatchIn(AssetTexture(kTexWhiteBlob), RB_ZERO, RB_SRC_ALPHA, 48);
    b->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    AddVignetteQuad(b, AssetTexture(kTexWhiteBlob), x, y, halfW, halfH, zoom);
    b->FlushCurrentBatch(this);  // drawn at once
}

void IBlobRenderer::DrawScreenVignette() {
    CBatcher* b = worldBatcher;
    if (!b) return;
    int W = 0, H = 0;
    GetViewSize(W, H);
    Begin2D();
    b->SelectBatchIn(AssetTexture(kTexWhiteBlob), RB_ZERO, RB_SRC_ALPHA, 48);
    b->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    AddVignetteQuad(b, AssetTexture(kTexWhiteBlob), W / 2.0f, H / 2.0f, W * cv_vignetteXRad.GetFloat(),
                    H * cv_vignetteYRad.GetFloat(), 1.0f);
    b->FlushCurrentBatch(this);  // drawn at once
    End2D();
}

void IBlobRenderer::DrawParticles() {
    CParticleSystemManager* manager = World()->particleManager;
    if (!manager || !manager->visible) return;
    const float a = std::sqrt(std::sqrt(worldAlpha));
    for (uint32_t i = 0; i < manager->SlotCount(); ++i) {
        CParticleSystemBase* system = manager->At(i);
        if (!system || !system->alive) continue;
        if (CParticleSystemRenderer* r = system->GetRenderer()) r->Render(this, system, a);
    }
}

void IBlobRenderer::DrawAchievementNote() { DrawAchievementNotify(this); }

void IBlobRenderer::DrawBlobs() { DrawAllBlobs(this); }

void IBlobRenderer::CreateParticleRenderers() {
    auto textured = [](int slot, int src, int dst) {
        CParticleSystemRenderer_Texture* r = new CParticleSystemRenderer_Texture;
        r->AddEntry(AssetTexture(slot), src, dst);
        return r;
    };
    auto physics = [](int slot, int src, int dst) {
        CPhysicsParticleSystemRenderer_Texture* r = new CPhysicsParticleSystemRenderer_Texture;
        if (slot >= 0) r->AddEntry(AssetTexture(slot), src, dst);
        return r;
    };
    for (CParticleSystemRenderer*& r : particleRenderers) {
        delete r;
        r = nullptr;
    }
    particleRenderers[0] = textured(52, RB_SRC_ALPHA, RB_ONE);
    particleRenderers[1] = textured(51, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    particleRenderers[2] = textured(65, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    particleRenderers[3] = physics(54, RB_SRC_ALPHA, RB_ONE);
    CPhysicsParticleSystemRenderer_Texture* volvox = physics(26, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    volvox->AddEntry(AssetTexture(27), RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    particleRenderers[4] = volvox;
    particleRenderers[5] = physics(-1, 0, 0);

    CCollisionParticleSystem::renderer = particleRenderers[0];
    CFireMassParticleSystem::renderer = particleRenderers[1];
    CBlobTrailParticleSystem::renderer = particleRenderers[2];
    CAtomicParticleSystem::renderer = particleRenderers[3];
    CVolvoxParticleSystem::renderer = particleRenderers[4];
    CNoiseParticleSystem::renderer = particleRenderers[5];

    CBlobiverse* w = World();
    for (int i = 0; i < 2; ++i) {
        if (ownedNoiseEntries[i] && w->noiseSpriteEntries[i] == ownedNoiseEntries[i])
            w->noiseSpriteEntries[i] = nullptr;
        delete static_cast<ParticleTextureEntry*>(ownedNoiseEntries[i]);
    }
    ownedNoiseEntries[0] = new ParticleTextureEntry{AssetTexture(54), RB_SRC_ALPHA, RB_ONE};
    ownedNoiseEntries[1] = new ParticleTextureEntry{AssetTexture(53), RB_SRC_ALPHA, RB_ONE};
    w->noiseSpriteEntries[0] = ownedNoiseEntries[0];
    w->noiseSpriteEntries[1] = ownedNoiseEntries[1];
}

// --- batch flushing and text ---------------------------------------------------

void IBlobRenderer::FlushHUD() {
    if (!hudBatcher || !hudBatcher->IsDirty()) return;
    Begin2D();
    hudBatcher->Flush(this);
    End2D();
}

void IBlobRenderer::FlushWorld() {
    if (worldBatcher) worldBatcher->Flush(this);
}

void IBlobRenderer::SetTextColor(float r, float g, float b, float a) {
    if (hudBatcher) hudBatcher->SetColor(r, g, b, a);
}
void IBlobRenderer::SetTextColorV(const float* rgba) {
    if (hudBatcher) hudBatcher->SetColorV(rgba);
}
void IBlobRenderer::SetTextColorRGBA(const RGBAColor& c) {
    if (hudBatcher) hudBatcher->SetColorRGBA(c);
}

void IBlobRenderer::DrawTextNormalized(CTTFont* font, int align, int, float fx, float fy,
                                       const wchar_t* format, ...) {
    if (!font || !hudBatcher) return;
    wchar_t buffer[4096];
    va_list args;
    va_start(args, format);
    bool ok = FormatText(buffer, format, args);
    va_end(args);
    if (!ok) return;
    DrawTextNormalizedN(font, align, fx, fy, buffer, -1);
}

void IBlobRenderer::DrawTextNormalizedN(CTTFont* font, int align, float fx, float fy, const wchar_t* text,
                                        int limit) {
    if (!font || !hudBatcher || !text) return;
    int W = 0, H = 0;
    GetViewSize(W, H);
    // Unrounded: the font truncates once, after alignment.
    float x = static_cast<float>(W * static_cast<double>(fx));
    float y = static_cast<float>((1.0 - static_cast<double>(fy)) * H);
    DrawTextShadowed(hudBatcher, font, align, x, y, text, limit);
}

void IBlobRenderer::DrawTextWorld(CTTFont* font, int align, float wx, float wy, const wchar_t* format, ...) {
    if (!font || !hudBatcher) return;
    wchar_t buffer[4096];
    va_list args;
    va_start(args, format);
    bool ok = FormatText(buffer, format, args);
    va_end(args);
    if (!ok) return;
    int W = 0, H = 0;
    GetViewSize(W, H);
    float x = static_cast<float>(static_cast<int>((wx - viewLeft) * zoom));
    float y = static_cast<float>(H + static_cast<int>((wy - viewTop) * zoom));
    DrawTextShadowed(hudBatcher, font, align, x, y, buffer, -1);
}

void IBlobRenderer::DrawTextScreen(CTTFont* font, int align, float x, float y, const wchar_t* format, ...) {
    if (!font || !hudBatcher) return;
    wchar_t buffer[4096];
    va_list args;
    va_start(args, format);
    bool ok = FormatText(buffer, format, args);
    va_end(args);
    if (!ok) return;
    DrawTextShadowed(hudBatcher, font, align, x, y, buffer, -1);
}

// --- detail level ----------------------------------------------------------------

void ApplyRenderDetail(int level, IBlobRenderer* renderer) {
    const bool starsBefore = cv_fancyStars.GetInt() != 0;
    int fancy = 0, glow = 0, particles = 0;
    if (level == 0) {
        fancy = glow = particles = 1;
    } else if (level == 1) {
        glow = particles = 1;
    }
    cv_fancyStars.SetInt(fancy);
    cv_drawFeedingGlow.SetInt(glow);
    cv_drawParticles.SetInt(particles);
    if (renderer && starsBefore != (fancy != 0)) renderer->InitStars();
}
