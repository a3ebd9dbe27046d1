// The main menu's zone map: a control set with one page of zone and level
// buttons over the background level. It lays the zones out from the view
// size and the player's statistics, lets the zone buttons drift on the menu
// noise, keeps every button inside the view, and runs the unlock animation
// (pointer hidden, clicks ignored, a "new levels" caption) while any button
// is still being unlocked. The buttons themselves are in MenuButtons.h.
#pragma once

#include <vector>

#include "ui/ControlSet.h"
#include "ui/MenuButtons.h"

class CCommandController;
struct ZoneFrame;
struct ZoneRow;

// The drifting buttons and their clock.
struct FloatGroup
{
    float time = 0.0f;
    std::vector<CSmartPtr<CMenuButtonBase>> buttons;  // each zone, then its level buttons
};

class CMainMenu : public CControlSet
{
public:
    // Ignores button events while the unlock animation runs.
    void OnMouseButton(int button, bool down, int x, int y) override;
    // Floating, the unlock animation and the pointer, then the set's update.
    void Update(float dt) override;
    // The captions under the buttons, or over them with `menuRolloversOnTop`.
    void Render(IBlobRenderer* renderer) override;

    // Removes the zone page and every button and starts a new float group.
    // (The control set's own Reset only deactivates the map.)
    void ResetZoneMap();
    void RegisterZoneButton(CMenuButtonBase* button, bool isZone);
    void UpdateFloatingButtons(FloatGroup& group, float dt);

    // The unlock animation hides the pointer and ignores clicks while it runs.
    bool IsUnlockAnimating() const { return unlockAnimating; }
    const std::vector<CSmartPtr<CZoneButton>>& GetZoneButtons() const { return zones; }
    const std::vector<CSmartPtr<CLevelButton>>& GetLevelButtons() const { return levels; }
    // The zone button of a zone index, or null when the map has none.
    CZoneButton* FindZone(int zoneIndex) const;
    FloatGroup& GetFloatGroup() { return floatGroup; }

    // The view size the map was built for (the clamp keeps buttons inside it).
    void SetViewSize(int w, int h) { viewW = w; viewH = h; }

    void AddZone(CZoneButton* zone) { zones.push_back(zone); }
    void AddLevel(CLevelButton* level) { levels.push_back(level); }

private:
    FloatGroup floatGroup;
    bool unlockAnimating = false;
    std::vector<CSmartPtr<CZoneButton>> zones;
    std::vector<CSmartPtr<CLevelButton>> levels;
    int viewW = 1, viewH = 1;
};

CMainMenu* GetMainMenu();        // built on first use, kept until exit
CControlPage* GetZonePage();     // null before the first build

// (Re)builds the zone page and all its buttons from the view size and the
// player's statistics; the buttons queue their commands on the controller.
void BuildZoneMap(CCommandController* controller, CMainMenu* menu);
// One zone button with its level buttons (levelCount below 2 makes none).
CZoneButton* AddZoneButton(CCommandController* controller, CControlPage* page, CMainMenu* menu,
                           const ZoneFrame& frame, const ZoneRow& row, CTTFont* font, int levelCount);
CLevelButton* AddLevelButton(CCommandController* controller, const wchar_t* command, CControlPage* page,
                             CMainMenu* menu, CZoneButton* zone, int levelNumber, CTTFont* font,
                             float offsetX, float offsetY, float size);
