// Achievement notices and cards: the queue's order and timing, the alpha
// curve, the card's position and click area, the card drawing (balanced 2D
// passes, icons, labels, texts) and the achievements page layout.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "progress/Achievements.h"
#include "progress/PlayerStats.h"
#include "render/AssetStore.h"
#include "support/RecordingRenderer.h"
#include "ui/AchievementNotices.h"
#include "ui/AchievementsScreen.h"

namespace {

// A fake renderer that also keeps what the cards draw: pixel-placed texts,
// the interleaved quads drawn at once, outlines and lines.
class CardRenderer : public FakeRenderer {
public:
    CardRenderer(int w, int h) : FakeRenderer(w, h) {}

    struct ScreenText {
        // Slot found by SlotOf when the text is drawn; -1 means the font is in none of the store's
        // slots.
        int font;  // asset-store slot
        int align;
        float x, y;
        std::wstring text;
        // A copy of the text colour at the moment of the draw, so later colour changes do not
        // reach earlier records.
        float color[4];
    };
    struct Box {
        float x0, y0, x1, y1;
        uint32_t color;
        int blendDst;
    };
    struct Line {
        float x0, y0, x1, y1;
        float color[4];
    };
    std::vector<ScreenText> screenTexts;
    std::vector<Box> boxes;
    std::vector<Line> outlines, lines;

    // Turns the font pointer a draw call receives back into a slot number the tests can compare.
    // The first slot holding that pointer wins.
    static int SlotOf(CTTFont* font)
    {
        for (int s = 0; s < CAssetStore::kFontCount; ++s)
            if (CAssetStore::Get()->GetFont(s) == font) return s;
        return -1;
    }
    void DrawTextScreen(CTTFont* font, int align, float x, float y, const wchar_t* format, ...) override
    {
        // The format is expanded here, so Find compares the finished text and not the format
        // string.
        wchar_t buffer[4096];
        va_list args;
        va_start(args, format);
        VFormatWide(buffer, 4096, format, args);
        va_end(args);
        screenTexts.push_back({SlotOf(font), align, x, y, buffer, {textColor[0], textColor[1], textColor[2], textColor[3]}});
    }
    void DrawArrays(int primitive, int first, int count) override
    {
        // The base class records the call first, so Count and its other records work as with a
        // plain FakeRenderer.
        FakeRenderer::DrawArrays(primitive, first, count);
        // The cast below is valid only for this vertex layout. Arrays in other formats reach the
        // base class's record but add no box.
        if (vertexFormat != RV_T2F_C4UB_V3F) return;
        const BatchVertex* v = static_cast<const BatchVertex*>(vertexData);
        // Four vertices make a quad, and vertices 0 and 2 are taken as opposite corners, which
        // suits axis-aligned quads only. An incomplete last quad is dropped: with first 0 and
        // count 6, k = 0 passes (3 < 6) and k = 4 stops (7 < 6 is false).
        for (int k = first; k + 3 < first + count; k += 4)
            boxes.push_back({v[k].x, v[k].y, v[k + 2].x, v[k + 2].y, v[k].color, blendDst});
    }
    void DrawRectOutline(float x, float y, float w, float h) override
    {
        FakeRenderer::DrawRectOutline(x, y, w, h);
        // Width and height become the opposite corner, so a card at x 100 that is 480 wide has x1
        // = 580. The colour is the current drawing colour, which is kept apart from the text
        // colour.
        outlines.push_back({x, y, x + w, y + h, {current[0], current[1], current[2], current[3]}});
    }
    void DrawLine(float x0, float y0, float x1, float y1) override
    {
        FakeRenderer::DrawLine(x0, y0, x1, y1);
        lines.push_back({x0, y0, x1, y1, {current[0], current[1], current[2], current[3]}});
    }
    // Returns the first exact match or null. The pointer goes into screenTexts, so it is good only
    // until the next text is drawn or the list is cleared.
    const ScreenText* Find(const std::wstring& s) const
    {
        for (const ScreenText& t : screenTexts)
            if (t.text == s) return &t;
        return nullptr;
    }
};

// The database, the player statistics, the console variables and the game state are global and
// outlive each test. The fixture therefore resets what it uses both before and after.
class Notices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts go into the table before FillAchievementDB runs, because the fill takes each
        // entry's texts from there. A card shows the _Desc text while locked and the _Complete
        // text once unlocked.
        Localization::SetString(L"VX_CompleteForceBranch_Name", L"Force explorer");
        Localization::SetString(L"VX_CompleteForceBranch_Desc", L"Complete the force branch.");
        Localization::SetString(L"VX_CompleteForceBranch_Complete", L"Force branch done.");
        Localization::SetString(L"Menu_AchievementUnlocked", L"Unlocked!");
        Localization::SetString(L"Menu_AchievementLocked", L"Locked");
        Localization::SetString(L"HiddenAchievement", L"Hidden");
        FillAchievementDB(db);
        Reset();
    }
    void TearDown() override
    {
        Reset();
        // Reset covers only the database and the statistics; these two globals are changed by
        // single tests and have to be put back separately.
        cv_achievementAnimateNotify.SetInt(1);
        GetGameState()->menuMode = 0;
    }
    // Returns to the idle state: empty queue, no notice shown (index -1), no time left, every
    // achievement locked.
    void Reset()
    {
        db.notifyQueue.clear();
        db.shownIndex = -1;
        db.notifyTime = 0.0f;
        db.notifyHovered = 0;
        for (uint8_t& a : GetPlayerStats().achievements) a = 0;
    }
    CAchievementDB& db = CAchievementDB::Get();
};

TEST_F(Notices, QueuedAchievementsShowLatestFirstForTenSecondsEach)
{
    // The queue is consumed from its back, so 7 is shown before 3.
    db.notifyQueue = {3, 7};
    struct Step {
        float dt;
        int shown;
        // Seconds left after the tick. A new notice starts with the full 10, and the overshoot is
        // not carried over: 6.0 - 6.5 = -0.5 still gives the next one 10.0, not 9.5.
        float left;
    } steps[] = {
        {0.1f, 7, 10.0f},   // the first tick finds the time run out and starts the last queued
        {4.0f, 7, 6.0f},
        {6.5f, 3, 10.0f},   // run out: the next one at once, with its full time
        {9.95f, 3, 0.05f},
        {0.1f, -1, 0.0f},   // nothing left in the queue
        {0.1f, -1, 0.0f},
    };
    for (const Step& s : steps) {
        db.UpdateNotify(s.dt);
        EXPECT_EQ(db.shownIndex, s.shown);
        EXPECT_NEAR(db.notifyTime, s.left, 1e-4f);
    }
    EXPECT_TRUE(db.notifyQueue.empty());
}

TEST_F(Notices, AlphaFadesInHoldsAndFadesOut)
{
    struct Case {
        // t is the time left, so it runs down from 2 * fade + hold to 0. With fade 2 and hold 1
        // the total is 5: at 4.5 the fade in has reached (5 - 4.5) / 2 = 0.25, from 3 to 2 the
        // alpha is 1, and at 1 the fade out is at 1 / 2 = 0.5. Times outside the range, such as -3
        // and 12, give 0.
        float fade, hold, t, alpha;
    } cases[] = {
        {1, 8, 10, 0},   {1, 8, 9.75f, 0.25f}, {1, 8, 9, 1}, {1, 8, 5, 1},  {1, 8, 1, 1},
        {1, 8, 0.5f, 0.5f}, {1, 8, 0, 0},    {1, 8, -3, 0},  {1, 8, 12, 0},
        {2, 1, 4.5f, 0.25f}, {2, 1, 2.5f, 1}, {2, 1, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fade << " " << c.hold << " " << c.t);
        cv_achievementFadeTime.SetFloat(c.fade);
        cv_achievementNotifyTime.SetFloat(c.hold);
        EXPECT_NEAR(GetAchievementNotifyAlpha(c.t), c.alpha, 1e-5f);
    }
    // TearDown does not restore these two, and the other tests count on fade 1 and hold 8, which
    // add up to the 10 seconds of a notice.
    cv_achievementFadeTime.SetFloat(1.0f);
    cv_achievementNotifyTime.SetFloat(8.0f);
}

TEST_F(Notices, PositionSlidesFromTheTopOrStandsAtForty)
{
    struct Case {
        int W, H;
        int animate;
        float left;
        // View coordinates, y up. x is W - 520 but not below 0: 1024 gives 504, while 500 would
        // give -20 and becomes 0. The slide goes with the square of the alpha: at 9.5 s left the
        // alpha is 0.5, so y = 768 - 100 * 0.25 = 743.
        int x, y;
    } cases[] = {
        {1024, 768, 1, 5.0f, 504, 668},   // held: 100 pixels below the top
        {1024, 768, 1, 9.5f, 504, 743},   // alpha 0.5: 25 below
        {1024, 768, 1, 0.0f, 504, 768},   // faded: at the top edge
        {1024, 768, 0, 9.5f, 504, 40},
        {800, 600, 1, 5.0f, 280, 500},
        {500, 600, 0, 5.0f, 0, 40},        // narrower than 520: at the left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " " << c.animate << " " << c.left);
        cv_achievementAnimateNotify.SetInt(c.animate);
        db.notifyTime = c.left;
        // No case expects -1, so an output left unwritten shows up as a failure.
        int x = -1, y = -1;
        GetAchievementNotifyPosition(db, c.W, c.H, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(Notices, ClickAreaIs480WideAndOpensTheAchievementsPage)
{
    CardRenderer r(800, 600);
    cv_achievementAnimateNotify.SetInt(0);   // card from (280, 40) to (680, 100); click area to x 760
    // ClickNotify queues its command in the global controller, so one must exist before the loop;
    // it is released at the end of the test.
    GetCommandController() = new CCommandController;
    struct Case {
        // The pointer's y is flipped against the height of 600: 560 becomes 40 and 500 becomes
        // 100, both edges of the card and both hits. 561 and 499 are one pixel outside. In x the
        // edges 280 and 760 count too, while 279 and 761 miss. Menu mode 8 is the achievements
        // page, where the notice takes no clicks.
        int shown, menuMode, px, py;  // pointer in window pixels, y down
        bool hit;
    } cases[] = {
        {2, 0, 280, 560, true},  {2, 0, 760, 500, true},  {2, 0, 700, 530, true},
        {2, 0, 761, 530, false}, {2, 0, 279, 530, false}, {2, 0, 500, 561, false},
        {2, 0, 500, 499, false}, {2, 8, 500, 530, false}, {-1, 0, 500, 530, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " " << c.menuMode << " " << c.px << "," << c.py);
        db.shownIndex = c.shown;
        db.notifyTime = 0.5f;   // fading out still clicks
        GetGameState()->menuMode = c.menuMode;
        r.SetPointer(c.px, c.py);
        // Emptied for each case, so the buffer compared below holds only what this click queued.
        GetCommandController()->ClearBuffer();
        EXPECT_EQ(db.HitTestNotify(&r), c.hit);
        db.SetNotifyHover(&r);
        // A miss has to clear the flag as well, because the case before may have set it.
        EXPECT_EQ(db.notifyHovered, c.hit ? 1 : 0);
        EXPECT_EQ(db.ClickNotify(&r), c.hit);
        EXPECT_EQ(std::wstring(GetCommandController()->GetBuffer(), GetCommandController()->GetBufferUsed()),
                  c.hit ? L"setMenuMode achievements\n" : L"");
    }
    // Without a renderer there is no pointer to test, and the hover flag must end up 0.
    db.SetNotifyHover(nullptr);
    EXPECT_EQ(db.notifyHovered, 0);
    GetCommandController().Release();
}

TEST_F(Notices, CardDrawing)
{
    CAssetStore* store = CAssetStore::Get();
    const AchievementInfo& info = GetAchievementInfo(AchCompleteForceBranch);
    // The icon column below is written for these two slots, so the test stops here if the table
    // assigns others.
    ASSERT_EQ(info.lockedSlot, 81);
    ASSERT_EQ(info.unlockedSlot, 70);
    struct Case {
        const char* what;
        int W;
        bool notice, hidden, unlocked, hovered;
        // A hidden card shows slot 90 whether it is unlocked or not; otherwise the icon follows
        // the unlocked state.
        int iconSlot;
        const wchar_t* status;      // null: none
        const wchar_t* description;
        // Offsets from the card's lower edge at y = 200: a notice has its title at 229, a page
        // card at 250.
        float titleY, descY;
    } cases[] = {
        {"notice, unlocked", 1024, true, false, true, false, 70, L"Unlocked!", L"Force branch done.", 29, 14},
        {"hovered notice", 1024, true, false, true, true, 70, L"Unlocked!", L"Force branch done.", 29, 14},
        {"page, unlocked", 1024, false, false, true, false, 70, nullptr, L"Force branch done.", 50, 21},
        {"page, locked", 1024, false, false, false, false, 81, L"Locked", L"Complete the force branch.", 50, 21},
        {"page, hidden and unlocked", 800, false, true, true, false, 90, nullptr, L"Hidden", 50, 21},
        {"page, hidden and locked", 800, false, true, false, false, 90, L"Locked", L"Hidden", 50, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRenderer r(c.W, 768);
        GetPlayerStats().achievements[AchCompleteForceBranch] = c.unlocked ? 1 : 0;
        db.notifyHovered = c.hovered ? 1 : 0;
        const float alpha = 0.8f;
        // A locked card's frame and texts are drawn at half strength: 0.4 instead of 0.8. The
        // background does not follow K.
        const float K = c.unlocked ? alpha : 0.5f * alpha;
        // Half the view but at most 480: a view of 1024 gives 480, one of 800 gives 400.
        const int w = c.W / 2 < 480 ? c.W / 2 : 480;
        DrawAchievement(AchCompleteForceBranch, db, &r, c.notice, c.hidden, 100, 200, alpha);

        // One 2D pass, closed again.
        EXPECT_EQ(r.Count("Begin2D"), 1);
        EXPECT_EQ(r.Count("End2D"), 1);

        // The card drawn at once, darker unless a hovered notice.
        ASSERT_GE(r.boxes.size(), 1u);
        const CardRenderer::Box& card = r.boxes[0];
        EXPECT_EQ(card.x0, 100);
        EXPECT_EQ(card.y0, 200);
        EXPECT_EQ(card.x1, 100 + w);
        EXPECT_EQ(card.y1, 260);
        // Hovering lightens notices only: 0.2 * 255 gives 51 in each channel. The three channels
        // are equal, so the comparison does not depend on their byte order.
        const uint32_t grey = c.notice && c.hovered ? uint32_t(0.2f * 255) : 0;
        EXPECT_EQ(card.color & 0xFFFFFF, grey | grey << 8 | grey << 16);
        // The top byte is the opacity, 0.8 * 0.8 * 255 = 163.2, cut to 163, for locked and
        // unlocked cards alike.
        EXPECT_EQ(card.color >> 24, uint32_t(0.8f * alpha * 255));

        // The icon's batch: its slot's texture, additive; no other icon.
        int iconBatches = 0;
        // The icon goes through the world batcher and not through DrawArrays, so it is looked up
        // by texture. All three candidate slots are searched, so a wrong icon or a second one
        // fails too.
        for (const QuadBatch* b : r.GetWorldBatcher()->GetList(CBatcher::kAdditiveList))
            for (int slot : {70, 81, 90})
                if (b->texture == store->GetTexture(slot)) {
                    EXPECT_EQ(slot, c.iconSlot);
                    ++iconBatches;
                }
        EXPECT_EQ(iconBatches, 1);

        // Frame: shadow, outline and the rule under the title.
        ASSERT_EQ(r.outlines.size(), 2u);
        // The shadow comes first, one pixel right of and below the frame, which is why it starts
        // at (101, 199) for a card at (100, 200).
        EXPECT_EQ(r.outlines[0].x0, 101);
        EXPECT_EQ(r.outlines[0].y0, 199);
        EXPECT_FLOAT_EQ(r.outlines[0].color[3], 0.6f * K);
        EXPECT_EQ(r.outlines[1].x1, 100 + w);
        EXPECT_EQ(r.outlines[1].y1, 260);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].x1, 100 + w - 6);
        EXPECT_EQ(r.lines[0].y0, 239);

        // Texts: status, title (the name, even when hidden), description.
        const CardRenderer::ScreenText* title = r.Find(L"Force explorer");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->font, 2);
        EXPECT_EQ(title->align, 2);
        EXPECT_EQ(title->x, 100 + w - 6);
        EXPECT_EQ(title->y, 200 + c.titleY);
        EXPECT_FLOAT_EQ(title->color[3], K);
        const CardRenderer::ScreenText* desc = r.Find(c.description);
        ASSERT_TRUE(desc);
        EXPECT_EQ(desc->font, 1);
        EXPECT_EQ(desc->y, 200 + c.descY);
        // An unlocked card on the page has no status, leaving the title and the description; the
        // exact count also catches a stray text.
        EXPECT_EQ(r.screenTexts.size(), c.status ? 3u : 2u);
        if (c.status) {
            const CardRenderer::ScreenText* status = r.Find(c.status);
            ASSERT_TRUE(status);
            EXPECT_EQ(status->align, 1);
            // In these cases only notices carry an unlocked status, at a fixed place beside the
            // icon. The locked status uses the other font, in red, and its x depends on the
            // measured text width.
            if (c.unlocked) {
                EXPECT_EQ(status->font, 1);
                EXPECT_EQ(status->x, 170);
                EXPECT_EQ(status->y, 258);
            } else {
                EXPECT_EQ(status->font, 2);
                EXPECT_FLOAT_EQ(status->color[0], 1.0f);
                EXPECT_FLOAT_EQ(status->color[1], 0.1f);
                EXPECT_EQ(status->y, 239);
                // Fonts are not loaded here: width 0, so x = 100 + 35 + 1 (+1 hidden).
                EXPECT_EQ(status->x, c.hidden ? 137 : 136);
            }
        }
    }
}

TEST_F(Notices, NoticeIsDrawnOnlyWhileShownAndNotOnTheAchievementsPage)
{
    CardRenderer r(1024, 768);
    struct Case {
        int shown, menuMode;
        // Index 3 is the force branch, whose name is searched for below. Index 11 is one past the
        // last entry and must draw nothing; mode 8 suppresses the notice, while mode 2 does not.
        bool drawn;
    } cases[] = {{-1, 0, false}, {3, 8, false}, {3, 2, true}, {3, 0, true}, {11, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " " << c.menuMode);
        r.Reset();
        // The base class's Reset does not know this list, so texts of the case before would still
        // be found without clearing it.
        r.screenTexts.clear();
        db.shownIndex = c.shown;
        db.notifyTime = 5.0f;
        GetGameState()->menuMode = c.menuMode;
        db.DrawNotify(&r);
        EXPECT_EQ(r.Count("Begin2D"), c.drawn ? 1 : 0);
        EXPECT_EQ(r.Count("End2D"), r.Count("Begin2D"));
        EXPECT_EQ(r.Find(L"Force explorer") != nullptr, c.drawn);
    }
}

TEST_F(Notices, AchievementsPageLaysOutElevenCardsAndTheSeparator)
{
    CardRenderer r(1000, 800);
    CAchievementsScreen screen;
    screen.Render(&r, PointerState(), 1.0f);
    // One pass for each of the eleven cards and one for the separator.
    EXPECT_EQ(r.Count("Begin2D"), 12);
    EXPECT_EQ(r.Count("End2D"), 12);
    // Card corners: x = trunc(fx * 1000 - 240), y = trunc(fy * 800 - 30) in double
    // (0.57 * 800 falls just short of 456).
    const int expected[11][2] = {{260, 698}, {10, 610}, {510, 610}, {260, 506}, {10, 425}, {510, 425},
                                 {260, 330}, {260, 226}, {10, 146}, {510, 146}, {260, 66}};
    // Each card adds two outlines, shadow then frame, so card k has its frame at 2 * k + 1. Eleven
    // cards need at least 22.
    ASSERT_GE(r.outlines.size(), 22u);
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.outlines[2 * k + 1].x0, expected[k][0]);
        EXPECT_EQ(r.outlines[2 * k + 1].y0, expected[k][1]);
    }
    // The separator halfway between the last open card (y 330) and the top
    // of the first hidden one (226 + 60).
    ASSERT_EQ(r.lines.size(), 13u);
    EXPECT_EQ(r.lines[11].x0, 250);
    // (330 + 286) / 2 = 308. The second line is offset by one pixel right and down, and here it
    // comes after the main line, unlike the cards' shadows.
    EXPECT_EQ(r.lines[11].y0, 308);
    EXPECT_EQ(r.lines[11].x1, 750);
    EXPECT_EQ(r.lines[12].x0, 251);
    EXPECT_EQ(r.lines[12].y0, 307);
    EXPECT_EQ(r.lines[12].x1, 751);
    // The four lower cards are hidden: their texts say so.
    int hidden = 0;
    for (const CardRenderer::ScreenText& t : r.screenTexts) hidden += t.text == L"Hidden";
    EXPECT_EQ(hidden, 4);
}

TEST(AchievementDB, FilledOnceWithTextsAndIconsAndStatesFromTheStatistics)
{
    Localization::SetString(L"VX_DeepMaster_Name", L"Deep master");
    // A database of its own, so the counts do not depend on what the fixture put into the shared
    // one.
    CAchievementDB db;
    FillAchievementDB(db);
    // Filling again must leave the eleven entries as they are, without duplicates.
    FillAchievementDB(db);
    ASSERT_EQ(db.Count(), 11);
    // Every index from 0 to 10 is taken, so each attempt is refused and the count stays at 11.
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(db.AddAchievement(L"x", L"", L"", L"", i, nullptr, nullptr));
    EXPECT_EQ(db.Count(), 11);
    EXPECT_TRUE(db.Find(11).IsNull());
    EXPECT_TRUE(db.Find(-1).IsNull());
    EXPECT_EQ(db.Find(AchDeepMaster)->name, L"Deep master");
    EXPECT_EQ(db.Find(AchDeepMaster)->key, L"VX_DeepMaster");
    EXPECT_EQ(db.Find(AchDeepMaster)->description, L"");   // a text the table lacks is empty

    CAssetStore* store = CAssetStore::Get();
    for (uint8_t& a : GetPlayerStats().achievements) a = 0;
    // Set after the fill, so IsUnlocked and GetIcon have to read the statistics when asked and not
    // a state stored in the entry.
    GetPlayerStats().achievements[3] = 1;
    const int locked[11] = {87, 85, 79, 81, 83, 88, 80, 82, 84, 89, 86};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        CSmartPtr<CAchievementDB::CAchievement> a = db.Find(i);
        EXPECT_EQ(a->IsUnlocked(), i == 3);
        // The unlocked icon lies 11 slots below the locked one: for index 3 that is 81 - 11 = 70.
        EXPECT_EQ(a->GetIcon(), store->GetTexture(i == 3 ? locked[i] - 11 : locked[i]));
        EXPECT_EQ(GetAchievementInfo(i).nameKey, CString(AchievementKey(i)) + L"_Name");
    }
    // An index outside the table yields an entry marked with index -1.
    EXPECT_EQ(GetAchievementInfo(11).index, -1);
    // The statistics are global and this test has no fixture to reset them.
    GetPlayerStats().achievements[3] = 0;
}

}  // namespace
