// The zone map as built from the view size and the statistics, and as the
// pointer meets it: button rectangles against worked numbers, the tier-4
// rows, states, hover growth, level buttons that appear with their zone,
// clicks and refusals, the unlock animation, floating and clamping.
#include "ZoneMapFixture.h"

#include <cmath>

#include "app/GameState.h"
#include "render/RenderDevice.h"
#include "ui/MenuNoise.h"
#include "ui/ZoneLayout.h"

#include <libnoise/noise.h>

namespace {

TEST_F(ZoneMapTest, ButtonsOverViewSizes)
{
    struct Case {
        int W, H;
        int font;
        int introLeft, introBottom, introSize;
        float optionsX, optionsY;
    };
    const Case cases[] = {
        {1024, 768, 6, 465, 276, 92, 934.912f, 674.304f},
        {2560, 1080, 7, 1215, 388, 129, 2337.28f, 948.24f},
        {800, 600, 6, 364, 216, 72, 730.4f, 526.8f},
        {1280, 1024, 7, 582, 372, 115, 1168.64f, 899.072f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        MakeView(c.W, c.H);
        BuildZoneMap(controller.Get(), menu);
        CZoneButton* intro = Zone(1);
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->GetLeft(), c.introLeft);
        EXPECT_EQ(intro->GetBottom(), c.introBottom);
        EXPECT_EQ(intro->GetWidth(), c.introSize);
        EXPECT_EQ(intro->GetHeight(), c.introSize);
        EXPECT_EQ(intro->GetBaseWidth(), c.introSize);
        EXPECT_FLOAT_EQ(intro->GetHome()[0], c.W / 2.0f);
        EXPECT_EQ(intro->GetFont(), CAssetStore::Get()->GetFont(c.font));
        EXPECT_FLOAT_EQ(Zone(0)->GetHome()[0], c.optionsX);
        EXPECT_FLOAT_EQ(Zone(0)->GetHome()[1], c.optionsY);
        // The page covers the view and fades in at half speed, undimmed.
        CControlPage* page = GetZonePage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(menu->GetPageCount(), 1);
        EXPECT_EQ(page->GetWidth(), c.W);
        EXPECT_TRUE(page->IsShown());
        EXPECT_FLOAT_EQ(page->GetFadeSpeed(), 0.5f);
        EXPECT_FLOAT_EQ(page->GetDimAlpha(), 0.0f);
        EXPECT_FALSE(menu->IsTooltipEnabled());
    }
    // Zone 2 at 1024 x 768 lies at about (625.9, 268.3).
    MakeView(1024, 768);
    BuildZoneMap(controller.Get(), menu);
    EXPECT_NEAR(Zone(2)->GetHome()[0], 625.9f, 0.05f);
    EXPECT_NEAR(Zone(2)->GetHome()[1], 268.3f, 0.05f);
}

TEST_F(ZoneMapTest, WithoutADeviceTheMapIsLaidOutOnOnePixel)
{
    renderer.reset();
    ASSERT_EQ(GetRenderDevice(), nullptr);
    BuildZoneMap(controller.Get(), menu);
    ASSERT_EQ(menu->GetZoneButtons().size(), 15u);
    for (const CSmartPtr<CZoneButton>& zone : menu->GetZoneButtons())
    {
        EXPECT_EQ(zone->GetBaseWidth(), 1);
        EXPECT_LE(zone->GetHome()[0], 1.0f);
    }
    EXPECT_EQ(GetZonePage()->GetWidth(), 1);
    MakeView(W, H);
}

TEST_F(ZoneMapTest, TierFourRowsAndEndlessLevelCounts)
{
    Build();
    EXPECT_EQ(menu->GetZoneButtons().size(), 15u);
    EXPECT_EQ(Zone(7), nullptr);
    // Level buttons: the table's counts, none for the options zone.
    EXPECT_EQ(Zone(0)->GetLevelButtons().size(), 0u);
    EXPECT_EQ(Zone(3)->GetLevelButtons().size(), 4u);
    EXPECT_EQ(Zone(11)->GetLevelButtons().size(), 3u);

    PlayerStats& stats = GetPlayerStats();
    for (int z : {4, 5, 6, 12, 13, 14, 20})
        stats.zones[z].completed = 1;
    stats.zones[7].levelCount = 7;
    stats.zones[21].levelCount = 1;
    Build();
    EXPECT_EQ(menu->GetZoneButtons().size(), 22u);
    EXPECT_EQ(Zone(7)->GetLevelButtons().size(), 7u);
    EXPECT_EQ(Zone(21)->GetLevelButtons().size(), 0u);
    EXPECT_STREQ(Level(7, 7)->GetCommand().c_str(), L"changeLevel ambient4a 7");
    EXPECT_STREQ(Level(7, 7)->GetLabel().c_str(), L"7");
    // A click on the map starts a level or opens the menu: no second one.
    EXPECT_TRUE(Level(7, 7)->LeavesPage());
    EXPECT_TRUE(Zone(7)->LeavesPage());
    EXPECT_TRUE(Zone(0)->LeavesPage());
    // Every button floats in one group: each zone, then its levels.
    const FloatGroup& group = menu->GetFloatGroup();
    ASSERT_EQ(group.buttons.size(), menu->GetZoneButtons().size() + menu->GetLevelButtons().size());
    EXPECT_EQ(group.buttons[0].Get(), Zone(0));
    EXPECT_EQ(group.buttons[1].Get(), Zone(1));
    EXPECT_EQ(group.buttons[2].Get(), Level(1, 1));
}

TEST_F(ZoneMapTest, StatesFromTheStatistics)
{
    PlayerStats& stats = GetPlayerStats();
    // Zone 2 open with level 1 won and 2 open; zone 3 completed, 10 mastered.
    stats.zones[2].locked = 0;
    stats.zones[2].GetLevel(1).locked = 0;
    stats.zones[2].GetLevel(1).wins = 2;
    stats.zones[2].GetLevel(2).locked = 0;
    stats.zones[3].locked = 0;
    stats.zones[3].completed = 1;
    stats.zones[10].locked = 0;
    stats.zones[10].completed = 1;
    stats.zones[10].mastered = 1;
    stats.zones[11].locked = 0;
    stats.zones[11].newlyUnlocked = 1;
    Build();
    struct Case { int zone, state; float unlock; };
    for (Case c : {Case{0, kButtonOptions, 0}, Case{1, kButtonOpen, 0}, Case{2, kButtonOpen, 0},
                   Case{3, kButtonCompleted, 0}, Case{10, kButtonMastered, 0}, Case{11, kButtonOpen, 1},
                   Case{19, kButtonLocked, 0}})
    {
        EXPECT_EQ(Zone(c.zone)->GetState(), c.state) << c.zone;
        EXPECT_GT(Zone(c.zone)->GetUnlockValue(), c.unlock - 0.01f) << c.zone;
    }
    struct LevelCase { int zone, level, state; };
    for (LevelCase c : {LevelCase{1, 1, kButtonOpen}, LevelCase{1, 2, kButtonLocked}, LevelCase{2, 1, kButtonCompleted},
                        LevelCase{2, 2, kButtonOpen}, LevelCase{3, 4, kButtonLocked}, LevelCase{19, 1, kButtonLocked}})
        EXPECT_EQ(Level(c.zone, c.level)->GetState(), c.state) << c.zone << "-" << c.level;
    EXPECT_EQ(ComputeButtonState(true, true, true), kButtonMastered);
    EXPECT_EQ(ComputeButtonState(false, true, false), kButtonCompleted);
    EXPECT_EQ(ComputeButtonState(true, false, false), kButtonOpen);
    EXPECT_EQ(ComputeButtonState(false, false, false), kButtonLocked);
}

TEST_F(ZoneMapTest, HoverGrowsTheZoneAndShowsItsLevels)
{
    Build();
    CZoneButton* zone = Zone(2);   // expand 0.4
    GetPlayerStats().zones[2].locked = 0;
    const int base = zone->GetBaseWidth();
    Move(zone->GetCentre()[0], zone->GetCentre()[1]);
    Tick(8);   // 0.1 s: half grown
    EXPECT_GT(zone->GetHoverScale(), 1.0f);
    EXPECT_LT(zone->GetHoverScale(), 1.15f);
    EXPECT_EQ(HoveredZoneButton(), zone);
    Tick(8);   // 0.2 s > 0.1875 s: full
    EXPECT_FLOAT_EQ(zone->GetHoverScale(), 1.15f);
    EXPECT_EQ(zone->GetWidth(), int(1.4f * base));
    EXPECT_FLOAT_EQ(Level(2, 1)->GetVisibility(), 1.0f);
    // Its level buttons follow its centre.
    EXPECT_FLOAT_EQ(Level(2, 1)->GetCentre()[0], zone->GetCentre()[0] + Level(2, 1)->GetHome()[0]);

    // Away: it shrinks back at the same rate, and lets go of the hover.
    Move(5, 5);
    Tick(16);
    EXPECT_FLOAT_EQ(zone->GetHoverScale(), 1.0f);
    EXPECT_EQ(zone->GetWidth(), base);
    EXPECT_EQ(HoveredZoneButton(), nullptr);
    EXPECT_FLOAT_EQ(Level(2, 1)->GetVisibility(), 0.0f);
}

TEST_F(ZoneMapTest, NoGrowthWhileTheMapCannotBeUsed)
{
    Build();
    CZoneButton* zone = Zone(1);
    struct Case { const char* what; bool active, prompt, heldElsewhere; };
    for (Case c : {Case{"inactive", false, false, false}, Case{"update prompt", true, true, false},
                   Case{"button held from elsewhere", true, false, true}})
    {
        SCOPED_TRACE(c.what);
        Build();
        zone = Zone(1);
        if (!c.active)
            menu->Reset();
        GetGameState()->updatePromptShown = c.prompt ? 1 : 0;
        if (c.heldElsewhere)
        {
            Move(5, 5);
            menu->OnMouseButton(0, true, 5, H - 5);
            Tick();
        }
        Move(zone->GetCentre()[0], zone->GetCentre()[1]);
        Tick(20);
        EXPECT_FLOAT_EQ(zone->GetHoverScale(), 1.0f);
        menu->OnMouseButton(0, false, 5, H - 5);
        GetGameState()->updatePromptShown = 0;
    }
}

TEST_F(ZoneMapTest, OneZoneHoldsTheHover)
{
    Build();
    CZoneButton* a = Zone(1);
    CZoneButton* b = Zone(2);
    Hover(a);
    // b's rectangle grown over the pointer still takes no hover from a.
    b->SetHome(a->GetCentre()[0], a->GetCentre()[1]);
    b->SetCentre(a->GetCentre()[0], a->GetCentre()[1]);
    Tick(4);
    EXPECT_EQ(HoveredZoneButton(), a);
    EXPECT_FLOAT_EQ(b->GetHoverTime(), 0.0f);
}

TEST_F(ZoneMapTest, ClicksQueueCommandsAndLockedButtonsRefuse)
{
    Build();
    // The intro zone itself starts its first level.
    Hover(Zone(1));
    Click();
    EXPECT_EQ(Queued(), L"changeLevel intro   \n");

    // Its first level, once the zone has grown; the zone refuses meanwhile.
    Hover(Zone(1));
    CLevelButton* one = Level(1, 1);
    Move(one->GetCentre()[0], one->GetCentre()[1]);
    Tick(2);
    EXPECT_TRUE(Zone(1)->IsDisabled());
    Click();
    EXPECT_EQ(Queued(), L"changeLevel intro    1\n");

    // Its second level is locked.
    CLevelButton* two = Level(1, 2);
    Move(two->GetCentre()[0], two->GetCentre()[1]);
    Tick(2);
    Click();
    EXPECT_EQ(Queued(), L"");

    // A locked zone.
    Hover(Zone(2));
    Click();
    EXPECT_EQ(Queued(), L"");

    // The options zone.
    Hover(Zone(0));
    Click();
    EXPECT_EQ(Queued(), L"changeLevel pauseMenu\n");

    // A level of a zone at rest is not there to click.
    Build();
    CLevelButton* hidden = Level(1, 1);
    Move(hidden->GetHome()[0] + Zone(1)->GetCentre()[0], hidden->GetHome()[1] + Zone(1)->GetCentre()[1]);
    EXPECT_FALSE(hidden->OnButtonChange(menu->GetPointer()));
}

TEST_F(ZoneMapTest, PressAndReleaseInSeparateTicksClickToo)
{
    Build();
    Hover(Zone(1));
    const PointerState& p = menu->GetPointer();
    menu->OnMouseButton(0, true, p.x, H - p.y);
    Tick(3);
    EXPECT_FLOAT_EQ(Zone(1)->GetHoverScale(), 1.15f);   // armed: still grown
    menu->OnMouseButton(0, false, p.x, H - p.y);
    Tick();
    EXPECT_EQ(Queued(), L"changeLevel intro   \n");
}

TEST_F(ZoneMapTest, UnlockAnimation)
{
    GetPlayerStats().zones[2].locked = 0;
    GetPlayerStats().zones[2].newlyUnlocked = 1;
    Build();
    EXPECT_TRUE(menu->IsUnlockAnimating());
    EXPECT_FALSE(cursorWanted);
    // Clicks are ignored and nothing grows meanwhile.
    Hover(Zone(1));
    Click();
    EXPECT_EQ(Queued(), L"");
    EXPECT_FLOAT_EQ(Zone(1)->GetHoverScale(), 1.0f);
    // While the map is inactive the value holds.
    menu->Reset();
    const float held = Zone(2)->GetUnlockValue();
    Tick(40);
    EXPECT_FLOAT_EQ(Zone(2)->GetUnlockValue(), held);
    // It falls over menuUnlockAnimTime (5 s); then the pointer comes back.
    menu->Activate();
    Tick(80 * 4);
    EXPECT_TRUE(menu->IsUnlockAnimating());
    EXPECT_NEAR(Zone(2)->GetUnlockValue(), held - 4.0f / 5.0f, 0.01f);
    Tick(80);
    EXPECT_FALSE(menu->IsUnlockAnimating());
    EXPECT_FLOAT_EQ(Zone(2)->GetUnlockValue(), 0.0f);
    EXPECT_TRUE(cursorWanted);
    Hover(Zone(1));
    Click();
    EXPECT_EQ(Queued(), L"changeLevel intro   \n");
}

TEST_F(ZoneMapTest, FloatingAndClamping)
{
    // Without noise a button rests at home.
    Build();
    Tick(20);
    EXPECT_FLOAT_EQ(Zone(3)->GetCentre()[0], Zone(3)->GetHome()[0]);
    EXPECT_FLOAT_EQ(Zone(3)->GetCentre()[1], Zone(3)->GetHome()[1]);

    // A home outside the view is clamped 10 pixels inside, corner and centre.
    CZoneButton* z = Zone(3);
    const int w = z->GetWidth();
    z->SetHome(-100.0f, float(H + 100));
    z->SetCentre(-100.0f, float(H + 100));
    Tick();
    EXPECT_EQ(z->GetLeft(), 10);
    EXPECT_EQ(z->GetBottom(), H - 10 - z->GetHeight());
    EXPECT_FLOAT_EQ(z->GetCentre()[0], 10.0f + w / 2.0f);

    // With noise the first 0.1 s put the button on its target, then it eases.
    cv_menuNoiseEnabled.SetInt(1);
    Build();
    z = Zone(3);
    float nx, ny;
    GetMenuNoiseOffset(z->GetHome()[0], z->GetHome()[1], menu->GetFloatGroup().time, nx, ny);
    const float gain = cv_menuNoiseOfs.GetFloat() + cv_menuNoiseGain.GetFloat();
    EXPECT_FLOAT_EQ(z->GetCentre()[0], z->GetHome()[0] + gain * nx);
    EXPECT_FLOAT_EQ(z->GetCentre()[1], z->GetHome()[1] + gain * ny);
    EXPECT_FLOAT_EQ(Zone(0)->GetCentre()[0], Zone(0)->GetHome()[0]);   // the options zone never moves

    // The rollover lock holds the hovered zone still.
    Hover(z, 20);
    const float x = z->GetCentre()[0], y = z->GetCentre()[1];
    Tick(40);
    EXPECT_FLOAT_EQ(z->GetCentre()[0], x);
    EXPECT_FLOAT_EQ(z->GetCentre()[1], y);
    cv_menuRolloverLock.SetInt(0);
    Tick(40);
    EXPECT_NE(z->GetCentre()[0], x);
}

TEST_F(ZoneMapTest, NoiseVariablesReachTheLiveModule)
{
    RegisterMenuNoiseCallbacks();
    cv_menuNoiseOctave.SetInt(5);
    cv_menuNoiseFreq.SetFloat(0.25f);
    EXPECT_EQ(GetMenuNoise().GetOctaveCount(), 5);
    EXPECT_NEAR(GetMenuNoise().GetFrequency(), 0.25, 1e-7);
    cv_menuNoiseOctave.SetString(cv_menuNoiseOctave.GetDefault());
    cv_menuNoiseFreq.SetString(cv_menuNoiseFreq.GetDefault());
    EXPECT_EQ(GetMenuNoise().GetOctaveCount(), 2);
    float nx = 1, ny = 1;
    cv_menuNoiseEnabled.SetInt(0);
    GetMenuNoiseOffset(100, 200, 3.0f, nx, ny);
    EXPECT_EQ(nx, 0.0f);
    EXPECT_EQ(ny, 0.0f);
}

}  // namespace
