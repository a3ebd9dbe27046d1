// Silent sound system: keeps the state the game reads and plays nothing.
#include "sound/SoundSystem.h"

SoundSystem g_SoundSystem;

SoundSystem::SoundSystem()
    : pitchFactor(1.0f), currentSong(0), previousSong(0), fadeState(0), startDelay(0.0f),
      fadeInTime(0.0f), initialised(0), postSplashSoundsLoaded(0), windowHandle(nullptr),
      effectsGain(1.0f), musicGain(1.0f)
{
}

void SoundSystem::ResetStartupState(void* window)
{
    pitchFactor = 1.0f;
    fadeState = 0;
    startDelay = 0.0f;
    fadeInTime = 0.0f;
    postSplashSoundsLoaded = 0;
    windowHandle = window;
}

bool SoundSystem::InitOpenAL() { return false; }
void SoundSystem::LoadPreSplashSounds() {}
void SoundSystem::LoadPostSplashSounds() {}
void SoundSystem::MarkInitialized() {}   // stays uninitialised until playback exists
void SoundSystem::Shutdown() { initialised = 0; postSplashSoundsLoaded = 0; }
void SoundSystem::PlaySound(int, float, float) {}

void SoundSystem::SelectSong(int index, float)
{
    if (index == currentSong)
        return;
    previousSong = currentSong;
    currentSong = index;
}

void SoundSystem::UpdateMusic(float, float) {}
void SoundSystem::PauseMusic(bool) {}
bool SoundSystem::IsSongPending() const { return false; }
const wchar_t* SoundSystem::GetSongTitle() const { return L""; }
void SoundSystem::DriveConsumePart(float, float, float, bool) {}
void SoundSystem::DriveConsumedPart(float, float, float, bool) {}
void SoundSystem::DriveConsumeShort(float, float, float) {}
void SoundSystem::SetLayerGainTarget(int, float, float) {}
void SoundSystem::SetConsumeLoopsPaused(bool) {}
