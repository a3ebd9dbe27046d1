// Achievement notices and the card drawing (see AchievementNotices.h).
#include "ui/AchievementNotices.h"

#include <algorithm>
#include <cmath>

#include "app/GameState.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "progress/Achievements.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/IBlobRenderer.h"
#include "render/TTFont.h"

namespace {

// Runs a countdown for one achievement notice at a time and turns the time left into its alpha,
// its position and its clickable area. The database object holds the shared state: the queue, the
// shown index, the remaining time and the hover flag. A tick picks the notice and counts it down,
// then drawing and hit testing both derive the card's place from that same time, so they agree
// within a frame. The free functions at the end forward to the single database.
const int kMenuModeAchievements = 8;
const int kCardHeight = 60;
const int kClickWidth = 480;

bool AchievementsPageOpen() { return GetGameState()->menuMode == kMenuModeAchievements; }

float NoticeLength()
{
    // Must equal the total used in GetAchievementNotifyAlpha, so that a notice starts and ends at
    // alpha 0. A fade of 1 s and a hold of 3 s give 5 s.
    return 2.0f * cv_achievementFadeTime.GetFloat() + cv_achievementNotifyTime.GetFloat();
}

// The text of a card, drawn literally: language texts are never formats.
void DrawCardText(IBlobRenderer* r, int fontSlot, int align, float x, float y, const wchar_t* text)
{
    r->DrawTextScreen(CAssetStore::Get()->GetFont(fontSlot), align, x, y, L"%s", text);
}

} // namespace

// With a fade of 1 and a hold of 3, t = 4.5 gives 0.5, t = 2 gives 1 and t = 0.25 gives 0.25. A
// fade time of 0 reaches neither division, and the result is 1.
float GetAchievementNotifyAlpha(float t)
{
    const float F = cv_achievementFadeTime.GetFloat();
    const float N = cv_achievementNotifyTime.GetFloat();
    const float T = 2.0f * F + N;
    // The settings are read afresh on each call, so a shortened setting can leave t above the new
    // total; the clamp then yields 0 instead of a negative alpha.
    const float tc = std::min(std::max(t, 0.0f), T);
    if (tc < F)
        return tc / F;                     // fading out at the end
    if (tc > F + N)
        return 1.0f - (tc - N - F) / F;    // fading in at the start
    return 1.0f;
}

void GetAchievementNotifyPosition(const CAchievementDB& db, int W, int H, int& x, int& y)
{
    x = W - 520 > 0 ? W - 520 : 0;
    if (cv_achievementAnimateNotify.GetInt() != 0)
    {
        // The squared alpha slides the card down from the top edge: y is H at alpha 0, H - 25 at
        // 0.5 and H - 100 at 1, where the card's top sits 40 pixels below the view's top.
        const float a = GetAchievementNotifyAlpha(db.notifyTime);
        y = H - int(100.0f * a * a);
    }
    else
        y = 40;
}

void DrawAchievement(int index, const CAchievementDB& db, IBlobRenderer* r, bool isNotice, bool hidden, int x,
                     int y, float alpha)
{
    CSmartPtr<CAchievementDB::CAchievement> a = db.Find(index);
    // Leaves before Begin2D, so the 2D pass is never left open.
    if (!r || !a)
        return;
    CBatcher* batcher = r->GetWorldBatcher();
    CAssetStore* store = CAssetStore::Get();
    int W = 0, H = 0;
    r->GetViewSize(W, H);
    const int w = std::min(W / 2, 480);
    const bool unlocked = a->IsUnlocked();
    // Locked cards get half strength for icon, frame and text, while the background keeps the full
    // alpha.
    const float K = unlocked ? alpha : 0.5f * alpha;
    const float fx = float(x), fy = float(y);

    r->Begin2D();

    // The card and its icon, each drawn at once.
    if (batcher)
    {
        const float v = isNotice && db.notifyHovered ? 0.2f : 0.0f;
        batcher->SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
        batcher->SetColor(v, v, v, 0.8f * alpha);
        const float cx[4] = {fx, fx + w, fx + w, fx};
        const float cy[4] = {fy, fy, fy + kCardHeight, fy + kCardHeight};
        batcher->AddRect(cx, cy);
        batcher->FlushCurrentBatch(r);

        Texture* icon = hidden ? store->GetTexture(90) : (unlocked ? a->unlockedIcon : a->lockedIcon);
        // Additive blending: black parts of the icon add nothing and let the card show through.
        // The background was flushed first so that it lies underneath.
        batcher->SelectBatchIn(icon, RB_SRC_ALPHA, RB_ONE);
        batcher->SetColor(1.0f, 1.0f, 1.0f, K);
        const float ix[4] = {fx + 11, fx + 59, fx + 59, fx + 11};
        const float iy[4] = {fy + 7, fy + 7, fy + 55, fy + 55};
        batcher->AddRect(ix, iy);
        batcher->FlushCurrentBatch(r);
    }

    // Frame: a shadow, the outline and the rule under the title. The icon
    // left the additive blend set; the shadow needs the normal one.
    r->SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    r->SetLineWidth(1.0f);
    r->DisableLineSmooth();
    r->SetColor(0.0f, 0.0f, 0.0f, 0.6f * K);
    r->DrawRectOutline(fx + 1, fy - 1, float(w), float(kCardHeight));
    r->SetColor(0.8f, 0.9f, 1.0f, 0.6f * K);
    r->DrawRectOutline(fx, fy, float(w), float(kCardHeight));
    r->DrawLine(fx + 70, fy + 39, fx + w - 6, fy + 39);

    // Status label: always on a notice, only for a locked card on the page.
    CTTFont* small = store->GetFont(1);
    if (small)
        small->SetHighlightColor(1.0f, 1.0f, 1.0f, K);
    if (isNotice || !unlocked)
    {
        if (unlocked)
        {
            r->SetTextColor(0.8f, 0.9f, 1.0f, 0.6f * K);
            DrawCardText(r, 1, 1, fx + 70, fy + 58, CString(Localization::GetString(L"Menu_AchievementUnlocked")).c_str());
        }
        else
        {
            CString label(Localization::GetString(L"Menu_AchievementLocked"));
            CTTFont* font = store->GetFont(2);
            if (font)
                font->SetHighlightColor(1.0f, 1.0f, 1.0f, K);
            // Without a font the width counts as 0, and the label starts near the icon's centre.
            const int width = font ? font->GetTextWidth(label.c_str()) : 0;
            // Centred over the icon.
            int lx = int(std::trunc(x + 35 - width / 2.0)) + 1 + (hidden ? 1 : 0);
            // The icon spans x + 11 to x + 59, so its centre is x + 35. For x = 100 and a width of
            // 61, 104.5 truncates to 104 and lx becomes 105, or 106 when hidden.
            r->SetTextColor(1.0f, 0.1f, 0.1f, K);
            DrawCardText(r, 2, 1, float(lx), fy + 39, label.c_str());
        }
    }

    // Title and description, right-aligned.
    r->SetTextColor(1.0f, 1.0f, 1.0f, K);
    // A notice moves the title below the rule because the status label may take the space above
    // it; the page puts the title above.
    DrawCardText(r, 2, 2, fx + w - 6, fy + (isNotice ? 29 : 50), a->name.c_str());
    r->SetTextColor(0.8f, 0.9f, 1.0f, 0.6f * K);
    CString description = hidden ? CString(Localization::GetString(L"HiddenAchievement"))
                                 : (unlocked ? a->completion : a->description);
    DrawCardText(r, 1, 2, fx + w - 6, fy + (isNotice ? 14 : 21), description.c_str());

    r->End2D();
}

// --- the notice state of the database -------------------------------------

void CAchievementDB::UpdateNotify(float dt)
{
    // Time is counted down even while the achievements page is open, so a notice can expire there
    // unseen. When idle, the time rests at 0 and the next positive dt takes it below 0, which
    // polls the queue again. The overshoot is dropped, so the next notice gets its full length.
    notifyTime -= dt;
    if (notifyTime < 0.0f)
    {
        notifyTime = 0.0f;
        shownIndex = -1;
        if (!notifyQueue.empty())
        {
            // Last in, first shown.
            shownIndex = notifyQueue.back();
            notifyQueue.pop_back();
            notifyTime = NoticeLength();
        }
    }
}

void CAchievementDB::DrawNotify(IBlobRenderer* renderer)
{
    // An index of -1 means that no notice is showing. The hit test has the same condition, so a
    // card that is not drawn cannot be hovered or clicked.
    if (!renderer || shownIndex < 0 || AchievementsPageOpen())
        return;
    int W = 0, H = 0, x = 0, y = 0;
    renderer->GetViewSize(W, H);
    GetAchievementNotifyPosition(*this, W, H, x, y);
    DrawAchievement(shownIndex, *this, renderer, true, false, x, y, GetAchievementNotifyAlpha(notifyTime));
}

bool CAchievementDB::HitTestNotify(IBlobRenderer* renderer)
{
    if (!renderer || shownIndex < 0 || AchievementsPageOpen())
        return false;
    int W = 0, H = 0, x = 0, y = 0;
    renderer->GetViewSize(W, H);
    GetAchievementNotifyPosition(*this, W, H, x, y);
    const int px = renderer->pointerX;
    // The pointer's y is flipped to match the card's upward axis. In a 1280 x 720 view, a fully
    // shown animated card has its corner at (760, 620); a pointer at (800, 70) becomes y = 650 and
    // hits.
    const int py = H - renderer->pointerY;
    return y <= py && py <= y + kCardHeight && x <= px && px <= x + kClickWidth;
}

void CAchievementDB::SetNotifyHover(IBlobRenderer* renderer)
{
    notifyHovered = renderer && HitTestNotify(renderer) ? 1 : 0;
}

// The result tells only whether the card was hit; it is true even when there is no controller to
// take the command. The notice's time is left as it is.
bool CAchievementDB::ClickNotify(IBlobRenderer* renderer)
{
    const bool hit = HitTestNotify(renderer);
    if (hit)
        if (CCommandController* controller = GetCommandController().Get())
            controller->AddText(L"setMenuMode achievements\n");
    return hit;
}

// --- entry points -------------------------------------------------------------

void UpdateAchievementNotices(float dt) { CAchievementDB::Get().UpdateNotify(dt); }
bool HitTestAchievementNotice(IBlobRenderer* renderer) { return CAchievementDB::Get().HitTestNotify(renderer); }
void SetAchievementNoticeHover(bool hovered) { CAchievementDB::Get().notifyHovered = hovered ? 1 : 0; }
bool ClickAchievementNotice(IBlobRenderer* renderer) { return CAchievementDB::Get().ClickNotify(renderer); }
