// The game's audio mix over the world's state: the consume loops follow the
// player's feeding and being eaten, the level-end holds silence them and the
// death sound, and songs 10 and 11 are mixed layer by layer.
#include "SoundTestUtil.h"

#include "app/GameAudio.h"
#include "app/GameState.h"
#include "app/LevelFlow.h"
#include "core/Command.h"
#include "progress/PlayerStats.h"
#include "world/Blobiverse.h"

using namespace soundtest;

namespace {

// Runs UpdateGameAudio and CollisionSoundHook against a world built by hand, then reads the
// outcome from the sound system's fields and from the OpenAL sources. World, game state and sound
// system are globals, so SetUp brings them back to one player mote at the origin with no growth,
// no goal and normal warp. A test then sets the few world fields it is about and calls Mix until
// the gradually moving gains have settled. Tests that look at pool source 0 call StopPool first,
// so that the next effect lands there.
class GameAudioTest : public SoundSystemTest {
protected:
    void SetUp() override
    {
        SoundSystemTest::SetUp();
        DeleteGameState();
        CBlobiverse& w = TheBlobiverse;
        w.moteCount = 1;
        Place(0, 0.0f);
        w.motes[0].growthThisStep = 0.0f;
        w.playerConsumedLevel = 0.0f;
        w.goalFlags = 0;
        w.warp = 1.0f;
        for (int32_t& t : w.trackedMotes)
            t = 0;
    }
    void TearDown() override
    {
        SoundSystemTest::TearDown();
        DeleteGameState();
        TheBlobiverse.moteCount = 0;
    }
    // A plain mote of radius 10 on the x axis.
    void Place(int i, float x)
    {
        CBlob& m = TheBlobiverse.motes[i];
        // With every radius at 10, a mote at x lies (x - 20) / 10 radii from the player's edge: 25
        // gives 0.5, 23 gives 0.3.
        m.radius = 10.0f;
        m.position[0] = x;
        m.position[1] = 0.0f;
        m.attractor = m.carrier = m.computerControlled = 0;
    }
    void Mix(int frames, float step = 0.1f)
    {
        for (int i = 0; i < frames; ++i)
            UpdateGameAudio(step);
    }
    SoundSystem& s = g_SoundSystem;
    CBlobiverse& w = TheBlobiverse;
};

TEST_F(GameAudioTest, TheFeedingLoopFollowsThePlayersGrowth)
{
    struct Case {
        float growth, gain, pitch;
    };
    // Gain follows growth in proportion: a hundredth of the growth gives a hundredth of the gain,
    // 0.945 against 0.00945. Pitch stops falling at 0.5, even with no growth.
    for (Case c : {Case{0.01f, 1.35f * 0.7f, 1.0f}, Case{0.0001f, 0.0135f * 0.7f, 0.5f}, Case{0.0f, 0.0f, 0.5f}}) {
        SCOPED_TRACE(c.growth);
        w.motes[0].growthThisStep = c.growth;
        Mix(60);
        EXPECT_NEAR(s.consumePart->gain, c.gain, 1e-5);
        EXPECT_NEAR(s.consumePart->pitch, c.pitch, 1e-5);
        // The source may trail the gain field slightly, hence the wider tolerance.
        EXPECT_NEAR(SourceFloat(s.consumePart->source, AL_GAIN), c.gain, 0.011f);
    }
}

TEST_F(GameAudioTest, TheBeingEatenLoopFallsSilentWithinAFrameOfDeath)
{
    w.playerConsumedLevel = 0.00001f;
    Mix(60);
    EXPECT_NEAR(s.consumedPart->gain, 1.0f, 1e-5);
    w.playerConsumedLevel = -1.0f;
    // One short step has to take the gain from 1 to 0, so a negative level cannot use the gradual
    // approach of the other changes.
    Mix(1, 0.0125f);
    EXPECT_FLOAT_EQ(s.consumedPart->gain, 0.0f);
    EXPECT_LT(SourceFloat(s.consumedPart->source, AL_GAIN), 0.011f);
}

TEST_F(GameAudioTest, ALevelEndHoldSilencesTheLoopsAndTheDeathSound)
{
    w.motes[0].growthThisStep = 0.01f;
    w.playerConsumedLevel = 0.00001f;
    Mix(60);
    GetGameState()->zoneCompleteHold = 1;
    Mix(60);
    EXPECT_FLOAT_EQ(s.consumePart->gain, 0.0f);
    EXPECT_FLOAT_EQ(s.consumedPart->gain, 0.0f);
    // The hold also clears the growth itself, so no old feeding is left to drive the loop.
    EXPECT_FLOAT_EQ(w.motes[0].growthThisStep, 0.0f);

    StopPool();
    // With the buffer detached, a nonzero buffer later proves that an effect started. OpenAL
    // refuses this change on a playing source, so StopPool comes first.
    g_OpenAL.alSourcei(SoundPoolSources[0], AL_BUFFER, 0);
    CollisionSoundHook(int32_t(WorldEvent::PlayerDeath), 1.0f, 1.0f);
    EXPECT_EQ(SourceInt(SoundPoolSources[0], AL_BUFFER), 0);
    // The control case: the hold blocks the death sound alone, and absorption still reaches the
    // pool.
    CollisionSoundHook(int32_t(WorldEvent::Absorption), 1.0f, 1.0f);
    EXPECT_NE(SourceInt(SoundPoolSources[0], AL_BUFFER), 0);
    GetGameState()->zoneCompleteHold = 0;
    StopPool();
    CollisionSoundHook(int32_t(WorldEvent::PlayerDeath), 1.0f, 1.0f);
    EXPECT_EQ(ALuint(SourceInt(SoundPoolSources[0], AL_BUFFER)), s.effectSlots[2]->buffer);
}

TEST_F(GameAudioTest, TheGoalCircleLoopGlidesAndFadesAfterThreeSeconds)
{
    w.goalFlags = GoalCircleHold;
    s.PlaySound(int32_t(WorldEvent::GoalCircleEntered), 1.0f, 1.0f);
    EXPECT_TRUE(s.consumeShort->playing);
    EXPECT_FLOAT_EQ(s.consumeShort->gain, 1.0f);
    w.goalHoldTime = 1.0f;
    Mix(60);
    EXPECT_NEAR(s.consumeShort->gain, 0.2f, 1e-5);
    EXPECT_NEAR(s.consumeShort->pitch, 0.7f, 1e-5);
    w.goalHoldTime = 3.5f;
    Mix(60);
    EXPECT_FLOAT_EQ(s.consumeShort->gain, 0.0f);
    // GoalCircleHold is still set here, so the zero hold time alone stops the loop, where 3.5
    // seconds only silenced it.
    w.goalHoldTime = 0.0f;
    Mix(1);
    EXPECT_FALSE(s.consumeShort->playing);
}

TEST_F(GameAudioTest, SongTenFollowsTheTrackedMotesLayerByLayer)
{
    s.SelectSong(10, 0.5f);
    Mix(2);
    ASSERT_TRUE(s.songs[10]->playing);
    Mix(60);
    // No tracked motes besides the player: every layer at 0.8 of its volume.
    for (CTrackOpenAL* layer : s.songs[10]->layers)
        EXPECT_NEAR(layer->gain, 0.8f * layer->volume, 1e-5);
    // Layer 2 follows tracked mote 1, half a radius from the player's edge.
    w.moteCount = 2;
    Place(1, 25.0f);
    // The index is the layer and the value is the mote; 0 is the player. Layer 2 now expects 0.965
    // * 0.85 = 0.82025, while layer 0 stays at 0.32.
    w.trackedMotes[2] = 1;
    Mix(60);
    EXPECT_NEAR(s.songs[10]->layers[2]->gain, (1.0f - 0.07f * 0.5f) * 0.85f, 1e-5);
    EXPECT_NEAR(s.songs[10]->layers[0]->gain, 0.8f * 0.4f, 1e-5);
}

TEST_F(GameAudioTest, SongElevensSecondLayerFollowsTheNearestAttractorOrHunter)
{
    s.SelectSong(11, 0.5f);
    ASSERT_TRUE([&] {
        // The start delay and the decoding take several frames, so mix until the song plays, 20
        // frames at most.
        for (int i = 0; i < 20 && !s.songs[11]->playing; ++i)
            Mix(1);
        return s.songs[11]->playing != 0;
    }());
    Mix(60);
    EXPECT_NEAR(s.songs[11]->layers[0]->gain, 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(s.songs[11]->layers[1]->gain, 0.0f);   // none in the level

    w.moteCount = 4;
    Place(1, 25.0f);   // attractor, d = 0.5
    w.motes[1].attractor = 1;
    Place(2, 23.0f);   // hunter, d = 0.3: the nearest
    w.motes[2].computerControlled = 1;
    Place(3, 21.0f);   // plain mote, nearer still but not counted
    Mix(60);
    // Each candidate would give its own gain: 0.52 for the hunter, 0.2 for the attractor and 0.84
    // for the plain mote, so a wrong choice shows.
    EXPECT_NEAR(s.songs[11]->layers[1]->gain, 1.0f - 1.6f * 0.3f, 1e-4);
}

TEST_F(GameAudioTest, ANewUnlockGreetsTheMainMenuWithTheStartEffectScaledOnce)
{
    GetCommandController() = new CCommandController;
    s.effectsGain = 0.5f;
    s.pitchFactor = 1.2f;
    GetPlayerStats().anyNewUnlock = 1;
    StopPool();
    GotoMainMenu();
    // Cleared because the statistics are global and would carry the unlock into later tests.
    GetPlayerStats().anyNewUnlock = 0;
    EXPECT_EQ(ALuint(SourceInt(SoundPoolSources[0], AL_BUFFER)), s.effectSlots[0]->buffer);
    // One scaling gives gain 0.275 and pitch 0.864; a second would give 0.1375 and 1.0368.
    EXPECT_NEAR(SourceFloat(SoundPoolSources[0], AL_GAIN), 0.55f * 0.5f, 1e-5);
    EXPECT_NEAR(SourceFloat(SoundPoolSources[0], AL_PITCH), 0.72f * 1.2f, 1e-5);
    GetCommandController() = nullptr;
}

}  // namespace
