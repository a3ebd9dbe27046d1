// The real program under Xvfb, started without "nosplash": the splash runs
// its logo stage and its final fade and then hands over to the zone map;
// then the achievements page, an achievement's notice and the update prompt
// are brought up one after the other and each is shot through the
// "screenshot" command once it has faded in; a click on the notice opens
// the achievements page.
//
// The game's entry runs in a child of this test with a tick hook that
// watches the splash and steps through the screens, each step waiting for
// the previous screen to be fully shown (events of the game, not time).
#include "GameProcess.h"
#include "ShotReader.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/Lifecycle.h"
#include "core/Command.h"
#include "core/File.h"
#include "progress/Achievements.h"
#include "progress/PlayerStats.h"
#include "render/IBlobRenderer.h"
#include "ui/AchievementNotices.h"
#include "ui/MainMenu.h"
#include "ui/MenuPages.h"
#include "ui/SplashScreen.h"
#include "ui/UpdatePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace gametest;

namespace {

// What the hook saw of the splash, written when the last shot is taken.
struct SplashNote
{
    float splashSeconds = 0.0f;   // game time while the splash existed
    int logoTicks = 0;            // ticks in stage 0 with the logo drawn
    int finalFadeTicks = 0;       // ticks in the final fade
    int zoneMapAfterSplash = 0;   // the zone page was up in the tick after the splash
    int noticeX = 0, noticeY = 0, viewW = 0, viewH = 0;
    int noticeClickOpenedPage = 0;
};

class ScreensWalk : public TickHooks
{
public:
    explicit ScreensWalk(std::string notePath) : notePath(std::move(notePath)) {}

    void UpdateNotices(float step) override
    {
        if (theSplash)
        {
            note.splashSeconds += step;
            if (theSplash->GetStage() == 0 && theSplash->GetAlpha() > 0.0f)
                ++note.logoTicks;
            if (theSplash->IsInFinalFade())
                ++note.finalFadeTicks;
            hadSplash = true;
        }
        TickHooks::UpdateNotices(step);
    }

    void RunCommands() override
    {
        CCommandController* c = GetCommandController().Get();
        CControlPage* zone = GetZonePage();
        switch (phase)
        {
        case 0:   // the logo held, the presentation line mostly in
            if (theSplash && theSplash->GetStage() == 0 && theSplash->GetTime() < 2.0f &&
                theSplash->GetTime() > 1.5f)
                Shoot();
            break;
        case 1:   // the splash has gone: the zone map comes up
            if (!theSplash && hadSplash)
            {
                note.zoneMapAfterSplash = zone && zone->IsShown() ? 1 : 0;
                ++phase;
            }
            break;
        case 2:   // a second of ticks for the zone map and the product logo to fade in
            if (zone && zone->IsShown() && ++ticksOnZoneMap >= 80)
            {
                Shoot();
                // Some unlocked, one of them among the hidden cards.
                PlayerStats& stats = GetPlayerStats();
                stats.achievements[AchCompleteTutorial] = 1;
                stats.achievements[AchCompleteAmbientBranch] = 1;
                stats.achievements[AchMasterAmbientBranch] = 1;
                c->AddText(L"setMenuMode achievements\n");
            }
            break;
        case 3:
            if (GetMenuPage(8) && GetMenuPage(8)->GetFadeAlpha() >= 1.0f)
            {
                Shoot();
                c->AddText(L"togglePause\n");   // closes the page
                AchievementEarned(L"VX_CompleteForceBranch");
            }
            break;
        case 4:
        {
            CAchievementDB& db = CAchievementDB::Get();
            // The notice takes clicks only while no unlock animation runs.
            if (db.shownIndex == AchCompleteForceBranch && GetAchievementNotifyAlpha(db.notifyTime) >= 1.0f &&
                GetMenuPage(8)->GetFadeAlpha() <= 0.0f && !GetMainMenu()->IsUnlockAnimating())
            {
                IBlobRenderer* r = GetBlobRenderer();
                r->GetViewSize(note.viewW, note.viewH);
                GetAchievementNotifyPosition(db, note.viewW, note.viewH, note.noticeX, note.noticeY);
                Shoot();
                // The test clicks the card now.
                WriteRecordWhole(notePath + ".notice", note);
            }
            break;
        }
        case 5:   // the click on the notice opened the achievements page
            if (GetGameState()->menuMode == 8)
            {
                note.noticeClickOpenedPage = 1;
                c->AddText(L"togglePause\n");
                // As the version reply does when it reports a newer version.
                GetGameState()->updatePromptShown = 1;
                BuildUpdatePage(true);
                ++phase;
            }
            break;
        case 6:
            if (GetUpdatePage() && GetUpdatePage()->GetFadeAlpha() >= 1.0f &&
                CAchievementDB::Get().shownIndex < 0)
                Shoot();
            break;
        case 7:
            WriteRecordWhole(notePath, note);
            ++phase;
            break;
        default:
            break;
        }
        TickHooks::RunCommands();
    }

private:
    void Shoot()
    {
        GetCommandController()->AddText(L"screenshot\n");
        ++phase;
    }

    std::string notePath;
    SplashNote note;
    int phase = 0;
    int ticksOnZoneMap = 0;
    bool hadSplash = false;
};

// Share of the pixels of a row span whose blue channel is at least `blue`.
// The game's reader turns the file's BGR bytes into RGB.
float BlueShare(const Shot& s, int x0, int x1, int yUp, int blue)
{
    int n = 0, hit = 0;
    for (int x = x0; x <= x1; ++x, ++n)
        hit += s.At(x, yUp)[2] >= blue;
    return n ? float(hit) / float(n) : 0.0f;
}

TEST(BlackboxScreens, SplashHandsOverToTheZoneMapAndTheScreensShow)
{
    const std::string home = MakeHome("screens");
    ASSERT_FALSE(home.empty());
    GameProcess game(home);
    ASSERT_EQ(mkdir(game.UserFolder().c_str(), 0755), 0);
    const std::string notePath = home + "/splash.bin";
    game.StartInProcess(GameMain, {"window", "nosound"}, [=] { SetTickHooks(new ScreensWalk(notePath)); });
    ASSERT_TRUE(game.WaitForLog(kRunning)) << ReadFile(game.OutputPath());
    // Click the notice's card, in window pixels (y down), once it is up.
    const std::string noticePath = notePath + ".notice";
    for (int waited = 0; waited < 1800 && !FileExists(noticePath) && !game.HasExited(); ++waited)
        usleep(100 * 1000);
    ASSERT_TRUE(FileExists(noticePath)) << ReadFile(game.LogPath());
    {
        SplashNote at;
        const std::string text = ReadFile(noticePath);
        ASSERT_EQ(text.size(), sizeof at);
        std::memcpy(&at, text.data(), sizeof at);
        const int x = at.noticeX + 200, y = at.viewH - (at.noticeY + 30);
        ASSERT_TRUE(game.Xdotool("windowfocus --sync %W mousemove --window %W " + std::to_string(x) + " " +
                                 std::to_string(y) + " click 1"));
    }
    for (int waited = 0; waited < 1800 && !FileExists(notePath) && !game.HasExited(); ++waited)
        usleep(100 * 1000);
    ASSERT_TRUE(FileExists(notePath)) << ReadFile(game.LogPath());
    SplashNote note;
    const std::string noted = ReadFile(notePath);
    ASSERT_EQ(noted.size(), sizeof note);
    std::memcpy(&note, noted.data(), sizeof note);

    // 8.5 s of logo and 2.5 s of final fade, in game time, one step either way.
    EXPECT_NEAR(note.splashSeconds, 11.0f, 0.15f);
    EXPECT_GT(note.logoTicks, 0);
    EXPECT_GT(note.finalFadeTicks, 0);
    EXPECT_EQ(note.zoneMapAfterSplash, 1);
    EXPECT_EQ(note.noticeClickOpenedPage, 1);

    const char* names[5] = {"splash", "zonemap", "achievements", "notice", "update"};
    Shot shots[5];
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(names[k]);
        char file[64];
        std::snprintf(file, sizeof file, "Screenshots/shot%04d.tga", k);
        ASSERT_TRUE(ReadShot(game.UserFolder(), file, home + "/shot.raw", shots[k]));
    }

    // The splash: the logo lights the middle of the view; the zone map
    // later fills the view where the splash left it dark.
    const Shot& splash = shots[0];
    int lit = 0;
    for (int x = splash.width / 4; x < 3 * splash.width / 4; x += 4)
        lit += splash.Sum(x, splash.height / 2) > 150;
    EXPECT_GT(lit, 10);

    // The notice: its card's outline, light blue, along the card's top edge
    // (a row either way for the line's rasterising).
    const Shot& notice = shots[3];
    const int w = note.viewW / 2 < 480 ? note.viewW / 2 : 480;
    float best = 0.0f;
    for (int y = note.noticeY + 59; y <= note.noticeY + 61; ++y)
        best = std::max(best, BlueShare(notice, note.noticeX + 10, note.noticeX + w - 10, y, 120));
    EXPECT_GT(best, 0.8f);

    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(), 0);
}

}  // namespace
