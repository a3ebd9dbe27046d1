// A song: looping layers that start, pause and stop together under one
// fader. The layers are decoded the first time the song plays.
#pragma once

#include <vector>

#include "sound/OpenALPlayback.h"

class CMusic {
public:
    // A null file makes a song without layers (silence).
    CMusic(const wchar_t* firstLayerFile, float volume, float fadeSpeed);
    virtual ~CMusic();

    void AddTrack(float volume, const wchar_t* file);
    bool IsFirstTrackLoaded() const;
    void Play(float gain);
    void Stop();
    // Stops as Stop does, but the layers heard fade out (CTrackOpenAL::FadeOut).
    void FadeOut();
    void SetPaused(bool paused);
    void SetPitch(float pitch);
    void ApplyGain(float factor);

    std::vector<CTrackOpenAL*> layers;  // owned
    uint8_t playing = 0;
    uint8_t paused = 0;
    float gain = 0.0f;     // the fader
    float fadeSpeed = 0.0f;

private:
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;
};
