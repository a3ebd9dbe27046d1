// The real program under Xvfb takes a screenshot of a level through its
// "screenshot" command; the file is read back with the game's own TGA reader
// and held against what a reviewer can state from the camera: the image has
// the view's size, it is not blank, the player's mote sits where the camera
// puts it (the centre of the view unless the arena holds the view back), and
// the arena's walls lie where the world's arena and the renderer's zoom put
// them, with no such line inside them or far outside.
//
// The game's entry runs in a child of this test with a tick hook that waits
// for a settled frame (the world faded in, the zoom at rest, the pointer
// parked in a corner), notes what the camera saw and queues the command.
#include "GameProcess.h"
#include "ShotReader.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/Lifecycle.h"
#include "core/Command.h"
#include "core/File.h"
#include "render/IBlobRenderer.h"
#include "world/Blobiverse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace gametest;

namespace {

// Where the test parks the mouse pointer (pixels from the top-left of the
// view), so that the aim cursor stays in a corner, clear of the player and
// of the middle of every wall.
constexpr int kPointerX = 4;
constexpr int kPointerY = 4;

// What the camera saw in the frame that was captured.
struct CameraNote
{
    int viewW = 0, viewH = 0;
    float zoom = 0.0f;
    float playerX = 0.0f, playerY = 0.0f, playerRadius = 0.0f;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    int wallCount = 0;
};

// Runs the tick's commands; in the first settled frame of the wanted level
// it writes the camera note and queues the screenshot, which then runs in
// the same pass of the command buffer: the frame buffer still holds the
// frame that was drawn from the state noted.
class ShotTrigger : public TickHooks
{
public:
    ShotTrigger(std::string path, int zone, int level, int attempt)
        : path(std::move(path)), zone(zone), level(level), attempt(attempt) {}
    void RunCommands() override
    {
        // Later attempts open differently: the level is restarted through
        // its command until the wanted attempt runs.
        if (InLevel() && TheBlobiverse.attemptCount < attempt && restarted != TheBlobiverse.attemptCount)
        {
            restarted = TheBlobiverse.attemptCount;
            GetCommandController()->AddText(L"restartLevel\n");
        }
        if (!queued && Settled())
        {
            IBlobRenderer* renderer = GetBlobRenderer();
            CameraNote note;
            renderer->GetViewSize(note.viewW, note.viewH);
            note.zoom = renderer->zoom;
            const CBlob& player = TheBlobiverse.motes[0];
            note.playerX = player.position[0];
            note.playerY = player.position[1];
            note.playerRadius = player.radius;
            note.minX = arenaBounds.minX;
            note.maxX = arenaBounds.maxX;
            note.minY = arenaBounds.minY;
            note.maxY = arenaBounds.maxY;
            note.wallCount = TheBlobiverse.wallCount;
            WriteRecordWhole(path, note);
            GetCommandController()->AddText(L"screenshot\n");
            queued = true;
        }
        TickHooks::RunCommands();
    }

private:
    bool InLevel() const { return TheBlobiverse.zoneIndex == zone && TheBlobiverse.currentLevel == level; }
    bool Settled() const
    {
        const IBlobRenderer* renderer = GetBlobRenderer();
        const CGameState* gs = GetGameState();
        return renderer && gs && !gs->paused && InLevel() && TheBlobiverse.attemptCount == attempt &&
               !TheBlobiverse.playerDead &&
               renderer->worldAlpha >= 1.0f && renderer->zoom > 0.0f &&
               std::fabs(renderer->targetZoom - renderer->zoom) <= 1e-4f * renderer->zoom &&
               renderer->pointerX == kPointerX && renderer->pointerY == kPointerY;
    }

    std::string path;
    int zone, level, attempt;
    int restarted = -1;
    bool queued = false;
};

class BlackboxScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = MakeHome("shot");
        ASSERT_FALSE(home.empty());
        game.reset(new GameProcess(home));
        ASSERT_EQ(mkdir(game->UserFolder().c_str(), 0755), 0);
    }
    void TearDown() override
    {
        game->Signal(SIGTERM);
        EXPECT_EQ(game->WaitExit(), 0);
    }

    // Starts the game, sizes its window when asked ("W H"), parks the
    // pointer, enters the level by a bound key and waits for the shot; the
    // camera note and the image come back.
    void TakeShot(const std::string& levelCommand, int zone, int level, int attempt, CameraNote& note, Shot& shot,
                  const std::string& windowSize = "")
    {
        WriteFile(game->UserFolder() + "/UserBindings.cfg", "bind F6 \"" + levelCommand + "\"\n");
        std::string notePath = home + "/camera.bin";
        game->StartInProcess(GameMain, {"window", "nosound", "nosplash"},
                             [=] { SetTickHooks(new ShotTrigger(notePath, zone, level, attempt)); });
        ASSERT_TRUE(game->WaitForLog(kRunning)) << ReadFile(game->OutputPath());
        if (!windowSize.empty())
        {
            ASSERT_TRUE(game->Xdotool("windowsize --sync %W " + windowSize));
        }
        ASSERT_TRUE(game->Xdotool("windowfocus --sync %W mousemove --window %W " + std::to_string(kPointerX) +
                                  " " + std::to_string(kPointerY) + " key F6"));
        ASSERT_TRUE(game->WaitForLog("Screen captured to", 0, 60)) << ReadFile(game->LogPath());

        std::string noted = ReadFile(notePath);
        ASSERT_EQ(noted.size(), sizeof note);
        std::memcpy(&note, noted.data(), sizeof note);
        ASSERT_TRUE(ReadShot(game->UserFolder(), "Screenshots/shot0000.tga", home + "/shot.raw", shot));
    }

    std::string home;
    std::unique_ptr<GameProcess> game;
};

// Pixels of the view, y counted from the top as the camera's pointer is.
struct View
{
    const Shot& shot;
    int width, height;  // the view's size, which is the shot's

    const unsigned char* At(int x, int yTop) const
    {
        return shot.At(x, height - 1 - yTop);  // the frame buffer's rows run bottom up
    }
    int Sum(int x, int yTop) const { return shot.Sum(x, height - 1 - yTop); }
    bool Inside(int x, int yTop) const { return x >= 0 && x < width && yTop >= 0 && yTop < height; }
};

// The world rectangle the camera shows: centred on the player, then held to
// the arena with 50 pixels to spare (centred across when the arena is
// narrower than the view; across the height the bottom limit first, then
// the top one).
struct ViewRect
{
    float left, right, top, bottom;
};
ViewRect ExpectedViewRect(const CameraNote& n)
{
    const float halfW = n.viewW / 2.0f / n.zoom, halfH = n.viewH / 2.0f / n.zoom;
    const float margin = 50.0f / n.zoom;
    ViewRect r = {n.playerX - halfW, n.playerX + halfW, n.playerY + halfH, n.playerY - halfH};
    if (r.right - r.left > (n.maxX - n.minX) + 2.0f * margin)
    {
        const float mid = (n.minX + n.maxX) / 2.0f;
        r.left = mid - halfW;
        r.right = mid + halfW;
    }
    else if (r.left < n.minX - margin)
    {
        r.right += n.minX - margin - r.left;
        r.left = n.minX - margin;
    }
    else if (r.right > n.maxX + margin)
    {
        r.left -= r.right - (n.maxX + margin);
        r.right = n.maxX + margin;
    }
    if (r.bottom < n.minY - margin)
    {
        r.top += n.minY - margin - r.bottom;
        r.bottom = n.minY - margin;
    }
    if (r.top > n.maxY + margin)
    {
        r.bottom -= r.top - (n.maxY + margin);
        r.top = n.maxY + margin;
    }
    return r;
}

// The background colour's brightness (9 + 3.5 + 33 of 765) and the least
// brightness of a wall's edge line, which is drawn additively in white.
constexpr int kBackgroundSum = 46;
constexpr int kWallLineSum = 250;

// One side of the box arena on screen: the line it runs along (a column for
// the left and right walls, a row for the top and bottom ones), the span it
// covers along that line and the direction, in pixels, that leads out of
// the arena.
struct WallOnScreen
{
    const char* name;
    bool vertical;     // a column of the view
    float at;          // its pixel coordinate across the wall
    float from, to;    // its span along the wall
    int outward;       // +1 or -1 across the wall
};

// Brightness across a wall at offset d (pixels, positive outward) from its
// line, at position s along it.
int AcrossWall(const View& v, const WallOnScreen& w, int s, int d, bool& inside)
{
    // The pixel holding the line: its edge is at `at` seen from inside.
    const int line = w.outward > 0 ? int(std::floor(w.at)) : int(std::floor(w.at - 0.5f));
    const int across = line + d * w.outward;
    const int x = w.vertical ? across : s;
    const int y = w.vertical ? s : across;
    inside = v.Inside(x, y);
    return inside ? v.Sum(x, y) : 0;
}

// Share of the samples along the wall's middle at which the pixel at
// offset d is as bright as the wall's edge line.
float LineShare(const View& v, const WallOnScreen& w, int d)
{
    int bright = 0, seen = 0;
    const float from = w.from + 0.2f * (w.to - w.from), to = w.to - 0.2f * (w.to - w.from);
    for (int s = int(from); s < int(to); s += 3)
    {
        bool inside = false;
        const int sum = AcrossWall(v, w, s, d, inside);
        if (!inside)
            continue;
        ++seen;
        if (sum >= kWallLineSum)
            ++bright;
    }
    return seen ? float(bright) / float(seen) : 0.0f;
}

// Median brightness at offset d along the wall's middle.
int MedianAcross(const View& v, const WallOnScreen& w, int d)
{
    std::vector<int> sums;
    const float from = w.from + 0.2f * (w.to - w.from), to = w.to - 0.2f * (w.to - w.from);
    for (int s = int(from); s < int(to); s += 3)
    {
        bool inside = false;
        const int sum = AcrossWall(v, w, s, d, inside);
        if (inside)
            sums.push_back(sum);
    }
    if (sums.empty())
        return 0;
    std::nth_element(sums.begin(), sums.begin() + sums.size() / 2, sums.end());
    return sums[sums.size() / 2];
}

void ExpectShotMatchesCamera(const CameraNote& n, const Shot& shot)
{
    // The size of the view (the read is made up to whole words per row; the
    // file is not).
    ASSERT_GT(n.viewW, 0);
    ASSERT_GT(n.viewH, 0);
    ASSERT_EQ(shot.width, n.viewW);
    ASSERT_EQ(shot.height, n.viewH);
    ASSERT_EQ(shot.bytesPerPixel, 3);
    const View v{shot, n.viewW, n.viewH};

    // Not blank: the stars, motes and walls give many colours, and far from
    // every pixel is the background.
    std::vector<bool> colours(1 << 24);
    int distinct = 0, lit = 0;
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x)
        {
            const unsigned char* p = v.At(x, y);
            const int key = (p[0] << 16) | (p[1] << 8) | p[2];
            if (!colours[key])
            {
                colours[key] = true;
                ++distinct;
            }
            if (v.Sum(x, y) > kBackgroundSum + 40)
                ++lit;
        }
    EXPECT_GE(distinct, 1000);
    EXPECT_GE(lit, v.width * v.height / 100);

    // The player's mote where the camera puts it (the middle of the view
    // while the arena does not hold the view back): its lit pixels, in a
    // box twice its radius around that point, centre there and cover a disc
    // of about its radius; their colour is the player's light blue.
    const ViewRect r = ExpectedViewRect(n);
    const float cx = (n.playerX - r.left) * n.zoom, cy = (r.top - n.playerY) * n.zoom;
    const float radius = n.playerRadius * n.zoom;
    ASSERT_GT(radius, 10.0f);
    long count = 0;
    double sumX = 0, sumY = 0, red = 0, blue = 0;
    for (int y = int(cy - 2 * radius); y <= int(cy + 2 * radius); ++y)
        for (int x = int(cx - 2 * radius); x <= int(cx + 2 * radius); ++x)
            if (v.Inside(x, y) && v.Sum(x, y) > 150)
            {
                ++count;
                sumX += x + 0.5;
                sumY += y + 0.5;
                red += v.At(x, y)[0];
                blue += v.At(x, y)[2];
            }
    ASSERT_GT(count, 0);
    EXPECT_NEAR(sumX / count, cx, 2.0) << "player drawn off the camera's centre";
    EXPECT_NEAR(sumY / count, cy, 2.0) << "player drawn off the camera's centre";
    const double discRadius = std::sqrt(count / 3.14159);
    EXPECT_GT(discRadius, 0.8 * radius);
    EXPECT_LT(discRadius, 1.4 * radius);
    EXPECT_GT(blue / count, red / count + 50) << "the player's look is light blue";

    // The walls of the box arena where the camera says: along the middle
    // of every wall in view, a bright line at its place, its glow band on
    // the outer side, and no such line elsewhere across it (inside the
    // arena or out to the edge of the view).
    const float left = (n.minX - r.left) * n.zoom, right = (n.maxX - r.left) * n.zoom;
    const float top = (r.top - n.maxY) * n.zoom, bottom = (r.top - n.minY) * n.zoom;
    const WallOnScreen walls[] = {
        {"left", true, left, top, bottom, -1},
        {"right", true, right, top, bottom, +1},
        {"top", false, top, left, right, -1},
        {"bottom", false, bottom, left, right, +1},
    };
    const int band = int(0.075f * n.maxY * n.zoom);  // the glow band's width
    int inView = 0;
    for (const WallOnScreen& w : walls)
    {
        SCOPED_TRACE(w.name);
        const float extent = w.vertical ? float(v.width) : float(v.height);
        if (w.at < 1.0f || w.at > extent - 1.0f || w.to - w.from < 100.0f)
            continue;
        ++inView;
        // The line itself may fall one pixel either way of the exact place.
        EXPECT_GE(std::max({LineShare(v, w, -1), LineShare(v, w, 0), LineShare(v, w, 1)}), 0.9f);
        EXPECT_GT(MedianAcross(v, w, 3), MedianAcross(v, w, -3) + 30) << "glow on the wrong side";
        for (int d = 3; d <= 60; ++d)
            EXPECT_LT(LineShare(v, w, -d), 0.5f) << "a line " << d << " px inside";
        for (int d = band + 4; d < int(extent); ++d)
        {
            bool inside = false;
            AcrossWall(v, w, int((w.from + w.to) / 2), d, inside);
            if (!inside)
                break;
            EXPECT_LT(LineShare(v, w, d), 0.5f) << "a line " << d << " px outside";
        }
    }
    EXPECT_EQ(inView, 4);
}

struct LevelCase
{
    const char* name;
    const char* command;
    int zone, level, attempt;
    bool playerCentred;  // else the arena holds the view back
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelShot : public BlackboxScreenshot, public ::testing::WithParamInterface<LevelCase> {};

// Both tutorial levels open at the zoom that fits their box arena (their
// player is big), with nothing moving, so all four walls are in view, 50
// pixels from the edges of the shorter axis. In the second the player
// starts at the arena's centre, so the view is centred on it; in the first
// (from its second attempt on, which opens without the quote) the player
// starts a third of the way to the left wall, and the view, wider than the
// arena, is centred on the arena instead.
TEST_P(LevelShot, ShowsThePlayerAndTheWallsWhereTheCameraSays)
{
    const LevelCase& c = GetParam();
    CameraNote note;
    Shot shot;
    TakeShot(c.command, c.zone, c.level, c.attempt, note, shot);
    ASSERT_EQ(note.wallCount, 4);
    const ViewRect r = ExpectedViewRect(note);
    const float playerX = (note.playerX - r.left) * note.zoom, playerY = (r.top - note.playerY) * note.zoom;
    EXPECT_NEAR(playerY, note.viewH / 2.0f, 0.5f);
    if (c.playerCentred)
        EXPECT_NEAR(playerX, note.viewW / 2.0f, 0.5f);
    else
        EXPECT_LT(playerX, note.viewW / 2.0f - 50.0f);
    EXPECT_NEAR((r.top - note.maxY) * note.zoom, 50.0f, 0.5f);
    ExpectShotMatchesCamera(note, shot);
    EXPECT_NE(ReadFile(game->LogPath()).find("Screen captured to Screenshots"), std::string::npos);
}

// A window of odd size has an even view one pixel narrower and lower; the
// shot holds that view to its edges: its top row and its right column are
// drawn like the rest, not the black of a read past the view.
TEST_F(BlackboxScreenshot, AWindowOfOddSizeGivesItsViewWithoutBlackEdges)
{
    CameraNote note;
    Shot shot;
    TakeShot("changeLevel intro 2", 1, 2, 1, note, shot, "903 679");
    EXPECT_EQ(note.viewW, 902);
    EXPECT_EQ(note.viewH, 678);
    ExpectShotMatchesCamera(note, shot);
    int blackTop = 0, blackRight = 0;
    for (int x = 0; x < shot.width; ++x)
        blackTop += shot.Sum(x, shot.height - 1) == 0;
    for (int y = 0; y < shot.height; ++y)
        blackRight += shot.Sum(shot.width - 1, y) == 0;
    EXPECT_EQ(blackTop, 0);
    EXPECT_EQ(blackRight, 0);
}

INSTANTIATE_TEST_SUITE_P(Tutorials, LevelShot,
                         ::testing::Values(LevelCase{"PlayerAtTheArenasCentre", "changeLevel intro 2", 1, 2, 1, true},
                                           LevelCase{"ArenaCentredWiderThanIt", "changeLevel intro 1", 1, 1, 2, false}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

}  // namespace
