// Decoding Ogg Vorbis files whole: channels, rate and every sample come
// back; missing and broken files leave an empty buffer, say why, and leave no
// file open; a file whose last page claims a length it cannot hold is
// refused before anything is allocated for it.
#include "SoundTestUtil.h"

#include <dirent.h>
#include <fstream>
#include <iterator>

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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, over
// the page with its checksum field zero.
uint32_t OggCrc(const std::string& page)
{
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Copies an Ogg file with the granule position of its last page replaced,
// and that page's checksum made right again.
bool WriteWithLastGranule(const std::string& from, const std::string& to, uint64_t granule)
{
    std::string b = ReadAll(from);
    size_t last = std::string::npos, at = 0, pages = 0;
    while (at + 27 <= b.size() && b.compare(at, 4, "OggS") == 0) {
        size_t segments = uint8_t(b[at + 26]);
        if (at + 27 + segments > b.size())
            return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += uint8_t(b[at + 27 + i]);
        last = at;
        at += 27 + segments + body;
        ++pages;
    }
    if (last == std::string::npos || at != b.size() || pages < 4)
        return false;
    std::string page = b.substr(last);
    for (int i = 0; i < 8; ++i)
        page[6 + i] = char((granule >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = 0;
    uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i)
        page[22 + i] = char((crc >> (8 * i)) & 0xFF);
    std::ofstream out(to, std::ios::binary);
    out << b.substr(0, last) << page;
    return bool(out.flush());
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

TEST(OggDecode, ALengthTheFileCannotHoldIsRefusedOnceAndTheGamePlaysOn)
{
    // Long enough for several pages: the first audio page fixes where the
    // stream starts, the last one its claimed length.
    const std::string plain = SoundsFolder() + "plain.ogg";
    ASSERT_TRUE(WriteOgg(plain, 2, 22050, Tone(330.0, 3.0, 22050, 2)));
    struct Case {
        const char* what;
        uint64_t granule;
        bool refused;
    };
    const Case cases[] = {
        {"2^40 samples", uint64_t(1) << 40, true},
        {"2^62 samples", uint64_t(1) << 62, true},
        {"the largest granule", uint64_t(INT64_MAX), true},
        // Longer than the file plays, but within what its bytes could hold.
        {"twice the length", 2 * 66150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWithLastGranule(plain, SoundsFolder() + "claims.ogg", c.granule));
        LogWatch log;
        CSoundBuffer buffer;
        LoadOggFile(buffer, L"sounds\\claims.ogg");
        std::wstring text = log.Since();
        if (c.refused) {
            EXPECT_TRUE(buffer.samples.empty());
            EXPECT_EQ(Count(text, L"sound sounds\\claims.ogg claims " + std::to_wstring(c.granule) + L" samples"), 1)
                << CString(text.c_str()).ToUTF8();
        } else {
            // vorbisfile gives what the packets hold.
            EXPECT_GE(buffer.samples.size(), size_t(66150 * 2 * 2));
            EXPECT_LT(buffer.samples.size(), size_t(2 * 66150 * 2 * 2));
            EXPECT_EQ(text, L"");
        }
    }

    // The start effect and a looping track made of such a file: no sound,
    // one line each, and the game goes on.
    ASSERT_TRUE(WriteWithLastGranule(plain, SoundsFolder() + "Start.ogg", uint64_t(1) << 40));
    LogWatch log;
    CSoundOpenAL effect;
    SoundSystem::LoadEffect(effect, L"Start.ogg");
    EXPECT_EQ(effect.buffer, 0u);
    EXPECT_EQ(PlayEffectBuffer(&effect, 1.0f, 1.0f), kNoBuffer);
    CTrackOpenAL track(L"Start.ogg", 1.0f);
    SoundSystem::LoadTrack(track);
    for (int i = 0; i < 50; ++i)
        track.Play(1.0f);
    EXPECT_FALSE(track.loaded);
    std::wstring text = log.Since();
    EXPECT_EQ(Count(text, L"sound sounds\\Start.ogg claims 1099511627776 samples"), 2) << CString(text.c_str()).ToUTF8();
    EXPECT_EQ(Count(text, L"track Start.ogg not loaded. can't start playing."), 1);
    std::remove((SoundsFolder() + "Start.ogg").c_str());
}

}  // namespace
