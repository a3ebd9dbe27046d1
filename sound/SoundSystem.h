// The game's sound system: effects by sound type, the twelve songs with their
// fades, and the three looping consume tracks.
//
// This is the interface game control calls. Until the OpenAL playback is
// built it does nothing audible: it only remembers the song that was chosen,
// and it reports itself uninitialised, which every caller already handles as
// "nosound".
#pragma once

#include <cstdint>

class SoundSystem
{
public:
    SoundSystem();

    // Start-up pieces run by InitializeSoundSystem at the end of the countdown.
    void ResetStartupState(void* windowHandle);   // pitch 1, fade state 0, delays 0, no post-splash sounds
    bool InitOpenAL();
    void LoadPreSplashSounds();
    void LoadPostSplashSounds();
    void MarkInitialized();
    bool IsInitialized() const { return initialised != 0; }
    void Shutdown();

    // Sound types 0..8 (Start, WallBounce, PlayerDeath, SpecialAbsorb, -, goal
    // entered, goal completed, -, Absorption), played once on the source pool
    // with this gain and pitch as they stand.
    void PlaySound(int type, float gain, float pitch);

    void SelectSong(int index, float delay);
    void UpdateMusic(float timeStep, float timeWarp);
    void PauseMusic(bool paused);
    bool IsSongPending() const;
    const wchar_t* GetSongTitle() const;

    void DriveConsumePart(float gain, float pitch, float rate, bool immediate);
    void DriveConsumedPart(float gain, float pitch, float rate, bool immediate);
    void DriveConsumeShort(float gain, float pitch, float rate);
    void SetLayerGainTarget(int layer, float target, float rate);
    // Pauses or resumes the ConsumePart and ConsumedPart loops.
    void SetConsumeLoopsPaused(bool paused);

    float pitchFactor;
    int32_t currentSong;
    int32_t previousSong;
    int32_t fadeState;
    float startDelay;
    float fadeInTime;
    uint8_t initialised;
    uint8_t postSplashSoundsLoaded;
    void* windowHandle;
    float effectsGain;
    float musicGain;
};

extern SoundSystem g_SoundSystem;
