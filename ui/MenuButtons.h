// The zone map's two kinds of clickable discs: zone buttons, one per zone,
// and level buttons, a small ring around each zone that is visible and
// clickable only while the zone is grown under the pointer. Both are exec
// regions (a click queues their "changeLevel" line). Here: their state from
// the statistics, hover growth, the unlock animation of one button, how the
// discs are drawn, a zone's caption record and the caption band. Layout,
// floating and the unlock animation of the whole map are the zone map's
// (MainMenu.h).
#pragma once

#include <vector>

#include "core/CString.h"
#include "ui/Controls.h"

class CZoneButton;

// Button states.
enum MenuButtonState
{
    kButtonLocked = 1,
    kButtonOpen = 2,
    kButtonCompleted = 3,   // for a level: won
    kButtonMastered = 4,
    kButtonOptions = 5,     // the options zone
};

// mastered 4, else completed 3, else unlocked 2, else 1.
int ComputeButtonState(bool unlocked, bool completed, bool mastered);

// What a caption band shows: two centred lines over a black band near the
// bottom of the view.
struct RolloverCaption
{
    int levelNumber = -1;       // set while one of the zone's level buttons is hovered
    float alpha = 0.0f;         // 0: not drawn
    float captionColour[4] = {0, 0, 0, 0};
    float subCaptionColour[4] = {0, 0, 0, 0};
    CString caption;
    CString subCaption;
};

// The band from 0.045 H to 0.14 H, the caption at (0.5, 0.88) and the
// sub-caption below it, both as plain text. Nothing below alpha 0.0039.
void DrawRolloverCaption(IBlobRenderer* renderer, const RolloverCaption& caption);

// The zone button that holds the hover (one at a time), or null.
CZoneButton*& HoveredZoneButton();

class CMenuButtonBase : public CExecRegion
{
public:
    CMenuButtonBase(const CSmartPtr<CCommandController>& controller, int zoneIndex);

    // The unlock value falls to 0 over `menuUnlockAnimTime` (only while the
    // zone map is active).
    void Update(float dt) override;
    void Animate(float dt) override;
    // The base hover, then growth while hovered and the map takes input.
    void UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                     CString& tooltipText) override;
    // Refused while disabled.
    bool Execute() override;
    virtual bool IsDisabled() const;

    int GetZoneIndex() const { return zoneIndex; }
    int GetState() const { return state; }
    void SetState(int s) { state = s; }
    float GetUnlockValue() const { return unlockValue; }
    void SetUnlockValue(float u) { unlockValue = u; }
    float GetHoverScale() const { return hoverScale; }
    void SetHoverScale(float s) { hoverScale = s; }
    float GetElapsed() const { return elapsed; }

    void SetHome(float x, float y) { home[0] = x; home[1] = y; home[2] = 0.0f; }
    const float* GetHome() const { return home; }
    void SetCentre(float x, float y) { centre[0] = x; centre[1] = y; centre[2] = 0.0f; }
    const float* GetCentre() const { return centre; }
    void SetBaseSize(int w, int h) { baseWidth = w; baseHeight = h; }
    int GetBaseWidth() const { return baseWidth; }
    int GetBaseHeight() const { return baseHeight; }
    void SetExpand(float e) { expand = e; }
    float GetExpand() const { return expand; }
    void SetFloating(bool on) { floats = on; }
    bool IsFloating() const { return floats; }
    RolloverCaption& GetCaption() { return caption; }
    const RolloverCaption& GetCaption() const { return caption; }

    // (scale - 1) / 0.15: 0 at rest, 1 fully grown.
    float GetGrowth() const;

protected:
    int zoneIndex;
    int state = kButtonLocked;
    float unlockValue = 0.0f;
    float hoverScale = 1.0f;
    float elapsed = 0.0f;
    float home[3] = {0, 0, 0};
    float centre[3] = {0, 0, 0};
    int baseWidth = 1, baseHeight = 1;
    float expand = 0.0f;
    bool floats = false;
    RolloverCaption caption;
};

class CLevelButton;

class CZoneButton : public CMenuButtonBase
{
public:
    CZoneButton(const CSmartPtr<CCommandController>& controller, int zoneIndex);

    // Hovers only while no other zone holds the hover.
    void UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                     CString& tooltipText) override;
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;
    // Locked, or one of its level buttons is hovered.
    bool IsDisabled() const override;

    // State from the zone's statistics (the options zone is always 5); a
    // newly unlocked zone starts its unlock animation.
    void RefreshState();

    void SetTierText(const wchar_t* text) { tierText = text; }
    const CString& GetTierText() const { return tierText; }
    const std::vector<CLevelButton*>& GetLevelButtons() const { return levels; }
    void AddLevelButton(CLevelButton* level) { levels.push_back(level); }

private:
    CString tierText;
    std::vector<CLevelButton*> levels;  // owned by the zone map's level list
};

class CLevelButton : public CMenuButtonBase
{
public:
    CLevelButton(const CSmartPtr<CCommandController>& controller, int zoneIndex);

    // Hovers only while the zone is grown; always follows the zone's centre.
    void UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                     CString& tooltipText) override;
    // Clicks only while the zone is grown.
    bool OnButtonChange(const PointerState& pointer) override;
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;

    // Nothing while the zone is locked; else won 3, locked 1, open 2.
    void RefreshState();
    // Sets the parent and records this button in the parent's list.
    void SetParent(CZoneButton* zone);
    CZoneButton* GetParent() const { return parent.Get(); }
    // The zone's growth, 0..1.
    float GetVisibility() const;

    void SetLevelNumber(int n) { levelNumber = n; }
    int GetLevelNumber() const { return levelNumber; }

private:
    int levelNumber = 1;
    CSmartPtr<CZoneButton> parent;
};
