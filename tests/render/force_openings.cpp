// The opening of every force level, as the renderer's camera shows it on a
// 1024 x 768 and an 800 x 600 screen: when the world has faded in, the suns
// and the arena's wall are in view, and once the opening is over the camera
// has closed in on the player (its mote drawn 25 pixels or more in radius). The level is the real one (set-up, population
// and script); the renderer is the real one without GL.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/RecordingRenderer.h"
#include "tests/world/level_fixture.h"
#include "app/GameState.h"
#include "world/LevelContent.h"
#include "world/LevelGeom.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"

namespace {

struct Screen {
    int width, height;
};
const Screen kScreens[] = {{1024, 768}, {800, 600}};

// The levels of a force row the test opens: its first, and one further on
// when the row is open-ended.
std::vector<int> OpenedLevels(const LevelContent& row)
{
    std::vector<int> levels = {row.firstLevel};
    if (row.lastLevel == 0)
        levels.push_back(row.firstLevel + 7);
    return levels;
}

bool InView(const IBlobRenderer& r, float x, float y)
{
    return x >= r.viewLeft && x <= r.viewRight && y >= r.viewBottom && y <= r.viewTop;
}

// Some of the circle is in view: the view holds a point inside it (the
// player) and a corner outside it.
bool WallInView(const IBlobRenderer& r, float radius)
{
    for (float x : {r.viewLeft, r.viewRight})
        for (float y : {r.viewBottom, r.viewTop})
            if (x * x + y * y > radius * radius)
                return true;
    return false;
}

class ForceOpening : public LevelTest {
protected:
    // One frame as the game runs it: the world's step, then the renderer's
    // camera and the script overlay, which drives the world and the zoom.
    void Frame(FakeRenderer& r, float dt)
    {
        CGameState* gs = GetGameState();
        w.Step(dt, gs->inputLive != 0);
        r.Update(dt);
        r.SmoothZoom();
        r.ComputeViewRect();
        r.DrawScriptOverlay();
        r.Reset();
        // The player presses on through texts that wait.
        ScriptElement* e = w.script->GetCurrentElement();
        if (e && e->waitForPlayer && e->time >= e->fadeInTime && ++presses % 20 == 0)
            w.script->Advance();
    }
    int presses = 0;
};

}  // namespace

TEST_F(ForceOpening, ShowsTheSunsAndTheWallThenClosesInOnThePlayer)
{
    GetGameState()->smoothedFps = 60.0f;
    GetGameState()->paused = 0;
    int count = 0;
    const LevelContent* rows = LevelContentRows(count);
    int opened = 0;
    for (int k = 0; k < count; ++k) {
        const LevelContent& row = rows[k];
        // F2-2 opens at a quarter of the usual zoom by its own rule, with no
        // camera move.
        if (row.arena.kind != ArenaCircle || (row.zone == ZoneF2 && row.firstLevel == 2))
            continue;
        for (int level : OpenedLevels(row))
            for (const Screen& screen : kScreens) {
                SCOPED_TRACE(testing::Message() << GetZoneInfo(row.zone).code << "-" << level << " at "
                                                << screen.width << " x " << screen.height);
                Begin(row.zone, level);
                FakeRenderer r(screen.width, screen.height);
                r.SetWorld(&w);
                r.OnLevelStart();
                ASSERT_GT(w.wallCount, 0);
                ASSERT_EQ(w.walls[0]->GetType(), 2);
                const float radius = static_cast<const Circle*>(w.walls[0])->radius;

                const float dt = 1.0f / 60.0f;
                int frame = 0;
                while (frame++ < 60 * 60 && !(r.worldAlpha >= 1.0f && w.runSpeed >= 1.0f))
                    Frame(r, dt);
                ASSERT_GE(r.worldAlpha, 1.0f) << "the world never faded in";
                int suns = 0;
                for (int i = 1; i < w.moteCount; ++i)
                    if (w.motes[i].attractor) {
                        ++suns;
                        EXPECT_TRUE(InView(r, w.motes[i].position[0], w.motes[i].position[1]))
                            << "sun in slot " << i;
                    }
                EXPECT_GE(suns, 1);
                EXPECT_TRUE(WallInView(r, radius));
                const float wide = r.GetZoom();

                while (frame++ < 60 * 60 && w.script->GetCurrentElement())
                    Frame(r, dt);
                for (int i = 0; i < 60; ++i)
                    Frame(r, dt);
                EXPECT_EQ(w.script->GetCurrentElement(), nullptr);
                EXPECT_GT(r.GetZoom(), 4.0f * wide);
                EXPECT_GE(r.GetZoom() * w.motes[0].radius, 25.0f);  // pixels
                EXPECT_FALSE(w.playerDead);
                ++opened;
            }
    }
    EXPECT_GE(opened, 30);
}
