// The real program under Xvfb driven through its window: keys bound by a
// per-user script, left clicks that fire, Alt+Enter re-creating the window
// while the level goes on.
#include "GameProcess.h"

#include "core/File.h"
#include "progress/PlayerStats.h"

#include <gtest/gtest.h>

#include <memory>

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
        WriteFile(game->UserFolder() + "/UserBindings.cfg",
                  "bind F6 \"changeLevel ambient1 2\"\nbind F7 \"changeLevel mainMenu\"\nbind F9 exitApp\n");
        game->Start({"window", "nosound", "nosplash"});
        ASSERT_TRUE(game->WaitForLog(kRunning)) << ReadFile(game->OutputPath());
        ASSERT_TRUE(Key("F6"));
    }
    void TearDown() override
    {
        game->Signal(SIGTERM);
        EXPECT_EQ(game->WaitExit(), 0);
    }

    // Focus first, in the same call: another window may have taken it.
    bool Key(const std::string& keys) { return game->Xdotool("windowfocus --sync %W key " + keys); }

    // Clicks until a shot is logged after the offset (the level's opening
    // text takes the first clicks).
    bool ClickUntilShot(size_t from)
    {
        for (int i = 0; i < 30; ++i)
        {
            game->Xdotool("windowfocus --sync %W mousemove --window %W 300 300 click 1");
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
    ASSERT_TRUE(Key("alt+Return"));
    ASSERT_TRUE(game->WaitForLog("Using fullscreen mode", mark));
    ASSERT_TRUE(game->WaitForLog(kRunning, mark));
    std::string recreated = ReadFile(game->LogPath()).substr(mark);
    EXPECT_NE(recreated.find("Destroying window..."), std::string::npos);
    // Only the GL set-up is made again: no statistics load, no level start.
    EXPECT_EQ(recreated.find("Backed up stats"), std::string::npos) << recreated;
    EXPECT_EQ(recreated.find("Loading textures"), std::string::npos) << recreated;

    // Shots still fire: the level is still running in the new window.
    size_t mark2 = ReadFile(game->LogPath()).size();
    ASSERT_TRUE(ClickUntilShot(mark2)) << ReadFile(game->LogPath()).substr(mark);
}

TEST_F(BlackboxPlay, ALevelIsPlayedThroughTheGamesCommands)
{
    ASSERT_TRUE(ClickUntilShot(0));
    // Time warp, zoom, pause and back, advance, restart, give up (the
    // default bindings), then back to the main menu and out.
    for (const char* keys : {"Tab", "Right", "Left", "Tab", "p", "p", "space", "r", "BackSpace", "F7"})
        ASSERT_TRUE(Key(keys)) << keys;
    ASSERT_TRUE(game->Xdotool("mousemove --window %W 200 200 click 4 click 5"));
    ASSERT_TRUE(Key("F9"));
    EXPECT_EQ(game->WaitExit(), 0) << ReadFile(game->LogPath());
    std::string log = ReadFile(game->LogPath());
    EXPECT_NE(log.find("App exiting -- bye!"), std::string::npos);
    EXPECT_TRUE(FileExists(game->UserFolder() + "/Config.cfg"));

    // Each start of the level counted an attempt, and leaving it (restart,
    // give up, main menu) wrote the statistics.
    CString before = GetAppEnvironment().GetUserFolder();
    GetAppEnvironment().SetUserFolder(CString::FromUTF8((game->UserFolder() + "/").c_str()).c_str());
    PlayerStats stats;
    EXPECT_TRUE(PlayerStats::Load(stats));
    GetAppEnvironment().SetUserFolder(before.c_str());
    EXPECT_EQ(stats.zones[2].GetLevel(2).attempts, 3u);
}

}  // namespace
