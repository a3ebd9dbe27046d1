// Menu modes with their binding sets and the menu switch; the pages
// themselves are not built yet, so every mode shows no page.
#include "ui/MenuPages.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "core/KeyBindings.h"

#include <cwctype>

namespace
{
const wchar_t* const kModeNames[9] = {nullptr, L"main", L"pause", L"sounds", L"visuals",
                                      L"controls", L"exit", L"credits", L"achievements"};

bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    return *a == *b;
}
}

CControlSet* GetMenuControlSet()
{
    static CControlSet set;
    return &set;
}

CControlPage* GetMenuPage(int) { return nullptr; }
CControlPage* GetMainPage() { return nullptr; }
CControlPage* GetPausePage() { return nullptr; }
CControlPage* GetSoundsPage() { return nullptr; }
CControlPage* GetVisualsPage() { return nullptr; }
CControlPage* GetControlsPage() { return nullptr; }
CControlPage* GetExitPage() { return nullptr; }
CControlPage* GetCreditsPage() { return nullptr; }
CControlPage* GetAchievementsPage() { return nullptr; }
CControlSlider* GetMusicVolumeSlider() { return nullptr; }
CControlSlider* GetEffectsVolumeSlider() { return nullptr; }
CExecRegion* GetFullscreenButton() { return nullptr; }
CExecRegion* GetVSyncButton() { return nullptr; }
CExecRegion* GetRenderDetailButton() { return nullptr; }
CExecRegion* GetDrawHudButton() { return nullptr; }
CExecRegion* GetDrawOrbitButton() { return nullptr; }

const wchar_t* MenuModeName(int mode)
{
    return (mode >= 1 && mode <= 8) ? kModeNames[mode] : nullptr;
}

int ParseMenuMode(const wchar_t* name)
{
    if (!name)
        return 0;
    for (int mode = 1; mode <= 8; ++mode)
        if (EqualNoCase(name, kModeNames[mode]))
            return mode;
    return 0;
}

const wchar_t* RenderDetailTextKey(int lod)
{
    switch (lod)
    {
    case 0: return L"Menu_RenderingDetailHigh";
    case 1: return L"Menu_RenderingDetailMedium";
    case 2: return L"Menu_RenderingDetailLow";
    default: return L"Menu_RenderingDetailUnknown";
    }
}

void ActivateMenuBindings(int mode)
{
    if (const wchar_t* name = MenuModeName(mode))
        CKeyBindings::ActivateSet(name);
}

void DeactivateMenuBindings(int mode)
{
    if (const wchar_t* name = MenuModeName(mode))
        CKeyBindings::DeactivateSet(name);
}

void SetMenuMode(int mode, bool hideCursor)
{
    CGameState* gs = GetGameState();
    int old = gs->menuMode;
    if (CControlPage* page = GetMenuPage(old))
        page->Hide();
    DeactivateMenuBindings(old);
    if (old == 0)
    {
        GetMenuControlSet()->Activate();
        ShowMenuCursor();
    }
    gs->menuMode = mode;
    ActivateMenuBindings(mode);
    if (CControlPage* page = GetMenuPage(mode))
        page->Show();
    else if (MenuModeName(mode) == nullptr)
    {
        GetMenuControlSet()->Reset();
        if (hideCursor)
            HideMenuCursor();
    }
}

void BuildMenuPages(const CSmartPtr<CCommandController>&, CBlobiverse*) {}
void BuildMenuPages(CBlobiverse*) {}
