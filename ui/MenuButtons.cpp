// Zone and level buttons, their caption record and the caption band.
#include "ui/MenuButtons.h"

#include <algorithm>
#include <cmath>

#include "app/GameState.h"
#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "progress/PlayerStats.h"
#include "render/AssetStore.h"
#include "render/IBlobRenderer.h"
#include "render/TTFont.h"
#include "render/Texture.h"
#include "ui/MainMenu.h"

namespace
{
// Turns hover time and the player's statistics into the look, size and clickability of zone and
// level buttons. Hovering raises hoverScale, and a zone's growth between 0 and 1 doubles as the
// visibility of its level buttons, which take no input at 0. One shared slot keeps a second zone
// from being hovered while the first holds it. A hovered level writes its number into its parent's
// caption record, the zone's Render turns that record into text, and DrawRolloverCaption draws it
// as a band. The statistics are read in RefreshState, not per frame, so call it again after they
// change.
const float kMaxHoverScale = 1.15f;
// The full growth of 0.15 takes 0.15 / 0.8, about 0.19 seconds.
const float kGrowRate = 0.8f;   // scale units per second

// Whether the map takes input at all: active, no update prompt over it and
// no unlock animation running.
bool MapUsable()
{
    CMainMenu* menu = GetMainMenu();
    return menu && menu->IsActive() && !GetGameState()->updatePromptShown && !menu->IsUnlockAnimating();
}

void DrawDisc(IBlobRenderer* renderer, Texture* texture, const float* centre, float w, float h, float r,
              float g, float b, float a)
{
    DrawImmediateBox(renderer, centre[0] - w / 2, centre[1] - h / 2, centre[0] + w / 2, centre[1] + h / 2, r, g,
                     b, a, texture);
}

CTTFont* Font(int slot) { return CAssetStore::Get()->GetFont(slot); }
Texture* TextureSlot(int slot) { return CAssetStore::Get()->GetTexture(slot); }

void SetColour(float* out, float r, float g, float b, float a)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}
}

// The highest rank wins, so a mastered or completed zone is reported as such even when unlocked is
// false.
int ComputeButtonState(bool unlocked, bool completed, bool mastered)
{
    if (mastered)
        return kButtonMastered;
    if (completed)
        return kButtonCompleted;
    return unlocked ? kButtonOpen : kButtonLocked;
}

CZoneButton*& HoveredZoneButton()
{
    static CZoneButton* hovered = nullptr;
    return hovered;
}

// --- the common base ----------------------------------------------------------

CMenuButtonBase::CMenuButtonBase(const CSmartPtr<CCommandController>& controller, int zone)
    : CExecRegion(controller), zoneIndex(zone)
{
    SetLeavesPage(true);   // a level starts or the menu opens
}

float CMenuButtonBase::GetGrowth() const
{
    // 0.15 is kMaxHoverScale minus 1 and must change with it; a scale of 1.075 gives 0.5.
    return std::clamp((hoverScale - 1.0f) / 0.15f, 0.0f, 1.0f);
}

void CMenuButtonBase::Update(float dt)
{
    // Falls from 1 to 0 over menuUnlockAnimTime seconds: at 2 seconds, a step of 0.1 takes off
    // 0.05. The menu's animation lasts while a value is above 0, so the floor ends it.
    unlockValue = std::max(unlockValue - dt / cv_menuUnlockAnimTime.GetFloat(), 0.0f);
}

void CMenuButtonBase::Animate(float dt) { elapsed += dt; }

void CMenuButtonBase::UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                                  CString& tooltipText)
{
    CControlBase::UpdateHover(dt, pointer, active, longest, tooltipText);
    // With button 0 held, only an armed button grows, so dragging a press in from elsewhere leaves
    // it small.
    bool grow = MapUsable() && hoverTime > 0.0f && (!pointer.IsDown(0) || armed);
    hoverScale = std::clamp(hoverScale + (grow ? kGrowRate : -kGrowRate) * dt, 1.0f, kMaxHoverScale);
    if (expand > 0.0f)
    {
        // expand is the extra size at full growth: 0.5 makes a base 100 wide about 150 wide at
        // scale 1.15. Only the control's rectangle follows this; the disc is drawn from baseWidth
        // and hoverScale.
        float f = (hoverScale - 1.0f) * expand / 0.15f + 1.0f;
        float w = f * baseWidth, h = f * baseHeight;
        SetPosition(int(centre[0] - w / 2), int(centre[1] - h / 2));
        SetSize(int(w), int(h));
    }
}

bool CMenuButtonBase::Execute()
{
    if (IsDisabled())
        return false;
    return CExecRegion::Execute();
}

bool CMenuButtonBase::IsDisabled() const { return state == kButtonLocked; }

// --- zone buttons ---------------------------------------------------------------

CZoneButton::CZoneButton(const CSmartPtr<CCommandController>& controller, int zone)
    : CMenuButtonBase(controller, zone)
{
}

void CZoneButton::UpdateHover(float dt, const PointerState& pointer, bool, float& longest,
                              CString& tooltipText)
{
    CZoneButton*& hovered = HoveredZoneButton();
    // The caller's active flag is ignored: a zone counts as active only while the slot is empty or
    // its own, so of two overlapping zones the first to claim it keeps it until its hover time
    // drops below 0.001.
    CMenuButtonBase::UpdateHover(dt, pointer, !hovered || hovered == this, longest, tooltipText);
    if (!hovered && hoverTime > 0.0f)
        hovered = this;
    else if (hovered == this && hoverTime < 0.001f)
        hovered = nullptr;
}

bool CZoneButton::IsDisabled() const
{
    if (state == kButtonLocked)
        return true;
    // A hovered level button disables its zone, so that one click does not start both commands.
    for (const CLevelButton* level : levels)
        if (level->GetHoverTime() > 0.0f)
            return true;
    return false;
}

void CZoneButton::RefreshState()
{
    if (zoneIndex == 0)
    {
        state = kButtonOptions;
        return;
    }
    // An index past the table reads the last entry instead of running off the end.
    const ZoneStats& zone = GetPlayerStats().zones[std::clamp(zoneIndex, 0, kStatsZoneCount - 1)];
    state = ComputeButtonState(!zone.locked, zone.completed, zone.mastered);
    // The flag is read but not cleared, so each refresh while it is set starts the animation
    // again.
    if (zone.newlyUnlocked)
        unlockValue = 1.0f;
}

void CZoneButton::Render(IBlobRenderer* renderer, const PointerState&, float alpha)
{
    const float g = GetGrowth();
    const float u = unlockValue;
    const bool locked = state == kButtonLocked;

    // A pulse behind open zones, wider while the zone is being unlocked.
    if (state == kButtonOpen)
    {
        // The cosine part swings between 1.25 and 1.75 times the base size; an unlock value of 1
        // adds 1.5, for a peak of 3.25.
        float p = (std::cos(6.0f * elapsed) + 2.0f) * 0.25f + 1.0f + 1.5f * std::max(u, 0.0f);
        DrawDisc(renderer, TextureSlot(51), centre, p * baseWidth, p * baseHeight, 0.6f, 0.6f, 1.0f, 0.3f * alpha);
    }

    // While unlocking, green and blue run from the locked 0.3 up to 1, for instance 0.65 at u =
    // 0.5, so the disc passes from the locked colour to the open one without a jump.
    float c[4];
    if (locked)
        SetColour(c, 1.0f, 0.3f, 0.3f, 0.5f * alpha);
    else if (u > 0.0f)
        SetColour(c, 1.0f, 0.3f + 0.7f * (1.0f - u), 0.3f + 0.7f * (1.0f - u), 0.5f * alpha + 0.3f * g * (1.0f - u));
    else
        SetColour(c, 1.0f, 1.0f, 1.0f, 0.5f * alpha + 0.3f * g);
    // The branch tints the disc: force zones red, ambient ones cyan, smart ones yellow-green.
    wchar_t branch = label.IsEmpty() ? 0 : label.c_str()[0];
    if (branch == L'F')
    {
        c[1] *= 0.6f;
        c[2] *= 0.6f;
    }
    else if (branch == L'A')
        c[0] = 0.5f;
    else if (branch == L'S')
    {
        c[0] = 0.7f;
        c[2] *= 0.3f;
    }
    for (float& v : c)
        v = std::clamp(v, 0.0f, 1.0f);

    Texture* disc = TextureSlot(57);
    const float s = locked ? 1.0f : hoverScale;
    const float t = disc ? disc->GetScale() : 1.0f;
    DrawDisc(renderer, disc, centre, s * t * baseWidth, s * t * baseHeight, c[0], c[1], c[2], c[3]);

    const float k = locked ? 0.3f : 0.3f + 0.5f * g;
    if (font && !label.IsEmpty() && !locked)
    {
        const float la = u > 0.0f ? k * alpha * (1.0f - u) : k * alpha;
        renderer->SetTextColor(0.8f, 0.9f, 1.0f, la);
        // Whole pixels while the rollover lock holds the button still.
        const bool held = cv_menuRolloverLock.GetInt() != 0 && hoverTime > 0.0001f;
        g_fontSubPixel = cv_menuFloatFonts.GetInt() != 0 && !held;
        SetFontHighlight(font, highlightColour, la);
        if (tierText.IsEmpty())
            renderer->DrawTextScreen(font, alignment, centre[0], centre[1], L"%s", label.c_str());
        else
        {
            // Three pieces replace the plain label: with font slot 6 and centre 400, the first
            // letter is drawn at 387, the tier text in slot 2 at 400 and the second letter at 413.
            // Further letters are not drawn.
            CTTFont* small = font == Font(6) ? Font(2) : Font(6);
            const float o = font == Font(6) ? 13.0f : 17.0f;
            SetFontHighlight(small, highlightColour, la);
            const wchar_t first[2] = {label.c_str()[0], 0};
            renderer->DrawTextScreen(font, alignment, centre[0] - o, centre[1], L"%s", first);
            renderer->DrawTextScreen(small, alignment, centre[0], centre[1] - 10.0f, L"%s", tierText.c_str());
            if (label.GetLength() > 1)
            {
                const wchar_t second[2] = {label.c_str()[1], 0};
                renderer->DrawTextScreen(font, alignment, centre[0] + o, centre[1], L"%s", second);
            }
        }
        // A global switch, so it is put back before other text is drawn.
        g_fontSubPixel = false;
    }

    // The caption record, drawn by the zone map's caption pass.
    caption.alpha = 0.0f;
    // The zero alpha set first makes DrawRolloverCaption skip the record when the return below is
    // taken.
    const float ca = k * alpha * g;
    if (!(ca > 0.0f) || tooltip.IsEmpty())
        return;
    caption.alpha = 0.7f * alpha * g;
    const wchar_t* key = nullptr;
    switch (state)
    {
    case kButtonLocked:
        SetColour(caption.captionColour, 1.0f, 0.2f, 0.2f, ca);
        key = L"LevelButton_Locked";
        break;
    case kButtonOpen:
        SetColour(caption.captionColour, 0.0f, 1.0f, 0.0f, ca);
        key = L"LevelButton_GoForIt";
        break;
    case kButtonCompleted:
    case kButtonMastered:
        SetColour(caption.captionColour, 0.2f, 0.0f, 1.0f, ca);
        key = L"LevelButton_Completed";
        break;
    default:
        SetColour(caption.captionColour, 0.8f, 0.9f, 1.0f, ca);
        break;
    }
    caption.caption = key ? Localization::GetString(key) : L"";
    SetColour(caption.subCaptionColour, 0.8f, 0.9f, 1.0f, ca);
    if (locked)
        caption.subCaption = L"?";
    else if (caption.levelNumber > 0)
    {
        // Used once and reset to -1, so the number vanishes as soon as no level button writes it
        // again.
        caption.subCaption.Format(L"- %s %i -", tooltip.c_str(), caption.levelNumber);
        caption.levelNumber = -1;
    }
    else
        caption.subCaption.Format(L"- %s -", tooltip.c_str());
}

// --- level buttons -------------------------------------------------------------

CLevelButton::CLevelButton(const CSmartPtr<CCommandController>& controller, int zone)
    : CMenuButtonBase(controller, zone)
{
}

void CLevelButton::SetParent(CZoneButton* zone)
{
    parent = zone;
    if (zone)
        zone->AddLevelButton(this);
}

float CLevelButton::GetVisibility() const
{
    return parent ? parent->GetGrowth() : 0.0f;
}

void CLevelButton::UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                               CString& tooltipText)
{
    // Hidden levels gather no hover, but their centre still follows the zone below, so they are in
    // place when they appear.
    if (GetVisibility() > 0.0f)
        CMenuButtonBase::UpdateHover(dt, pointer, active, longest, tooltipText);
    if (parent)
        for (int i = 0; i < 3; ++i)
            centre[i] = parent->GetCentre()[i] + home[i];
}

bool CLevelButton::OnButtonChange(const PointerState& pointer)
{
    if (GetVisibility() <= 0.0f)
        return false;
    return CExecRegion::OnButtonChange(pointer);
}

void CLevelButton::RefreshState()
{
    if (!parent)
        return;
    ZoneStats& zone = GetPlayerStats().zones[std::clamp(zoneIndex, 0, kStatsZoneCount - 1)];
    if (zone.locked)
        return;
    const LevelStats& level = zone.GetLevel(levelNumber);
    // A win outranks the locked flag, and a level never becomes mastered here.
    if (level.wins > 0)
        state = kButtonCompleted;
    else
        state = level.locked ? kButtonLocked : kButtonOpen;
    unlockValue = 0.0f;
}

void CLevelButton::Render(IBlobRenderer* renderer, const PointerState&, float alpha)
{
    const float v = GetVisibility();
    if (v * alpha < 0.0039f || !parent)
        return;
    const float* zoneCentre = parent->GetCentre();
    for (int i = 0; i < 3; ++i)
        centre[i] = zoneCentre[i] + home[i];
    float a;
    float gb = 1.0f;
    if (state == kButtonLocked)
    {
        gb = 0.3f;
        a = 0.3f * alpha;
    }
    else
    {
        const float m = GetGrowth();
        // Any growth counts, so while two levels are partly grown the one rendered last sets the
        // number.
        if (m > 0.0f)
            parent->GetCaption().levelNumber = levelNumber;
        a = 0.5f * m + 0.3f * v * alpha;
    }
    // Level discs brighten under the pointer but keep their base size.
    DrawDisc(renderer, TextureSlot(57), centre, float(baseWidth), float(baseHeight), 1.0f, gb, gb, a);
}

// --- the caption band ------------------------------------------------------------

void DrawRolloverCaption(IBlobRenderer* renderer, const RolloverCaption& record)
{
    if (record.alpha < 0.0039f)
        return;
    int W = 0, H = 0;
    renderer->GetViewSize(W, H);
    // Squaring makes the band open slowly at first: alpha 0.35 gives e 0.5 and q 0.25, a band from
    // 300 to 500 in a view 800 wide. Only the round band uses it.
    const float e = cv_menuExpandingRollovers.GetInt() != 0 ? record.alpha / 0.7f : 1.0f;
    const float q = e * e;
    const bool round = cv_menuRoundRollovers.GetInt() != 0;
    float x0 = 0.0f, x1 = float(W);
    if (round)
    {
        x0 = (1.0f - q) * W / 2.0f;
        x1 = x0 + q * W;
    }
    DrawImmediateBox(renderer, x0, 0.045f * H, x1, 0.14f * H, 0.0f, 0.0f, 0.0f, record.alpha,
                     round ? TextureSlot(57) : nullptr);

    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool captionDrawn = false;
    if (!record.caption.IsEmpty())
    {
        renderer->SetTextColorV(record.captionColour);
        SetFontHighlight(Font(6), white, record.alpha);
        renderer->DrawTextNormalized(Font(6), 0, 0, 0.5f, 0.88f, L"%s", record.caption.c_str());
        captionDrawn = true;
    }
    if (!record.subCaption.IsEmpty())
    {
        renderer->SetTextColorV(record.subCaptionColour);
        SetFontHighlight(Font(7), white, record.alpha);
        // A sub-caption on its own sits between the two heights used for a pair.
        renderer->DrawTextNormalized(Font(7), 0, 0, 0.5f, captionDrawn ? 0.92f : 0.905f, L"%s",
                                     record.subCaption.c_str());
    }
}
