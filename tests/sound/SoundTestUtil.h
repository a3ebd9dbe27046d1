// Helpers of the sound tests: small Ogg Vorbis files made with libvorbisenc
// in the per-user folder's "sounds/", the log text written since a mark, and
// a fixture that starts the sound system on openal-soft's output.
#pragma once

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/CString.h"
#include "core/File.h"
#include "core/Log.h"
#include "sound/Music.h"
#include "sound/OpenALDevice.h"
#include "sound/OpenALPlayback.h"
#include "sound/SoundSystem.h"

namespace soundtest {

// Makes the Ogg files the game loads and starts the global sound system on them. Tone and Noise
// build interleaved float samples, WriteOgg encodes them, and MakeSound joins the two steps for
// one name under the user folder. SoundSystemTest writes the whole set once per suite, then opens
// the device and loads the sounds for each test. All its tests share g_SoundSystem, so the
// settings are put back before each start and the system is shut down after each test.
inline std::string UserFolder()
{
    // 65001 is the UTF-8 code page. The returned buffer belongs to the caller and is freed with
    // delete[]; a null result falls back to the current directory.
    char* narrow = WideToMultiByteString(-1, 65001, GetAppEnvironment().GetUserFolder().c_str());
    std::string folder = narrow ? narrow : "./";
    delete[] narrow;
    return folder;
}

inline std::string SoundsFolder()
{
    // The result of mkdir is ignored because the folder usually exists already. It makes one level
    // only, so the user folder itself must be there.
    std::string folder = UserFolder() + "sounds/";
    mkdir(folder.c_str(), 0755);
    return folder;
}

// Interleaved samples in -1..1.
inline bool WriteOgg(const std::string& path, int channels, int rate, const std::vector<float>& samples)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Variable bit rate at quality 0.4. A channel count or rate the encoder has no mode for ends
    // here, before any encoder state exists.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        std::fclose(out);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number tells apart streams multiplexed in one file; with a single stream any
    // value serves.
    ogg_stream_init(&os, 7);
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // A flush forces out a page that isn't full, so the audio packets start on a page of their
    // own, as Ogg Vorbis requires.
    while (ogg_stream_flush(&os, &page)) {
        std::fwrite(page.header, 1, page.header_len, out);
        std::fwrite(page.body, 1, page.body_len, out);
    }
    const long frames = long(samples.size()) / channels;
    long done = 0;
    bool eos = false, ended = false;
    while (!eos) {
        if (done < frames) {
            // Half a second at 22050 Hz is 11025 frames: ten blocks of 1024 and a last one of 785.
            long n = std::min(1024L, frames - done);
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            // The encoder takes one array per channel, so the interleaved samples are split here.
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[size_t((done + i) * channels + c)];
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else if (!ended) {
            // A count of zero marks the end of the input, which lets the encoder finish its last
            // blocks. The ended flag keeps this to one call.
            vorbis_analysis_wrote(&vd, 0);
            ended = true;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    std::fwrite(page.header, 1, page.header_len, out);
                    std::fwrite(page.body, 1, page.body_len, out);
                    eos = eos || ogg_page_eos(&page) != 0;
                }
            }
        }
        // If no page with the end mark came out above, the remaining packets are flushed and the
        // loop is ended by hand.
        if (ended && !eos) {
            while (ogg_stream_flush(&os, &page)) {
                std::fwrite(page.header, 1, page.header_len, out);
                std::fwrite(page.body, 1, page.body_len, out);
            }
            eos = true;
        }
    }
    // Freed in reverse order of creation: the block refers to the DSP state, which refers to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(out) == 0;
}

// Every channel gets the same value. The frame count is cut to a whole number, and 440 Hz at 22050
// Hz repeats about every 50 frames.
inline std::vector<float> Tone(double hz, double seconds, int rate, int channels = 1, float amplitude = 0.5f)
{
    long frames = long(seconds * rate);
    std::vector<float> s(size_t(frames * channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[size_t(i * channels + c)] = amplitude * float(std::sin(2.0 * M_PI * hz * double(i) / rate));
    return s;
}

inline std::vector<float> Noise(double seconds, int rate, float amplitude = 0.5f)
{
    long frames = long(seconds * rate);
    std::vector<float> s{};
    s.resize(size_t(frames));
    // A fixed seed gives the same noise on every run.
    unsigned state = 12345;
    for (float& v : s) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. Divided by 2^24 they lie in [0, 1), then in [-1, 1)
        // before scaling; 2^23 gives 0.
        v = amplitude * (float(state >> 8) / float(1 << 24) * 2.0f - 1.0f);
    }
    return s;
}

// A tone file in "sounds/" under this name.
inline void MakeSound(const std::string& name, double seconds, double hz = 440.0, int channels = 1, int rate = 22050)
{
    ASSERT_TRUE(WriteOgg(SoundsFolder() + name, channels, rate, Tone(hz, seconds, rate, channels)));
}

// Every file the sound system loads, short.
inline void MakeAllSounds(double seconds = 0.5)
{
    // The arrays have decayed to pointers, so their lengths are chosen by comparing addresses.
    // Empty names are unused slots.
    for (const wchar_t* const* list : {kEffectFiles, kAbsorbFiles})
        for (int i = 0; i < (list == kEffectFiles ? 7 : 4); ++i)
            if (list[i][0]) {
                std::string name(CString(list[i]).ToUTF8());
                MakeSound(name, seconds);
            }
    for (const char* track : {"ConsumePart.ogg", "ConsumedPart.ogg", "ConsumeShort.ogg"})
        MakeSound(track, seconds);
    // Song numbers start at 1. The pitch follows song and layer: song 3, layer 2 gets 220 + 60 +
    // 10 = 290 Hz.
    for (int s = 1; s < kSongCount; ++s)
        for (int k = 0; k < GetSongInfo(s)->layerCount; ++k)
            MakeSound(std::string(CString(GetSongInfo(s)->layers[k].file).ToUTF8()), seconds, 220.0 + 20 * s + 5 * k);
}

// The log text written since the last call.
class LogWatch {
public:
    LogWatch() { mark = CLog::Get().PendingText().GetLength(); }
    std::wstring Since()
    {
        const CString& pending = CLog::Get().PendingText();
        // If the pending text has become shorter than the mark, nothing is returned and the mark
        // moves to the new end.
        std::wstring text = pending.GetLength() >= mark ? std::wstring(pending.c_str() + mark) : std::wstring();
        mark = pending.GetLength();
        return text;
    }

private:
    int mark;
};

inline int Count(const std::wstring& text, const std::wstring& what)
{
    int n = 0;
    // The search resumes one character on, so overlapping matches count: "aa" is found twice in
    // "aaa".
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The sound system started on the output openal-soft is given, with every
// file present; shut down afterwards.
class SoundSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MakeAllSounds(); }
    void SetUp() override
    {
        SoundSystem& s = g_SoundSystem;
        s.currentSong = 1;
        s.previousSong = 0;
        s.effectsGain = 1.0f;
        s.musicGain = 1.0f;
        s.ResetStartupState(nullptr);
        ASSERT_TRUE(s.InitOpenAL());
        s.LoadPreSplashSounds();
        s.LoadPostSplashSounds();
        ASSERT_TRUE(s.IsInitialized());
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so a half-started system is
    // shut down too.
    void TearDown() override { g_SoundSystem.Shutdown(); }

    static ALint SourceInt(ALuint source, ALenum what)
    {
        // A query that fails leaves 0, which is no source state.
        ALint v = 0;
        g_OpenAL.alGetSourcei(source, what, &v);
        return v;
    }
    static float SourceFloat(ALuint source, ALenum what)
    {
        float v = 0.0f;
        g_OpenAL.alGetSourcef(source, what, &v);
        return v;
    }
    static void StopPool()
    {
        for (int i = 0; i < SoundPoolCount; ++i)
            g_OpenAL.alSourceStop(SoundPoolSources[i]);
    }
};

}  // namespace soundtest
