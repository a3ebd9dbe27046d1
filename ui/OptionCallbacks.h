// The callbacks that tie the option variables and the option pages
// together in both directions: a variable's change updates the render
// device, the window or a button label; a slider's change writes the
// variable. Variable callbacks run once while the catalogue is built, before
// any page, device or window exists, so each skips what is missing.
#pragma once

#include "core/ConsoleVar.h"
#include "core/Timer.h"
#include "ui/Controls.h"

class CBlobiverse;

// A new `fullscreen`, or a valid new `displayDepth`, while the game runs
// ends the frame loop so the window and its render device are made again
// from the variables. Any other depth becomes 32.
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

// Labels of the visual options' buttons.
class CDrawHUDChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString& previousValue) override;
};

class CDrawOrbitChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString& previousValue) override;
};

// The render device's swap interval, then the button label.
class CVSyncChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString& previousValue) override;
};

// Attaches the callbacks of drawHUD, drawOrbit and vsync (each runs once at
// once). Called at start-up before the configuration scripts.
void RegisterOptionCallbacks();

// Label keys chosen by a variable's value.
const wchar_t* DrawHudTextKey(int value);
const wchar_t* DrawOrbitTextKey(int value);
const wchar_t* VSyncTextKey(int value);

// The effects-volume slider writes `ss_EffectsGain` and, at most every half
// second (never in the first), plays the wall-bounce sound through the
// world's event hook so the player hears the new volume.
class CEffectsVolumeSliderCallback : public CControlSliderCallback
{
public:
    explicit CEffectsVolumeSliderCallback(CBlobiverse* world);
    void OnChanged(CControlSlider* slider) override;

private:
    TickStamp previewStamp;
    CBlobiverse* world;  // not owned
};

// The music-volume slider writes `ss_MusicGain`.
class CMusicVolueSliderCallback : public CControlSliderCallback
{
public:
    void OnChanged(CControlSlider* slider) override;
};
