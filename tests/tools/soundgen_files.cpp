// The generated sounds in the installation folder, decoded back by the game's
// own decoder: every file the sound system loads exists in its format,
// nothing clips, songs are long enough and their layers share one length,
// loops join without a click, one-shots start and end in silence, the songs
// leave the absorptions room in their band, and the generator repeats
// itself byte for byte.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/CString.h"
#include "sound/OpenALPlayback.h"
#include "sound/SoundSystem.h"

namespace {

struct Decoded {
    bool ok = false;
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
    int At(size_t frame, int c) const { return samples[frame * channels + c]; }
};

// Through the game's own decoder, from the installation folder.
Decoded Decode(const std::string& name)
{
    Decoded d;
    CSoundBuffer buffer;
    LoadOggFile(buffer, (CString(L"sounds\\") + CString(name.c_str(), -1)).c_str());
    d.rate = buffer.sampleRate;
    d.channels = buffer.channels;
    d.samples.resize(buffer.samples.size() / 2);
    for (size_t i = 0; i < d.samples.size(); ++i)
        d.samples[i] = (int16_t)(buffer.samples[2 * i] | (buffer.samples[2 * i + 1] << 8));
    d.ok = !d.samples.empty();
    return d;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum Kind { kEffect, kLoop, kSong };

struct Expected {
    const char* name;
    Kind kind;
    int rate;
    int channels;
    int song;  // layers of one song share this number; 0 for the rest
};

const Expected kFiles[] = {
    {"Start.ogg", kEffect, 44100, 1, 0},
    {"WallBounce.ogg", kEffect, 44100, 1, 0},
    {"LifeormTerminated.ogg", kEffect, 44100, 1, 0},
    {"AttractorAbsorb.ogg", kEffect, 44100, 1, 0},
    {"MoteAbsorb1.ogg", kEffect, 44100, 1, 0},
    {"MoteAbsorb2.ogg", kEffect, 44100, 1, 0},
    {"MoteAbsorb3.ogg", kEffect, 44100, 1, 0},
    {"MoteAbsorb4.ogg", kEffect, 44100, 1, 0},
    {"ConsumePart.ogg", kLoop, 44100, 1, 0},
    {"ConsumedPart.ogg", kLoop, 44100, 1, 0},
    {"ConsumeShort.ogg", kLoop, 44100, 1, 0},
    {"Song01.ogg", kSong, 22050, 2, 1},
    {"Song02.ogg", kSong, 22050, 2, 2},
    {"Song03.ogg", kSong, 22050, 2, 3},
    {"Song04.ogg", kSong, 22050, 2, 4},
    {"Song05.ogg", kSong, 22050, 2, 5},
    {"Song06.ogg", kSong, 22050, 2, 6},
    {"Song07.ogg", kSong, 22050, 2, 7},
    {"Song08.ogg", kSong, 22050, 2, 8},
    {"Song09.ogg", kSong, 22050, 2, 9},
    {"Song10_Beat.ogg", kSong, 22050, 2, 10},
    {"Song10_Base.ogg", kSong, 22050, 2, 10},
    {"Song10_Tones.ogg", kSong, 22050, 2, 10},
    {"Song10_ZonePulse.ogg", kSong, 22050, 2, 10},
    {"Song10_WaveWash.ogg", kSong, 22050, 2, 10},
    {"Song10_Static.ogg", kSong, 22050, 2, 10},
    {"Song11_Drift.ogg", kSong, 22050, 2, 11},
    {"Song11_Glow.ogg", kSong, 22050, 2, 11},
};

const std::string kSounds = std::string(VEXAL_GAME_DIR) + "/sounds/";

// Decoded once for all tests.
const Decoded& Get(const std::string& name)
{
    static std::map<std::string, Decoded> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, Decode(name)).first;
    return it->second;
}

// -1 dBFS in 16-bit samples.
const int kPeakLimit = (int)(32768.0 * std::pow(10.0, -1.0 / 20.0));

}  // namespace

TEST(SoundgenFiles, EveryFileDecodesInItsFormatWithoutClipping)
{
    for (const Expected& e : kFiles) {
        SCOPED_TRACE(e.name);
        const Decoded& d = Get(e.name);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.rate, e.rate);
        EXPECT_EQ(d.channels, e.channels);
        int peak = 0;
        double sum = 0;
        for (int16_t s : d.samples) {
            peak = std::max(peak, std::abs((int)s));
            sum += (double)s * s;
        }
        EXPECT_LE(peak, kPeakLimit);
        // Not silent: an RMS level above -40 dBFS.
        EXPECT_GT(std::sqrt(sum / std::max<size_t>(1, d.samples.size())), 32768.0 * 0.01);
        const double seconds = (double)d.Frames() / std::max(1, d.rate);
        if (e.kind == kSong) {
            EXPECT_GE(seconds, 60.0);
        }
        if (e.kind == kEffect) {
            EXPECT_LE(seconds, 4.0);
        }
    }
}

TEST(SoundgenFiles, LayersOfOneSongHaveOneLength)
{
    std::map<int, size_t> length;
    for (const Expected& e : kFiles) {
        if (!e.song) continue;
        SCOPED_TRACE(e.name);
        const size_t frames = Get(e.name).Frames();
        auto it = length.emplace(e.song, frames).first;
        EXPECT_EQ(frames, it->second);
    }
    EXPECT_EQ(length.size(), 11u);
}

// The step from the last sample back to the first is no bigger than the
// steps the file makes anyway around its ends (a click is a jump far above
// them; noise textures make big steps everywhere, so a global bound is wrong).
TEST(SoundgenFiles, LoopsJoinWithoutAClick)
{
    const size_t kNear = 1000;
    for (const Expected& e : kFiles) {
        if (e.kind == kEffect) continue;
        SCOPED_TRACE(e.name);
        const Decoded& d = Get(e.name);
        const size_t n = d.Frames();
        ASSERT_GT(n, 2 * kNear);
        for (int c = 0; c < d.channels; ++c) {
            int local = 0;
            for (size_t i = 1; i < kNear; ++i) {
                local = std::max(local, std::abs(d.At(i, c) - d.At(i - 1, c)));
                local = std::max(local, std::abs(d.At(n - i, c) - d.At(n - i - 1, c)));
            }
            const int join = std::abs(d.At(0, c) - d.At(n - 1, c));
            EXPECT_LE(join, local) << "channel " << c;
        }
    }
}

// A one-shot starts and ends at rest, so starting or stopping it never clicks.
TEST(SoundgenFiles, EffectsStartAndEndInSilence)
{
    for (const Expected& e : kFiles) {
        if (e.kind != kEffect) continue;
        SCOPED_TRACE(e.name);
        const Decoded& d = Get(e.name);
        ASSERT_GT(d.Frames(), 0u);
        EXPECT_LE(std::abs(d.At(0, 0)), 64);
        EXPECT_LE(std::abs(d.At(d.Frames() - 1, 0)), 64);
    }
}

namespace {

// The band the absorptions are heard in, 400 Hz to 2 kHz, with steep edges:
// a fourth-order Butterworth high-pass and low-pass, each run twice.
struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Biquad(bool high, double cutoff, double q, int rate)
    {
        const double w = 2.0 * 3.14159265358979323846 * cutoff / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        b1 = (high ? -(1.0 + cw) : 1.0 - cw) / a0;
        b0 = b2 = (high ? 1.0 + cw : 1.0 - cw) / 2.0 / a0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Step(double v)
    {
        const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// One channel through the band. A loop runs round twice, so that its start
// sees its end.
std::vector<double> Band(const std::vector<double>& x, int rate, bool loop)
{
    std::vector<Biquad> f;
    for (int k = 0; k < 2; ++k)
        for (bool high : {true, false})
            for (double q : {0.5412, 1.3066}) f.emplace_back(high, high ? 400.0 : 2000.0, q, rate);
    std::vector<double> y(x.size());
    for (int pass = loop ? 0 : 1; pass < 2; ++pass)
        for (size_t i = 0; i < x.size(); ++i) {
            double v = x[i];
            for (Biquad& b : f) v = b.Step(v);
            y[i] = v;
        }
    return y;
}

std::vector<double> Channel(const Decoded& d, int c)
{
    std::vector<double> x(d.Frames());
    for (size_t i = 0; i < x.size(); ++i) x[i] = d.At(i, c) / 32768.0;
    return x;
}

double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// What an absorption next to the player sounds at in the mix: the game's
// cap on its gain, and openal-soft's level for a centred mono source in each
// channel of stereo output (4.5 dB down, measured through the wave output).
const double kAbsorbGain = 0.05, kMonoInStereo = 0.597;

}  // namespace

// The music must not bury the absorptions. Played at the pitch the game gives
// them (the square root of how much bigger the player is than the mote; 2 to
// 5 for the motes a player usually takes), every absorb variant's peak in the
// band stands at least 6 dB above the loudest second of every song there,
// with all its layers at their volumes. The songs are still clearly heard.
TEST(SoundgenFiles, SongsLeaveTheAbsorptionsRoomInTheirBand)
{
    double quietestAbsorb = 1e9;
    for (const wchar_t* file : kAbsorbFiles) {
        const Decoded& d = Get(CString(file).ToUTF8());
        ASSERT_TRUE(d.ok);
        const std::vector<double> x = Channel(d, 0);
        for (double pitch : {2.0, 3.0, 4.0, 5.0}) {
            // The source steps through the buffer `pitch` samples a sample.
            std::vector<double> played;
            for (double at = 0; at + 1 < x.size(); at += pitch) {
                const size_t i = (size_t)at;
                played.push_back(x[i] + (x[i + 1] - x[i]) * (at - i));
            }
            played.resize(played.size() + 4096, 0.0);
            double peak = 0;
            for (double v : Band(played, d.rate, false)) peak = std::max(peak, std::fabs(v));
            quietestAbsorb = std::min(quietestAbsorb, Db(peak * kAbsorbGain * kMonoInStereo));
        }
    }
    for (int song = 1; song < kSongCount; ++song) {
        const SongInfo* info = GetSongInfo(song);
        ASSERT_NE(info, nullptr);
        SCOPED_TRACE(CString(info->title).ToUTF8());
        // Power per frame of the song in the band and whole, its layers summed.
        std::vector<double> band, whole;
        int rate = 0;
        for (int k = 0; k < info->layerCount; ++k) {
            const Decoded& d = Get(CString(info->layers[k].file).ToUTF8());
            ASSERT_TRUE(d.ok);
            rate = d.rate;
            band.resize(d.Frames(), 0.0);
            whole.resize(d.Frames(), 0.0);
            const double v2 = (double)info->layers[k].volume * info->layers[k].volume;
            for (int c = 0; c < d.channels; ++c) {
                const std::vector<double> x = Channel(d, c), y = Band(x, d.rate, true);
                for (size_t i = 0; i < x.size() && i < band.size(); ++i) {
                    band[i] += v2 * y[i] * y[i] / d.channels;
                    whole[i] += v2 * x[i] * x[i] / d.channels;
                }
            }
        }
        ASSERT_GT(rate, 0);
        const size_t n = band.size(), w = (size_t)rate;
        double loudest = 0, total = 0;
        for (size_t at = 0; at < n; at += w / 4) {
            double sum = 0;
            for (size_t i = 0; i < w; ++i) sum += band[(at + i) % n];
            loudest = std::max(loudest, sum / w);
        }
        for (double p : whole) total += p;
        EXPECT_LE(Db(std::sqrt(loudest)), quietestAbsorb - 6.0) << "the loudest second in the band";
        EXPECT_GE(Db(std::sqrt(total / n)), -35.0) << "the whole song";
    }
}

TEST(SoundgenFiles, GeneratorRepeatsItselfByteForByte)
{
    char tmpl[] = "/tmp/vexal_soundgen_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string cmd = "'" + std::string(VEXAL_BINARY_DIR) + "/soundgen' '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const Expected& e : kFiles)
        EXPECT_TRUE(ReadBytes(dir + "/" + e.name) == ReadBytes(kSounds + e.name)) << e.name;
    std::filesystem::remove_all(dir);
}
