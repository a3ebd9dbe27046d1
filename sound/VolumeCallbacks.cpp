// Console variables to sound-system gains.
#include "sound/VolumeCallbacks.h"

#include "core/ConsoleVars.h"
#include "sound/SoundSystem.h"

namespace {
VolumeFollower musicFollower = nullptr;
VolumeFollower effectsFollower = nullptr;
}  // namespace

void CMusicVolumeChanged::OnChanged(CConsoleVar* variable, const CString&)
{
    if (!variable)
        return;
    // The gain is stored before the follower is told, so a follower that reads it back finds the
    // new value.
    g_SoundSystem.SetMusicGain(variable->GetFloat());
    if (musicFollower)
        musicFollower(variable->GetFloat());
}

void CEffectsVolumeChanged::OnChanged(CConsoleVar* variable, const CString&)
{
    if (!variable)
        return;
    g_SoundSystem.SetEffectsGain(variable->GetFloat());
    if (effectsFollower)
        effectsFollower(variable->GetFloat());
}

void RegisterSoundVolumeCallbacks()
{
    cv_ss_MusicGain.SetCallback(new CMusicVolumeChanged);
    cv_ss_EffectsGain.SetCallback(new CEffectsVolumeChanged);
}

void SetVolumeFollowers(VolumeFollower music, VolumeFollower effects)
{
    // Both are replaced together, so a caller changing one passes the other again. No current
    // value is sent; a new follower hears only of later changes.
    musicFollower = music;
    effectsFollower = effects;
}
