// Songs decoded ahead on a worker thread: every song is uploaded over the
// following frames, so that a first start finds its layers loaded and starts
// at once; a song started before its turn takes its layers straight away; a
// bad file is reported once; a shutdown in the middle waits for the worker.
#include "SoundTestUtil.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace soundtest;

namespace {

class DecodeAheadTest : public SoundSystemTest {
protected:
    SoundSystem& s = g_SoundSystem;
    // Paced frames until the condition holds; false after 30 s.
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < end;) {
            if (done())
                return true;
            s.UpdateMusic(0.0125f, 1.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool AllLoaded(int song)
    {
        for (CTrackOpenAL* layer : s.songs[song]->layers)
            if (!layer->loaded || layer->pendingData)
                return false;
        return true;
    }
};

TEST_F(DecodeAheadTest, EverySongIsLoadedAheadAndStartsWithoutDelay)
{
    LogWatch log;
    ASSERT_FALSE(AllLoaded(10));
    s.DecodeSongsAhead();
    ASSERT_TRUE(FramesUntil([&] { return s.SongsDecodedAhead(); }));
    for (int i = 1; i < kSongCount; ++i)
        EXPECT_TRUE(AllLoaded(i)) << "song " << i;
    // The songs that never played are silent and stopped meanwhile.
    EXPECT_FALSE(s.songs[10]->playing);

    // Song 10 starts as a song that played before: no start delay, no
    // loading caption, two frames later.
    s.SelectSong(10, 0.5f);
    EXPECT_FLOAT_EQ(s.startDelay, 0.0f);
    EXPECT_FALSE(s.IsSongPending());
    s.UpdateMusic(0.0125f, 1.0f);
    s.UpdateMusic(0.0125f, 1.0f);
    ASSERT_TRUE(s.songs[10]->playing);
    for (CTrackOpenAL* layer : s.songs[10]->layers)
        EXPECT_EQ(SourceInt(layer->source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(log.Since(), L"");
}

TEST_F(DecodeAheadTest, ASongStartedBeforeItsTurnTakesItsLayersAtOnce)
{
    s.DecodeSongsAhead();
    // Song 3 waits behind the layered songs.
    s.SelectSong(3, 0.5f);
    ASSERT_TRUE(FramesUntil([&] { return s.songs[3]->playing != 0; }));
    EXPECT_TRUE(AllLoaded(3));
    ASSERT_TRUE(FramesUntil([&] { return s.SongsDecodedAhead(); }));
    for (int i = 1; i < kSongCount; ++i)
        EXPECT_TRUE(AllLoaded(i)) << "song " << i;
}

TEST_F(DecodeAheadTest, ABadLayerIsReportedOnceAndItsSongPlaysTheOthers)
{
    const std::string glow = SoundsFolder() + "Song11_Glow.ogg";
    {
        std::FILE* f = std::fopen(glow.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("OggS and nothing a decoder could use", f);
        std::fclose(f);
    }
    LogWatch log;
    s.DecodeSongsAhead();
    ASSERT_TRUE(FramesUntil([&] { return s.SongsDecodedAhead(); }));
    CTrackOpenAL* bad = s.songs[11]->layers[1];
    EXPECT_FALSE(bad->loaded);
    EXPECT_TRUE(s.songs[11]->layers[0]->loaded);
    s.SelectSong(11, 0.5f);
    ASSERT_TRUE(FramesUntil([&] { return s.songs[11]->playing != 0; }));
    for (int i = 0; i < 20; ++i)
        s.UpdateMusic(0.0125f, 1.0f);
    EXPECT_EQ(SourceInt(s.songs[11]->layers[0]->source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(Count(log.Since(), L"track Song11_Glow.ogg not loaded. can't start playing."), 1);
    MakeSound("Song11_Glow.ogg", 0.5);
}

TEST_F(DecodeAheadTest, AShutdownWhileDecodingWaitsForTheWorker)
{
    for (int round = 0; round < 3; ++round) {
        s.DecodeSongsAhead();
        s.UpdateMusic(0.0125f, 1.0f);
        s.Shutdown();
        EXPECT_TRUE(s.SongsDecodedAhead());
        SoundSystemTest::SetUp();
    }
}

}  // namespace
