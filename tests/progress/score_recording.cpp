// Scores are recorded by the world's win path: level start allows it in
// every zone but the menu's and the test zone, and a won attempt adds its
// pair to the local player's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "progress/ScoreFiles.h"
#include "world/Blob.h"
#include "world/Zones.h"
#include "world/level_fixture.h"

TEST_F(LevelTest, LevelStartRecordsScoresOutsideTheMenuAndTestZones)
{
    struct Case
    {
        int zone;
        int recording;
    } cases[] = {{ZoneMenu, 0}, {ZoneIntro, 1}, {ZoneA1, 1}, {ZoneA2, 1}, {ZoneF2, 1}, {ZoneS4, 1}, {ZoneTest, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        w.scoreRecording = uint8_t(1 - c.recording);
        Begin(c.zone, 1);
        EXPECT_EQ(w.scoreRecording, c.recording);
        // A retry of the same level starts it again the same way.
        w.StartLevel(false);
        EXPECT_EQ(w.scoreRecording, c.recording);
    }
}

TEST_F(LevelTest, AWonAttemptAddsItsPairToTheLocalPlayersFile)
{
    ScoreList& scores = GetLoadedScores();
    ClearScoreList(scores);
    Begin(ZoneA2, 1);
    ASSERT_EQ(w.scoreRecording, 1);
    // Every other mote becomes a speck: the player is the biggest at once.
    for (int i = 1; i < w.moteCount; ++i)
        w.motes[i].SetMass(w.motes[i].mass * 1e-4f, w.massDimension);
    w.runSpeed = 1.0f;
    w.scorePair = ScorePair{0.375f, 0.0f};
    for (int k = 0; k < 200 && !w.levelOver; ++k)
        w.Step(0.02f, true);
    ASSERT_TRUE(w.levelOver);
    ASSERT_FALSE(w.playerDead);
    const ScorePair won = w.scorePair;

    ASSERT_EQ(scores.size(), 1u);
    EXPECT_STREQ(scores[0]->name.c_str(), L"LocalPlayer");
    CLevelScores* record = scores[0]->FindOrAddLevel(L"A2-1");
    ASSERT_EQ(record->pairs.size(), 1u);
    EXPECT_EQ(record->pairs[0].massFired, won.massFired);
    EXPECT_EQ(record->pairs[0].time, won.time);
    ASSERT_NE(w.levelStats, nullptr);
    EXPECT_EQ(w.levelStats->bestTime, won.time);
    EXPECT_EQ(w.levelStats->bestMassSpent, won.massFired);

    std::ifstream in(folder + "/Stats/LocalPlayer.sco", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<unsigned char> expected;
    scores[0]->Write(expected);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 1u + 4 + 4 + 4 + 8 + 4 + 8);  // one record "A2-1" of one pair
    ClearScoreList(scores);
}
