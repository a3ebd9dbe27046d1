// Menu pages and menu modes: 0 none, 1 "main", 2 "pause", 3 "sounds",
// 4 "visuals", 5 "controls", 6 "exit", 7 "credits", 8 "achievements". Each
// mode's name is also the name of its binding set, pushed while it is up.
#pragma once

#include "core/RefCount.h"
#include "ui/ControlSet.h"

class CBlobiverse;
class CCommandController;

CControlSet* GetMenuControlSet();
CControlPage* GetMenuPage(int mode);          // null outside 1..8 or before a build

// The pages and the controls the option callbacks update; each null before
// the first build and replaced by every later one.
CControlPage* GetMainPage();
CControlPage* GetPausePage();
CControlPage* GetSoundsPage();
CControlPage* GetVisualsPage();
CControlPage* GetControlsPage();
CControlPage* GetExitPage();
CControlPage* GetCreditsPage();
CControlPage* GetAchievementsPage();
CControlSlider* GetMusicVolumeSlider();
CControlSlider* GetEffectsVolumeSlider();
CExecRegion* GetFullscreenButton();
CExecRegion* GetVSyncButton();
CExecRegion* GetRenderDetailButton();
CExecRegion* GetDrawHudButton();
CExecRegion* GetDrawOrbitButton();

const wchar_t* MenuModeName(int mode);        // null outside 1..8
int ParseMenuMode(const wchar_t* name);       // case-insensitive; 0 for anything else
const wchar_t* RenderDetailTextKey(int lod);

void ActivateMenuBindings(int mode);
void DeactivateMenuBindings(int mode);

// Switches the menu: the old page and binding set go, the new ones come; from
// mode 0 the set becomes active and the cursor shows; to mode 0 the set is
// reset and, with hideCursor, the menus stop wanting the cursor.
void SetMenuMode(int mode, bool hideCursor);

// The pixel layout shared by every page, from a view size.
struct MenuLayout
{
    int width = 1, height = 1;
    int rowHeight = 1;   // 5 % of the view height
    int columnX = 0;     // left edge of the 380-pixel row buttons
    int centreX = 0;
    int titleY = 0;
    // Bottom of row r (r may be negative): rows are 5 % of the height plus
    // one pixel apart, row 0 at 59.5 %.
    int RowY(int row) const;
};
MenuLayout ComputeMenuLayout(int width, int height);

// (Re)builds all pages from the current view size; every button keeps the
// controller, the effects-volume slider the world (for its preview sound).
// A page that was up stays up.
void BuildMenuPages(const CSmartPtr<CCommandController>& controller, CBlobiverse* world);
// The same with the game's command controller.
void BuildMenuPages(CBlobiverse* world);
