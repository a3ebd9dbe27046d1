// Songs of looping layers.
#include "sound/Music.h"

#include "sound/SoundSystem.h"

// Calls are passed on to the layers, while the song's own playing and paused flags decide whether
// starting, stopping or pausing has any effect: playing a song twice or pausing a stopped one does
// nothing.
CMusic::CMusic(const wchar_t* firstLayerFile, float volume, float speed) : fadeSpeed(speed)
{
    if (firstLayerFile)
        AddTrack(volume, firstLayerFile);
}

CMusic::~CMusic()
{
    for (CTrackOpenAL* layer : layers)
        delete layer;
}

void CMusic::AddTrack(float volume, const wchar_t* file) { layers.push_back(new CTrackOpenAL(file, volume)); }

bool CMusic::IsFirstTrackLoaded() const { return !layers.empty() && layers[0]->loaded; }

void CMusic::Play(float startGain)
{
    if (playing)
        return;
    // The layers are loaded before any of them starts, so that the time one takes to load does not
    // put it behind the others. Layers with pendingData or reportedNotLoaded set are not loaded
    // again.
    for (CTrackOpenAL* layer : layers)
        if (!layer->loaded && !layer->pendingData && !layer->reportedNotLoaded)
            SoundSystem::LoadTrack(*layer);
    for (CTrackOpenAL* layer : layers)
        layer->Play(startGain);
    playing = 1;
    paused = 0;
}

void CMusic::Stop()
{
    if (!playing)
        return;
    for (CTrackOpenAL* layer : layers)
        if (layer->playing)
            layer->Stop();
    playing = 0;
    paused = 0;
}

void CMusic::FadeOut()
{
    if (!playing)
        return;
    for (CTrackOpenAL* layer : layers)
        if (layer->playing)
            layer->FadeOut();
    playing = 0;
    paused = 0;
}

void CMusic::SetPaused(bool p)
{
    if (!playing || uint8_t(p) == paused)
        return;
    for (CTrackOpenAL* layer : layers)
        layer->SetPaused(p);
    paused = p ? 1 : 0;
}

void CMusic::SetPitch(float p)
{
    for (CTrackOpenAL* layer : layers)
        layer->SetPitch(p, 0.0f, true, 1.0f);
}

void CMusic::ApplyGain(float factor)
{
    // The fader scales the factor: gain 0.5 and factor 0.5 hand each layer 0.25.
    for (CTrackOpenAL* layer : layers)
        layer->ApplyGain(gain * factor);
}
