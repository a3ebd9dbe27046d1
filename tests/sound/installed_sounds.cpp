// The installed sound files, decoded by the game's own decoder: every file
// the sound system names is there and decodes, nothing clips, songs run at
// least a minute before they repeat, and the layers of one song are of one
// rate and one length so that they stay together.
#include "SoundTestUtil.h"

using namespace soundtest;

namespace {

struct Decoded {
    CSoundBuffer buffer;
    long frames = 0;
    float peak = 0.0f;
};

Decoded Decode(const wchar_t* name)
{
    Decoded d;
    LoadOggFile(d.buffer, (CString(L"sounds\\") + name).c_str());
    int ch = std::max(d.buffer.channels, 1);
    d.frames = long(d.buffer.samples.size() / size_t(2 * ch));
    for (size_t i = 0; i + 1 < d.buffer.samples.size(); i += 2) {
        int v = int16_t(d.buffer.samples[i] | (d.buffer.samples[i + 1] << 8));
        d.peak = std::max(d.peak, std::fabs(float(v) / 32768.0f));
    }
    return d;
}

const float kMinus1dB = 0.8913f;

void ExpectPlayable(const Decoded& d, const wchar_t* name)
{
    SCOPED_TRACE(CString(name).ToUTF8());
    EXPECT_TRUE(d.buffer.channels == 1 || d.buffer.channels == 2) << d.buffer.channels;
    EXPECT_GE(d.buffer.sampleRate, 22050);
    EXPECT_GT(d.frames, 0);
    EXPECT_LE(d.peak, kMinus1dB);
    EXPECT_GT(d.peak, 0.01f);   // not silent
}

TEST(InstalledSounds, EveryEffectAndLoopDecodes)
{
    for (const wchar_t* const* list : {kEffectFiles, kAbsorbFiles})
        for (int i = 0; i < (list == kEffectFiles ? 7 : 4); ++i)
            if (list[i][0])
                ExpectPlayable(Decode(list[i]), list[i]);
    for (const wchar_t* loop : {L"ConsumePart.ogg", L"ConsumedPart.ogg", L"ConsumeShort.ogg"})
        ExpectPlayable(Decode(loop), loop);
}

TEST(InstalledSounds, SongsRunAMinuteAndTheirLayersStayTogether)
{
    for (int s = 1; s < kSongCount; ++s) {
        const SongInfo& song = *GetSongInfo(s);
        SCOPED_TRACE(CString(song.title).ToUTF8());
        ASSERT_GE(song.layerCount, 1);
        Decoded first = Decode(song.layers[0].file);
        ExpectPlayable(first, song.layers[0].file);
        EXPECT_GE(double(first.frames) / std::max(first.buffer.sampleRate, 1), 60.0);
        for (int k = 1; k < song.layerCount; ++k) {
            Decoded layer = Decode(song.layers[k].file);
            ExpectPlayable(layer, song.layers[k].file);
            EXPECT_EQ(layer.buffer.sampleRate, first.buffer.sampleRate) << k;
            EXPECT_EQ(layer.frames, first.frames) << k;
        }
    }
}

}  // namespace
