// Overlays drawn over or under the HUD: the level-script overlay (which also
// drives the world from the current script element), the dimming band behind
// menu pages and the product logo.
#include <algorithm>
#include <memory>

#include "app/GameState.h"
#include "particles/ParticleRenderers.h"
#include "particles/PhysicsParticles.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/BlobLooks.h"
#include "render/Hud.h"
#include "render/IBlobRenderer.h"
#include "render/TTFont.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"
#include "world/ScriptSequence.h"

namespace {

CBlobiverse& WorldOf(IBlobRenderer& r)
{
    return r.world ? *r.world : TheBlobiverse;
}

CTTFont* Font(int slot)
{
    return CAssetStore::Get()->GetFont(slot);
}

void DrawScriptLine(IBlobRenderer& r, int font, const ScriptLine& line, float u)
{
    if (CTTFont* f = Font(font))
        f->SetHighlightColor(1.0f, 1.0f, 1.0f, u);
    int limit = std::max((int)line.reveal, 0);
    r.DrawTextNormalizedN(Font(font), 0, line.anchorX, line.screenY, line.text.c_str(), limit);
}

// The demonstration mote's particle system is not the world manager's: the
// overlay owns it, one at a time. Showing another mote deletes the previous
// mote's system, so a mote's attached list is trusted only for the system
// recorded here (a stale entry of an earlier mote is never dereferenced).
struct DemoSystem {
    const CBlob* blob = nullptr;
    std::unique_ptr<CParticleSystemBase> system;
};
DemoSystem& Demo()
{
    static DemoSystem demo;
    return demo;
}

CParticleSystemBase* MakeDemoSystem(CBlob& mote, const CBlobiverse& w)
{
    int kind = mote.brain ? mote.brain->kind : 0;
    if (kind == 1) {
        CAtomicParticleSystem* s = new CAtomicParticleSystem(&mote);
        s->WarmUp();
        return s;
    }
    if (kind == 2)
        return new CVolvoxParticleSystem(&mote);
    if (kind == 4) {
        static const float white[4] = {1, 1, 1, 1};
        CNoiseParticleSystem* s = new CNoiseParticleSystem(&mote, white, 0.9f, 0.0f);
        s->WarmUp();
        s->spriteEntry = static_cast<ParticleTextureEntry*>(w.noiseSpriteEntries[1]);
        return s;
    }
    return nullptr;
}

void DrawDemonstrationMote(IBlobRenderer& r, CBlobiverse& w, CBlob& mote, float u)
{
    int W = 0, H = 0;
    r.GetViewSize(W, H);
    mote.position[0] = r.viewLeft + (float)(W / 2) / r.zoom;
    mote.position[1] = r.viewTop - (float)(int)(0.54 * H) / r.zoom;
    mote.SetRadius(40.0f / r.zoom, w.massDimension);
    DrawBlob(mote, &r, false, mote.goalTarget ? 0.9f : 2.0f, u);
    r.FlushWorld();
    if (!mote.computerControlled)
        return;

    DemoSystem& demo = Demo();
    CParticleSystemBase* attached = nullptr;
    if (demo.blob == &mote && demo.system && !mote.particleSystems.empty() &&
        mote.particleSystems[0] == demo.system.get())
        attached = demo.system.get();

    if (u == 0.0f) {
        if (attached) {
            mote.particleSystems.erase(mote.particleSystems.begin());
            demo.system.reset();
        }
        return;
    }
    if (!attached) {
        CParticleSystemBase* made = MakeDemoSystem(mote, w);
        if (!made)
            return;
        demo.blob = &mote;
        demo.system.reset(made);
        mote.particleSystems.insert(mote.particleSystems.begin(), made);
        attached = made;
    }
    if (attached->alive) {
        float fps = GetGameState()->smoothedFps;
        if (fps > 0.001f)
            attached->Update(1.0f / fps, 1.0f);
        if (CParticleSystemRenderer* pr = attached->GetRenderer())
            pr->Render(&r, attached, u);
    }
}

}  // namespace

void IBlobRenderer::DrawScriptOverlay()
{
    CBlobiverse& w = WorldOf(*this);
    CGameState* gs = GetGameState();
    if (w.zoneIndex == 0 || gs->paused)
        return;

    // The script drives the world's speed and brightness, the player's input
    // and the camera; the world's side of it is the script's own code. The
    // zoom limits are clamped only when an element will be applied with them.
    const bool frozen = w.playerFrozen || w.hopeless;
    if (!frozen && w.script && w.script->GetCurrentElement())
        ClampZoom(false);
    ScriptDrive drive = DriveWorldFromScript(w, fitZoom, maxZoom);
    worldAlpha = 1.0f;
    if (frozen)
        return;

    if (w.slowHint && w.slowHintTime < w.levelClock) {
        ScriptElement* hint = w.slowHint->GetCurrentElement();
        if (hint && !hint->lines.empty() && hint->lines[0]) {
            float a = hint->alpha;
            SetTextColor(0.8f * a, 0.9f * a, a, 0.8f * a);
            DrawScriptLine(*this, 6, *hint->lines[0], a);
        }
    }

    ScriptElement* e = w.script ? w.script->GetCurrentElement() : nullptr;
    if (!e || !drive.hasElement)
        return;
    worldAlpha = drive.worldAlpha;
    gs->inputLive = drive.inputLive ? 1 : 0;
    gs->controlsAllowed = drive.controlsAllowed ? 1 : 0;
    if (drive.applyZoom)
        SetTargetZoom(drive.zoom);

    static const int kStyleFont[6] = {2, 3, 4, 5, 6, 7};
    float u = e->alpha;
    for (ScriptLine* line : e->lines) {
        if (!line)
            continue;
        int style = std::min(std::max(line->style, 0), 5);
        SetTextColor(0.8f * u, 0.9f * u, u, 0.8f * u);
        DrawScriptLine(*this, kStyleFont[style], *line, u);
    }

    if (e->illustration)
        DrawDemonstrationMote(*this, w, *e->illustration, u);
}

void IBlobRenderer::DrawPageDim(float alpha, bool narrow)
{
    if (alpha < 0.02f)
        return;
    int W = 0, H = 0;
    GetViewSize(W, H);
    FlushWorld();
    FlushHUD();
    DisableTexturing();
    SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    SetColor(0.0f, 0.0f, 0.0f, alpha);
    Begin2D();
    PushMatrix();
    Translate(W / 2.0f, H / 2.0f, 0.0f);
    DrawRectCentered(narrow ? 190.0f : (float)W, (float)H, false);
    PopMatrix();
    End2D();
}

void IBlobRenderer::DrawLogo(float alpha)
{
    int W = 0, H = 0;
    GetViewSize(W, H);
    CBatcher* batcher = GetWorldBatcher();
    if (!batcher)
        return;
    Begin2D();
    batcher->SelectBatchIn(CAssetStore::Get()->GetTexture(56), RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 48);
    batcher->SetColor(1.0f, 1.0f, 1.0f, 0.64f * alpha);
    float s = std::min(W / 1214.0f, H / 684.0f);
    float x0 = -0.04f * W, x1 = x0 + 512.0f * s;
    float y1 = 0.97f * H, y0 = y1 - 128.0f * s;
    float x[4] = {x0, x1, x1, x0};
    float y[4] = {y0, y0, y1, y1};
    batcher->AddRect(x, y);
    batcher->FlushCurrentBatch(this);
    End2D();
}
