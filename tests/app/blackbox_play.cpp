// The real program under Xvfb driven through its window: keys bound by a
// per-user script, left clicks that fire, Alt+Enter re-creating the window
// while the level goes on.
#include "GameProcess.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

class BlackboxPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = MakeHome("play");
        ASSERT_FALSE(home.empty());
        game.reset(new GameProcess(home));
        ASSERT_EQ(mkdir(game->UserFolder().c_str(), 0755), 0);
        WriteFile(game->UserFolder() + "/UserBindings.cfg", "bind F6 \"changeLevel ambient1 2\"\n");
        game->Start({"window", "nosound", "nosplash"});
        ASSERT_TRUE(game->WaitForLog(kRunning)) << ReadFile(game->OutputPath());
        ASSERT_TRUE(game->Xdotool("windowfocus --sync %W"));
        ASSERT_TRUE(game->Xdotool("key F6"));
    }
    void TearDown() override
    {
        game->Signal(SIGTERM);
        EXPECT_EQ(game->WaitExit(), 0);
    }

    // Clicks until a shot is logged after the offset (the level's opening
    // text takes the first clicks).
    bool ClickUntilShot(size_t from)
    {
        game->Xdotool("mousemove --window %W 300 300");
        for (int i = 0; i < 30; ++i)
        {
            game->Xdotool("click 1");
            if (game->WaitForLog("fireMass: ", from, 1))
                return true;
        }
        return false;
    }

    std::string home;
    std::unique_ptr<GameProcess> game;
};

TEST_F(BlackboxPlay, LeftClickFiresAndTheWorldGainsTheMote)
{
    ASSERT_TRUE(ClickUntilShot(0)) << ReadFile(game->LogPath());
    std::string log = ReadFile(game->LogPath());
    int before = 0, after = 0;
    size_t at = log.find("fireMass: ");
    ASSERT_EQ(sscanf(log.c_str() + at, "fireMass: %d motes before the shot, %d after", &before, &after), 2);
    EXPECT_EQ(after, before + 1);
}

TEST_F(BlackboxPlay, AltEnterRecreatesTheWindowAndTheLevelGoesOn)
{
    ASSERT_TRUE(ClickUntilShot(0));
    size_t mark = ReadFile(game->LogPath()).size();
    ASSERT_TRUE(game->Xdotool("key alt+Return"));
    ASSERT_TRUE(game->WaitForLog("Using fullscreen mode", mark));
    ASSERT_TRUE(game->WaitForLog(kRunning, mark));
    std::string recreated = ReadFile(game->LogPath()).substr(mark);
    EXPECT_NE(recreated.find("Destroying window..."), std::string::npos);
    // Only the GL set-up is made again: no statistics load, no level start.
    EXPECT_EQ(recreated.find("Backed up stats"), std::string::npos) << recreated;
    EXPECT_EQ(recreated.find("Loading textures"), std::string::npos) << recreated;

    // Shots still fire: the level is still running in the new window.
    ASSERT_TRUE(game->Xdotool("windowfocus --sync %W"));
    size_t mark2 = ReadFile(game->LogPath()).size();
    ASSERT_TRUE(ClickUntilShot(mark2)) << ReadFile(game->LogPath()).substr(mark);
}

}  // namespace
