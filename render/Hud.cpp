// The heads-up display of a level: the time-warp gauge, the goal caption or
// size-goal bar, the level label, the level-end and death texts, the give-up
// prompt and the sound captions. All texts are language keys drawn as they
// stand; only the quoted formats are expanded.
#include "render/Hud.h"

#include <algorithm>
#include <cmath>

#include "app/GameState.h"
#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "render/AssetStore.h"
#include "render/IBlobRenderer.h"
#include "render/TTFont.h"
#include "render/Texture.h"
#include "sound/SoundSystem.h"
#include "ui/ScoreGraph.h"
#include "world/Blobiverse.h"

namespace {

// Draws the level overlay once per frame on top of the world. DrawHUD first steps hudAlpha, which
// scales many of the texts, then picks what to show from the world's flags: gauge, goal, label,
// score graph and finally either end texts or the give-up prompt. Sound captions come last and
// also appear outside levels. The gauge is placed in world units from the view edges, the size bar
// in pixels between Begin2D and End2D, and texts at fractions of the view. Colours and font
// highlights persist, so each text sets its own first.
CBlobiverse& WorldOf(IBlobRenderer& r)
{
    return r.world ? *r.world : TheBlobiverse;
}

CTTFont* Font(int slot)
{
    return CAssetStore::Get()->GetFont(slot);
}

// Sets the highlight colour stored in the font, where it stays until changed. A slot without a
// font is skipped.
void Highlight(int slot, float r, float g, float b, float a)
{
    if (CTTFont* f = Font(slot))
        f->SetHighlightColor(r, g, b, a);
}

const wchar_t* Loc(const wchar_t* key)
{
    return Localization::GetString(key);
}

// A looked-up text, drawn literally (never used as a format).
void DrawKey(IBlobRenderer& r, int font, float fx, float fy, const wchar_t* key)
{
    r.DrawTextNormalized(Font(font), 0, 0, fx, fy, L"%s", Loc(key));
}

// A looked-up text with all of its characters.
void DrawKeyN(IBlobRenderer& r, int font, float fx, float fy, const wchar_t* key)
{
    // Held in a string so that the text and the length passed with it agree.
    CString text(Loc(key));
    r.DrawTextNormalizedN(Font(font), 0, fx, fy, text.c_str(), text.Length());
}

// NaN (a warp limit of 1 divides 0 by 0) counts as 0.
float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// A fraction of the view in whole pixels: computed in double precision and
// truncated toward zero, as all 2D layout is.
float Pixels(int size, double fraction)
{
    return (float)(int)(size * fraction);
}

// One gauge quad from gauge coordinate u0 to u1 with alphas a0 and a1.
void GaugeQuad(IBlobRenderer& r, int W, float top, float bottom, float u0, float u1, float a0, float a1,
               float texU0, float texU1)
{
    float zoom = r.zoom;
    // The gauge spans 34% to 66% of the view width. Dividing pixels by the zoom gives world units,
    // so it keeps its screen size at any zoom. With W = 1024, zoom 2 and u0 = 0.25, 0.42 x 1024
    // truncates to 430 pixels, or 215 units from the left edge.
    float x0 = r.viewLeft + Pixels(W, 0.34 + 0.32 * (double)u0) / zoom;
    float x1 = r.viewLeft + Pixels(W, 0.34 + 0.32 * (double)u1) / zoom;
    float x[4] = {x0, x1, x1, x0};
    float y[4] = {bottom, bottom, top, top};
    float u[4] = {texU0, texU1, texU1, texU0};
    float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // White throughout, with alpha a0 on the left edge and a1 on the right, so the quad fades
    // sideways.
    RGBAColor c[4] = {{1, 1, 1, a0}, {1, 1, 1, a1}, {1, 1, 1, a1}, {1, 1, 1, a0}};
    r.DrawQuadColored(x, y, u, v, c, true);
}

// Turns the warp into a gauge position g from 0 (slowest) through 0.5 (normal) to 1 (fastest),
// then lights two textures around that position.
void DrawTimeWarpGauge(IBlobRenderer& r, const CBlobiverse& w, int W, int H)
{
    bool slow = w.warp < 0.999f;
    float g;
    if (slow) {
        // Slow-down is measured by the reciprocal, so half speed counts as 2. With slowDivisor 5
        // and warp 0.5, f = 1/4 and g = 0.375.
        float f = Clamp01((1.0f / w.warp - 1.0f) / (w.slowDivisor - 1.0f));
        g = 0.5f * (1.0f - f);
    } else {
        // Speed-up is linear in the warp: with warpMax 5 and warp 3, f = 0.5 and g = 0.75.
        float f = Clamp01((w.warp - 1.0f) / (w.warpMax - 1.0f));
        g = 0.5f * (1.0f + f);
    }
    // Pixel rows measured from the top of the view, in world units.
    float top = r.viewTop - Pixels(H, 0.9) / r.zoom;
    float bottom = r.viewTop - Pixels(H, 0.98) / r.zoom;

    r.EnableTexturing();
    if (Texture* t = CAssetStore::Get()->GetTexture(58))
        t->Bind();
    // Maps g onto 0.103..0.897 of the texture, keeping 0.5 in the middle. The glow reaches 0.05 to
    // either side.
    float c = 0.103f + 0.794f * g;
    float lo = c - 0.05f, hi = c + 0.05f;
    // The glow is held to its own half, so it never spills over the middle or past the end. At g =
    // 0.5 only one side is left and the other quad has no width.
    float minU = slow ? 0.103f : 0.5f, maxU = slow ? 0.5f : 0.897f;
    lo = std::min(std::max(lo, minU), maxU);
    hi = std::min(std::max(hi, minU), maxU);
    // Position and texture coordinate are the same number, so the quads uncover part of a fixed
    // picture rather than moving it. Alpha peaks at c.
    GaugeQuad(r, W, top, bottom, lo, c, 0.0f, 1.0f, lo, c);
    GaugeQuad(r, W, top, bottom, c, hi, 1.0f, 0.0f, c, hi);

    if (Texture* t = CAssetStore::Get()->GetTexture(59))
        t->Bind();
    // The second texture fades over half a gauge to each side, limited to 0.07..0.93. For g = 0.75
    // the three positions are 0.285, 0.715 and 0.93.
    float ua = 0.07f + 0.86f * std::max(g - 0.5f, 0.0f);
    float um = 0.07f + 0.86f * g;
    float ub = 0.07f + 0.86f * std::min(g + 0.5f, 1.0f);
    GaugeQuad(r, W, top, bottom, ua, um, 0.0f, 1.0f, ua, um);
    GaugeQuad(r, W, top, bottom, um, ub, 1.0f, 0.0f, um, ub);
    r.DisableTexturing();
}

void DrawWinTexts(IBlobRenderer& r, const CBlobiverse& w, float a)
{
    Highlight(7, 1, 1, 1, a);
    Highlight(6, 1, 1, 1, a);
    Highlight(4, 1, 1, 1, a);
    Highlight(2, 1, 1, 1, a);
    // Position of the next line. Each optional text moves it on: with the unlock notice and a tip,
    // the tip is at 0.81 and the prompt at 0.91.
    float y = 0.73f;
    r.SetTextColor(0.6f, 0.8f, 1.0f, a);
    // This flag replaces the completion captions by one text; the tip and the prompt still follow.
    if (w.goalFlags & 0x40) {
        DrawKey(r, 7, 0.5f, 0.25f, L"GreatExclaimation");
    } else {
        // Shown in addition to the completion text below it, not instead.
        if (w.wonByMajority)
            DrawKey(r, 6, 0.5f, 0.6f, L"GoodEnoughExclaimation");
        if (w.sequenceFinal) {
            DrawKey(r, 7, 0.5f, 0.65f, L"ZoneComplete");
            if (w.firstTierTwoFinalWin) {
                r.SetTextColor(0.3f, 1.0f, 0.3f, a);
                DrawKey(r, 4, 0.5f, 0.73f, L"NewLevelsUnlocked");
                y = 0.81f;
            }
        } else {
            DrawKey(r, 7, 0.5f, 0.65f, L"LevelComplete");
        }
    }
    if (!w.tip1.IsEmpty()) {
        r.SetTextColor(0.3f, 1.0f, 0.3f, a);
        DrawKey(r, 4, 0.5f, y, w.tip1.c_str());
        y += 0.1f;
    }
    r.SetTextColor(0.8f, 0.9f, 1.0f, 0.6f * a);
    const wchar_t* prompt = L"PressSpaceToProceedE";
    // After the last level of a sequence the prompt depends on whether nextIntroZone names a
    // further zone.
    if (w.sequenceFinal)
        prompt = w.nextIntroZone != 0 ? L"PressSpaceToContinueToTheNextZoneE" : L"PressSpaceToContinueE";
    DrawKeyN(r, 6, 0.5f, y, prompt);
}

void DrawDeathTexts(IBlobRenderer& r, const CBlobiverse& w)
{
    if (w.zoneIndex != 1) {
        r.SetTextColor(0.3f, 1.0f, 0.3f, 0.6f);
        Highlight(2, 1, 1, 1, 0.8f);
        DrawKeyN(r, 2, 0.5f, 0.025f, L"RandomLevelTip");
    }
    r.SetTextColor(1.0f, 0.0f, 0.0f, 0.8f);
    DrawKey(r, 7, 0.5f, 0.65f, L"LifeformTerminated");
    float y = 0.7f;
    // The tip is dropped when tipFlag is set and orbit drawing is already on. The retry prompt
    // then moves up from 0.75 to 0.7.
    if (!w.tip2.IsEmpty() && !(w.tipFlag && cv_drawOrbit.GetInt())) {
        r.SetTextColor(0.3f, 0.5f, 1.0f, 1.0f);
        DrawKey(r, 4, 0.5f, 0.7f, w.tip2.c_str());
        y = 0.75f;
    }
    r.SetTextColor(0.8f, 0.9f, 1.0f, 0.6f);
    DrawKeyN(r, 6, 0.5f, y, L"PressSpaceToRetryE");
}

void DrawSoundCaptions(IBlobRenderer& r, SoundSystem* sound, bool suppressed)
{
    if (sound && sound->IsInitialized()) {
        if (!suppressed) {
            float t = sound->fadeInTime;
            // Full strength up to 16, then a linear fade to nothing at 20: t = 18 gives 0.5.
            float s = t <= 16.0f ? 1.0f : Clamp01((20.0f - t) / 4.0f);
            // The larger value wins, so the title outlasts its fade while the HUD is visible and
            // shows briefly even when the HUD is hidden.
            float v = 0.6f * std::max(s, hudAlpha);
            if (v > 0.0f) {
                const wchar_t* title = sound->GetSongTitle();
                r.SetTextColor(0.8f, 0.9f, 1.0f, v);
                r.DrawTextNormalized(Font(2), 0, 0, 0.5f, 0.98f, L"%s: %s", CString(Loc(L"HUD_Soundtrack")).c_str(),
                                     title ? title : L"");
            }
        }
        // Not subject to suppressed: a pending song is announced even behind the splash.
        if (sound->IsSongPending()) {
            r.SetTextColor(0.8f, 0.9f, 1.0f, 1.0f);
            DrawKey(r, 6, 0.5f, 0.95f, L"HUD_LoadingTrackE");
        }
    } else if (GetGameState()->soundEnabled) {
        // Reached when sound is enabled but the system is absent or not yet initialised.
        r.SetTextColor(0.8f, 0.9f, 1.0f, 1.0f);
        DrawKey(r, 6, 0.5f, 0.95f, L"HUD_LoadingSoundsE");
    }
}

}  // namespace

void IBlobRenderer::DrawHUD(SoundSystem* sound)
{
    CBlobiverse& w = WorldOf(*this);
    CGameState* gs = GetGameState();
    int W = 0, H = 0;
    GetViewSize(W, H);
    // Additive blending: the overlay only brightens what lies beneath it, and black adds nothing.
    SetBlendFunc(RB_SRC_ALPHA, RB_ONE);

    // Moves by 0.1 per drawn frame, so a full fade takes about ten frames whatever the frame rate.
    hudAlpha = Clamp01(hudAlpha + 0.1f * (cv_drawHUD.GetInt() ? 1.0f : -1.0f));
    bool suppressed = false;
    if (theSplash || !menusReady) {
        // Overrides the step above, so the HUD fades in from nothing once the splash is gone and
        // the menus are ready.
        hudAlpha = 0.0f;
        suppressed = true;
    }

    if (w.zoneIndex != 0) {
        // A warp within 0.001 of 1 counts as normal and shows no gauge.
        if (w.warp < 0.999f || w.warp > 1.001f)
            DrawTimeWarpGauge(*this, w, W, H);

        if (!w.playerDead) {
            // The size bar takes the caption's place when one of the flags 0x01, 0x02 or 0x10 is
            // set and 0x08 is not.
            if (cv_drawSizeGoal.GetInt() && !(w.goalFlags & 0x08) && (w.goalFlags & (0x01 | 0x02 | 0x10))) {
                DrawSizeGoal();
            } else if (!w.goalCaption.IsEmpty()) {
                SetTextColor(0.8f, 0.9f, 1.0f, 0.6f * hudAlpha * worldAlpha);
                CString caption(Loc(w.goalCaption.c_str()));
                // Counts the targets already gone: of 10 with 3 still present, it shows [7 / 10].
                if (w.targetTotal > 0)
                    DrawTextNormalized(Font(4), 0, 0, 0.5f, 0.03f, L"%s [%d / %d]", caption.c_str(),
                                       (int)(w.targetTotal - w.specialsPresent), (int)w.targetTotal);
                else
                    DrawTextNormalized(Font(4), 0, 0, 0.5f, 0.03f, L"%s", caption.c_str());
            }
        }

        SetTextColor(0.8f, 0.9f, 1.0f, 0.6f * hudAlpha);
        if (!w.levelId.IsEmpty())
            DrawTextNormalized(Font(2), 1, 0, 0.01f, 0.98f, L"%s %s", CString(Loc(L"HUD_Level")).c_str(),
                               w.levelId.c_str());

        // The attempt gains one sample per drawn frame.
        if (cv_drawScore.GetInt()) {
            // Samples are taken only while the graph is switched on, so time spent with it off
            // leaves no trace.
            CAttemptTrace* attempt = GetAttemptTrace();
            attempt->AddSample(w.scorePair);
            DrawScoreGraph(this, attempt);
        }

        if (!(gs->paused || gs->zoneCompleteHold || gs->gameCompleteHold)) {
            // Earlier frames may have left these highlights faded, so they return to full before
            // any centre text is drawn.
            Highlight(2, 1, 1, 1, 1);
            Highlight(4, 1, 1, 1, 1);
            Highlight(6, 1, 1, 1, 1);
            Highlight(7, 1, 1, 1, 1);
            // With the HUD switched off, the end texts follow the level's own fade instead of
            // vanishing with hudAlpha.
            float a = cv_drawHUD.GetInt() ? hudAlpha : w.endFadeAlpha;
            // A frozen player gets the win or the death texts. Winning is tested first, so a
            // finished level shows them even if the player is also dead, as long as a is above 0.
            if (w.playerFrozen) {
                if (w.levelOver && a > 0.0f)
                    DrawWinTexts(*this, w, a);
                else if (w.playerDead)
                    DrawDeathTexts(*this, w);
            } else if (w.hopelessTime > 0.0f) {
                // The prompt grows in over the first unit of hopelessTime: at 0.5 it has half of
                // a. Values up to 0.02 are skipped as barely visible.
                float b = a * std::min(w.hopelessTime, 1.0f);
                if (b > 0.02f) {
                    SetTextColor(0.6f, 0.8f, 1.0f, b);
                    DrawKey(*this, 6, 0.5f, 0.85f, L"DoesntLookGoodE");
                    SetTextColor(0.8f, 0.9f, 1.0f, 0.6f * b);
                    Highlight(2, 1, 1, 1, b);
                    DrawKeyN(*this, 2, 0.5f, 0.9f, L"PressGToGiveUpAndTryAgain");
                }
            }
        }
    }
    DrawSoundCaptions(*this, sound, suppressed);
}

void IBlobRenderer::DrawSizeGoal()
{
    CBlobiverse& w = WorldOf(*this);
    Texture* shell = CAssetStore::Get()->GetTexture(61);
    Texture* inner = CAssetStore::Get()->GetTexture(60);
    float M = w.totalMass;
    // Without the shell's image there is no height, and without mass no scale.
    if (!shell || shell->GetWidth() <= 0 || shell->GetHeight() <= 0 || !(M > 0.0f))
        return;
    int W = 0, H = 0;
    GetViewSize(W, H);

    // The fourth root spreads out small shares: a sixteenth of the total mass already reaches half
    // the bar. Negative shares are raised to 0 first, because pow would return NaN for them.
    float m1 = std::pow(std::max(w.motes[0].mass / M, 0.0f), 0.25f);
    float m2 = std::pow(std::max(w.delayedPlayerMass / M, 0.0f), 0.25f);
    float m3 = std::pow(std::max(w.sizeGoal / M, 0.0f), 0.25f);
    float barW = 0.4f * W;
    float x0 = 0.3f * W;
    // The height follows from the shell image's proportions, so the bar is not distorted.
    float h = barW * ((float)shell->GetHeight() / (float)shell->GetWidth());
    float yc = 0.97f * H;
    float yb = yc - h / 2.0f, yt = yc + h / 2.0f;
    float A = 0.5f * worldAlpha * hudAlpha;
    auto X = [&](float u) { return x0 + barW * u; };
    // Draws a slice from u0 to u1 of the bar width, with its own texture range and end colours. v
    // is 1 at the bottom here, the reverse of the gauge quads.
    auto quad = [&](float u0, float u1, float tu0, float tu1, const RGBAColor& c0, const RGBAColor& c1) {
        float x[4] = {X(u0), X(u1), X(u1), X(u0)};
        float y[4] = {yb, yb, yt, yt};
        float u[4] = {tu0, tu1, tu1, tu0};
        float v[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        RGBAColor c[4] = {c0, c1, c1, c0};
        DrawQuadColored(x, y, u, v, c, true);
    };

    SetLineWidth(1.0f);
    DisableLineSmooth();
    Begin2D();
    EnableTexturing();
    SetBlendFunc(RB_SRC_ALPHA, RB_ONE);

    shell->Bind();
    RGBAColor white{1, 1, 1, A};
    quad(0.0f, 1.0f, 0.0f, 1.0f, white, white);

    if (inner)
        inner->Bind();
    if (!w.playerDead) {
        // The fillable part of the shell runs from 0.131 to 0.869 of its width. Up to the smaller
        // of present and delayed mass the bar is blue.
        float e = 0.131f + 0.738f * std::min(m1, m2);
        float l = 0.131f + 0.738f * std::max(m1, m2);
        RGBAColor blue{0.3f, 0.5f, 0.9f, A};
        quad(0.131f, e, 0.131f, e, blue, blue);
        // The stretch between the two marks the trend: green when the player has grown or held,
        // red when it has shrunk. With m1 = 0.5 and m2 = 0.25, green runs from 0.3155 to 0.5.
        RGBAColor trend = m1 >= m2 ? RGBAColor{0, 1, 0, A} : RGBAColor{1, 0, 0, A};
        quad(e, l, e, l, trend, trend);
    }
    // The goal marker: 0.002 W wide on each side, texture u +- 0.002.
    float um = 0.131f + 0.738f * m3;
    // Converts a share of the view width into a share of the bar, which is 0.4 W wide: 0.005 of
    // the bar.
    float side = 0.002f / 0.4f;
    RGBAColor mark{1, 1, 1, 2.0f * A}, edge{0, 0, 0, 0};
    // Two quads meet at the goal, transparent at the outer edges and twice the bar's alpha in the
    // middle, which gives a soft line.
    quad(um - side, um, um - 0.002f, um, edge, mark);
    quad(um, um + side, um, um + 0.002f, mark, edge);

    DisableTexturing();
    // Balances Begin2D. The early return above comes before Begin2D, so the matrix stack stays
    // even on both paths.
    End2D();
}
