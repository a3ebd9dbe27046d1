// The splash screen (see SplashScreen.h).
#include "ui/SplashScreen.h"

#include <algorithm>

#include "core/CString.h"
#include "core/KeyBindings.h"
#include "core/Localisation.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/IBlobRenderer.h"
#include "render/TTFont.h"
#include "render/Texture.h"

namespace {

const float kDone = 0.001f;   // a time below this has run out
const int kLogoSlot = 55;
const int kFontSlot = 8;

float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

} // namespace

const CSplashScreen::Stage CSplashScreen::kStages[2] = {{3.0f, 4.0f, 1.5f}, {0.0f, 0.0f, 2.5f}};

CSplashScreen::CSplashScreen() : time(kStages[0].Length()), alpha(0.0f), stage(0), skip(false), closed(false)
{
    CKeyBindings::ActivateSet(L"splash");
}

CSplashScreen::~CSplashScreen() { Close(); }

bool CSplashScreen::IsInFadeIn() const
{
    const Stage* s = Current();
    return s && s->fadeIn > 0.0f && time > s->hold + s->fadeOut;
}

bool CSplashScreen::IsInFadeOut() const
{
    const Stage* s = Current();
    return s && time >= kDone && time < s->fadeOut;
}

bool CSplashScreen::IsFinished() const { return stage >= 2 && time < kDone; }

bool CSplashScreen::IsInFinalFade() const { return stage == 1 && time >= kDone && time < kStages[1].fadeOut; }

float CSplashScreen::GetFadeFactor() const
{
    if (stage == 0 && IsInFadeIn())
        return 1.0f - (time - (kStages[0].hold + kStages[0].fadeOut)) / kStages[0].fadeIn;
    return 1.0f;
}

void CSplashScreen::Update(float dt)
{
    if (IsFinished())
        return;
    time -= dt;
    // A stage ends as soon as its time is below the threshold at which it
    // counts as run out, so a stage-0 time left just above 0 can never end
    // the splash without its final fade.
    if (time < kDone)
    {
        ++stage;
        if (stage == 1)
        {
            // The overshoot carries over; a huge step still leaves one frame.
            time = std::max(kStages[1].Length() + std::min(time, 0.0f), kDone);
        }
        else
        {
            stage = 2;
            time = 0.0f;
            alpha = 0.0f;
            return;
        }
    }

    // A request during the fade-in waits for the hold; one during the
    // fade-out changes nothing.
    if (skip && stage == 0 && !IsInFadeIn() && !IsInFadeOut())
        time = std::min(time, kStages[0].fadeOut);

    const Stage& s = kStages[stage];
    float d = 1.0f;
    if (IsInFadeIn())
        d = 1.0f - (time - (s.hold + s.fadeOut)) / s.fadeIn;
    else if (IsInFadeOut())
        d = time / s.fadeOut;
    d = Clamp01(d);
    alpha = d * d;
}

void CSplashScreen::Render(IBlobRenderer* r)
{
    if (!r || time < kDone || alpha < 0.001f || stage != 0)
        return;
    CBatcher* batcher = r->GetWorldBatcher();
    CAssetStore* store = CAssetStore::Get();
    if (batcher)
    {
        batcher->SetColor(1.0f, 1.0f, 1.0f, alpha);
        batcher->SelectBatchIn(store->GetTexture(kLogoSlot), RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
        int W = 0, H = 0;
        r->GetViewSize(W, H);
        const float s = float(std::min(W, H));
        const float cx = W / 2.0f, cy = H / 2.0f;
        const float x[4] = {cx - s / 2, cx + s / 2, cx + s / 2, cx - s / 2};
        const float y[4] = {cy - s / 8, cy - s / 8, cy + s / 8, cy + s / 8};
        batcher->AddRect(x, y);
        r->Begin2D();
        batcher->FlushCurrentBatch(r);
        r->End2D();
    }

    // The presentation line fades in over 4 s once the logo is in.
    const float fadeInEnd = kStages[0].hold + kStages[0].fadeOut;
    if (time < fadeInEnd)
    {
        const float q = Clamp01((fadeInEnd - time) * 0.25f);
        const float a = q * q * alpha;
        CTTFont* font = store->GetFont(kFontSlot);
        if (font)
            font->SetHighlightColor(1.0f, 1.0f, 1.0f, a);
        r->SetTextColor(0.8f, 0.9f, 1.0f, a);
        CString text(Localization::GetString(L"PresentsE"));
        r->DrawTextNormalizedN(font, 0, 0.5f, 0.8f, text.c_str(), text.Length());
    }
}

void CSplashScreen::Close()
{
    if (closed)
        return;
    closed = true;
    CAssetStore* store = CAssetStore::Get();
    if (Texture* logo = store->GetTexture(kLogoSlot))
        logo->Release();
    if (CTTFont* font = store->GetFont(kFontSlot))
        font->ReleaseGlyphTextures();
    CKeyBindings::DeactivateSet(L"splash");
}

void CSplashScreen::Destroy()
{
    Close();
    delete this;
}
