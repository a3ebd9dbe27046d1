// The update prompt: one page in a control set of its own (beside the menu
// pages and the zone map) with the binding set "update", telling the player
// that a newer version exists. Its two buttons queue "updateVexal" (open the
// download page) and "updateVexal 0" (later); that command closes the
// prompt. Built hidden at initialisation and at every rebuild of the menus;
// the version reply shows it.
#pragma once

#include "core/RefCount.h"
#include "ui/ControlSet.h"

class CCommandController;

CSmartPtr<CControlPage>& GetUpdatePage();
CControlSet* GetUpdatePageControlSet();
inline CControlSet* GetUpdateControlSet() { return GetUpdatePageControlSet(); }

// Builds the page anew for the current view size (hidden, the set active);
// shows it when show is set. The buttons keep the controller.
void BuildUpdatePage(const CSmartPtr<CCommandController>& controller, bool show);
// The same with the game's command controller.
void BuildUpdatePage(bool show);
// Shows the page and puts "update" on top of the binding stack (once).
void ShowUpdatePage();
// Hides the page and takes "update" off the stack; creates no binding set.
void HideUpdatePage();
