// The layer below the sound system: Ogg Vorbis files decoded whole into
// 16-bit samples, samples turned into OpenAL buffers, one-shot effects on
// the pool of effect sources, and looping tracks that own a buffer and a
// source and glide toward gain and pitch targets every frame. Every call goes
// through the process-wide entry-point table; opening the device is not done
// here (OpenALDevice).
#pragma once

#include <AL/al.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/CString.h"

class CSoundBuffer {
public:
    virtual ~CSoundBuffer() = default;
    int32_t channels = 0;   // 1 mono; anything else is played as stereo
    int32_t sampleRate = 0;
    std::vector<uint8_t> samples;  // interleaved 16-bit signed little-endian
};

class CSoundOpenAL {
public:
    virtual ~CSoundOpenAL();
    ALuint buffer = 0;
};

// Decodes "path" (user folder first, then installation folder) whole; a
// missing or broken file leaves the buffer empty, and a file that claims more
// samples than it can hold is refused with a log line.
void LoadOggFile(CSoundBuffer& buffer, const wchar_t* path);

// No sound is decoded past this many bytes of samples (six minutes of 16-bit
// stereo at 44.1 kHz); a longer one is refused whole.
constexpr long long kMaxDecodedSoundBytes = 64LL << 20;

struct OggDecodeReport {
    enum Status { kDecoded, kNotVorbis, kClaimsTooMuch, kTooLong, kCancelled };
    Status status = kDecoded;
    long long claimedFrames = 0;   // the length the stream states
    long long fileBytes = 0;
};
// The decoding half of LoadOggFile on a file already open, which it closes:
// no log and no shared state, so it may run on any thread. Anything but
// kDecoded leaves the buffer empty; `cancel`, when set, stops it between
// chunks.
OggDecodeReport DecodeOggFile(FILE* file, CSoundBuffer& buffer, const std::atomic<bool>* cancel = nullptr);
// The log line for a refused file (nothing for the other outcomes).
void ReportOggDecode(const wchar_t* path, const OggDecodeReport& report);
// 0 on success, 1 when there is nothing to upload (no buffer is made).
int UploadSoundBuffer(const CSoundBuffer& buffer, ALuint& name);

enum PlayBufferStatus { kPlayedNothing = 0, kPlayed = 1, kNoBuffer = 555, kPoolFull = 666 };
// Plays the buffer once on the first free pool source; gain above 1 plays at
// 1, the pitch is kept within what OpenAL takes.
int PlayBuffer(ALuint buffer, float gain, float pitch);
int PlayEffectBuffer(const CSoundOpenAL* effect, float gain, float pitch);
// Effect pitches are kept in this range: OpenAL refuses negative pitches,
// and a source at pitch 0 would never finish and so never free its slot.
constexpr float kMinEffectPitch = 0.01f;
constexpr float kMaxEffectPitch = 10.0f;

// The outcome of the last checked OpenAL call: 0 or 1.
extern int g_SoundLastError;

class CTrackOpenAL {
public:
    CTrackOpenAL(const wchar_t* fileName, float volume);
    virtual ~CTrackOpenAL();

    int Attach(CSoundBuffer* data);   // error flag
    void Play(float gain);
    void Stop();
    // Stops without a click: a track heard goes on fading out on its old
    // source (SourceFadeOut) and plays again on a new one. Paused, or when
    // no new source can be had, it stops as Stop does.
    void FadeOut();
    void SetPaused(bool paused);
    void ApplyGain(float factor);
    void UpdateGainTarget(bool immediate, float target, float rate, float scale);
    void SetPitch(float target, float rate, bool immediate, float scale);
    // Replaces the decoded samples that wait for the first play.
    void SetPendingData(CSoundBuffer* data);

    uint8_t loaded = 0;
    uint8_t playing = 0;
    uint8_t paused = 0;
    CString fileName;
    ALuint buffer = 0;
    ALuint source = 0;
    float gain = 1.0f;
    float volume = 1.0f;
    float pitch = 1.0f;
    CSoundBuffer* pendingData = nullptr;  // owned
    // Set once a start failed for want of data, so it is reported once.
    uint8_t reportedNotLoaded = 0;

private:
    CTrackOpenAL(const CTrackOpenAL&) = delete;
    CTrackOpenAL& operator=(const CTrackOpenAL&) = delete;
};
