// The level survey's players: the planning bot wins the second tutorial
// level with a player's means, and an attempt repeats exactly (the game's
// wall clock follows the frames played, and the look-ahead copies never
// touch the world being played).
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "tools/bot/PlayerBot.h"
#include "world/level_fixture.h"

namespace {

class PlayerBotTest : public LevelTest
{
protected:
    void TearDown() override
    {
        LevelTest::TearDown();
        Platform::SetTickCountSource(nullptr);
    }
};

TEST_F(PlayerBotTest, PlanningBotWinsTheTargetsLevelTheSameWayEveryTime)
{
    const PlayerBot::Outcome first =
        PlayerBot::Play(w, ZoneIntro, 2, PlayerBot::Player::Planner, 240.0f);
    ASSERT_TRUE(first.won);
    EXPECT_FALSE(first.died);
    EXPECT_GT(first.shots, 0);
    EXPECT_GT(first.plans, 0);
    for (int i = 0; i < w.moteCount; ++i)
        EXPECT_FALSE(w.motes[i].goalTarget) << "a target is left in slot " << i;

    const PlayerBot::Outcome again =
        PlayerBot::Play(w, ZoneIntro, 2, PlayerBot::Player::Planner, 240.0f);
    EXPECT_TRUE(again.won);
    EXPECT_EQ(first.time, again.time);
    EXPECT_EQ(first.shots, again.shots);
    EXPECT_EQ(first.plans, again.plans);
    EXPECT_EQ(first.massRatio, again.massRatio);
}

TEST_F(PlayerBotTest, IdlePlayerNeitherShootsNorWinsTheTargetsLevel)
{
    const PlayerBot::Outcome idle = PlayerBot::Play(w, ZoneIntro, 2, PlayerBot::Player::Idle, 60.0f);
    EXPECT_FALSE(idle.won);
    EXPECT_EQ(0, idle.shots);
    EXPECT_NEAR(60.0f, idle.time, 0.05f);
    EXPECT_FLOAT_EQ(1.0f, idle.massRatio);
}

}  // namespace
