// What the sound system really plays, recorded by openal-soft's wave output:
// an absorption is heard, the low-pass filter takes the highs away, a
// cross-fade moves the level from one song to the next, and the start of
// song 10, which stops the song heard at once, ends it without a click. The wave output
// reads its configuration once per process, so each recording runs in a
// child process of its own; the parent never loads OpenAL. It records in
// real time, so the sounds are short.
#include "SoundTestUtil.h"
#include "WaveCapture.h"

#include <chrono>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace soundtest;

namespace {

using Clock = std::chrono::steady_clock;

std::string CapturePath(const char* tag) { return UserFolder() + tag + ".wav"; }

long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// Waits until the recording has grown by `seconds` of output (44.1 kHz,
// 16-bit stereo), so that a stretch of what is playing now is in the file.
bool WaitForRecorded(const std::string& path, double seconds)
{
    long start = std::max(FileSize(path), 0L);
    long wanted = start + long(seconds * 44100) * 4;
    for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
        if (FileSize(path) >= wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& done, int seconds = 30)
{
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end;) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The game's music frames at the wall clock's pace, with the first layer
// raised as the mix raises it.
struct MusicFrames
{
    explicit MusicFrames(SoundSystem& system) : s(system) {}
    bool PlayUntil(const std::function<bool()>& done)
    {
        return WaitUntil([&] {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            s.UpdateMusic(dt, 1.0f);
            s.SetLayerGainTarget(0, 1.0f, dt * 8.0f);
            return done();
        });
    }
    SoundSystem& s;
    Clock::time_point last = Clock::now();
};

bool PoolIdle()
{
    for (int i = 0; i < SoundPoolCount; ++i) {
        ALint state = AL_STOPPED;
        g_OpenAL.alGetSourcei(SoundPoolSources[i], AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return false;
    }
    return true;
}

// Runs the scenario in a child whose OpenAL records into the file; true when
// the child says it went as planned.
bool Record(const std::string& wav, const std::function<bool(const std::string&)>& scenario)
{
    std::remove(wav.c_str());
    std::string conf = wav + ".conf";
    {
        std::ofstream out(conf);
        out << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n[wave]\nfile = " << wav << "\n";
    }
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        SoundSystem& s = g_SoundSystem;
        s.currentSong = 0;
        s.ResetStartupState(nullptr);
        bool ok = s.InitOpenAL();
        if (ok) {
            s.LoadPreSplashSounds();
            s.LoadPostSplashSounds();
            ok = scenario(wav);
            s.Shutdown();   // closes the device, which completes the file
        }
        _exit(ok ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class WaveOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        MakeAllSounds(0.4);
        // A noise burst for the filter, two tones for the cross-fade.
        WriteOgg(SoundsFolder() + "Noise.ogg", 1, 44100, Noise(0.4, 44100, 0.4f));
        WriteOgg(SoundsFolder() + "Song01.ogg", 1, 44100, Tone(220.0, 1.0, 44100, 1, 0.4f));
        WriteOgg(SoundsFolder() + "Song02.ogg", 1, 44100, Tone(660.0, 1.0, 44100, 1, 0.4f));
    }
};

TEST_F(WaveOutput, AnAbsorptionIsHeard)
{
    std::string wav = CapturePath("absorb");
    ASSERT_TRUE(Record(wav, [](const std::string& file) {
        if (!WaitForRecorded(file, 0.3))
            return false;
        g_SoundSystem.PlaySound(8, 0.8f, 1.0f);
        return !PoolIdle() && WaitUntil(PoolIdle) && WaitForRecorded(file, 0.3);
    }));
    WaveCapture w = ReadWave(wav);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.rate, 44100);
    std::vector<float> levels = WindowLevels(w, 0.01);
    auto spans = LoudSpans(levels, 0.02f);
    ASSERT_EQ(spans.size(), 1u);
    // About the length of the sound, between stretches of silence.
    EXPECT_NEAR(double(spans[0].second - spans[0].first) * 0.01, 0.4, 0.1);
    EXPECT_GT(spans[0].first, 20u);
    EXPECT_LT(spans[0].second + 20, levels.size());
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.1f);
}

TEST_F(WaveOutput, TheLowPassFilterTakesTheHighsAway)
{
    std::string wav = CapturePath("lowpass");
    ASSERT_TRUE(Record(wav, [](const std::string& file) {
        CSoundOpenAL noise;
        SoundSystem::LoadEffect(noise, L"Noise.ogg");
        if (!noise.buffer || !g_LowPassFilter || !WaitForRecorded(file, 0.2))
            return false;
        bool ok = PlayBuffer(noise.buffer, 1.0f, 1.0f) == kPlayed && WaitUntil(PoolIdle) && WaitForRecorded(file, 0.2);
        g_OpenALEfx.alFilterf(g_LowPassFilter, AL_LOWPASS_GAIN, 1.0f);
        g_OpenALEfx.alFilterf(g_LowPassFilter, AL_LOWPASS_GAINHF, 0.02f);
        for (int i = 0; i < SoundPoolCount; ++i)
            g_OpenAL.alSourcei(SoundPoolSources[i], AL_DIRECT_FILTER, ALint(g_LowPassFilter));
        ok = ok && PlayBuffer(noise.buffer, 1.0f, 1.0f) == kPlayed && WaitUntil(PoolIdle) &&
             WaitForRecorded(file, 0.2);
        for (int i = 0; i < SoundPoolCount; ++i)
            g_OpenAL.alSourcei(SoundPoolSources[i], AL_DIRECT_FILTER, AL_FILTER_NULL);
        return ok;
    }));
    WaveCapture w = ReadWave(wav);
    ASSERT_TRUE(w.ok);
    auto spans = LoudSpans(WindowLevels(w, 0.01), 0.01f);
    ASSERT_EQ(spans.size(), 2u);
    size_t n = size_t(0.01 * w.rate);
    double plain = HighShare(w, spans[0].first * n, spans[0].second * n);
    double filtered = HighShare(w, spans[1].first * n, spans[1].second * n);
    EXPECT_GT(plain, 1.0);              // white noise: about 2
    EXPECT_LT(filtered, plain * 0.25);  // the highs are gone
}

TEST_F(WaveOutput, ACrossFadeMovesTheLevelFromOneSongToTheNext)
{
    std::string wav = CapturePath("crossfade");
    ASSERT_TRUE(Record(wav, [](const std::string& file) {
        SoundSystem& s = g_SoundSystem;
        // Faster fades than the game's, so the recording stays short.
        for (int i : {1, 2})
            s.songs[i]->fadeSpeed = 2.5f;
        MusicFrames music(s);
        auto playUntil = [&](const std::function<bool()>& done) { return music.PlayUntil(done); };
        s.SelectSong(1, 0.0f);
        bool ok = playUntil([&] { return s.songs[1]->playing && s.songs[1]->gain >= 1.0f; }) &&
                  WaitForRecorded(file, 0.5);
        s.SelectSong(2, 0.0f);
        ok = ok && playUntil([&] { return s.songs[2]->playing && s.songs[2]->gain >= 1.0f &&
                                          s.songs[2]->layers[0]->gain >= s.songs[2]->layers[0]->volume; });
        return ok && playUntil([&] { return FileSize(file) > 0; }) && WaitForRecorded(file, 0.5);
    }));
    WaveCapture w = ReadWave(wav);
    ASSERT_TRUE(w.ok);
    size_t total = w.mono.size();
    size_t half = size_t(0.4 * w.rate);
    ASSERT_GT(total, 3 * half);
    // The first song alone before the fade, the second alone after it.
    size_t earlyFrom = 0;
    for (size_t i = 0; i < total; ++i)
        if (std::fabs(w.mono[i]) > 0.05f) {
            earlyFrom = i;
            break;
        }
    double early220 = ToneLevel(w, 220.0, earlyFrom + half / 2, earlyFrom + half);
    double early660 = ToneLevel(w, 660.0, earlyFrom + half / 2, earlyFrom + half);
    double late220 = ToneLevel(w, 220.0, total - half, total);
    double late660 = ToneLevel(w, 660.0, total - half, total);
    EXPECT_GT(early220, 0.05);
    EXPECT_LT(early660, early220 * 0.1);
    EXPECT_GT(late660, 0.05);
    EXPECT_LT(late220, late660 * 0.1);
}

double Rms(const WaveCapture& w, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(w.mono[i]) * w.mono[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

double LargestStep(const WaveCapture& w, size_t from, size_t to)
{
    double step = 0.0;
    for (size_t i = std::max<size_t>(from, 1); i < to && i < w.mono.size(); ++i)
        step = std::max(step, double(std::fabs(w.mono[i] - w.mono[i - 1])));
    return step;
}

TEST_F(WaveOutput, SongTenStopsTheSongHeardWithoutAClick)
{
    // Song 10 silent here, so that the end of song 1 stands alone.
    for (int k = 0; k < GetSongInfo(10)->layerCount; ++k)
        ASSERT_TRUE(WriteOgg(SoundsFolder() + std::string(CString(GetSongInfo(10)->layers[k].file).ToUTF8()), 1,
                             44100, Tone(220.0, 0.5, 44100, 1, 0.0f)));
    std::string wav = CapturePath("songten");
    ASSERT_TRUE(Record(wav, [](const std::string& file) {
        SoundSystem& s = g_SoundSystem;
        s.effectsGain = 0.0f;   // no Start effect
        s.songs[1]->fadeSpeed = 2.5f;
        MusicFrames music(s);
        auto playUntil = [&](const std::function<bool()>& done) { return music.PlayUntil(done); };
        s.SelectSong(1, 0.0f);
        bool ok = playUntil([&] { return s.songs[1]->playing && s.songs[1]->gain >= 1.0f &&
                                         s.songs[1]->layers[0]->gain >= 1.0f; });
        ok = ok && playUntil([&] { return FileSize(file) > 0; }) && WaitForRecorded(file, 0.4);
        s.SelectSong(10, 0.5f);
        ok = ok && playUntil([&] { return s.songs[10]->playing != 0; });
        Clock::time_point after = Clock::now() + std::chrono::milliseconds(400);
        return ok && playUntil([&] { return Clock::now() > after; }) && WaitForRecorded(file, 0.3);
    }));
    WaveCapture w = ReadWave(wav);
    ASSERT_TRUE(w.ok);
    size_t end = 0;
    for (size_t i = 0; i < w.mono.size(); ++i)
        if (std::fabs(w.mono[i]) > 0.001f)
            end = i + 1;
    size_t ms = size_t(w.rate / 1000);
    ASSERT_GT(end, 400 * ms);
    ASSERT_LT(end + 200 * ms, w.mono.size());   // silence after it
    // Song 1 at full level, then its last 3 ms before silence.
    double steady = Rms(w, end - 300 * ms, end - 100 * ms);
    double tail = Rms(w, end - 3 * ms, end);
    EXPECT_GT(steady, 0.1);
    EXPECT_LT(tail, 0.3 * steady) << "steady " << steady;
    // No jump beyond what the tone itself does.
    double toneStep = LargestStep(w, end - 300 * ms, end - 100 * ms);
    EXPECT_LT(LargestStep(w, end - 100 * ms, end + 50 * ms), 1.2 * toneStep + 0.002) << "tone step " << toneStep;
}

}  // namespace
