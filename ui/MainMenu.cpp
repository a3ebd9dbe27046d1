// Zone map seam: the menu object and an empty zone page.
#include "ui/MainMenu.h"

CMainMenu* GetMainMenu()
{
    static CMainMenu menu;
    return &menu;
}

static CControlPage* s_zonePage = nullptr;

CControlPage* GetZonePage() { return s_zonePage; }

void BuildZoneMap(CMainMenu*)
{
    static CControlPage page;
    s_zonePage = &page;
}
