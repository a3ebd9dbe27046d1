// What the zone map draws: caption texts and colours by state, their
// placement in the band, texts from the language file drawn as they stand,
// disc colours, zone labels and their sub-pixel placement, and whether the
// captions lie under or over the buttons.
#include "ZoneMapFixture.h"

#include <algorithm>

#include "ui/ZoneLayout.h"

namespace {

const RecordingRenderer::Text* Caption(const MapRenderer& r, float fy)
{
    for (const RecordingRenderer::Text& t : r.texts)
        if (t.fy == fy)
            return &t;
    return nullptr;
}

class ZoneCaptionTest : public ZoneMapTest {
protected:
    const RolloverCaption& HoverAndDraw(CMenuButtonBase* b, CZoneButton* zone)
    {
        Hover(b);
        RenderFrame();
        return zone->GetCaption();
    }
    std::wstring Text(const wchar_t* key) { return Localization::GetString(key); }
};

TEST_F(ZoneCaptionTest, CaptionsByState)
{
    PlayerStats& stats = GetPlayerStats();
    stats.zones[3].locked = 0;
    stats.zones[3].completed = 1;
    Build();
    struct Case {
        int zone;
        const wchar_t* key;     // null: no first line
        float r, g, b;
        std::wstring sub;
    };
    const Case cases[] = {
        {1, L"LevelButton_GoForIt", 0.0f, 1.0f, 0.0f, L"- " + Text(L"ZoneName_TwoIntroLevels") + L" -"},
        {2, L"LevelButton_Locked", 1.0f, 0.2f, 0.2f, L"?"},
        {3, L"LevelButton_Completed", 0.2f, 0.0f, 1.0f, L"- " + Text(L"ZoneName_AmbientTour") + L" -"},
        {0, nullptr, 0.8f, 0.9f, 1.0f, L"- " + Text(L"ZoneName_OptionsAndCredits") + L" -"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        const RolloverCaption& cap = HoverAndDraw(Zone(c.zone), Zone(c.zone));
        EXPECT_STREQ(cap.caption.c_str(), c.key ? Text(c.key).c_str() : L"");
        EXPECT_STREQ(cap.subCaption.c_str(), c.sub.c_str());
        EXPECT_FLOAT_EQ(cap.captionColour[0], c.r);
        EXPECT_FLOAT_EQ(cap.captionColour[1], c.g);
        EXPECT_FLOAT_EQ(cap.captionColour[2], c.b);
        // Fully grown on a shown page: caption alpha 0.7, colour alpha k.
        const float k = Zone(c.zone)->GetState() == kButtonLocked ? 0.3f : 0.8f;
        EXPECT_NEAR(cap.alpha, 0.7f * GetZonePage()->GetFadeAlpha(), 1e-5f);
        EXPECT_NEAR(cap.captionColour[3], k * GetZonePage()->GetFadeAlpha(), 1e-5f);
        // The other zones' records are not drawn.
        for (const CSmartPtr<CZoneButton>& other : menu->GetZoneButtons())
        {
            if (other.Get() != Zone(c.zone))
            {
                EXPECT_EQ(other->GetCaption().alpha, 0.0f);
            }
        }
    }
}

TEST_F(ZoneCaptionTest, ALevelButtonNamesItsNumber)
{
    Build();
    Hover(Zone(1));
    CLevelButton* one = Level(1, 1);
    Move(one->GetCentre()[0], one->GetCentre()[1]);
    Tick(24);
    RenderFrame();   // the level marks its number in the zone's record
    RenderFrame();   // which the zone's next frame writes out
    EXPECT_STREQ(Zone(1)->GetCaption().subCaption.c_str(),
                 (L"- " + Text(L"ZoneName_TwoIntroLevels") + L" 1 -").c_str());
    EXPECT_EQ(Zone(1)->GetCaption().levelNumber, 1);   // marked again by this frame's level
}

TEST_F(ZoneCaptionTest, BandAndLinesArePlacedInTheLowerView)
{
    Build();
    GetZonePage()->SetFadeAlpha(1.0f);
    Hover(Zone(1));
    RenderFrame();
    RenderFrame();
    // Caption in font 6 at 0.88, the name in font 7 at 0.92 from the top.
    const RecordingRenderer::Text* first = Caption(*renderer, 0.88f);
    const RecordingRenderer::Text* second = Caption(*renderer, 0.92f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text, Text(L"LevelButton_GoForIt"));
    EXPECT_EQ(first->font, CAssetStore::Get()->GetFont(6));
    EXPECT_FLOAT_EQ(first->fx, 0.5f);
    EXPECT_EQ(first->align, 0);
    EXPECT_EQ(second->font, CAssetStore::Get()->GetFont(7));
    EXPECT_FLOAT_EQ(second->color[3], 0.8f);
    // The band: black, untextured, the whole width from 0.045 H to 0.14 H.
    auto band = std::find_if(renderer->drawnQuads.begin(), renderer->drawnQuads.end(),
                             [](const MapRenderer::DrawnQuad& q) { return q.r == 0 && q.g == 0 && q.b == 0; });
    ASSERT_NE(band, renderer->drawnQuads.end());
    EXPECT_FALSE(band->textured);
    EXPECT_FLOAT_EQ(band->x0, 0.0f);
    EXPECT_FLOAT_EQ(band->x1, float(W));
    EXPECT_FLOAT_EQ(band->y0, 0.045f * H);
    EXPECT_FLOAT_EQ(band->y1, 0.14f * H);
    EXPECT_NEAR(band->a, 0.7f, 0.01f);

    // Round, expanding rollovers: a textured band of q W, centred.
    cv_menuRoundRollovers.SetInt(1);
    cv_menuExpandingRollovers.SetInt(1);
    RolloverCaption half;
    half.alpha = 0.35f;
    half.subCaption = L"only";
    renderer->ResetAll();
    renderer->Begin2D();
    DrawRolloverCaption(renderer.get(), half);
    ASSERT_EQ(renderer->drawnQuads.size(), 1u);
    EXPECT_TRUE(renderer->drawnQuads[0].textured);
    EXPECT_FLOAT_EQ(renderer->drawnQuads[0].x0, 0.375f * W);
    EXPECT_FLOAT_EQ(renderer->drawnQuads[0].x1, 0.625f * W);
    // Without a first line the second moves up.
    ASSERT_NE(Caption(*renderer, 0.905f), nullptr);
    // Below alpha 0.0039 nothing at all.
    half.alpha = 0.003f;
    renderer->ResetAll();
    DrawRolloverCaption(renderer.get(), half);
    EXPECT_TRUE(renderer->drawnQuads.empty());
    EXPECT_TRUE(renderer->texts.empty());
}

TEST_F(ZoneCaptionTest, LanguageTextsAreDrawnAsTheyStand)
{
    Localization::SetString(L"ZoneName_TwoIntroLevels", L"100%s %n %d");
    Build();
    Hover(Zone(1));
    RenderFrame();
    RenderFrame();
    EXPECT_STREQ(Zone(1)->GetCaption().subCaption.c_str(), L"- 100%s %n %d -");
    ASSERT_NE(renderer->FindText(L"- 100%s %n %d -"), nullptr);
    Localization::Clear();
}

TEST_F(ZoneCaptionTest, TheUnlockNoticeReplacesTheCaptions)
{
    GetPlayerStats().zones[2].locked = 0;
    GetPlayerStats().zones[2].newlyUnlocked = 1;
    Build();
    RenderFrame();
    const RecordingRenderer::Text* notice = Caption(*renderer, 0.905f);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, Text(L"NewLevelsUnlocked"));
    EXPECT_FLOAT_EQ(notice->color[3], 0.8f);
    EXPECT_EQ(Caption(*renderer, 0.88f), nullptr);
}

TEST_F(ZoneCaptionTest, DiscColours)
{
    PlayerStats& stats = GetPlayerStats();
    stats.zones[11].locked = 0;
    stats.zones[11].newlyUnlocked = 1;
    Build();
    GetZonePage()->SetFadeAlpha(1.0f);
    RenderFrame();
    // In page order: per zone (pulse when open) then its disc.
    auto discOf = [&](CZoneButton* z) {
        const float* c = z->GetCentre();
        const MapRenderer::DrawnQuad* found = nullptr;
        for (const MapRenderer::DrawnQuad& q : renderer->drawnQuads)
            if (std::abs((q.x0 + q.x1) / 2 - c[0]) < 0.01f && std::abs(q.x1 - q.x0 - z->GetBaseWidth()) < 0.6f)
                found = &q;
        return found;
    };
    struct Case { int zone; float r, g, b, a; };
    const float u = Zone(11)->GetUnlockValue();
    for (Case c : {Case{2, 0.5f, 0.3f, 0.3f, 0.5f},                                     // ambient, locked
                   Case{10, 1.0f, 0.18f, 0.18f, 0.5f},                                 // force, locked
                   Case{19, 0.7f, 0.3f, 0.09f, 0.5f},                                  // smart, locked
                   Case{11, 1.0f, 0.6f * (0.3f + 0.7f * (1 - u)), 0.6f * (0.3f + 0.7f * (1 - u)), 0.5f},  // unlocking
                   Case{1, 1.0f, 1.0f, 1.0f, 0.5f}})                                   // intro, open
    {
        const MapRenderer::DrawnQuad* q = discOf(Zone(c.zone));
        ASSERT_NE(q, nullptr) << c.zone;
        EXPECT_NEAR(q->r, c.r, 0.01f) << c.zone;
        EXPECT_NEAR(q->g, c.g, 0.01f) << c.zone;
        EXPECT_NEAR(q->b, c.b, 0.01f) << c.zone;
        EXPECT_NEAR(q->a, c.a, 0.01f) << c.zone;
    }
    // Open zones pulse; the options zone and locked ones do not.
    int pulses = 0;
    for (const MapRenderer::DrawnQuad& q : renderer->drawnQuads)
        pulses += std::abs(q.r - 0.6f) < 0.01f && std::abs(q.g - 0.6f) < 0.01f && std::abs(q.b - 1.0f) < 0.01f;
    EXPECT_EQ(pulses, 2);   // the intro and the unlocking zone
}

TEST_F(ZoneCaptionTest, ZoneLabelsAroundTheCentre)
{
    Build();
    GetZonePage()->SetFadeAlpha(1.0f);
    RenderFrame();
    CZoneButton* intro = Zone(1);
    const float* c = intro->GetCentre();
    // Font 6 (below an H' of 800): the letters 13 pixels either side, the
    // tier text 10 below in font 2.
    const MapRenderer::ScreenText* letter = renderer->FindScreenText(L"I");
    const MapRenderer::ScreenText* tier = renderer->FindScreenText(L"0");
    const MapRenderer::ScreenText* variant = renderer->FindScreenText(L"O");
    ASSERT_TRUE(letter && tier && variant);
    EXPECT_FLOAT_EQ(letter->x, c[0] - 13);
    EXPECT_FLOAT_EQ(variant->x, c[0] + 13);
    EXPECT_FLOAT_EQ(tier->y, c[1] - 10);
    EXPECT_EQ(tier->font, CAssetStore::Get()->GetFont(2));
    EXPECT_NEAR(letter->color[3], 0.3f, 1e-5f);
    EXPECT_TRUE(letter->subPixel);
    EXPECT_FALSE(g_fontSubPixel);   // only while the label is drawn
    // Locked zones show no label; the options zone its one label at the centre.
    EXPECT_EQ(renderer->FindScreenText(L"A"), nullptr);
    const MapRenderer::ScreenText* options = renderer->FindScreenText(L"M");
    ASSERT_NE(options, nullptr);
    EXPECT_FLOAT_EQ(options->x, Zone(0)->GetCentre()[0]);

    // Held still by the rollover lock, the label goes to whole pixels.
    Hover(intro);
    RenderFrame();
    EXPECT_FALSE(renderer->FindScreenText(L"I")->subPixel);
    EXPECT_NEAR(renderer->FindScreenText(L"I")->color[3], 0.8f, 1e-5f);
}

TEST_F(ZoneCaptionTest, CaptionsUnderOrOverTheButtons)
{
    Build();
    Hover(Zone(1));
    for (int onTop : {0, 1})
    {
        SCOPED_TRACE(onTop);
        cv_menuRolloversOnTop.SetInt(onTop);
        RenderFrame();
        RenderFrame();
        const std::vector<std::string>& calls = renderer->calls;
        auto caption = std::find(calls.begin(), calls.end(), "DrawTextNormalized");
        auto label = std::find(calls.begin(), calls.end(), "DrawTextScreen");
        ASSERT_NE(caption, calls.end());
        ASSERT_NE(label, calls.end());
        EXPECT_EQ(caption < label, onTop == 0);
        EXPECT_EQ(renderer->Count("Begin2D"), renderer->Count("End2D"));
    }
}

TEST_F(ZoneCaptionTest, EveryTextTheMapLooksUpIsInTheLanguageFile)
{
    Localization::Init(controller.Get());
    Localization::Load();
    controller->Execute();
    std::vector<const wchar_t*> keys = {L"LevelButton_Locked", L"LevelButton_GoForIt", L"LevelButton_Completed",
                                        L"NewLevelsUnlocked"};
    for (int row = 0; row < kZoneRowCount; ++row)
        keys.push_back(GetZoneRow(row).nameKey);
    for (const wchar_t* key : keys)
    {
        std::wstring text = Localization::GetString(key);
        EXPECT_FALSE(text.empty() || text.find(L"<?") != std::wstring::npos) << CString(key).ToUTF8();
    }
    Localization::Clear();
}

}  // namespace
