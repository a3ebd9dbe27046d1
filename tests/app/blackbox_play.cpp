// The real program under Xvfb driven through its window: keys bound by a
// per-user script, left clicks that fire, Alt+Enter re-creating the window
// while the level goes on. The shots are watched from inside: the game's own
// entry runs in a child of this test with a tick hook that looks at the world.
#include "GameProcess.h"

#include "app/GameWindow.h"
#include "app/Lifecycle.h"
#include "core/File.h"
#include "progress/PlayerStats.h"
#include "world/Blobiverse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace gametest;

namespace {

// Runs the tick's commands and notes every command pass in which the
// player ejected mass (a shot, not an advance of the level's text): how many
// motes the pass added and whether they are the shots' own, i.e. hold the
// mass the player lost. A loaded machine may deliver two clicks to one pass,
// so the count alone says nothing.
class ShotWatch : public TickHooks
{
public:
    explicit ShotWatch(std::string path) : path(std::move(path)) {}
    void RunCommands() override
    {
        CBlobiverse& w = TheBlobiverse;
        float fired = w.scorePair.massFired;
        int before = w.moteCount;
        float playerMass = w.motes[0].mass;
        TickHooks::RunCommands();
        if (w.scorePair.massFired <= fired)
            return;
        double ejected = 0.0;
        for (int i = before; i < w.moteCount; ++i)
            ejected += w.motes[i].mass;
        double lost = double(playerMass) - w.motes[0].mass;
        bool own = w.moteCount > before && lost > 0.0 && std::fabs(ejected - lost) <= 1e-3 * lost;
        // The whole list each time: the test reads it while it grows.
        noted += std::to_string(w.moteCount - before) + (own ? " 1\n" : " 0\n");
        WriteFileWhole(path, noted);
    }

private:
    std::string path;
    std::string noted;
};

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
    }
    void TearDown() override
    {
        game->Signal(SIGTERM);
        EXPECT_EQ(game->WaitExit(), 0);
    }

    // The game with the shot watch, in level 2 of the first ambient zone.
    void StartWatched()
    {
        std::string shots = ShotsPath();
        game->StartInProcess(GameMain, {"window", "nosound", "nosplash"},
                             [shots] { SetTickHooks(new ShotWatch(shots)); });
        EnterLevel();
    }
    // The game's executable, in the same level.
    void StartProgram()
    {
        game->Start({"window", "nosound", "nosplash"});
        EnterLevel();
    }
    void EnterLevel()
    {
        ASSERT_TRUE(game->WaitForLog(kRunning)) << ReadFile(game->OutputPath());
        ASSERT_TRUE(Key("F6"));
    }

    std::string ShotsPath() const { return home + "/shots.txt"; }

    // Focus first, in the same call: another window may have taken it.
    bool Key(const std::string& keys) { return game->Xdotool("windowfocus --sync %W key " + keys); }

    // Clicks until the watch notes a shot pass after the first `seen` ones
    // (the level's opening text takes the first clicks): the motes it added
    // and whether they carry the mass the player ejected.
    bool ClickUntilShot(size_t seen, int& added, int& own)
    {
        for (int i = 0; i < 30; ++i)
        {
            game->Xdotool("windowfocus --sync %W mousemove --window %W 300 300 click 1");
            for (int wait = 0; wait < 10; ++wait)
            {
                std::vector<std::pair<int, int>> shots = Shots();
                if (shots.size() > seen)
                {
                    added = shots[seen].first;
                    own = shots[seen].second;
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        return false;
    }
    std::vector<std::pair<int, int>> Shots() const
    {
        std::vector<std::pair<int, int>> shots;
        std::istringstream in(ReadFile(ShotsPath()));
        int added, own;
        while (in >> added >> own)
            shots.push_back({added, own});
        return shots;
    }

    std::string home;
    std::unique_ptr<GameProcess> game;
};

// The attempts of one level in the statistics file, read in a child so that
// this process runs no game code of its own (the watched games fork from it).
int AttemptsInStatistics(const std::string& userFolder, int zone, int level)
{
    pid_t child = fork();
    if (child == 0)
    {
        GetAppEnvironment().SetUserFolder(CString::FromUTF8((userFolder + "/").c_str()).c_str());
        PlayerStats stats;
        if (!PlayerStats::Load(stats))
            _exit(255);
        _exit(int(std::min<uint32_t>(stats.zones[zone].GetLevel(level).attempts, 254)));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(BlackboxPlay, LeftClickFiresAndTheWorldGainsTheMote)
{
    StartWatched();
    int added = 0, own = 0;
    ASSERT_TRUE(ClickUntilShot(0, added, own)) << ReadFile(game->LogPath());
    EXPECT_GE(added, 1);
    EXPECT_EQ(own, 1) << "the new motes do not hold the ejected mass";
}

TEST_F(BlackboxPlay, AltEnterRecreatesTheWindowAndTheLevelGoesOn)
{
    StartWatched();
    int added = 0, own = 0;
    ASSERT_TRUE(ClickUntilShot(0, added, own));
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
    ASSERT_TRUE(ClickUntilShot(Shots().size(), added, own)) << ReadFile(game->LogPath()).substr(mark);
    EXPECT_GE(added, 1);
    EXPECT_EQ(own, 1) << "the new motes do not hold the ejected mass";
}

TEST_F(BlackboxPlay, ALevelIsPlayedThroughTheGamesCommands)
{
    StartProgram();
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
    EXPECT_EQ(AttemptsInStatistics(game->UserFolder(), 2, 2), 3);
}

}  // namespace
