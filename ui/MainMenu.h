// The main menu's zone map: a control set with one page of zone and level
// buttons over the background level.
#pragma once

#include "ui/ControlSet.h"

class CMainMenu : public CControlSet
{
public:
    // The unlock animation hides the pointer and ignores clicks while it runs.
    bool IsUnlockAnimating() const { return unlockAnimating; }

protected:
    bool unlockAnimating = false;
};

CMainMenu* GetMainMenu();        // built on first use, kept until exit
CControlPage* GetZonePage();     // null before the first build
// (Re)builds the zone page from the view size and the player's statistics.
void BuildZoneMap(CMainMenu* menu);
