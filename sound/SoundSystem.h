// The game's one sound object: effects by sound type on the source pool, the
// twelve songs with their two-stage cross-fade (pitch following the time
// warp), and the three looping consume tracks that game control steers every
// frame. It is usable between InitializeSoundSystem and Shutdown; before
// that (and with "nosound", or when no audio device opened) every operation
// does nothing, except that SelectSong remembers the song and the two gain
// setters store their volumes. Song index 0 is silence and means "no song"
// wherever an index is kept.
#pragma once

#include <cstdint>

#include "core/CString.h"

class CDecodeAhead;
class CMusic;
class CSoundOpenAL;
class CTrackOpenAL;
struct CWaves;

// One song's data: its title and its layer files below "sounds/".
struct SongLayerInfo {
    const wchar_t* file;
    float volume;
};
struct SongInfo {
    const wchar_t* title;
    float fadeSpeed;
    int layerCount;
    SongLayerInfo layers[6];
};
constexpr int kSongCount = 12;
// Index 0..11; null for any other index.
const SongInfo* GetSongInfo(int index);

// The effect files by slot ("" for none) and the four absorb variants.
extern const wchar_t* const kEffectFiles[7];
extern const wchar_t* const kAbsorbFiles[4];

class SoundSystem
{
public:
    SoundSystem();
    virtual ~SoundSystem();

    // Start-up pieces run by InitializeSoundSystem at the end of the countdown.
    void ResetStartupState(void* windowHandle);   // pitch 1, fade state 0, delays 0, no post-splash sounds
    // Opens the device, the pool and the filter; false (all released again)
    // when no library, device or pool could be had. Sound goes on without
    // the filter when it cannot be made.
    bool InitOpenAL();
    void LoadPreSplashSounds();   // creates the songs and starts the current one silently
    void LoadPostSplashSounds();  // effects and consume tracks
    // Decodes every song that has not played yet on a worker thread, the
    // songs of most layers first, so that no song's first start decodes in
    // its frame. UpdateMusic uploads what is done, a layer a frame; a song
    // started earlier takes its layers over at once.
    void DecodeSongsAhead();
    // Nothing left to decode ahead or to upload.
    bool SongsDecodedAhead() const;
    // Reset, OpenAL and the songs only.
    virtual bool Init(void* windowHandle);
    virtual void Shutdown();
    virtual bool IsInitialized() const { return initialised != 0; }

    static void LoadEffect(CSoundOpenAL& effect, const wchar_t* fileName);
    static void LoadTrack(CTrackOpenAL& track);

    // Sound types 0..8 (Start, WallBounce, PlayerDeath, SpecialAbsorb, -, goal
    // entered, goal completed, -, Absorption). The gain is scaled by the
    // effects gain and the pitch by the pitch factor here, once.
    void PlaySound(int type, float gain, float pitch);

    void SelectSong(int index, float delay);
    void UpdateMusic(float timeStep, float timeWarp);
    void PauseMusic(bool paused);
    void PlaySong(int index);
    void StopSong(int index);
    bool IsSongPending() const;
    const wchar_t* GetSongTitle() const;

    void DriveConsumePart(float gain, float pitch, float rate, bool immediate);
    void DriveConsumedPart(float gain, float pitch, float rate, bool immediate);
    void DriveConsumeShort(float gain, float pitch, float rate);
    void SetLayerGainTarget(int layer, float target, float rate);
    // Pauses or resumes the ConsumePart and ConsumedPart loops.
    void SetConsumeLoopsPaused(bool paused);

    // The two volumes, 0..1, stored at any time so that the saved values
    // apply from the first sound.
    void SetEffectsGain(float gain) { effectsGain = gain; }
    void SetMusicGain(float gain) { musicGain = gain; }

    // The song of this index, or null for 0 (silence) and, with a log line
    // naming the operation, for an index out of range.
    CMusic* GetSong(int index, const wchar_t* complaint = nullptr) const;

    float pitchFactor;
    int32_t currentSong;
    int32_t previousSong;
    int32_t fadeState;
    float startDelay;
    float fadeInTime;
    uint8_t initialised;
    uint8_t postSplashSoundsLoaded;
    void* windowHandle;
    CSoundOpenAL* effectSlots[7];
    CSoundOpenAL* absorbVariants[4];
    CMusic* songs[kSongCount];
    CTrackOpenAL* consumePart;
    CTrackOpenAL* consumedPart;
    CTrackOpenAL* consumeShort;
    float effectsGain;
    float musicGain;
    CWaves* waves;

private:
    void UploadDecodedLayer();
    CDecodeAhead* decodeAhead = nullptr;
    void DriveLoop(CTrackOpenAL* track, float gain, float pitch, float rate, bool immediate);
    mutable CString noMusicTitle;
};

extern SoundSystem g_SoundSystem;
