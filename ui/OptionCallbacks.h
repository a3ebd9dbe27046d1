// Change callbacks of the display options: a new `fullscreen` or a valid new
// `displayDepth` while the game runs ends the frame loop, so the window and
// its render device are made again from the variables.
#pragma once

#include "core/ConsoleVar.h"

class COnFullscreenChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString& previousValue) override;
};

class COnDisplayDepthChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString& previousValue) override;
};
