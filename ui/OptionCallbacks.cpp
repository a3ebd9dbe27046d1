// Option callbacks: display re-creation, button labels, vsync and the two
// volume sliders.
#include "ui/OptionCallbacks.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "render/RenderDevice.h"
#include "ui/MenuPages.h"
#include "world/Blobiverse.h"

namespace
{
// Event 1 is a mote meeting a wall: the sound the effects preview plays.
const int32_t kPreviewEvent = 1;
// In seconds; a preview needs a gap longer than this since the last one.
const double kPreviewInterval = 0.5;

// The button is null until the pages are first built, and the variables can change before that.
// The builder reads the variable itself, so a label skipped here is not lost.
void SetButtonLabel(CExecRegion* button, const wchar_t* key)
{
    if (button)
        button->SetLabel(key, true);
}
}

// The display is not changed in place: a running program is asked to quit its loop, and a change
// made before appRunning is set does nothing here.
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
    // A depth of 15, for example, becomes 32; the nested run accepts it and posts the quit, and
    // this outer run then ends without posting another.
    variable->SetInt(32);   // runs this callback again with 32
}

// Any non-zero value counts as on. The page builder and the change callbacks share these
// functions, so both show the same text.
const wchar_t* DrawHudTextKey(int value) { return value ? L"Menu_DrawHudOn" : L"Menu_DrawHudOff"; }
const wchar_t* DrawOrbitTextKey(int value) { return value ? L"Menu_DrawOrbitsOn" : L"Menu_DrawOrbitsOff"; }
const wchar_t* VSyncTextKey(int value) { return value ? L"Menu_VSyncOn" : L"Menu_VSyncOff"; }

void CDrawHUDChanged::OnChanged(CConsoleVar* variable, const CString&)
{
    SetButtonLabel(GetDrawHudButton(), DrawHudTextKey(variable->GetInt()));
}

void CDrawOrbitChanged::OnChanged(CConsoleVar* variable, const CString&)
{
    SetButtonLabel(GetDrawOrbitButton(), DrawOrbitTextKey(variable->GetInt()));
}

void CVSyncChanged::OnChanged(CConsoleVar* variable, const CString&)
{
    // There may be no device yet; the label is updated either way.
    if (GLRenderDevice* device = GetRenderDevice())
        device->SetVSync(variable->GetInt() != 0);
    SetButtonLabel(GetVSyncButton(), VSyncTextKey(variable->GetInt()));
}

void RegisterOptionCallbacks()
{
    cv_drawHUD.SetCallback(new CDrawHUDChanged);
    cv_drawOrbit.SetCallback(new CDrawOrbitChanged);
    cv_vsync.SetCallback(new CVSyncChanged);
}

CEffectsVolumeSliderCallback::CEffectsVolumeSliderCallback(CBlobiverse* w) : previewStamp(0), world(w)
{
    // Counting starts when the slider's page is built, so a change within the first half second
    // plays no preview.
    previewStamp = CHiResTimer::GetTicks();
}

void CEffectsVolumeSliderCallback::OnChanged(CControlSlider* slider)
{
    // The gain is stored on every change and before the preview; only the sound is rate limited.
    // Changes at 0.2, 0.6, 0.9 and 1.2 seconds after the build would play at 0.6 and 1.2.
    cv_ss_EffectsGain.SetFloat(slider->GetRealValue());
    TickStamp now = CHiResTimer::GetTicks();
    // The timer's own overhead is taken off before ticks are turned into seconds.
    double seconds = static_cast<double>(now - previewStamp - CHiResTimer::GetOverhead()) /
                     static_cast<double>(CHiResTimer::GetFrequency());
    if (seconds > kPreviewInterval)
    {
        if (world && world->eventHook)
            world->eventHook(kPreviewEvent, 1.0f, 1.0f);
        // Restarts the wait even if there was no world or hook to play the sound.
        previewStamp = now;
    }
}

void CMusicVolueSliderCallback::OnChanged(CControlSlider* slider)
{
    cv_ss_MusicGain.SetFloat(slider->GetRealValue());
}
