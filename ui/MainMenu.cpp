// The zone map: build, floating, the unlock animation, input and drawing.
#include "ui/MainMenu.h"

#include <algorithm>

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "core/Log.h"
#include "progress/PlayerStats.h"
#include "render/AssetStore.h"
#include "render/IBlobRenderer.h"
#include "render/RenderDevice.h"
#include "ui/MenuNoise.h"
#include "ui/ZoneLayout.h"

namespace
{
// Builds a page of zone and level buttons from a table of rows, then moves, locks and captions
// them each frame. BuildZoneMap clears the old map, fills a hidden page, lets the buttons read the
// player's statistics and only then shows it. Update drifts the buttons first, derives the unlock
// flag from their unlock values next and runs the control set last; the flag blocks clicks and
// swaps the zone captions for a notice. The page, the float group and the button lists hold the
// same buttons, so they must be emptied together.
CSmartPtr<CControlPage>& ZonePage()
{
    static CSmartPtr<CControlPage> page;
    return page;
}
}

CMainMenu* GetMainMenu()
{
    static CSmartPtr<CMainMenu> menu(new CMainMenu);
    return menu.Get();
}

CControlPage* GetZonePage() { return ZonePage().Get(); }

// --- the control set's slots ------------------------------------------------------

void CMainMenu::OnMouseButton(int button, bool down, int x, int y)
{
    // Releases are dropped as well as presses, so the control set sees neither half of a click.
    if (unlockAnimating)
        return;
    CControlSet::OnMouseButton(button, down, x, y);
}

void CMainMenu::Update(float dt)
{
    // Runs before the flag is rebuilt, so the hover lock inside still tests the previous update's
    // unlockAnimating.
    UpdateFloatingButtons(floatGroup, dt);
    unlockAnimating = false;
    for (const CSmartPtr<CZoneButton>& zone : zones)
        unlockAnimating = unlockAnimating || zone->GetUnlockValue() > 0.0f;
    for (const CSmartPtr<CLevelButton>& level : levels)
        unlockAnimating = unlockAnimating || level->GetUnlockValue() > 0.0f;
    if (active)
    {
        if (unlockAnimating)
            HideMenuCursor();
        else
            ShowMenuCursor();
    }
    CControlSet::Update(dt);
}

void CMainMenu::Render(IBlobRenderer* renderer)
{
    const bool onTop = cv_menuRolloversOnTop.GetInt() != 0;
    if (onTop)
        CControlSet::Render(renderer);
    renderer->Begin2D();
    if (unlockAnimating)
    {
        // Alpha 0.7 is the full strength that DrawRolloverCaption divides by, so the notice gets a
        // band of full width even with expanding rollovers.
        RolloverCaption notice;
        notice.alpha = 0.7f;
        notice.subCaption = Localization::GetString(L"NewLevelsUnlocked");
        const float colour[4] = {0.8f, 0.9f, 1.0f, 0.8f};
        std::copy(colour, colour + 4, notice.subCaptionColour);
        DrawRolloverCaption(renderer, notice);
    }
    else
        for (const CSmartPtr<CZoneButton>& zone : zones)
            DrawRolloverCaption(renderer, zone->GetCaption());
    renderer->End2D();
    // Buttons drawn now cover the captions, whose records were filled by CZoneButton::Render in
    // the frame before.
    if (!onTop)
        CControlSet::Render(renderer);
}

// --- buttons and floating -------------------------------------------------------------

void CMainMenu::ResetZoneMap()
{
    ClearPages();
    // A fresh group starts at time 0, so new floating buttons jump straight to their noise targets
    // for the first 0.1 seconds instead of easing there.
    floatGroup = FloatGroup();
    zones.clear();
    levels.clear();
    unlockAnimating = false;
    // A plain pointer that keeps nothing alive; left set, it would point at a destroyed button and
    // stop every new zone from being hovered.
    HoveredZoneButton() = nullptr;
}

void CMainMenu::RegisterZoneButton(CMenuButtonBase* button, bool)
{
    floatGroup.buttons.push_back(button);
}

CZoneButton* CMainMenu::FindZone(int zoneIndex) const
{
    for (const CSmartPtr<CZoneButton>& zone : zones)
        if (zone->GetZoneIndex() == zoneIndex)
            return zone.Get();
    return nullptr;
}

void CMainMenu::UpdateFloatingButtons(FloatGroup& group, float dt)
{
    group.time += dt;
    if (group.buttons.empty())
        return;
    // The hovered button holds still while the map can be used.
    const bool lockHover = cv_menuRolloverLock.GetInt() != 0 && active && !GetGameState()->updatePromptShown &&
                           !unlockAnimating;
    const float gain = cv_menuNoiseOfs.GetFloat() + cv_menuNoiseGain.GetFloat();
    for (const CSmartPtr<CMenuButtonBase>& b : group.buttons)
    {
        // Zone 0 stays where it was built, and a button skipped here misses the margin clamp too.
        if (b->GetZoneIndex() == 0 || (lockHover && b->GetHoverTime() > 0.0001f))
            continue;
        float cx = b->GetCentre()[0], cy = b->GetCentre()[1];
        if (b->IsFloating())
        {
            float nx, ny;
            GetMenuNoiseOffset(b->GetHome()[0], b->GetHome()[1], group.time, nx, ny);
            const float tx = b->GetHome()[0] + gain * nx, ty = b->GetHome()[1] + gain * ny;
            if (group.time < 0.1f)
            {
                cx = tx;
                cy = ty;
            }
            else
            {
                // Each call covers a tenth of the remaining way: centre 400 and a steady target of
                // 410 give 401, then 401.9.
                cx = 0.1f * tx + 0.9f * cx;
                cy = 0.1f * ty + 0.9f * cy;
            }
        }
        // Ten pixels inside the view; the centre moves with the corner.
        const float w = float(b->GetWidth()), h = float(b->GetHeight());
        // With a view 800 wide, a button 100 wide and cx 780, left is 730 and the limit 690, so l
        // becomes 690 and the centre moves back by 40 to 740.
        const float left = cx - w / 2, bottom = cy - h / 2;
        float l = left < viewW - 10 - w ? std::max(left, 10.0f) : viewW - 10 - w;
        float t = bottom < viewH - 10 - h ? std::max(bottom, 10.0f) : viewH - 10 - h;
        // The corner is cut to whole pixels while the centre keeps its fraction, so slow drift
        // still adds up from frame to frame.
        b->SetPosition(int(l), int(t));
        b->SetCentre(cx + (l - left), cy + (t - bottom));
    }
}

// --- building ----------------------------------------------------------------------------

CLevelButton* AddLevelButton(CCommandController* controller, const wchar_t* command, CControlPage* page,
                             CMainMenu* menu, CZoneButton* zone, int levelNumber, CTTFont* font,
                             float offsetX, float offsetY, float size)
{
    CLevelButton* level = new CLevelButton(controller, zone->GetZoneIndex());
    // Holds a reference while raw pointers are handed round; after the return the menu's lists
    // keep the button alive.
    CSmartPtr<CLevelButton> keep(level);
    level->SetLevelNumber(levelNumber);
    // For a level these are offsets from the zone's centre, not screen positions; CLevelButton
    // adds the parent's centre later.
    level->SetHome(offsetX, offsetY);
    level->SetCentre(offsetX, offsetY);
    level->SetParent(zone);
    level->SetBaseSize(int(size), int(size));
    level->SetSize(int(size), int(size));
    level->SetCommand(command);
    CString label;
    label.Format(L"%d", levelNumber);
    level->SetLabel(label.c_str());
    level->SetFont(font);
    level->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
    level->SetAlignment(0);
    page->AddControl(level);
    menu->RegisterZoneButton(level, false);
    menu->AddLevel(level);
    return level;
}

CZoneButton* AddZoneButton(CCommandController* controller, CControlPage* page, CMainMenu* menu,
                           const ZoneFrame& frame, const ZoneRow& row, CTTFont* font, int levelCount)
{
    CZoneButton* zone = new CZoneButton(controller, row.zone);
    CSmartPtr<CZoneButton> keep(zone);
    double x, y;
    frame.ZonePosition(row, x, y);
    const double size = frame.ZoneSize(row.tier);
    // ZonePosition gives the centre, so half the size comes off: x 400 and size 64 put the left
    // edge at 368.
    zone->SetPosition(int(x - size / 2), int(y - size / 2));
    zone->SetSize(int(size), int(size));
    zone->SetHome(float(x), float(y));
    zone->SetCentre(float(x), float(y));
    zone->SetFloating(true);
    zone->SetBaseSize(int(size), int(size));
    zone->SetExpand(row.expand);
    zone->SetCommand(row.command);
    zone->SetLabel(row.label);
    zone->SetTooltip(row.nameKey);
    zone->SetTierText(row.tierText);
    zone->SetFont(font);
    zone->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
    zone->SetAlignment(0);
    page->AddControl(zone);
    menu->RegisterZoneButton(zone, true);
    menu->AddZone(zone);

    const std::vector<LevelOffset> offsets = LevelOffsets(levelCount, row.ringFactor, frame);
    const float levelSize = float(frame.LevelSize(row.tier));
    for (size_t i = 0; i < offsets.size(); ++i)
    {
        // Levels count from 1 in the command, the label and the statistics lookup.
        const int n = int(i) + 1;
        AddLevelButton(controller, LevelCommand(row.command, n).c_str(), page, menu, zone, n, font,
                       float(offsets[i].x), float(offsets[i].y), levelSize);
    }
    return zone;
}

void BuildZoneMap(CCommandController* controller, CMainMenu* menu)
{
    if (!menu)
        return;
    HoveredZoneButton() = nullptr;
    menu->ResetZoneMap();
    menu->DisableTooltip();

    PlayerStats& stats = GetPlayerStats();
    const bool tierFour = TierFourOpen(stats);

    // Without a device the map is laid out for a 1 by 1 view, so the sizes passed on are never
    // zero.
    int W = 1, H = 1;
    if (GLRenderDevice* device = GetRenderDevice())
    {
        W = std::max(device->GetViewWidth(), 1);
        H = std::max(device->GetViewHeight(), 1);
    }
    else
        CLog::Printf(L"IBlobRenderer::GetViewSize() - GetRenderDevice is NULL");
    menu->SetViewSize(W, H);

    CSmartPtr<CControlPage> page(new CControlPage);
    page->Hide();
    page->SetPosition(0, 0);
    page->SetSize(W, H);
    page->SetFadeSpeed(0.5f);
    page->SetDim(false, 0.0f);
    ZonePage() = page;
    menu->AddPage(page.Get());

    const ZoneFrame frame = ZoneFrame::Make(W, H);
    CTTFont* font = CAssetStore::Get()->GetFont(frame.fontSlot);
    for (int r = 0; r < kZoneRowCount; ++r)
    {
        const ZoneRow& row = GetZoneRow(r);
        if (row.tier == 4 && !tierFour)
            continue;
        AddZoneButton(controller, page.Get(), menu, frame, row, font, ZoneLevelCount(row, stats));
    }
    // Newly unlocked zones get unlock value 1 here, which starts the animation at the next Update.
    for (const CSmartPtr<CZoneButton>& zone : menu->GetZoneButtons())
        zone->RefreshState();
    for (const CSmartPtr<CLevelButton>& level : menu->GetLevelButtons())
        level->RefreshState();
    page->Show();
}
