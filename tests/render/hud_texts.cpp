// The HUD and overlays against a recording renderer: which texts appear in
// which font, colour and place, the time-warp gauge, the page dimmer, the
// statistics graph and the script overlay's driving of the world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameState.h"
#include "core/ConsoleVars.h"
#include "core/Image.h"
#include "core/Localisation.h"
#include "particles/Particles.h"
#include "render/AssetStore.h"
#include "render/Hud.h"
#include "render/Texture.h"
#include "sound/SoundSystem.h"
#include "tests/support/RecordingRenderer.h"
#include "ui/ScoreGraph.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"
#include "world/ScriptSequence.h"

namespace {

// Expected texts go through the same lookup as the drawn ones, so the tests hold in whatever
// language is loaded.
std::wstring Loc(const wchar_t* key)
{
    return Localization::GetString(key);
}

// Recorded texts carry a font pointer, so a test proves which font was used by comparing it with
// the pointer of the expected store slot.
CTTFont* Font(int slot)
{
    return CAssetStore::Get()->GetFont(slot);
}

// The world, the game state, the console variables and hudAlpha outlive a test, so whatever one
// test changes is still there in the next unless SetUp resets it. Only the recorder and the sound
// system are new each time.
struct HudTest : ::testing::Test {
    FakeRenderer r;
    CBlobiverse& w = TheBlobiverse;
    CGameState* gs = GetGameState();
    SoundSystem sound;

    // The baseline is a live player in zone 3 at normal speed, with no goal, no captions and the
    // HUD fully shown. Each test then changes only what it is about. A new test that touches other
    // shared state must restore it itself.
    void SetUp() override
    {
        r.world = &w;
        r.worldAlpha = 1.0f;
        menusReady = true;
        theSplash = nullptr;
        gs->paused = gs->zoneCompleteHold = gs->gameCompleteHold = 0;
        gs->soundEnabled = 0;
        cv_drawHUD.SetInt(1);
        cv_drawSizeGoal.SetInt(1);
        hudAlpha = 1.0f;
        w.zoneIndex = 3;
        w.warp = 1.0f;
        w.warpMax = 5.0f;
        w.slowDivisor = 3.5f;
        w.goalFlags = 0;
        w.goalCaption = L"";
        w.levelId = L"";
        w.targetTotal = 0;
        w.playerFrozen = w.levelOver = w.playerDead = w.sequenceFinal = w.wonByMajority = 0;
        w.firstTierTwoFinalWin = 0;
        w.tip1 = L"";
        w.tip2 = L"";
        w.hopelessTime = 0.0f;
        w.endFadeAlpha = 1.0f;
        w.nextIntroZone = 0;
    }
    void TearDown() override
    {
        // Script elements added by a test would otherwise still be in the shared world when the
        // next test draws.
        if (w.script)
            w.script->Clear();
        w.zoneIndex = 0;
    }
};

TEST_F(HudTest, TimeWarpGaugeMarkerAtTheEnds)
{
    // lo is the outer edge of the left quad, c the marker where both quads meet, and hi the outer
    // edge of the right quad. The glow reaches 0.05 to each side but stays within 0.103 to 0.897,
    // so at the slowest speed the left quad has no width and at the fastest the right one has
    // none.
    struct Case {
        const char* name;
        float warp;
        int quads;
        float lo, c, hi;
    } cases[] = {
        {"normal speed: no gauge", 1.0f, 0, 0, 0, 0},
        {"slowest", 1.0f / 3.5f, 4, 0.103f, 0.103f, 0.153f},
        {"fastest", 5.0f, 4, 0.847f, 0.897f, 0.897f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.Reset();
        w.warp = c.warp;
        r.DrawHUD(&sound);
        // This has to stop the test on a mismatch, because the code below indexes the first two
        // quads.
        ASSERT_EQ((int)r.quads.size(), c.quads);
        if (!c.quads)
            continue;
        const auto& left = r.quads[0];
        const auto& right = r.quads[1];
        EXPECT_NEAR(left.u[0], c.lo, 1e-5f);
        EXPECT_NEAR(left.u[1], c.c, 1e-5f);
        EXPECT_NEAR(right.u[1], c.hi, 1e-5f);
        EXPECT_EQ(left.c[0].a, 0.0f);  // faded at the outer end
        EXPECT_EQ(left.c[1].a, 1.0f);  // opaque at the marker
    }
}

TEST_F(HudTest, GoalCaptionWhenTheSizeBarDoesNotApply)
{
    w.goalCaption = L"LevelGoal_AbsorbTheRepulsor";
    w.goalFlags = 0x08 | 0x01;  // bit 0x08 wins over drawSizeGoal
    w.targetTotal = 3;
    // The caption counts what is already gone: 3 in total less 1 still present gives "[2 / 3]".
    w.specialsPresent = 1;
    w.levelId = L"F1-2";
    r.DrawHUD(&sound);
    const auto* caption = r.FindText(Loc(L"LevelGoal_AbsorbTheRepulsor") + L" [2 / 3]");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->font, Font(4));
    EXPECT_FLOAT_EQ(caption->fy, 0.03f);
    const auto* label = r.FindText(Loc(L"HUD_Level") + L" F1-2");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->align, 1);
    EXPECT_FLOAT_EQ(label->fx, 0.01f);
}

// The first case also sets the final flag, yet expects no ZoneComplete: goal bit 0x40 takes
// precedence over the end of a sequence. The absent lists matter as much as the present ones,
// since they catch two headlines drawn at once.
TEST_F(HudTest, WinTexts)
{
    struct Case {
        const char* name;
        uint32_t goal;
        bool final, tierTwo, nextZone;
        std::vector<const wchar_t*> present, absent;
    } cases[] = {
        {"goal circle", 0x40, true, false, false, {L"GreatExclaimation", L"PressSpaceToContinueE"},
         {L"LevelComplete", L"ZoneComplete"}},
        {"plain level", 0x01, false, false, false, {L"LevelComplete", L"PressSpaceToProceedE"},
         {L"ZoneComplete", L"GreatExclaimation"}},
        {"zone finale", 0x01, true, true, true,
         {L"ZoneComplete", L"NewLevelsUnlocked", L"PressSpaceToContinueToTheNextZoneE"}, {L"LevelComplete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.Reset();
        w.playerFrozen = w.levelOver = 1;
        w.goalFlags = c.goal;
        w.sequenceFinal = c.final;
        w.firstTierTwoFinalWin = c.tierTwo;
        // Any non-zero zone selects the prompt that leads on to the next zone; 0 means there is
        // none.
        w.nextIntroZone = c.nextZone ? 4 : 0;
        r.DrawHUD(&sound);
        // The key is narrowed character by character for the failure message, which works because
        // the keys are plain ASCII.
        for (const wchar_t* k : c.present)
            EXPECT_NE(r.FindText(Loc(k)), nullptr) << std::string(k, k + wcslen(k));
        for (const wchar_t* k : c.absent)
            EXPECT_EQ(r.FindText(Loc(k)), nullptr) << std::string(k, k + wcslen(k));
    }
}

TEST_F(HudTest, WithTheHudOffWinTextsFadeButDeathTextsDoNot)
{
    cv_drawHUD.SetInt(0);
    w.endFadeAlpha = 0.25f;
    w.playerFrozen = w.levelOver = 1;
    w.goalFlags = 0x01;
    r.DrawHUD(&sound);
    const auto* won = r.FindText(Loc(L"LevelComplete"));
    ASSERT_NE(won, nullptr);
    EXPECT_FLOAT_EQ(won->color[3], 0.25f);

    r.Reset();
    // endFadeAlpha is still 0.25 here, so the 0.8 expected below shows that the death text does
    // not use it.
    w.levelOver = 0;
    w.playerDead = 1;
    r.DrawHUD(&sound);
    const auto* dead = r.FindText(Loc(L"LifeformTerminated"));
    ASSERT_NE(dead, nullptr);
    EXPECT_FLOAT_EQ(dead->color[3], 0.8f);
    EXPECT_EQ(dead->font, Font(7));
}

TEST_F(HudTest, DeathTextsAndTheRandomTip)
{
    w.playerFrozen = w.playerDead = 1;
    w.zoneIndex = 1;
    r.DrawHUD(&sound);
    EXPECT_EQ(r.FindText(Loc(L"RandomLevelTip")), nullptr);  // not in zone 1
    const auto* retry = r.FindText(Loc(L"PressSpaceToRetryE"));
    ASSERT_NE(retry, nullptr);
    // Without a tip the retry line sits at 0.7; the second half of the test expects it at 0.75,
    // moved down to make room for the tip.
    EXPECT_FLOAT_EQ(retry->fy, 0.7f);
    // A limit equal to the whole length means the line is drawn complete, not typed out.
    EXPECT_EQ(retry->limit, (int)Loc(L"PressSpaceToRetryE").size());

    r.Reset();
    w.zoneIndex = 2;
    w.tip2 = L"Tip_QuickManoeuvres";
    r.DrawHUD(&sound);
    EXPECT_NE(r.FindText(Loc(L"RandomLevelTip")), nullptr);
    EXPECT_NE(r.FindText(Loc(L"Tip_QuickManoeuvres")), nullptr);
    EXPECT_FLOAT_EQ(r.FindText(Loc(L"PressSpaceToRetryE"))->fy, 0.75f);
}

TEST_F(HudTest, HopelessPromptFadesInOverASecond)
{
    // The alpha follows the seconds directly, so half a second gives 0.5.
    w.hopelessTime = 0.5f;
    r.DrawHUD(&sound);
    const auto* prompt = r.FindText(Loc(L"DoesntLookGoodE"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_FLOAT_EQ(prompt->color[3], 0.5f);
    r.Reset();
    w.hopelessTime = 0.01f;  // b = 0.01: below the threshold
    r.DrawHUD(&sound);
    EXPECT_EQ(r.FindText(Loc(L"DoesntLookGoodE")), nullptr);
}

TEST_F(HudTest, SongCaptionShowsSixteenSecondsThenFades)
{
    sound.initialised = 1;
    sound.currentSong = 1;
    // Built from the same sound object that is passed to DrawHUD, so the test need not know the
    // song's title.
    const std::wstring caption = Loc(L"HUD_Soundtrack") + L": " + sound.GetSongTitle();
    // With the HUD off the caption holds 0.6 up to 16 seconds, is at half of that after 18 and
    // gone by 21. With the HUD on it stays, as the 30 second case shows.
    struct Case {
        float since;
        bool hudOn;
        float alpha;  // 0: not drawn
    } cases[] = {{10, false, 0.6f}, {16, false, 0.6f}, {18, false, 0.3f}, {21, false, 0.0f}, {30, true, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        r.Reset();
        cv_drawHUD.SetInt(c.hudOn);
        // Set along with the switch, so each case starts with the HUD fully shown or fully hidden
        // and not partway through a fade.
        hudAlpha = c.hudOn ? 1.0f : 0.0f;
        sound.fadeInTime = c.since;
        r.DrawHUD(&sound);
        const auto* t = r.FindText(caption);
        if (c.alpha == 0.0f) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            EXPECT_NEAR(t->color[3], c.alpha, 1e-5f);
        }
    }
    // While the splash shows, the caption is suppressed.
    r.Reset();
    // Only a non-null address is needed. There is no real splash screen behind it, so DrawHUD may
    // test the pointer but must not read through it.
    CSplashScreen* fakeSplash = reinterpret_cast<CSplashScreen*>(&sound);
    theSplash = fakeSplash;
    sound.fadeInTime = 1.0f;
    r.DrawHUD(&sound);
    EXPECT_EQ(r.FindText(caption), nullptr);
    // The last case left the HUD switched on with hudAlpha at 1, so the zero comes from the
    // splash.
    EXPECT_EQ(hudAlpha, 0.0f);
    // The pointer refers to a member of this fixture and would dangle once the test ends.
    theSplash = nullptr;
}

TEST_F(HudTest, LoadingSoundsNoticeWhileTheSoundSystemIsDown)
{
    // Sound is wanted but the new SoundSystem has not been started, and that combination brings up
    // the notice.
    gs->soundEnabled = 1;
    r.DrawHUD(&sound);
    const auto* t = r.FindText(Loc(L"HUD_LoadingSoundsE"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font, Font(6));
    gs->soundEnabled = 0;
}

TEST_F(HudTest, ScoreGraphRecordsOneSamplePerFrame)
{
    CAttemptTrace* attempt = GetAttemptTrace();
    // The trace is shared, so samples from earlier tests would spoil the counts.
    attempt->samples.clear();
    cv_drawScore.SetInt(1);
    w.scorePair = ScorePair{0.25f, 3.0f};
    r.DrawHUD(&sound);
    r.DrawHUD(&sound);
    EXPECT_EQ(attempt->samples.size(), 2u);
    EXPECT_FLOAT_EQ(attempt->current.time, 3.0f);
    cv_drawScore.SetInt(0);
    r.DrawHUD(&sound);
    EXPECT_EQ(attempt->samples.size(), 2u);
}

TEST_F(HudTest, SizeGoalBar)
{
    // Positions on the bar are fourth roots of the share of the total mass. For the player that is
    // 100 / 1600 = 0.0625, whose square root is 0.25 and fourth root 0.5.
    w.goalFlags = 0x01;
    w.totalMass = 1600.0f;
    w.motes[0].mass = 100.0f;     // m1 = 0.5
    w.delayedPlayerMass = 6.25f;  // m2 = 0.25: growing
    w.sizeGoal = 400.0f;          // m3 = 0.707
    Texture* shell = CAssetStore::Get()->GetTexture(61);

    // Without the shell's image there is no height: nothing is drawn.
    if (!shell->HasImage()) {
        r.DrawHUD(&sound);
        EXPECT_TRUE(r.quads.empty());
        // The bar takes its height from the image's proportions: 0.4 x 1000 wide at 32 to 256
        // gives 50 pixels.
        ASSERT_TRUE(shell->CreateFromImage(new CImage(CImage::FORMAT_RGBA, 256, 32), 1.0f, false));
    }
    r.Reset();
    w.totalMass = 0.0f;  // no mass to scale by: nothing either
    r.DrawHUD(&sound);
    EXPECT_TRUE(r.quads.empty());

    r.Reset();
    w.totalMass = 1600.0f;
    r.DrawHUD(&sound);
    ASSERT_EQ(r.quads.size(), 5u);  // shell, fill, growth, marker x 2
    const float W = 1000.0f;
    const auto& bar = r.quads[0];
    EXPECT_FLOAT_EQ(bar.x[0], 0.3f * W);
    EXPECT_FLOAT_EQ(bar.x[1], 0.7f * W);
    float h = 0.4f * W * 32.0f / 256.0f;
    EXPECT_FLOAT_EQ(bar.y[2] - bar.y[0], h);
    EXPECT_FLOAT_EQ((bar.y[0] + bar.y[2]) / 2.0f, 0.97f * 800.0f);
    // The growth quad spans from the delayed mass at 0.25 to the current mass at 0.5. With the
    // gauge running from 0.131 over a width of 0.738, that is u 0.3155 to 0.5.
    const auto& growth = r.quads[2];
    EXPECT_NEAR(growth.u[0], 0.131f + 0.738f * 0.25f, 1e-5f);
    EXPECT_NEAR(growth.u[1], 0.131f + 0.738f * 0.5f, 1e-5f);
    EXPECT_EQ(growth.c[0].g, 1.0f);  // green while growing
    EXPECT_NEAR(r.quads[3].u[1], 0.131f + 0.738f * std::sqrt(std::sqrt(0.25f)), 1e-5f);

    r.Reset();
    // 400 / 1600 puts the delayed mass at 0.707, beyond the current 0.5, so the difference turns
    // red.
    w.delayedPlayerMass = 400.0f;  // shrinking
    r.DrawHUD(&sound);
    ASSERT_EQ(r.quads.size(), 5u);
    EXPECT_EQ(r.quads[2].c[0].r, 1.0f);
    EXPECT_EQ(r.quads[2].c[0].g, 0.0f);
}

TEST_F(HudTest, PageDimThreshold)
{
    r.DrawPageDim(0.019f, true);
    EXPECT_EQ(r.Count("DrawRectCentered"), 0);
    // The threshold itself counts as visible. No reset is needed in between, as the first call
    // recorded nothing.
    r.DrawPageDim(0.02f, true);
    EXPECT_EQ(r.Count("DrawRectCentered"), 1);
}

TEST(HudStatGraph, KeepsTheLatestSamplesAsARing)
{
    CStatGraph g;
    EXPECT_EQ(g.SeriesCount(), 2);
    g.SetHistoryLength();
    // With room for 250, samples 250 to 259 wrap round and overwrite slots 0 to 9. Slot 10 then
    // holds the oldest one left, 10.
    for (int i = 0; i < 260; ++i)
        g.AddSample(0, (float)i);
    g.AddSample(5, 1.0f);  // past the last series: ignored
    const CStatGraphSeries& s = *g.series[0];
    ASSERT_EQ(s.samples.size(), 250u);
    EXPECT_EQ(s.samples[0], 250.0f);
    EXPECT_EQ(s.samples[9], 259.0f);
    EXPECT_EQ(s.samples[10], 10.0f);
}

TEST_F(HudTest, ScriptOverlayDrivesTheWorldAndTypesItsLines)
{
    ASSERT_NE(w.script, nullptr);
    w.script->Clear();
    auto* e = new ScriptElement();
    auto* line = new ScriptLine(L"Tip_EnableOrbitVis");
    // Part characters are cut off: 4.7 revealed gives a limit of 4 below.
    line->reveal = 4.7f;
    line->style = 5;
    e->AddLine(line);
    e->alpha = 1.0f;
    e->runSpeed = 0.25f;
    e->worldAlpha = 0.5f;
    e->inputLive = 0;
    e->controlsAllowed = 0;
    w.script->AddElement(e);
    w.script->current = 0;
    // Both start at 1 so that the zeros checked below can only have come from the element.
    gs->inputLive = gs->controlsAllowed = 1;

    r.DrawScriptOverlay();
    EXPECT_FLOAT_EQ(w.runSpeed, 0.25f);
    EXPECT_FLOAT_EQ(r.worldAlpha, 0.5f);
    EXPECT_EQ(gs->inputLive, 0);
    EXPECT_EQ(gs->controlsAllowed, 0);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].limit, 4);
    EXPECT_EQ(r.texts[0].font, Font(7));

    // A frozen (here dead) player: speed and brightness back to normal, no
    // text, and the camera's zoom limits are left alone.
    r.Reset();
    w.playerFrozen = 1;
    w.playerDead = 1;
    // An arbitrary marker value; any write to the zoom limit would show.
    r.maxZoom = 7.0f;
    r.DrawScriptOverlay();
    EXPECT_FLOAT_EQ(w.runSpeed, 1.0f);
    EXPECT_FLOAT_EQ(r.worldAlpha, 1.0f);
    EXPECT_TRUE(r.texts.empty());
    EXPECT_FLOAT_EQ(r.maxZoom, 7.0f);
    w.playerFrozen = w.playerDead = 0;
    // SetUp does not reset these two, so later tests would inherit the changed input state.
    gs->inputLive = gs->controlsAllowed = 1;
}

TEST_F(HudTest, DemonstrationMoteGetsAParticleSystemOfItsKind)
{
    w.script->Clear();
    auto* e = new ScriptElement();
    e->alpha = 1.0f;
    e->runSpeed = 1.0f;
    e->worldAlpha = 1.0f;
    auto* mote = new CBlob();
    mote->computerControlled = 1;
    // The brain's kind decides the class of the particle system; kind 2 must give the Volvox one.
    mote->brain = new CBlobBrain(2);
    e->illustration = mote;
    w.script->AddElement(e);
    w.script->current = 0;
    gs->smoothedFps = 60.0f;

    r.DrawScriptOverlay();
    ASSERT_EQ(mote->particleSystems.size(), 1u);
    EXPECT_NE(dynamic_cast<CVolvoxParticleSystem*>(mote->particleSystems[0]), nullptr);
    // Dividing by the zoom keeps the mote 40 pixels in radius on screen at any zoom.
    EXPECT_FLOAT_EQ(mote->radius, 40.0f / r.zoom);
    CParticleSystemBase* first = mote->particleSystems[0];
    r.DrawScriptOverlay();
    EXPECT_EQ(mote->particleSystems[0], first);  // kept, not rebuilt

    // An element faded out completely must take the mote's particle systems away again.
    e->alpha = 0.0f;
    r.DrawScriptOverlay();
    EXPECT_TRUE(mote->particleSystems.empty());
    w.script->Clear();
}

}  // namespace
