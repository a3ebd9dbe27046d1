// Display-option callbacks (the options pages' buttons come with the menus).
#include "ui/OptionCallbacks.h"

#include "app/GameState.h"
#include "app/GameWindow.h"

void COnFullscreenChanged::OnChanged(CConsoleVar*, const CString&)
{
    if (appRunning)
        PostQuit();
}

void COnDisplayDepthChanged::OnChanged(CConsoleVar* variable, const CString&)
{
    int depth = variable->GetInt();
    if (depth == 8 || depth == 16 || depth == 24 || depth == 32)
    {
        if (appRunning)
            PostQuit();
        return;
    }
    variable->SetInt(32);   // runs this callback again with 32
}
