// Menu pages and menu modes: 0 none, 1 "main", 2 "pause", 3 "sounds",
// 4 "visuals", 5 "controls", 6 "exit", 7 "credits", 8 "achievements". Each
// mode's name is also the name of its binding set, pushed while it is up.
#pragma once

#include "ui/ControlSet.h"

class CBlobiverse;

CControlSet* GetMenuControlSet();
CControlPage* GetMenuPage(int mode);          // null outside 1..8 or before a build
CControlBase* GetRenderDetailButton();        // null before a build

const wchar_t* MenuModeName(int mode);        // null outside 1..8
int ParseMenuMode(const wchar_t* name);       // case-insensitive; 0 for anything else
const wchar_t* RenderDetailTextKey(int lod);

void ActivateMenuBindings(int mode);
void DeactivateMenuBindings(int mode);

// Switches the menu: the old page and binding set go, the new ones come; from
// mode 0 the set becomes active and the cursor shows; to mode 0 the set is
// reset and, with hideCursor, the menus stop wanting the cursor.
void SetMenuMode(int mode, bool hideCursor);

// (Re)builds all pages from the current view size.
void BuildMenuPages(CBlobiverse* world);
