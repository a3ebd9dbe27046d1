// The real program's zone map under Xvfb, as a new player meets it: a click
// on a locked zone starts nothing, a click on the first zone's first level
// starts that level, and a click that skips the splash over where the first
// zone will be starts nothing. The game's own entry runs in a child of this test with
// a tick hook that writes where the buttons are and what the world runs, so
// the pointer goes where the drifting buttons really are.
#include "GameProcess.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/Lifecycle.h"
#include "render/RenderDevice.h"
#include "ui/MainMenu.h"
#include "world/Blobiverse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace gametest;

namespace {

// After every control-set update: the view height, then per watched button
// its centre, growth and hover time, then the world's zone and level, whether
// the map takes input, whether the splash shows and the count of updates in
// which the map took input; and once, before the map line that shows it, the
// first level that starts.
class MapWatch : public TickHooks
{
public:
    explicit MapWatch(std::string folder) : folder(std::move(folder)) {}
    void UpdateControlSets(float step) override
    {
        TickHooks::UpdateControlSets(step);
        GLRenderDevice* device = GetRenderDevice();
        CMainMenu* menu = GetMainMenu();
        CZoneButton* intro = menu->FindZone(1);
        CZoneButton* locked = menu->FindZone(2);
        if (!device || !intro || !locked || intro->GetLevelButtons().empty())
            return;
        const CMenuButtonBase* watched[] = {intro, intro->GetLevelButtons()[0], locked};
        std::string line = std::to_string(device->GetViewHeight());
        for (const CMenuButtonBase* b : watched)
        {
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, " %d %d %.3f %.3f", int(b->GetCentre()[0]), int(b->GetCentre()[1]),
                          b->GetGrowth(), b->GetHoverTime());
            line += buffer;
        }
        activeUpdates += menu->IsActive() ? 1 : 0;
        line += " " + std::to_string(TheBlobiverse.zoneIndex) + " " + std::to_string(TheBlobiverse.currentLevel) +
                " " + std::to_string(menu->IsActive() ? 1 : 0) + " " + std::to_string(theSplash ? 1 : 0) + " " +
                std::to_string(activeUpdates) + "\n";
        // The test reads "first.txt" once "map.txt" shows a level: it goes
        // first, and both go whole.
        if (TheBlobiverse.zoneIndex != 0 && !FileExists(folder + "/first.txt"))
            WriteFileWhole(folder + "/first.txt", std::to_string(TheBlobiverse.zoneIndex) + " " +
                                                      std::to_string(TheBlobiverse.currentLevel) + "\n");
        WriteFileWhole(folder + "/map.txt", line);
    }

private:
    std::string folder;
    int activeUpdates = 0;
};

struct Button {
    int x = 0, y = 0;
    float growth = 0, hover = 0;
};
struct MapState {
    bool valid = false;
    int viewH = 0;
    Button intro, level1, locked;
    int zone = -1, level = 0, active = 0, splash = 0, activeUpdates = 0;
};

class BlackboxZoneMap : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& args)
    {
        home = MakeHome("zonemap");
        ASSERT_FALSE(home.empty());
        game.reset(new GameProcess(home));
        std::string folder = home;
        game->StartInProcess(GameMain, args, [folder] { SetTickHooks(new MapWatch(folder)); });
        ASSERT_TRUE(game->WaitForLog(kRunning)) << ReadFile(game->OutputPath());
    }
    void TearDown() override
    {
        if (!game)
            return;
        game->Signal(SIGTERM);
        EXPECT_EQ(game->WaitExit(), 0);
    }

    MapState Read() const
    {
        MapState s;
        std::istringstream in(ReadFile(home + "/map.txt"));
        in >> s.viewH;
        for (Button* b : {&s.intro, &s.level1, &s.locked})
            in >> b->x >> b->y >> b->growth >> b->hover;
        in >> s.zone >> s.level >> s.active >> s.splash >> s.activeUpdates;
        s.valid = bool(in);
        return s;
    }
    // Waits (bounded) until the watch reports a state that passes.
    bool WaitFor(const std::function<bool(const MapState&)>& pass, MapState* out = nullptr, int seconds = 60)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until && !game->HasExited())
        {
            MapState s = Read();
            if (s.valid && pass(s))
            {
                if (out)
                    *out = s;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The pointer onto a button, in window pixels (y down).
    bool MoveTo(const MapState& s, const Button& b)
    {
        return game->Xdotool("mousemove --window %W " + std::to_string(b.x) + " " + std::to_string(s.viewH - b.y));
    }
    bool Click() { return game->Xdotool("click 1"); }

    std::string home;
    std::unique_ptr<GameProcess> game;
};

TEST_F(BlackboxZoneMap, ALockedZoneRefusesAndTheFirstLevelStarts)
{
    ASSERT_NO_FATAL_FAILURE(Start({"window", "nosound", "nosplash"}));
    MapState s;
    ASSERT_TRUE(WaitFor([](const MapState& m) { return m.active && m.zone == 0; }, &s));

    // The locked zone grows under the pointer (held still while it does);
    // a click on it starts nothing.
    ASSERT_TRUE(MoveTo(s, s.locked));
    ASSERT_TRUE(WaitFor([](const MapState& m) { return m.locked.growth >= 1.0f; }, &s)) << ReadFile(home + "/map.txt");
    ASSERT_TRUE(Click());

    // The intro zone, then its first level.
    ASSERT_TRUE(MoveTo(s, s.intro));
    ASSERT_TRUE(WaitFor([](const MapState& m) { return m.intro.growth >= 1.0f && m.locked.growth == 0.0f; }, &s));
    ASSERT_TRUE(MoveTo(s, s.level1));
    ASSERT_TRUE(WaitFor([](const MapState& m) { return m.level1.hover > 0.0f; }, &s)) << ReadFile(home + "/map.txt");
    ASSERT_TRUE(Click());

    ASSERT_TRUE(WaitFor([](const MapState& m) { return m.zone != 0; }, &s));
    // The first level the world ran is the intro's first, not the locked zone's.
    EXPECT_EQ(ReadFile(home + "/first.txt"), "1 1\n");
    EXPECT_EQ(s.zone, 1);
    EXPECT_EQ(s.level, 1);
}

// The click that skips the splash, made with the pointer resting where the
// first zone is (and will be once the map shows), is no click on the map:
// the map comes up, takes input, and no level starts.
TEST_F(BlackboxZoneMap, AClickThatSkipsTheSplashStartsNoLevel)
{
    ASSERT_NO_FATAL_FAILURE(Start({"window", "nosound"}));
    MapState s;
    ASSERT_TRUE(WaitFor([](const MapState& m) { return m.splash == 1; }, &s)) << ReadFile(home + "/map.txt");
    ASSERT_TRUE(MoveTo(s, s.intro));
    ASSERT_TRUE(Click());
    ASSERT_TRUE(WaitFor([](const MapState& m) { return m.splash == 0 && m.active && m.activeUpdates >= 40; }, &s))
        << ReadFile(home + "/map.txt");
    EXPECT_EQ(s.zone, 0);
    EXPECT_FALSE(FileExists(home + "/first.txt")) << ReadFile(home + "/first.txt");
}

}  // namespace
