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

#include <cstdio>
#include <memory>

using namespace gametest;

namespace {

// Runs the tick's commands and notes every command pass in which the
// player ejected mass (a shot, not an advance of the level's text), with
// the world's mote count before and after it.
class ShotWatch : public TickHooks
{
public:
    explicit ShotWatch(std::string path) : path(std::move(path)) {}
    void RunCommands() override
    {
        float fired = TheBlobiverse.scorePair.massFired;
        int before = TheBlobiverse.moteCount;
        TickHooks::RunCommands();
        if (TheBlobiverse.scorePair.massFired > fired)
            if (FILE* f = std::fopen(path.c_str(), "a"))
            {
                std::fprintf(f, "%d %d\n", before, TheBlobiverse.moteCount);
                std::fclose(f);
            }
    }

private:
    std::string path;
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

    // Clicks until the watch notes a shot after the first `seen` ones (the
    // level's opening text takes the first clicks); the shot's mote counts.
    bool ClickUntilShot(size_t seen, int& before, int& after)
    {
        for (int i = 0; i < 30; ++i)
        {
            game->Xdotool("windowfocus --sync %W mousemove --window %W 300 300 click 1");
            for (int wait = 0; wait < 10; ++wait)
            {
                std::vector<std::pair<int, int>> shots = Shots();
                if (shots.size() > seen)
                {
                    before = shots[seen].first;
                    after = shots[seen].second;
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
        int before, after;
        while (in >> before >> after)
            shots.push_back({before, after});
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
    int before = 0, after = 0;
    ASSERT_TRUE(ClickUntilShot(0, before, after)) << ReadFile(game->LogPath());
    EXPECT_EQ(after, before + 1);
}

TEST_F(BlackboxPlay, AltEnterRecreatesTheWindowAndTheLevelGoesOn)
{
    StartWatched();
    int before = 0, after = 0;
    ASSERT_TRUE(ClickUntilShot(0, before, after));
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
    ASSERT_TRUE(ClickUntilShot(Shots().size(), before, after)) << ReadFile(game->LogPath()).substr(mark);
    EXPECT_EQ(after, before + 1);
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
