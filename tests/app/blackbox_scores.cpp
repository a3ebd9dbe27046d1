// The real program under Xvfb: a won level adds its score pair to
// "Stats/LocalPlayer.sco", and the score graph (switched on by a per-user
// script) draws the stored result on the next attempt. The level is entered
// through a bound key; the game's entry runs in a child of this test with a
// tick hook that makes the player the biggest mote (the win), notes the
// view and the won pair, and takes the screenshots through the game's own
// command, before the win and after a restart.
#include "GameProcess.h"

#include "app/GameWindow.h"
#include "app/LevelFlow.h"
#include "app/Lifecycle.h"
#include "core/Command.h"
#include "render/IBlobRenderer.h"
#include "world/Blob.h"
#include "world/Blobiverse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace gametest;

namespace {

struct Note
{
    int viewW = 0, viewH = 0;
    ScorePair won;
};

class WinAndShoot : public TickHooks
{
public:
    explicit WinAndShoot(std::string path) : path(std::move(path)) {}

    void RunCommands() override
    {
        CBlobiverse& w = TheBlobiverse;
        CCommandController* commands = GetCommandController().Get();
        const bool playing = InLevel() && w.zoneIndex == 3 && !w.playerFrozen && !w.levelOver;
        ++ticks;
        // A player eaten meanwhile plays the level again.
        if (InLevel() && w.playerDead && restartedAttempt != w.attemptCount)
        {
            restartedAttempt = w.attemptCount;
            commands->AddText(L"restartLevel\n");
        }
        switch (stage)
        {
        case 0:  // settled in the level: the graph with nothing stored
            if (playing && w.levelClock > 1.0f)
            {
                GetBlobRenderer()->GetViewSize(note.viewW, note.viewH);
                commands->AddText(L"screenshot\n");
                stage = 1;
            }
            break;
        case 1:  // one shot, then every other mote a speck: the player wins
            if (playing && w.scorePair.massFired == 0.0f && ticks % 10 == 0)
                commands->AddText(L"fireMass 1\nfireMass 0\n");
            if (playing && w.scorePair.massFired > 0.0f)
            {
                for (int i = 1; i < w.moteCount; ++i)
                    w.motes[i].SetMass(w.motes[i].mass * 1e-4f, w.massDimension);
                shrunkAttempt = w.attemptCount;
                stage = 2;
            }
            break;
        case 2:
            if (w.attemptCount != shrunkAttempt)  // restarted before the win
                stage = 1;
            else if (w.levelOver && !w.playerDead)
            {
                note.won = w.scorePair;
                WriteRecordWhole(path, note);
                commands->AddText(L"restartLevel\n");
                attempt = w.attemptCount;
                stage = 3;
            }
            break;
        case 3:  // a costlier, slower attempt: the stored result lies inside the box
            if (!playing || w.attemptCount == attempt)
                break;
            if (w.scorePair.massFired <= 2.0f * note.won.massFired && ticks % 10 == 0)
                commands->AddText(L"fireMass 1\nfireMass 0\n");
            if (w.scorePair.massFired > 2.0f * note.won.massFired && w.scorePair.time > 2.0f * note.won.time)
            {
                commands->AddText(L"screenshot\n");
                stage = 4;
            }
            break;
        }
        TickHooks::RunCommands();
    }

private:
    std::string path;
    int stage = 0;
    int32_t attempt = 0;
    int32_t restartedAttempt = -1;
    int32_t shrunkAttempt = -1;
    unsigned ticks = 0;
    Note note;
};

// An uncompressed true-colour TGA, rows bottom first.
struct Shot
{
    int width = 0, height = 0, bpp = 0;
    std::string pixels;

    bool Load(const std::string& bytes)
    {
        if (bytes.size() < 18 || bytes[2] != 2)
            return false;
        width = (unsigned char)bytes[12] | (unsigned char)bytes[13] << 8;
        height = (unsigned char)bytes[14] | (unsigned char)bytes[15] << 8;
        bpp = (unsigned char)bytes[16] / 8;
        pixels = bytes.substr(18 + (unsigned char)bytes[0]);
        return bpp >= 3 && pixels.size() >= size_t(width) * height * bpp;
    }
    // Red, green, blue at (x, y), y counted from the bottom as GL does.
    void At(int x, int y, int& r, int& g, int& b) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (size_t(y) * width + x) * bpp;
        b = p[0];
        g = p[1];
        r = p[2];
    }
};

// Pixels inside the graph's box (x 1..301, y viewH-301..viewH-1) that only
// a green result marker makes: bright green over the dark box.
int GreenMarkerPixels(const Shot& shot, int viewH)
{
    int count = 0;
    for (int y = viewH - 300; y < viewH - 1; ++y)
        for (int x = 2; x < 300; ++x)
        {
            int r, g, b;
            shot.At(x, y, r, g, b);
            count += g > 140 && r < 80 && b < 80;
        }
    return count;
}

// The box darkens what lies under it: most of its pixels are near black.
double DarkShareOfTheBox(const Shot& shot, int viewH)
{
    int dark = 0, all = 0;
    for (int y = viewH - 300; y < viewH - 1; ++y)
        for (int x = 2; x < 300; ++x)
        {
            int r, g, b;
            shot.At(x, y, r, g, b);
            dark += r < 60 && b < 60 && g < 60;
            ++all;
        }
    return double(dark) / all;
}

}  // namespace

TEST(BlackboxScores, AWonLevelAddsItsPairAndTheGraphDrawsIt)
{
    const std::string home = MakeHome("scores");
    ASSERT_FALSE(home.empty());
    GameProcess game(home);
    ASSERT_EQ(mkdir(game.UserFolder().c_str(), 0755), 0);
    WriteFile(game.UserFolder() + "/UserBindings.cfg", "drawScore 1\nbind F6 \"changeLevel ambient2 1\"\n");
    const std::string notePath = home + "/note.bin";
    game.StartInProcess(GameMain, {"window", "nosound", "nosplash"},
                        [notePath] { SetTickHooks(new WinAndShoot(notePath)); });
    ASSERT_TRUE(game.WaitForLog(kRunning)) << ReadFile(game.OutputPath());
    ASSERT_TRUE(game.Xdotool("windowfocus --sync %W mousemove --window %W 4 4 key F6"));
    ASSERT_TRUE(game.WaitForLog("Screen captured to", 0, 120)) << ReadFile(game.LogPath());
    const size_t first = ReadFile(game.LogPath()).find("Screen captured to");
    ASSERT_TRUE(game.WaitForLog("Screen captured to", first + 1, 120)) << ReadFile(game.LogPath());

    // The file holds the one won attempt: record "A2-1" with its pair.
    Note note;
    const std::string noted = ReadFile(notePath);
    ASSERT_EQ(noted.size(), sizeof note);
    std::memcpy(&note, noted.data(), sizeof note);
    const std::string sco = ReadFile(game.UserFolder() + "/Stats/LocalPlayer.sco");
    std::string expected("\0\1\0\0\0\1\0\0\0\x08\0\0\0A\0" "2\0-\0" "1\0\1\0\0\0", 25);
    expected.append(reinterpret_cast<const char*>(&note.won), sizeof note.won);
    EXPECT_EQ(sco, expected);
    EXPECT_GT(note.won.time, 0.0f);
    EXPECT_GT(note.won.massFired, 0.0f);

    // Before the win the box holds no result; after it, its green marker.
    Shot before, after;
    ASSERT_TRUE(before.Load(ReadFile(game.UserFolder() + "/Screenshots/shot0000.tga")));
    ASSERT_TRUE(after.Load(ReadFile(game.UserFolder() + "/Screenshots/shot0001.tga")));
    ASSERT_GE(before.height, note.viewH);
    EXPECT_GT(DarkShareOfTheBox(before, note.viewH), 0.5);
    EXPECT_GT(DarkShareOfTheBox(after, note.viewH), 0.5);
    EXPECT_EQ(GreenMarkerPixels(before, note.viewH), 0);
    EXPECT_GT(GreenMarkerPixels(after, note.viewH), 4);

    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
}
