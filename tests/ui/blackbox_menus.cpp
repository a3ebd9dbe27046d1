// The menus of the real program under Xvfb, used as a player uses them: in
// a level Escape opens the pause page and "Return to game" resumes; the
// visual options hide the HUD, the sound options' slider sets the effects
// volume, and both are in "Config.cfg" after the exit. The game's entry runs
// in a child of this test with a tick hook that notes the menu state.
#include "../app/GameProcess.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/Lifecycle.h"
#include "core/ConsoleVars.h"
#include "render/RenderDevice.h"
#include "ui/MenuPages.h"
#include "world/Blobiverse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace gametest;

namespace {

// One line whenever the menu state changes; and, in a file of its own, the
// count of ticks so far, so that the test can let ticks pass.
class MenuWatch : public TickHooks
{
public:
    explicit MenuWatch(std::string path) : path(std::move(path)) {}
    void UpdateControlSets(float step) override
    {
        TickHooks::UpdateControlSets(step);
        WriteFileWhole(path + ".ticks", std::to_string(++ticks) + "\n");
        const CGameState* gs = GetGameState();
        GLRenderDevice* device = GetRenderDevice();
        char line[160];
        std::snprintf(line, sizeof line, "zone=%d mode=%d paused=%d hud=%d fx=%.3f view=%dx%d\n",
                      TheBlobiverse.zoneIndex, gs->menuMode, gs->paused, cv_drawHUD.GetInt(),
                      cv_ss_EffectsGain.GetFloat(), device ? device->GetViewWidth() : 0,
                      device ? device->GetViewHeight() : 0);
        if (last != line)
        {
            // The whole history each time: the test reads it while it grows.
            last = line;
            history += last;
            WriteFileWhole(path, history);
        }
    }

private:
    std::string path;
    std::string last;
    std::string history;
    int ticks = 0;
};

struct MenuState {
    int zone = -1, mode = -1, paused = -1, hud = -1;
    float fx = -1.0f;
    int w = 0, h = 0;
};

class BlackboxMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = MakeHome("menus");
        ASSERT_FALSE(home.empty());
        game.reset(new GameProcess(home));
        ASSERT_EQ(mkdir(game->UserFolder().c_str(), 0755), 0);
        WriteFile(game->UserFolder() + "/UserBindings.cfg",
                  "bind F6 \"changeLevel ambient1 2\"\nbind F9 exitApp\n");
        std::string path = StatePath();
        game->StartInProcess(GameMain, {"window", "nosound", "nosplash"},
                             [path] { SetTickHooks(new MenuWatch(path)); });
        ASSERT_TRUE(game->WaitForLog(kRunning)) << ReadFile(game->OutputPath());
    }
    void TearDown() override
    {
        game->Signal(SIGTERM);
        game->WaitExit();
    }

    std::string StatePath() const { return home + "/menu_state.txt"; }
    MenuState Current() const
    {
        MenuState s;
        std::string text = ReadFile(StatePath());
        size_t end = text.rfind('\n');
        if (end == std::string::npos)
            return s;
        size_t start = text.rfind('\n', end - 1);
        std::string line = text.substr(start == std::string::npos ? 0 : start + 1);
        std::sscanf(line.c_str(), "zone=%d mode=%d paused=%d hud=%d fx=%f view=%dx%d", &s.zone, &s.mode,
                    &s.paused, &s.hud, &s.fx, &s.w, &s.h);
        return s;
    }
    // Waits until the noted state satisfies the test (or the game ends).
    template <class F>
    bool WaitFor(F test, int seconds = 60)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until && !game->HasExited())
        {
            if (test(Current()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return test(Current());
    }
    int Ticks() const { return std::atoi(ReadFile(StatePath() + ".ticks").c_str()); }
    // Waits until the game has run this many more ticks.
    bool LetTicksPass(int count)
    {
        const int until = Ticks() + count;
        return WaitFor([&](const MenuState&) { return Ticks() >= until; });
    }
    bool Key(const std::string& keys) { return game->Xdotool("windowfocus --sync %W key " + keys); }
    // A left click at a point of the view (y up), as window pixels;
    // clickOptions as xdotool's click takes them.
    bool ClickView(int x, int y, const std::string& clickOptions = "")
    {
        MenuState s = Current();
        return game->Xdotool("windowfocus --sync %W mousemove --window %W " + std::to_string(x) + " " +
                             std::to_string(s.h - y) + " click " + clickOptions + " 1");
    }
    bool ClickRow(int row, const std::string& clickOptions = "")
    {
        MenuState s = Current();
        MenuLayout l = ComputeMenuLayout(s.w, s.h);
        return ClickView(l.centreX, l.RowY(row) + l.rowHeight / 2, clickOptions);
    }
    std::string Log() const { return ReadFile(StatePath()); }

    std::string home;
    std::unique_ptr<GameProcess> game;
};

TEST_F(BlackboxMenus, EscapePausesAndReturnToGameResumes)
{
    ASSERT_TRUE(Key("F6"));
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.zone == 2 && s.mode == 0; })) << Log();
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 2 && s.paused == 1; })) << Log();
    ASSERT_TRUE(ClickRow(9));   // "Return to game"
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 0 && s.paused == 0; })) << Log();
    EXPECT_EQ(Current().zone, 2);
}

// Both clicks of a fast double click arrive before the first one's command
// runs; the second must not reach the page the first one left: the game
// resumes once and stays resumed, and the pause page opens again later
// without a stale click closing it.
TEST_F(BlackboxMenus, ADoubleClickOnReturnToGameResumesOnce)
{
    ASSERT_TRUE(Key("F6"));
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.zone == 2 && s.mode == 0; })) << Log();
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 2 && s.paused == 1; })) << Log();
    const size_t before = Log().size();
    ASSERT_TRUE(ClickRow(9, "--repeat 2 --delay 4"));   // "Return to game", twice
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 0 && s.paused == 0; })) << Log();
    ASSERT_TRUE(LetTicksPass(40));
    EXPECT_EQ(Current().mode, 0) << Log();
    EXPECT_EQ(Current().paused, 0) << Log();
    EXPECT_EQ(Log().find("mode=2", before), std::string::npos) << Log();

    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 2 && s.paused == 1; })) << Log();
    ASSERT_TRUE(LetTicksPass(40));
    EXPECT_EQ(Current().mode, 2) << Log();
    EXPECT_EQ(Current().paused, 1) << Log();
}

TEST_F(BlackboxMenus, TheOptionPagesChangeTheHudAndTheEffectsVolumeAndTheyAreKept)
{
    ASSERT_TRUE(Key("F6"));
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.zone == 2; })) << Log();
    ASSERT_TRUE(Key("Escape"));
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 2; })) << Log();
    ASSERT_TRUE(ClickRow(1));   // "Visual options"
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 4; })) << Log();
    ASSERT_EQ(Current().hud, 1);
    ASSERT_TRUE(ClickRow(4));   // the HUD button
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.hud == 0; })) << Log();
    ASSERT_TRUE(Key("Escape"));   // back to the pause page
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 2; })) << Log();
    ASSERT_TRUE(ClickRow(0));   // "Sound options"
    ASSERT_TRUE(WaitFor([](const MenuState& s) { return s.mode == 3; })) << Log();

    // The effects slider, 30 % along.
    MenuState s = Current();
    MenuLayout l = ComputeMenuLayout(s.w, s.h);
    int left = l.columnX + 47, bottom = static_cast<int>(0.585 * s.h);
    ASSERT_TRUE(ClickView(left + 86, bottom + 4));
    ASSERT_TRUE(WaitFor([](const MenuState& m) { return m.fx > 0.29f && m.fx < 0.31f; })) << Log();

    ASSERT_TRUE(Key("F9"));
    ASSERT_EQ(game->WaitExit(), 0) << ReadFile(game->LogPath());
    std::string config = ReadFile(game->UserFolder() + "/Config.cfg");
    EXPECT_NE(config.find("drawHUD \"0\""), std::string::npos) << config;
    EXPECT_NE(config.find("ss_EffectsGain \"0.300000\""), std::string::npos) << config;

    // The next start reads them back: the HUD stays hidden.
    std::string path = StatePath();
    std::remove(path.c_str());
    game.reset(new GameProcess(home));
    game->StartInProcess(GameMain, {"window", "nosound", "nosplash"},
                         [path] { SetTickHooks(new MenuWatch(path)); });
    ASSERT_TRUE(WaitFor([](const MenuState& m) { return m.mode == 0 && m.w > 0; })) << Log();
    EXPECT_EQ(Current().hud, 0);
    EXPECT_NEAR(Current().fx, 0.3f, 1e-4);
}

}  // namespace
