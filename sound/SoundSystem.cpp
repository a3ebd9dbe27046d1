// Effects by sound type, the song state machine and the consume tracks.
#include "sound/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Localisation.h"
#include "core/Log.h"
#include "core/Maths.h"
#include "sound/DecodeAhead.h"
#include "sound/Music.h"
#include "sound/OpenALDevice.h"
#include "sound/OpenALPlayback.h"
#include "sound/SourceFadeOut.h"

// Plays effects by type, switches songs with fades and drives the consume tracks. Init opens the
// device, builds the songs and starts the selected one; LoadPostSplashSounds adds the rest.
// SelectSong only records a switch in previousSong, currentSong, fadeState and startDelay, and
// UpdateMusic, called with the frame time, carries it out. `initialised` gates the playing
// methods, so outside Init and Shutdown they do nothing. Shutdown must release in its given order,
// from the worker down to the device.
SoundSystem g_SoundSystem;

namespace {

CString SoundPath(const wchar_t* name) { return CString(L"sounds\\") + name; }

// Never overshoots: 0.95 toward 1 with a step of 0.1 gives 1. The step must not be negative.
float MoveToward(float value, float target, float maxStep)
{
    if (value < target)
        return std::min(value + maxStep, target);
    return std::max(value - maxStep, target);
}

}  // namespace

SoundSystem::SoundSystem()
    : pitchFactor(1.0f), currentSong(0), previousSong(0), fadeState(0), startDelay(0.0f), fadeInTime(0.0f),
      initialised(0), postSplashSoundsLoaded(0), windowHandle(nullptr), effectSlots(), absorbVariants(), songs(),
      consumePart(nullptr), consumedPart(nullptr), consumeShort(nullptr), effectsGain(1.0f), musicGain(1.0f),
      waves(nullptr)
{
}

// The process ends without touching OpenAL again: Shutdown releases it.
SoundSystem::~SoundSystem() = default;

void SoundSystem::ResetStartupState(void* window)
{
    // currentSong is left alone on purpose: a song selected before Init is the one
    // LoadPreSplashSounds starts.
    pitchFactor = 1.0f;
    fadeState = 0;
    startDelay = 0.0f;
    fadeInTime = 0.0f;
    postSplashSoundsLoaded = 0;
    windowHandle = window;
}

bool SoundSystem::Init(void* window)
{
    ResetStartupState(window);
    if (!InitOpenAL())
        return false;
    LoadPreSplashSounds();
    return true;
}

void SoundSystem::LoadEffect(CSoundOpenAL& effect, const wchar_t* fileName)
{
    // The samples are needed only until the upload. If the file fails, the effect's buffer keeps
    // its value of 0 and playing it does nothing.
    CSoundBuffer decoded;
    LoadOggFile(decoded, SoundPath(fileName).c_str());
    UploadSoundBuffer(decoded, effect.buffer);
}

void SoundSystem::LoadTrack(CTrackOpenAL& track)
{
    std::unique_ptr<CSoundBuffer> ahead;
    // If Claim hands over this track's samples they are used; otherwise the file is decoded here,
    // and the caller waits for it.
    if (g_SoundSystem.decodeAhead && g_SoundSystem.decodeAhead->Claim(&track, ahead)) {
        track.SetPendingData(ahead.release());
        return;
    }
    CSoundBuffer* decoded = new CSoundBuffer;
    LoadOggFile(*decoded, SoundPath(track.fileName.c_str()).c_str());
    track.SetPendingData(decoded);
}

void SoundSystem::LoadPreSplashSounds()
{
    if (initialised)
        return;
    CLog::Printf(L"Loading pre-splash sounds");
    for (int i = 0; i < kSongCount; ++i) {
        const SongInfo& info = *GetSongInfo(i);
        delete songs[i];
        // The first layer goes in through the constructor and the others through AddTrack. Song 0
        // has no layers and passes a null file.
        songs[i] = new CMusic(info.layerCount > 0 ? info.layers[0].file : nullptr,
                              info.layerCount > 0 ? info.layers[0].volume : 0.0f, info.fadeSpeed);
        for (int k = 1; k < info.layerCount; ++k)
            songs[i]->AddTrack(info.layers[k].volume, info.layers[k].file);
    }
    // Has to precede PlaySong, which returns at once while this is 0.
    initialised = 1;
    PlaySong(currentSong);
}

void SoundSystem::LoadPostSplashSounds()
{
    if (postSplashSoundsLoaded || !initialised)
        return;
    CLog::Printf(L"Loading post-splash sounds");
    // Seven slots get an object but four get a file; the others keep buffer 0, for which
    // PlayBuffer returns kNoBuffer.
    for (int i = 0; i < 7; ++i)
        effectSlots[i] = new CSoundOpenAL;
    for (int i = 0; i < 4; ++i)
        absorbVariants[i] = new CSoundOpenAL;
    for (int i = 0; i < 4; ++i)
        LoadEffect(*effectSlots[i], kEffectFiles[i]);
    for (int i = 0; i < 4; ++i)
        LoadEffect(*absorbVariants[i], kAbsorbFiles[i]);
    consumePart = new CTrackOpenAL(L"ConsumePart.ogg", 0.7f);
    consumedPart = new CTrackOpenAL(L"ConsumedPart.ogg", 1.0f);
    consumeShort = new CTrackOpenAL(L"ConsumeShort.ogg", 1.0f);
    for (CTrackOpenAL* track : {consumePart, consumedPart, consumeShort})
        LoadTrack(*track);
    postSplashSoundsLoaded = 1;
}

void SoundSystem::DecodeSongsAhead()
{
    if (!initialised || decodeAhead)
        return;
    decodeAhead = new CDecodeAhead;
    // Songs with the most layers are queued first, as they take longest to decode: by the song
    // table song 10 with six, then song 11 with two, then the single-layer songs.
    for (int layerCount = 6; layerCount >= 1; --layerCount)
        for (int i = 1; i < kSongCount; ++i) {
            if (!songs[i] || int(songs[i]->layers.size()) != layerCount)
                continue;
            for (CTrackOpenAL* layer : songs[i]->layers)
                if (!layer->loaded && !layer->pendingData && !layer->reportedNotLoaded &&
                    !decodeAhead->Queue(layer, SoundPath(layer->fileName.c_str()).c_str()))
                    layer->SetPendingData(new CSoundBuffer);   // said once; the first start reports it
        }
    decodeAhead->Start();
}

// Also true when decoding ahead was never started.
bool SoundSystem::SongsDecodedAhead() const { return !decodeAhead || decodeAhead->Idle(); }

void SoundSystem::UploadDecodedLayer()
{
    const void* key = nullptr;
    std::unique_ptr<CSoundBuffer> decoded;
    // Takes at most one finished layer per call, which bounds the upload work in a frame.
    if (!decodeAhead || !decodeAhead->TakeFinished(key, decoded))
        return;
    // The keys are the layers of the songs, which live until Shutdown.
    CTrackOpenAL* layer = const_cast<CTrackOpenAL*>(static_cast<const CTrackOpenAL*>(key));
    layer->SetPendingData(decoded.release());
    // An empty result stays pending, so that the first Play fails to attach it and reports the
    // track once.
    if (!layer->loaded && !layer->pendingData->samples.empty()) {
        layer->Attach(layer->pendingData);
        layer->SetPendingData(nullptr);
    }
}

void SoundSystem::Shutdown()
{
    if (!initialised)
        return;
    CLog::Printf(L"Deinitializing SoundSystem");
    // Goes before the songs, because its keys are pointers to their layers.
    delete decodeAhead;   // waits for the worker
    decodeAhead = nullptr;
    StopFadedSources(true);   // they hold the songs' buffers
    // The pool lets go of the effect buffers before they are deleted.
    const OpenALEntryPoints& al = g_OpenAL;
    // Testing the pointer in the condition skips the pool when no library is loaded.
    for (int i = 0; i < SoundPoolCount && al.alSourceStop; ++i) {
        // Stopped first, because OpenAL refuses to change the buffer of a playing source.
        al.alSourceStop(SoundPoolSources[i]);
        al.alSourcei(SoundPoolSources[i], AL_BUFFER, 0);
    }
    for (CSoundOpenAL*& e : effectSlots) {
        delete e;
        e = nullptr;
    }
    for (CSoundOpenAL*& e : absorbVariants) {
        delete e;
        e = nullptr;
    }
    for (CMusic*& s : songs) {
        delete s;
        s = nullptr;
    }
    for (CTrackOpenAL** t : {&consumePart, &consumedPart, &consumeShort}) {
        delete *t;
        *t = nullptr;
    }
    CLog::Printf(L"Unitializing sound");
    // Comes last, since the destructors above still call through the entry-point table.
    ReleaseOpenAL(waves);
    initialised = 0;
    postSplashSoundsLoaded = 0;
}

CMusic* SoundSystem::GetSong(int index, const wchar_t* complaint) const
{
    if (index < 0 || index >= kSongCount) {
        if (complaint)
            CLog::Printf(L"%s", complaint);
        return nullptr;
    }
    // Song 0 stands for silence and gives null without a complaint, so callers need to test only
    // the pointer.
    return index == 0 ? nullptr : songs[index];
}

void SoundSystem::PlaySound(int type, float gain, float pitch)
{
    if (!initialised)
        return;
    // Effects follow the time scale through the factor that UpdateMusic last computed.
    pitch *= pitchFactor;
    switch (type) {
    case 0:
    case 2:
    case 3:
    case 4:
        PlayEffectBuffer(effectSlots[type], gain * effectsGain, pitch);
        break;
    case 1:
        // This sound is tuned to the song playing. By default its pitch is lowered and its gain
        // raised to make up for it: 0.9 becomes about 1.06, which PlayBuffer caps at 1.
        switch (currentSong) {
        case 1: gain *= 0.4f; break;
        case 5: pitch *= 0.85f; break;
        case 7: pitch *= 0.95f; gain /= 0.95f; break;
        default: pitch *= 0.85f; gain /= 0.85f; break;
        }
        PlayEffectBuffer(effectSlots[1], gain * effectsGain, pitch);
        break;
    case 5:
        if (consumeShort) {
            // Play ignores a track that is already playing, so it is stopped first to restart. The
            // other calls follow Play because it overwrites the gain, and because ApplyGain and
            // SetPitch do nothing on a stopped track.
            consumeShort->Stop();
            consumeShort->Play(0.0f);
            consumeShort->UpdateGainTarget(true, gain, 0.0f, 1.0f);
            consumeShort->ApplyGain(effectsGain);
            consumeShort->SetPitch(pitch, 0.0f, true, 1.0f);
        }
        break;
    case 6:
        PlayEffectBuffer(absorbVariants[1], gain * effectsGain, pitch);
        break;
    case 8: {
        // Truncation gives 0 to 3, for example 2.7 gives 2; the clamp keeps the array index in
        // range whatever the generator returns.
        int variant = int(RandomRange(0.0f, 3.99999f));
        variant = std::min(std::max(variant, 0), 3);
        PlayEffectBuffer(absorbVariants[variant], gain * effectsGain, pitch);
        break;
    }
    default:
        CLog::Warning(L"can't play requested sound type %d", type);
        break;
    }
}

void SoundSystem::PlaySong(int index)
{
    if (!initialised)
        return;
    if (CMusic* song = GetSong(index, L"Play what song!?"))
        song->Play(0.0f);
}

void SoundSystem::StopSong(int index)
{
    if (!initialised)
        return;
    if (CMusic* song = GetSong(index, L"Stop what song!?"))
        song->Stop();
}

void SoundSystem::SelectSong(int index, float delay)
{
    // Only remembered here; LoadPreSplashSounds starts it once the device is open.
    if (!initialised) {
        currentSong = index;
        return;
    }
    if (index == 10) {
        // Song 10 always starts again from silence, after the Start effect;
        // the songs heard until now fade out on their old sources.
        for (int i : {previousSong, currentSong})
            if (CMusic* song = GetSong(i)) {
                song->gain = 0.0f;
                song->FadeOut();
            }
        // With both at 0 the code below takes its last branch, so selecting song 10 while it plays
        // restarts it too.
        previousSong = 0;
        currentSong = 0;
        PlayEffectBuffer(effectSlots[0], effectsGain * 0.5f, pitchFactor * pitchFactor);
    }
    if (index == currentSong)
        return;
    fadeInTime = 0.0f;
    auto delayRule = [&] {
        CMusic* next = GetSong(index);
        // The delay is dropped only when the next song's first track is already loaded.
        startDelay = (next && next->IsFirstTrackLoaded()) ? 0.0f : delay;
    };
    CMusic* previous = GetSong(previousSong);
    // A song is still fading out: it goes on doing so and only the song that follows is replaced.
    if (previous && previous->playing) {
        currentSong = index;
        if (index == previousSong) {
            previousSong = 0;   // the fading song becomes current again and fades back in
            return;
        }
        fadeState = 3;
        delayRule();
        return;
    }
    CMusic* current = GetSong(currentSong);
    if (current && current->playing) {
        previousSong = currentSong;
        currentSong = index;
        // Counted down by UpdateMusic: from 3 the song starts on the third call, from 2 on the
        // second, not counting the calls spent in startDelay.
        fadeState = 3;
        delayRule();
    } else {
        startDelay = 0.0f;
        previousSong = 0;
        fadeState = 2;
        currentSong = index;
    }
}

void SoundSystem::UpdateMusic(float dt, float timeScale)
{
    if (!initialised)
        return;
    // These two run ahead of the early returns, so old sources end and layers load even while a
    // switch is waiting.
    StopFadedSources(false);
    UploadDecodedLayer();
    if (startDelay > 0.0f) {
        startDelay -= dt;
        return;
    }
    if (fadeState > 1) {
        --fadeState;
        return;
    }
    if (fadeState == 1) {
        // No return here: the new song starts silent and the same call goes on to the fades.
        fadeState = 0;
        PlaySong(currentSong);
        if (CMusic* song = GetSong(currentSong))
            song->gain = 0.0f;
    }
    CMusic* previous = GetSong(previousSong, L"GetGain for what song!?");
    // While the old song fades this branch returns, so the new one rises only after it has ended.
    // At fade speed 0.2 the gain falls by 0.3 a second, about 3.3 seconds from full.
    if (previous && previous->playing) {
        // The stop comes a call after the gain reached 0, once that silence has been applied.
        if (previous->gain <= 0.0f) {
            previous->Stop();
            previousSong = 0;
        } else {
            if (!previous->paused)
                previous->gain = MoveToward(previous->gain, 0.0f, dt * 1.5f * previous->fadeSpeed);
            previous->ApplyGain(musicGain);
        }
        return;
    }
    fadeInTime += dt;
    // The sixteenth root softens the time scale: 2 gives about 1.044 and 0.5 about 0.958. A
    // negative scale would give NaN.
    pitchFactor = std::sqrt(std::sqrt(std::sqrt(std::sqrt(timeScale))));
    if (CMusic* current = GetSong(currentSong)) {
        if (!current->paused)
            current->gain = MoveToward(current->gain, 1.0f, dt * 1.33f * current->fadeSpeed);
        current->ApplyGain(musicGain);
        current->SetPitch(pitchFactor);
    }
}

void SoundSystem::PauseMusic(bool p)
{
    if (!initialised)
        return;
    for (int i : {previousSong, currentSong})
        if (CMusic* song = GetSong(i, L"Stop what song!?"))
            song->SetPaused(p);
}

bool SoundSystem::IsSongPending() const
{
    // True only between the selection and the start of a song whose first track is not loaded yet.
    if (!initialised || fadeState < 1)
        return false;
    const CMusic* song = GetSong(currentSong);
    return song && !song->IsFirstTrackLoaded();
}

const wchar_t* SoundSystem::GetSongTitle() const
{
    if (!initialised) {
        const wchar_t* text = Localization::GetString(L"NoMusic");
        // A missing key comes back as "<?NoMusic?>": the title then stays as it was.
        if (text && !(text[0] == L'<' && text[1] == L'?'))
            noMusicTitle = text;
        // The pointer belongs to the member string and holds until that string changes.
        return noMusicTitle.c_str();
    }
    const SongInfo* info = GetSongInfo(currentSong);
    return info ? info->title : GetSongInfo(0)->title;
}

void SoundSystem::DriveLoop(CTrackOpenAL* track, float gain, float pitch, float rate, bool immediate)
{
    if (!initialised || !track)
        return;
    // Starts the loop on the first call and returns at once on later ones, so this can be called
    // every frame. Starting at 0 lets the gain glide up.
    track->Play(0.0f);
    track->UpdateGainTarget(immediate, gain, rate, 0.5f);
    track->ApplyGain(effectsGain);
    track->SetPitch(pitch, rate, immediate, 0.5f);
}

void SoundSystem::DriveConsumePart(float gain, float pitch, float rate, bool immediate)
{
    DriveLoop(consumePart, gain, pitch, rate, immediate);
}

void SoundSystem::DriveConsumedPart(float gain, float pitch, float rate, bool immediate)
{
    DriveLoop(consumedPart, gain, pitch, rate, immediate);
}

void SoundSystem::DriveConsumeShort(float gain, float pitch, float rate)
{
    if (!initialised || !consumeShort)
        return;
    // Stops only when silence is wanted and the glide has reached it; until then the calls below
    // keep lowering the gain.
    if (gain <= 0.0f && consumeShort->gain <= 0.0f) {
        consumeShort->Stop();
        return;
    }
    consumeShort->Play(0.0f);
    consumeShort->UpdateGainTarget(false, gain, rate, 1.0f);
    consumeShort->ApplyGain(effectsGain);
    consumeShort->SetPitch(pitch, rate, false, 2.0f);
}

void SoundSystem::SetLayerGainTarget(int layer, float target, float rate)
{
    if (!initialised)
        return;
    CMusic* song = GetSong(currentSong);
    if (!song || layer < 0 || layer >= int(song->layers.size()))
        return;
    // Moves only the layer's own gain, by half the rate per call: a rate of 0.1 gives steps of
    // 0.05.
    song->layers[layer]->UpdateGainTarget(false, target, rate, 0.5f);
}

void SoundSystem::SetConsumeLoopsPaused(bool p)
{
    if (!initialised)
        return;
    // consumeShort is not paused here. Both pointers are null until the post-splash sounds are
    // loaded.
    for (CTrackOpenAL* track : {consumePart, consumedPart})
        if (track)
            track->SetPaused(p);
}
