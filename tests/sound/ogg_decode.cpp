// Decoding Ogg Vorbis files whole: channels, rate and every sample come
// back; missing and broken files leave an empty buffer, say why, and leave no
// file open.
#include "SoundTestUtil.h"

#include <dirent.h>

using namespace soundtest;

namespace {

int OpenFileCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

struct DecodeCase {
    int channels;
    int rate;
    double seconds;
};

TEST(OggDecode, ChannelsRateAndEverySampleComeBack)
{
    const DecodeCase cases[] = {{1, 22050, 0.5}, {2, 44100, 0.25}, {1, 8000, 1.0}, {3, 22050, 0.1}};
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz");
        std::string name = "decode_" + std::to_string(c.channels) + "_" + std::to_string(c.rate) + ".ogg";
        ASSERT_TRUE(WriteOgg(SoundsFolder() + name, c.channels, c.rate, Tone(330.0, c.seconds, c.rate, c.channels)));
        CSoundBuffer buffer;
        LoadOggFile(buffer, (L"sounds\\" + CString::FromUTF8(name.c_str())).c_str());
        EXPECT_EQ(buffer.channels, c.channels);
        EXPECT_EQ(buffer.sampleRate, c.rate);
        long frames = long(c.seconds * c.rate);
        EXPECT_EQ(buffer.samples.size(), size_t(frames * c.channels * 2));
        // 16-bit little-endian words of a tone at half scale.
        int peak = 0;
        for (size_t i = 0; i + 1 < buffer.samples.size(); i += 2)
            peak = std::max(peak, std::abs(int(int16_t(buffer.samples[i] | (buffer.samples[i + 1] << 8)))));
        EXPECT_NEAR(peak, 16384, 2500);
    }
}

TEST(OggDecode, MissingAndBrokenFilesGiveEmptyBuffersAndCloseTheirFile)
{
    FILE* f = std::fopen((SoundsFolder() + "broken.ogg").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("OggS but not really a vorbis stream at all, just text that goes on for a while", f);
    std::fclose(f);

    LogWatch log;
    int filesBefore = OpenFileCount();
    for (int i = 0; i < 20; ++i) {
        CSoundBuffer broken;
        LoadOggFile(broken, L"sounds\\broken.ogg");
        EXPECT_TRUE(broken.samples.empty());
    }
    EXPECT_EQ(OpenFileCount(), filesBefore);

    CSoundBuffer missing;
    LoadOggFile(missing, L"sounds\\NoSuchSound.ogg");
    EXPECT_TRUE(missing.samples.empty());
    EXPECT_EQ(Count(log.Since(), L"can't load sound sounds\\NoSuchSound.ogg"), 1);
}

}  // namespace
