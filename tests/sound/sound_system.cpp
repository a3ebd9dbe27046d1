// The sound system on openal-soft's null output: the song state machine and
// its cross-fade, effects by sound type with the song-dependent wall bounce,
// the source pool's limits, looping tracks, the volumes, and what "nosound"
// leaves of it all.
#include "SoundTestUtil.h"

#include <chrono>
#include <thread>

#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "sound/SourceFadeOut.h"
#include "sound/VolumeCallbacks.h"

using namespace soundtest;

namespace {

// Steps the sound system by hand, one UpdateMusic call per frame, and compares its state fields
// with what the OpenAL sources report. Song tests start with song 1 playing and follow a switch
// through selection, start delay, fade-out of the previous song and fade-in of the current one.
// Effect tests stop the pool first, so the next sound is found on source 0. The last two tests do
// without the fixture: one needs volumes set before OpenAL starts, the other a sound system that
// never starts.
class SongTest : public SoundSystemTest {
protected:
    SoundSystem& s = g_SoundSystem;
    CMusic* Song(int i) { return s.songs[i]; }
    void Frames(int n, float dt = 0.1f, float warp = 1.0f)
    {
        for (int i = 0; i < n; ++i)
            s.UpdateMusic(dt, warp);
    }
    // Runs frames until the condition holds; false after `limit` frames.
    template <class F> bool FramesUntil(F done, int limit = 400)
    {
        // The condition is tested before each frame, so one that already holds costs no frame.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            s.UpdateMusic(0.1f, 1.0f);
        }
        return done();
    }
};

TEST_F(SongTest, CrossFadeWaitsForTheOldSongToEndThenFadesTheNewOneIn)
{
    // The start-up song plays silently and fades in.
    ASSERT_TRUE(Song(1)->playing);
    Frames(5);
    // Fade-in is linear at 0.0266 per 0.1 s frame, so five frames give 0.133.
    EXPECT_NEAR(Song(1)->gain, 5 * 0.1f * 1.33f * 0.2f, 1e-4);

    s.SelectSong(2, 0.5f);
    EXPECT_EQ(s.previousSong, 1);
    EXPECT_EQ(s.currentSong, 2);
    EXPECT_EQ(s.fadeState, 3);
    EXPECT_FLOAT_EQ(s.startDelay, 0.5f);   // song 2 is not decoded yet
    EXPECT_TRUE(s.IsSongPending());
    EXPECT_FLOAT_EQ(s.fadeInTime, 0.0f);

    // Twelve frames are 1.2 s, which has to cover both the 0.5 s start delay and the decoding of
    // song 2.
    ASSERT_TRUE(FramesUntil([&] { return Song(2)->playing != 0; }, 12));
    EXPECT_FALSE(s.IsSongPending());
    EXPECT_TRUE(Song(2)->IsFirstTrackLoaded());
    // While the old song fades out, the new one stays silent.
    float old = Song(1)->gain;
    Frames(1);
    // The old song loses 0.03 per frame, a little more than the 0.0266 a new one gains.
    EXPECT_NEAR(Song(1)->gain, old - 0.1f * 1.5f * 0.2f, 1e-4);
    EXPECT_FLOAT_EQ(Song(2)->gain, 0.0f);
    // A previousSong of 0 means no song is left to fade out, and only then may the new song become
    // audible.
    ASSERT_TRUE(FramesUntil([&] { return s.previousSong == 0; }));
    EXPECT_FALSE(Song(1)->playing);
    EXPECT_EQ(SourceInt(Song(1)->layers[0]->source, AL_SOURCE_STATE), AL_STOPPED);
    EXPECT_FLOAT_EQ(Song(2)->gain, 0.0f);   // the frame that stopped song 1 faded nothing in
    Frames(2);
    EXPECT_NEAR(Song(2)->gain, 2 * 0.1f * 1.33f * 0.2f, 1e-4);
    EXPECT_EQ(SourceInt(Song(2)->layers[0]->source, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(SongTest, SelectingTheFadingSongBackResumesItWithoutRestarting)
{
    // Ten frames bring song 1 to about 0.266, so a later gain below 0.2 shows that its fade-out is
    // under way.
    Frames(10);
    ALuint source = Song(1)->layers[0]->source;
    s.SelectSong(2, 0.5f);
    ASSERT_TRUE(FramesUntil([&] { return Song(2)->playing && Song(1)->gain < 0.2f; }));
    float fading = Song(1)->gain;
    s.SelectSong(1, 0.5f);
    EXPECT_EQ(s.currentSong, 1);
    EXPECT_EQ(s.previousSong, 0);
    Frames(3);
    EXPECT_GT(Song(1)->gain, fading);
    // The same source, still playing, shows that the song went on from where it was.
    EXPECT_EQ(Song(1)->layers[0]->source, source);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);

    // The current song again: nothing happens.
    s.fadeInTime = 5.0f;
    s.SelectSong(1, 0.5f);
    EXPECT_FLOAT_EQ(s.fadeInTime, 5.0f);
}

TEST_F(SongTest, SongTenAlwaysStartsAgainFromSilenceAfterTheStartEffect)
{
    Frames(5);
    for (int round = 0; round < 2; ++round) {
        // Round 0 replaces song 1; round 1 selects song 10 while it is already current, which for
        // another song would be ignored.
        SCOPED_TRACE(round);
        StopPool();
        CMusic* heard = round == 0 ? Song(1) : Song(10);
        // The names are copied before SelectSong, because it gives the layers new sources.
        std::vector<ALuint> oldSources;
        for (CTrackOpenAL* layer : heard->layers)
            oldSources.push_back(layer->source);
        s.SelectSong(10, 0.5f);
        EXPECT_FALSE(Song(1)->playing);
        EXPECT_FALSE(Song(10)->playing);
        // The song heard until now fades out on its old sources, without a
        // click, and plays again on new ones.
        for (size_t k = 0; k < oldSources.size(); ++k) {
            EXPECT_NE(heard->layers[k]->source, oldSources[k]);
            // Gain is 0 but the source still runs, which gives the mixer time to ramp down before
            // the source is stopped.
            EXPECT_EQ(SourceInt(oldSources[k], AL_SOURCE_STATE), AL_PLAYING);
            EXPECT_FLOAT_EQ(SourceFloat(oldSources[k], AL_GAIN), 0.0f);
        }
        EXPECT_EQ(FadingSourceCount(), int(oldSources.size()));
        EXPECT_EQ(s.previousSong, 0);
        EXPECT_EQ(s.currentSong, 10);
        // Song 10 ignores the 0.5 s delay it is given. It still needs two frames: after the first
        // it is not yet playing.
        EXPECT_FLOAT_EQ(s.startDelay, 0.0f);
        EXPECT_EQ(ALuint(SourceInt(SoundPoolSources[0], AL_BUFFER)), s.effectSlots[0]->buffer);
        EXPECT_NEAR(SourceFloat(SoundPoolSources[0], AL_GAIN), 0.5f, 1e-5);
        Frames(1);
        EXPECT_FALSE(Song(10)->playing);
        Frames(1);
        ASSERT_TRUE(Song(10)->playing);
        ASSERT_EQ(Song(10)->layers.size(), 6u);
        for (CTrackOpenAL* layer : Song(10)->layers)
            EXPECT_TRUE(layer->loaded);
        // Started silent; the same frame fades it in one step.
        EXPECT_NEAR(Song(10)->gain, 0.1f * 1.33f * 0.2f, 1e-5);
        // Once faded, the old sources are stopped and deleted.
        auto start = std::chrono::steady_clock::now();
        // The fade runs in real time, so the test sleeps between frames of zero length, which do
        // not advance the music's own fades. Five seconds is the limit if a source is never
        // released.
        while (FadingSourceCount() > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1, 0.0f);
        }
        EXPECT_EQ(FadingSourceCount(), 0);
        for (ALuint old : oldSources)
            EXPECT_FALSE(g_OpenAL.alIsSource(old));
    }
}

TEST_F(SongTest, PitchFollowsTheTimeWarpAndBadIndicesAreRefused)
{
    Frames(1, 0.1f, 16.0f);
    // 1.18921 is 16 to the power 1/16, the fourth root of two, so even a large warp shifts the
    // pitch only moderately.
    EXPECT_NEAR(s.pitchFactor, 1.18921f, 1e-4);
    EXPECT_NEAR(SourceFloat(Song(1)->layers[0]->source, AL_PITCH), 1.18921f, 1e-4);

    LogWatch log;
    s.SelectSong(15, 0.5f);
    Frames(10);
    s.PauseMusic(true);
    // The bad index is reported when selected, and neither the ten frames nor the pause that
    // follow may report it again.
    EXPECT_EQ(Count(log.Since(), L"Play what song!?"), 1);
    EXPECT_FALSE(s.IsSongPending());
    s.SelectSong(2, 0.5f);
    // A valid selection still starts after the refused one, even though the pause was not lifted.
    EXPECT_TRUE(FramesUntil([&] { return Song(2)->playing != 0; }, 12));
    EXPECT_STREQ(s.GetSongTitle(), GetSongInfo(2)->title);
}

// --- effects ----------------------------------------------------------------

TEST_F(SongTest, WallBounceDependsOnTheSong)
{
    struct Case {
        int song;
        float gain, pitch;   // for a bounce of gain 0.5, pitch 1, at effects gain 0.8
    };
    // Song 1 softens the bounce and keeps its pitch; song 5 lowers only the pitch; the others
    // divide the gain by the lowered pitch. The expected gains are 0.16, 0.4, about 0.421 for song
    // 7 and about 0.471 for songs 3 and 0.
    const Case cases[] = {
        {1, 0.5f * 0.4f * 0.8f, 1.0f},
        {5, 0.5f * 0.8f, 0.85f},
        {7, 0.5f / 0.95f * 0.8f, 0.95f},
        {3, 0.5f / 0.85f * 0.8f, 0.85f},
        {0, 0.5f / 0.85f * 0.8f, 0.85f},
    };
    s.effectsGain = 0.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        StopPool();
        // Set directly, since SelectSong would also begin a cross-fade and the bounce needs only
        // the index.
        s.currentSong = c.song;
        s.PlaySound(1, 0.5f, 1.0f);
        EXPECT_EQ(ALuint(SourceInt(SoundPoolSources[0], AL_BUFFER)), s.effectSlots[1]->buffer);
        EXPECT_NEAR(SourceFloat(SoundPoolSources[0], AL_GAIN), c.gain, 1e-5);
        EXPECT_NEAR(SourceFloat(SoundPoolSources[0], AL_PITCH), c.pitch, 1e-5);
    }
    // The pool plays a gain above 1 at 1.
    StopPool();
    s.effectsGain = 1.0f;
    // Song 0 is still current from the last case, so the computed gain is 1 / 0.85, about 1.18,
    // before the pool limits it.
    s.PlaySound(1, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(SourceFloat(SoundPoolSources[0], AL_GAIN), 1.0f);
}

TEST_F(SongTest, EachSoundTypePlaysItsSound)
{
    auto played = [&](int type, float pitch = 1.0f) {
        StopPool();
        // Detaching the buffer makes a result of 0 mean that nothing was played. The pool must be
        // stopped first, as OpenAL refuses this on a playing source.
        g_OpenAL.alSourcei(SoundPoolSources[0], AL_BUFFER, 0);
        s.PlaySound(type, 1.0f, pitch);
        return ALuint(SourceInt(SoundPoolSources[0], AL_BUFFER));
    };
    EXPECT_EQ(played(0), s.effectSlots[0]->buffer);
    EXPECT_EQ(played(2), s.effectSlots[2]->buffer);
    EXPECT_EQ(played(3), s.effectSlots[3]->buffer);
    EXPECT_EQ(played(4), 0u);                          // slot 4 has no file
    EXPECT_EQ(played(6), s.absorbVariants[1]->buffer);  // "MoteAbsorb2.ogg"
    std::set<ALuint> variants;
    // Type 8 picks among four variants. If they are equally likely, 60 draws miss one of them with
    // a chance far below one in a million.
    for (int i = 0; i < 60; ++i)
        variants.insert(played(8));
    EXPECT_EQ(variants, (std::set<ALuint>{s.absorbVariants[0]->buffer, s.absorbVariants[1]->buffer,
                                          s.absorbVariants[2]->buffer, s.absorbVariants[3]->buffer}));
    LogWatch log;
    for (int type : {7, 9, -1})
        EXPECT_EQ(played(type), 0u);
    // Each refused type logs one line, including 7, which lies between two valid types.
    EXPECT_EQ(Count(log.Since(), L"can't play requested sound type"), 3);

    // Pitch: scaled by the pitch factor once, kept where OpenAL takes it.
    struct PitchCase {
        float factor, pitch, expected;
    };
    // The first case would give 1.125 if the factor were applied twice. OpenAL takes only positive
    // pitches, so 0 and -3 are raised to the minimum, and NaN falls back to 1.
    for (PitchCase c : {PitchCase{1.5f, 0.5f, 0.75f}, PitchCase{1.0f, 100.0f, kMaxEffectPitch},
                        PitchCase{1.0f, 0.0f, kMinEffectPitch}, PitchCase{1.0f, -3.0f, kMinEffectPitch},
                        PitchCase{1.0f, NAN, 1.0f}}) {
        s.pitchFactor = c.factor;
        played(0, c.pitch);
        EXPECT_NEAR(SourceFloat(SoundPoolSources[0], AL_PITCH), c.expected, 1e-5) << c.pitch;
    }
}

TEST_F(SongTest, ThePoolLimitsAndRefusals)
{
    // Four seconds outlast the filling of the pool, so no source finishes early and becomes free
    // again.
    ASSERT_TRUE(WriteOgg(SoundsFolder() + "Long.ogg", 1, 8000, Tone(200.0, 4.0, 8000)));
    CSoundOpenAL longSound;
    SoundSystem::LoadEffect(longSound, L"Long.ogg");
    ASSERT_NE(longSound.buffer, 0u);
    StopPool();
    EXPECT_EQ(PlayBuffer(0, 1.0f, 1.0f), kNoBuffer);
    // A gain of zero or less must not take a source either, or the loop below would find the pool
    // full one sound early.
    EXPECT_EQ(PlayBuffer(longSound.buffer, 0.0f, 1.0f), kPlayedNothing);
    EXPECT_EQ(PlayBuffer(longSound.buffer, -1.0f, 1.0f), kPlayedNothing);
    for (int i = 0; i < kSoundPoolSize; ++i)
        ASSERT_EQ(PlayBuffer(longSound.buffer, 2.0f, 1.0f), kPlayed) << i;
    EXPECT_FLOAT_EQ(SourceFloat(SoundPoolSources[0], AL_GAIN), 1.0f);
    EXPECT_EQ(PlayBuffer(longSound.buffer, 1.0f, 1.0f), kPoolFull);
    StopPool();
    // OpenAL does not delete a buffer that a source still holds, so the pool lets go of the long
    // sound before the test ends.
    for (int i = 0; i < kSoundPoolSize; ++i)
        g_OpenAL.alSourcei(SoundPoolSources[i], AL_BUFFER, 0);
}

// --- looping tracks ---------------------------------------------------------------

TEST_F(SongTest, TracksPlayOnceRestartWithoutDecodingAndLetGoOfTheirBuffers)
{
    CTrackOpenAL* track = new CTrackOpenAL(L"Song03.ogg", 1.0f);
    SoundSystem::LoadTrack(*track);
    // LoadTrack only decodes; the samples wait in pendingData until the first Play uploads them
    // and frees the field.
    ASSERT_NE(track->pendingData, nullptr);
    LogWatch log;
    track->Play(0.5f);
    ASSERT_TRUE(track->loaded);
    EXPECT_EQ(track->pendingData, nullptr);
    // Kept as plain names, because they are checked after the track itself is gone.
    ALuint source = track->source, buffer = track->buffer;
    track->Play(0.5f);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
    track->Stop();
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
    track->Play(0.5f);
    // Play after Stop reuses the same source, and with pendingData already gone the samples can
    // only come from the buffer kept in OpenAL.
    EXPECT_EQ(track->source, source);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    track->SetPaused(true);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    track->SetPaused(false);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(log.Since(), L"");
    // Deleted while it plays: source and buffer both go.
    delete track;
    EXPECT_FALSE(g_OpenAL.alIsSource(source));
    EXPECT_FALSE(g_OpenAL.alIsBuffer(buffer));
    // OpenAL holds an error until it is read, so this also covers the stop and the deletions.
    // Deleting the buffer while it was attached would have left one.
    EXPECT_EQ(g_OpenAL.alGetError(), AL_NO_ERROR);
}

TEST_F(SongTest, ATrackThatCannotLoadSaysSoOnce)
{
    LogWatch log;
    CTrackOpenAL track(L"NoSuchTrack.ogg", 1.0f);
    SoundSystem::LoadTrack(track);
    // Loading failed before the loop, so 200 frames of the usual calls may add just the one
    // refusal from Play.
    for (int i = 0; i < 200; ++i) {
        track.Play(0.0f);
        track.UpdateGainTarget(false, 1.0f, 0.1f, 0.5f);
        track.ApplyGain(1.0f);
        track.SetPitch(1.0f, 0.1f, false, 0.5f);
    }
    std::wstring text = log.Since();
    EXPECT_EQ(Count(text, L"can't load sound sounds\\NoSuchTrack.ogg"), 1);
    EXPECT_EQ(Count(text, L"track NoSuchTrack.ogg not loaded. can't start playing."), 1);
}

TEST_F(SongTest, BuffersAreMonoOrStereo)
{
    for (int channels : {1, 2, 3}) {
        CSoundBuffer data;
        data.channels = channels;
        data.sampleRate = 22050;
        // 100 frames of 16-bit samples; with three channels that is 600 bytes, which must end up
        // as stereo.
        data.samples.assign(size_t(2 * channels * 100), 0);
        ALuint name = 0;
        ASSERT_EQ(UploadSoundBuffer(data, name), 0);
        ALint got = 0;
        g_OpenAL.alGetBufferi(name, AL_CHANNELS, &got);
        EXPECT_EQ(got, channels == 1 ? 1 : 2) << channels;
        g_OpenAL.alDeleteBuffers(1, &name);
    }
    CSoundBuffer empty;
    ALuint none = 0;
    // An empty buffer returns 1 instead of 0 and leaves the name at 0, so the caller never gets a
    // buffer without samples.
    EXPECT_EQ(UploadSoundBuffer(empty, none), 1);
    EXPECT_EQ(none, 0u);
}

TEST_F(SongTest, LayerGainsApproachTheirTargetAndRefuseNaN)
{
    CTrackOpenAL* layer = Song(1)->layers[0];
    layer->gain = 0.0f;
    s.SetLayerGainTarget(0, 1.0f, 0.1f);
    // A 0.1 s step moves the gain by 0.05 towards the target and does not jump to it.
    EXPECT_FLOAT_EQ(layer->gain, 0.05f);
    // A very long step must land on the limit without overshooting.
    s.SetLayerGainTarget(0, 5.0f, 100.0f);
    EXPECT_FLOAT_EQ(layer->gain, 1.0f);   // target x volume, at most 1
    LogWatch log;
    // A NaN stored as the gain would spoil every later step, so the old gain is kept and the
    // refusal logged.
    s.SetLayerGainTarget(0, NAN, 0.1f);
    EXPECT_FLOAT_EQ(layer->gain, 1.0f);
    EXPECT_EQ(Count(log.Since(), L"CTrackOpenAL::UpdateGainTarget() setting gain to"), 1);
    s.SetLayerGainTarget(1, 0.0f, 1.0f);   // song 1 has one layer: nothing
    s.SetLayerGainTarget(-1, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(layer->gain, 1.0f);
}

// --- volumes and "nosound" ---------------------------------------------------------

TEST(SoundVolumes, SavedGainsApplyFromTheFirstSound)
{
    MakeAllSounds();
    SoundSystem& s = g_SoundSystem;
    // The callbacks carry each variable's value into the sound system, so they are registered
    // before the variables are set.
    RegisterSoundVolumeCallbacks();
    // What "Config.cfg" does before the sound system starts.
    cv_ss_EffectsGain.SetString(L"0.25");
    cv_ss_MusicGain.SetString(L"0.5");
    EXPECT_FLOAT_EQ(s.effectsGain, 0.25f);
    EXPECT_FLOAT_EQ(s.musicGain, 0.5f);
    s.currentSong = 1;
    s.ResetStartupState(nullptr);
    ASSERT_TRUE(s.InitOpenAL());
    s.LoadPreSplashSounds();
    s.LoadPostSplashSounds();
    // Startup and loading must not put the gains back to their defaults.
    EXPECT_FLOAT_EQ(s.effectsGain, 0.25f);
    EXPECT_FLOAT_EQ(s.musicGain, 0.5f);
    s.PlaySound(2, 1.0f, 1.0f);
    float gain = 0.0f;
    g_OpenAL.alGetSourcef(SoundPoolSources[0], AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    // Six seconds of frames: the fade-in alone takes about 3.8 s, after which the music gain is
    // all that lowers the source.
    for (int i = 0; i < 60; ++i) {
        s.UpdateMusic(0.1f, 1.0f);
        s.SetLayerGainTarget(0, 1.0f, 0.1f);
    }
    g_OpenAL.alGetSourcef(s.songs[1]->layers[0]->source, AL_GAIN, &gain);
    EXPECT_NEAR(gain, 0.5f, 0.011f);
    cv_ss_MusicGain.SetString(L"0.1");
    // A new music volume reaches the source in one frame, without a fade from 0.5 to 0.1.
    s.UpdateMusic(0.1f, 1.0f);
    g_OpenAL.alGetSourcef(s.songs[1]->layers[0]->source, AL_GAIN, &gain);
    EXPECT_NEAR(gain, 0.1f, 0.011f);
    s.Shutdown();
    // The variables are global, so full volume is restored for the tests that follow.
    cv_ss_EffectsGain.SetString(L"1.0");
    cv_ss_MusicGain.SetString(L"1.0");
}

TEST(NoSound, EveryCallIsHarmlessAndOnlyTheSongIsRemembered)
{
    // A separate object on which InitOpenAL is never called, so each call below meets a system
    // without sources or songs.
    SoundSystem s;
    LogWatch log;
    s.SelectSong(7, 0.5f);
    s.UpdateMusic(0.1f, 4.0f);
    s.PlaySound(8, 1.0f, 1.0f);
    // An invalid type logs nothing here, while a running system would report it.
    s.PlaySound(99, 1.0f, 1.0f);
    s.PauseMusic(true);
    s.PlaySong(3);
    s.StopSong(3);
    s.DriveConsumePart(1.0f, 1.0f, 0.1f, false);
    s.DriveConsumedPart(1.0f, 1.0f, 0.1f, true);
    s.DriveConsumeShort(1.0f, 1.0f, 0.1f);
    s.SetLayerGainTarget(0, 1.0f, 0.1f);
    s.SetConsumeLoopsPaused(true);
    s.LoadPostSplashSounds();
    s.Shutdown();
    EXPECT_EQ(s.currentSong, 7);
    EXPECT_EQ(s.fadeState, 0);
    // The warp of 4 passed to UpdateMusic leaves the pitch factor untouched, as there is nothing
    // to play.
    EXPECT_FLOAT_EQ(s.pitchFactor, 1.0f);
    EXPECT_FALSE(s.IsSongPending());
    EXPECT_FALSE(s.IsInitialized());
    EXPECT_EQ(log.Since(), L"");

    Localization::SetString(L"NoMusic", L"Silence");
    // Song 7 is remembered, yet the title is the text for no music.
    EXPECT_STREQ(s.GetSongTitle(), L"Silence");
    Localization::Clear();
    EXPECT_STREQ(s.GetSongTitle(), L"Silence");   // a missing key leaves the title as it was
}

}  // namespace
