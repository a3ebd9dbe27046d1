// Decoding, buffers, the effect pool and looping tracks.
#include "sound/OpenALPlayback.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/File.h"
#include "core/Log.h"
#include "sound/OpenALDevice.h"
#include "sound/OpenALEntryPoints.h"
#include "sound/SourceFadeOut.h"

// Carries a sound from file to speaker: DecodeOggFile fills a CSoundBuffer, UploadSoundBuffer
// copies it into an OpenAL buffer, and the buffer then plays either once on a shared pool source
// (PlayBuffer) or looped on the source a CTrackOpenAL owns. Tracks upload late, on the first Play,
// from samples parked in pendingData. CheckError reads the result of OpenAL calls into
// g_SoundLastError, which the log lines then print. Track methods lean on the `loaded` and
// `playing` flags, which are set only after the OpenAL calls behind them succeeded.
int g_SoundLastError = 0;

namespace {

// Reads and clears OpenAL's error state into the last-error flag.
int CheckError()
{
    // OpenAL keeps the first error until it is read, so the flag covers everything since the last
    // read, not just the latest call. Code that must judge one call alone reads the error once
    // beforehand.
    g_SoundLastError = (g_OpenAL.alGetError && g_OpenAL.alGetError() != AL_NO_ERROR) ? 1 : 0;
    return g_SoundLastError;
}

// One pointer answers for the whole table, since a load leaves it either full or empty.
bool Ready() { return g_OpenAL.alGetError != nullptr; }

}  // namespace

CSoundOpenAL::~CSoundOpenAL()
{
    // Once the table is cleared there is no function left to call, so an effect destroyed after
    // that skips the delete.
    if (buffer && Ready())
        g_OpenAL.alDeleteBuffers(1, &buffer);
}

OggDecodeReport DecodeOggFile(FILE* file, CSoundBuffer& buffer, const std::atomic<bool>* cancel)
{
    OggDecodeReport report;
    // Emptied up front, so that the refusals below can return without touching the buffer again.
    buffer.channels = 0;
    buffer.sampleRate = 0;
    buffer.samples.clear();
    if (fseeko(file, 0, SEEK_END) == 0)
        report.fileBytes = ftello(file);
    // The size probe left the position at the end, and ov_open reads from the current position.
    std::rewind(file);
    OggVorbis_File stream;
    if (ov_open(file, &stream, nullptr, 0) != 0) {
        // vorbisfile leaves a file it could not open to the caller.
        std::fclose(file);
        report.status = OggDecodeReport::kNotVorbis;
        return report;
    }
    vorbis_info* info = ov_info(&stream, -1);
    int32_t channels = info ? info->channels : 0;
    // A packet of at least one byte gives at most half a long block of
    // frames: a length beyond that is not in the file, whatever its last
    // page claims.
    long long blockFrames = info ? std::max(vorbis_info_blocksize(info, 1), 0) / 2 : 0;
    // Negative when the length cannot be told. Both checks on the claim then let the file through,
    // and the limit inside the read loop is the one that holds.
    report.claimedFrames = ov_pcm_total(&stream, -1);
    long long bytesPerFrame = 2LL * std::max(channels, 1);
    // With long blocks of 2048 a packet gives at most 1024 frames, so a file of 10,000 bytes is
    // refused from 10,241,024 claimed frames on. A positive claim is also refused when the file
    // size is unknown.
    if (report.claimedFrames > 0 &&
        (report.fileBytes <= 0 || report.claimedFrames / std::max(blockFrames, 1LL) > report.fileBytes)) {
        ov_clear(&stream);
        report.status = OggDecodeReport::kClaimsTooMuch;
        return report;
    }
    // Must come before the reserve below, which allocates by the claim. For 16-bit stereo, 4 bytes
    // a frame, the limit is 16,777,216 frames.
    if (report.claimedFrames > kMaxDecodedSoundBytes / bytesPerFrame) {
        ov_clear(&stream);
        report.status = OggDecodeReport::kTooLong;
        return report;
    }
    buffer.channels = channels;
    buffer.sampleRate = info ? int32_t(info->rate) : 0;
    if (report.claimedFrames > 0)
        buffer.samples.reserve(size_t(report.claimedFrames * bytesPerFrame));
    char chunk[32768];
    int section = 0;
    for (;;) {
        // Relaxed order is enough: the flag carries no other data with it, and a late look costs
        // one more chunk at most.
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            report.status = OggDecodeReport::kCancelled;
            break;
        }
        // The arguments ask for little-endian, 2-byte, signed samples. Zero is the end of the
        // stream and a negative value an error; both end the loop, and what was decoded so far is
        // kept.
        long got = ov_read(&stream, chunk, sizeof chunk, 0, 2, 1, &section);
        if (got <= 0)
            break;
        // The claim may also be short of what the file holds.
        if (buffer.samples.size() + size_t(got) > size_t(kMaxDecodedSoundBytes)) {
            report.status = OggDecodeReport::kTooLong;
            break;
        }
        buffer.samples.insert(buffer.samples.end(), chunk, chunk + got);
    }
    ov_clear(&stream);   // closes the file too
    if (report.status != OggDecodeReport::kDecoded) {
        // Clearing alone would keep the memory, which may be tens of megabytes, so the vector is
        // asked to give it back.
        buffer.samples.clear();
        buffer.samples.shrink_to_fit();
    }
    return report;
}

void ReportOggDecode(const wchar_t* path, const OggDecodeReport& report)
{
    switch (report.status) {
    case OggDecodeReport::kClaimsTooMuch:
        CLog::Warning(L"sound %s claims %lld samples, more than its %lld bytes can hold: not loaded", path,
                      report.claimedFrames, report.fileBytes);
        break;
    case OggDecodeReport::kTooLong:
        // The shift turns bytes into megabytes: 67,108,864 becomes 64.
        CLog::Warning(L"sound %s decodes to more than %d MB: not loaded", path,
                      int(kMaxDecodedSoundBytes >> 20));
        break;
    default:
        break;
    }
}

void LoadOggFile(CSoundBuffer& buffer, const wchar_t* path)
{
    FILE* file = nullptr;
    // When the file cannot be opened the buffer is left as it was, so callers pass a fresh one.
    if (OpenFileForRead(path, file) < 0 || !file) {
        CLog::Printf(L"can't load sound %s", path);
        return;
    }
    ReportOggDecode(path, DecodeOggFile(file, buffer));
}

int UploadSoundBuffer(const CSoundBuffer& buffer, ALuint& name)
{
    if (buffer.samples.empty() || !Ready())
        return 1;
    const OpenALEntryPoints& al = g_OpenAL;
    al.alGenBuffers(1, &name);
    // OpenAL takes whole frames only, so the mask drops a trailing partial one: 1003 bytes become
    // 1002 in mono and 1000 in stereo. The samples are copied, so the caller may free them
    // afterwards.
    al.alBufferData(name, buffer.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, buffer.samples.data(),
                    ALsizei(buffer.samples.size() & ~size_t(buffer.channels == 1 ? 1 : 3)), buffer.sampleRate);
    CheckError();
    return 0;
}

int PlayBuffer(ALuint buffer, float gain, float pitch)
{
    if (buffer == 0)
        return kNoBuffer;
    // Written as a negation so that a NaN gain also ends here.
    if (!(gain > 0.0f))
        return kPlayedNothing;
    if (gain > 1.0f)
        gain = 1.0f;
    // NaN would slip through min and max, so it is replaced by normal pitch first. A pitch of 0
    // becomes 0.01.
    pitch = std::isnan(pitch) ? 1.0f : std::min(std::max(pitch, kMinEffectPitch), kMaxEffectPitch);
    if (!Ready())
        return kPlayedNothing;
    const OpenALEntryPoints& al = g_OpenAL;
    ALuint source = 0;
    // The state is preset to stopped, so a source whose query fails counts as free. The loop ends
    // at the first source that is not playing.
    for (int i = 0; i < SoundPoolCount && !source; ++i) {
        ALint state = AL_STOPPED;
        al.alGetSourcei(SoundPoolSources[i], AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            source = SoundPoolSources[i];
    }
    if (!source)
        return kPoolFull;
    // Drops any older error, so that the check after the attach speaks for the attach alone.
    al.alGetError();
    al.alSourcei(source, AL_BUFFER, ALint(buffer));
    if (CheckError()) {
        CLog::Warning(L"PlayBuffer: can't attach bufer to source: %d", g_SoundLastError);
        return kPlayedNothing;
    }
    // A pool source keeps the gain and pitch of its last effect, so both are set on every play. A
    // failure here is only logged and the effect still plays.
    al.alSourcef(source, AL_GAIN, gain);
    if (CheckError())
        CLog::Warning(L"PlayBuffer: can't set volume to %f (%d)", gain, g_SoundLastError);
    al.alSourcef(source, AL_PITCH, pitch);
    if (CheckError())
        CLog::Warning(L"error (%d): setting pitch to %f", g_SoundLastError, pitch);
    al.alSourcePlay(source);
    if (CheckError()) {
        CLog::Warning(L"error playing source: %d", g_SoundLastError);
        return kPlayedNothing;
    }
    return kPlayed;
}

int PlayEffectBuffer(const CSoundOpenAL* effect, float gain, float pitch)
{
    // A null effect becomes buffer 0, which is also what an effect without an upload holds; both
    // give kNoBuffer.
    return PlayBuffer(effect ? effect->buffer : 0, gain, pitch);
}

// --- looping tracks ------------------------------------------------------------

CTrackOpenAL::CTrackOpenAL(const wchar_t* name, float trackVolume) : fileName(name ? name : L""), volume(trackVolume)
{
}

CTrackOpenAL::~CTrackOpenAL()
{
    if (Ready()) {
        // The source lets go of the buffer before the buffer is deleted.
        if (source) {
            g_OpenAL.alSourceStop(source);
            g_OpenAL.alSourcei(source, AL_BUFFER, 0);
            g_OpenAL.alDeleteSources(1, &source);
        }
        if (buffer)
            g_OpenAL.alDeleteBuffers(1, &buffer);
        CheckError();
    }
    delete pendingData;
}

void CTrackOpenAL::SetPendingData(CSoundBuffer* data)
{
    // Takes ownership. The old samples are deleted first, so the argument must not be the buffer
    // already held.
    delete pendingData;
    pendingData = data;
}

namespace {

// A new source playing a track's buffer. On failure it logs and returns
// false; `source` is 0 when none was made, else the source the buffer could
// not be attached to, left to the caller.
bool NewTrackSource(ALuint buffer, const wchar_t* fileName, ALuint& source)
{
    const OpenALEntryPoints& al = g_OpenAL;
    al.alGenSources(1, &source);
    if (CheckError()) {
        source = 0;
        CLog::Warning(L"error (%d) generating track source %s", g_SoundLastError, fileName);
        return false;
    }
    al.alSourcei(source, AL_BUFFER, ALint(buffer));
    // Read directly and not through CheckError, which would reduce the code to 0 or 1 before it
    // could be logged.
    ALenum code = al.alGetError();
    g_SoundLastError = code != AL_NO_ERROR ? 1 : 0;
    if (g_SoundLastError) {
        CLog::Warning(L"error (%d) attaching track buffer %d to source %d: %d", g_SoundLastError, int(buffer),
                      int(source), int(code));
        return false;
    }
    return true;
}

}  // namespace

int CTrackOpenAL::Attach(CSoundBuffer* data)
{
    // The data stays with the caller, who frees it. `loaded` is set only once both the buffer and
    // the source are ready.
    if (!data || UploadSoundBuffer(*data, buffer) != 0)
        return 1;
    if (!NewTrackSource(buffer, fileName, source))
        return 1;
    loaded = 1;
    return 0;
}

void CTrackOpenAL::Play(float newGain)
{
    if (playing)
        return;
    // The first play uploads the waiting samples, then frees them whether or not that worked. If
    // it failed, `loaded` is still 0 and the branch below reports it.
    if (!loaded && pendingData) {
        Attach(pendingData);
        SetPendingData(nullptr);
    }
    if (!loaded) {
        // Reported once: a track that cannot start is asked to every frame.
        if (!reportedNotLoaded)
            CLog::Warning(L"track %s not loaded. can't start playing.", fileName);
        reportedNotLoaded = 1;
        return;
    }
    const OpenALEntryPoints& al = g_OpenAL;
    ALint state = AL_STOPPED;
    al.alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        CLog::Printf(L"track already playing?? (%s)", fileName);
        return;
    }
    // Set on every start, because FadeOut may have given the track a new source with default
    // settings.
    al.alSourcei(source, AL_LOOPING, AL_TRUE);
    if (CheckError())
        CLog::Warning(L"error (%d) setting track (%s) to looping %d", g_SoundLastError, fileName, 1);
    // The value replaces the glided gain, so callers that pass 0 start silent and must set their
    // target after Play.
    gain = newGain;
    al.alSourcef(source, AL_GAIN, gain);
    if (CheckError())
        CLog::Warning(L"error (%d) setting track %d gain to %f", g_SoundLastError, int(source), gain);
    al.alSourcePlay(source);
    if (CheckError()) {
        CLog::Warning(L"error (%d) playing track (%s) source %d", g_SoundLastError, fileName, int(source));
        return;
    }
    playing = 1;
    paused = 0;
}

void CTrackOpenAL::Stop()
{
    if (!playing)
        return;
    // The buffer and source are kept, so a later Play starts again from the beginning.
    g_OpenAL.alSourceStop(source);
    if (CheckError())
        CLog::Warning(L"error (%d) stopping track (%s) source %d", g_SoundLastError, fileName, int(source));
    playing = 0;
    paused = 0;
}

void CTrackOpenAL::FadeOut()
{
    if (!playing)
        return;
    // A paused track is silent, so there is nothing to fade.
    if (paused) {
        Stop();
        return;
    }
    const OpenALEntryPoints& al = g_OpenAL;
    ALuint fresh = 0;
    al.alGetError();
    // The new source is made before the old one is given away. If that fails, the track still has
    // its old source and simply stops on it.
    if (!NewTrackSource(buffer, fileName, fresh)) {
        if (fresh)
            al.alDeleteSources(1, &fresh);
        Stop();
        return;
    }
    // The old source goes on using this track's buffer, so faded sources must be stopped before
    // the buffer is deleted.
    FadeOutSource(source);
    source = fresh;
    playing = 0;
    paused = 0;
}

void CTrackOpenAL::SetPaused(bool p)
{
    // Skipping a repeated request matters: alSourcePlay on a source that is already playing would
    // restart it from the beginning.
    if (!playing || uint8_t(p) == paused)
        return;
    if (p)
        g_OpenAL.alSourcePause(source);
    else
        g_OpenAL.alSourcePlay(source);
    if (CheckError())
        CLog::Warning(L"error (%d) pausing track (%s) source %d", g_SoundLastError, fileName, int(source));
    paused = p ? 1 : 0;
}

void CTrackOpenAL::ApplyGain(float factor)
{
    if (!playing)
        return;
    const OpenALEntryPoints& al = g_OpenAL;
    float wanted = factor * gain;
    float current = 0.0f;
    al.alGetSourcef(source, AL_GAIN, &current);
    if (CheckError())
        CLog::Warning(L"error (%d) getting track %d gain", g_SoundLastError, int(source));
    // Small differences are not written. With gain 0.5 and factor 0.8 the wanted value is 0.4: a
    // source at 0.395 is left alone, one at 0.3 is set. Comparing with the source's real gain lets
    // a slow glide add up until it is written.
    if (std::fabs(wanted - current) > 0.01f) {
        al.alSourcef(source, AL_GAIN, wanted);
        if (CheckError())
            CLog::Warning(L"error (%d) setting track %d gain to %f", g_SoundLastError, int(source), wanted);
    }
}

void CTrackOpenAL::UpdateGainTarget(bool immediate, float target, float rate, float scale)
{
    // A paused track does not glide, but an immediate change is still taken.
    if (paused && !immediate)
        return;
    if (std::isnan(target)) {
        CLog::Printf(L"CTrackOpenAL::UpdateGainTarget() setting gain to %f", target);
        return;
    }
    // The target is scaled by the track's own volume before clamping. This method changes only
    // `gain`; the source hears of it through ApplyGain.
    float e = std::min(std::max(target * volume, 0.0f), 1.0f);
    if (immediate) {
        gain = e;
        return;
    }
    // With target 1, volume 0.7, rate 0.2 and scale 0.5 the step is 0.1, so a gain of 0.65 lands
    // on 0.7 and not on 0.75.
    float step = rate * scale;
    if (gain < e)
        gain = std::min(gain + step, e);
    else if (gain > e)
        gain = std::max(gain - step, e);
}

void CTrackOpenAL::SetPitch(float target, float rate, bool immediate, float scale)
{
    if (!playing)
        return;
    if (std::isnan(target)) {
        CLog::Printf(L"CTrackOpenAL::SetPitch() setting ptich to %f", target);
        return;
    }
    float e = std::min(std::max(target, 0.0f), 2.0f);
    // In a glide `e` becomes this call's stop on the way: from pitch 1.0 toward 1.5 with a step of
    // 0.4 it is 1.4.
    if (!immediate) {
        float step = rate * scale;
        if (pitch < e)
            e = std::min(pitch + step, e);
        else if (pitch > e)
            e = std::max(pitch - step, e);
    }
    pitch = e;
    const OpenALEntryPoints& al = g_OpenAL;
    float current = 1.0f;
    al.alGetSourcef(source, AL_PITCH, &current);
    if (CheckError())
        CLog::Warning(L"error (%d) getting track %d pitch", g_SoundLastError, int(source));
    // The source is asked for its pitch because after FadeOut it may be a new one at 1.0 while
    // `pitch` still holds the glided value.
    if (std::fabs(current - pitch) > 0.01f) {
        al.alSourcef(source, AL_PITCH, pitch);
        if (CheckError())
            CLog::Warning(L"error (%d) setting track %d pitch to %f", g_SoundLastError, int(source), pitch);
    }
}
