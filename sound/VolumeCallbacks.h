// The change callbacks of `ss_MusicGain` and `ss_EffectsGain`: the new value
// becomes the sound system's music or effects gain (stored at any time, so
// the volumes from "Config.cfg" apply from the first sound), then the
// follower registered for that volume, if any, is told (the menus keep their
// slider in step through it).
#pragma once

#include "core/ConsoleVar.h"

class CMusicVolumeChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString& previousValue) override;
};

class CEffectsVolumeChanged : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString& previousValue) override;
};

// Attaches both callbacks (each runs once at once). Called by the start-up
// before the configuration scripts run.
void RegisterSoundVolumeCallbacks();

// Told the variable's new value after the gain is set; null for none.
typedef void (*VolumeFollower)(float value);
void SetVolumeFollowers(VolumeFollower music, VolumeFollower effects);
