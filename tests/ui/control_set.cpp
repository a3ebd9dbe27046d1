// Control sets headless, with a fake 800 x 600 view: window events are
// recorded (y flipped) and delivered at the next update, quick taps still
// click, drags, and the tooltip's timing, placement and clamping.
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "ScreenTextRenderer.h"
#include "ui/ControlSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const int kW = 800, kH = 600;

// Keeps the screen texts and outlines the set draws.
class TextRenderer : public ScreenTextRenderer {
public:
    TextRenderer() : ScreenTextRenderer(kW, kH) {}
    struct Outline {
        float x, y, w, h;
    };
    void DrawRectOutline(float x, float y, float w, float h) override
    {
        outlines.push_back({x, y, w, h});
        RecordingRenderer::DrawRectOutline(x, y, w, h);
    }
    std::vector<Outline> outlines;
};

class ControlSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = new CCommandController;
        page = new CControlPage;
        page->SetSize(kW, kH);
        page->Show();
        set.AddPage(page);
        set.Activate();
        cv_tooltipTime.SetFloat(0.75f);
    }
    void TearDown() override { cv_tooltipTime.SetFloat(0.75f); }

    // A region given in view pixels (y up).
    CExecRegion* Region(int x, int y, int w, int h, const wchar_t* command, const wchar_t* tooltip = nullptr)
    {
        CExecRegion* region = new CExecRegion(controller);
        region->SetPosition(x, y);
        region->SetSize(w, h);
        region->SetCommand(command);
        region->SetTooltipText(tooltip);
        page->AddControl(region);
        return region;
    }
    // Window events take y down from the top.
    void Press(int x, int y) { set.OnMouseButton(0, true, x, kH - y); }
    void Release(int x, int y) { set.OnMouseButton(0, false, x, kH - y); }
    void Move(int x, int y) { set.OnMouseMove(x, kH - y); }
    std::wstring Queued() const { return std::wstring(controller->GetBuffer(), controller->GetBufferUsed()); }

    TextRenderer renderer;   // its device gives the view size
    CSmartPtr<CCommandController> controller;
    CControlPage* page = nullptr;
    CControlSet set;
};

TEST_F(ControlSetTest, EventsAreRecordedWithYFlippedAndDeliveredAtTheNextUpdate)
{
    Region(100, 100, 100, 40, L"exitApp");
    set.OnMouseMove(150, 480);
    set.OnMouseButton(0, true, 150, 480);
    const PointerState& p = set.GetPointer();
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 120);   // 600 - 480, not 600 - 1 - 480
    EXPECT_EQ(p.positions[0].y, 120);
    EXPECT_EQ(p.buttons, 1);
    EXPECT_EQ(p.previous, 0);
    EXPECT_TRUE(set.HasPendingButtonEvent());

    set.OnMouseButton(0, false, 150, 480);
    EXPECT_EQ(controller->GetBufferUsed(), 0);   // nothing before the update
    set.Update(0.0125f);
    EXPECT_EQ(Queued(), L"exitApp\n");
    EXPECT_FALSE(set.HasPendingButtonEvent());
}

TEST_F(ControlSetTest, AClickFollowsThePressAndReleaseWhetherTheyShareATickOrNot)
{
    Region(100, 100, 100, 40, L"setMenuMode sounds");
    struct Case {
        const char* name;
        bool tickBetween;
        int releaseX, releaseY;
        const wchar_t* queued;
    } cases[] = {
        {"press and release in one tick", false, 150, 120, L"setMenuMode sounds\n"},
        {"press and release in two ticks", true, 150, 120, L"setMenuMode sounds\n"},
        {"released outside in one tick", false, 400, 400, L""},
        {"released outside in two ticks", true, 400, 400, L""},
    };
    for (const Case& c : cases)
    {
        controller->ClearBuffer();
        Move(150, 120);
        Press(150, 120);
        if (c.tickBetween)
            set.Update(0.0125f);
        Move(c.releaseX, c.releaseY);
        Release(c.releaseX, c.releaseY);
        set.Update(0.0125f);
        EXPECT_EQ(Queued(), c.queued) << c.name;
        // The record ends as the last event left it.
        EXPECT_EQ(set.GetPointer().buttons, 0) << c.name;
        EXPECT_EQ(set.GetPointer().previous, 1) << c.name;
    }
}

TEST_F(ControlSetTest, SeveralTapsInOneTickClickOnce)
{
    Region(100, 100, 100, 40, L"cycleLOD");
    Move(150, 120);
    Press(150, 120);
    Release(150, 120);
    Press(150, 120);   // a second press held at the tick: arms, clicks at its release
    set.Update(0.0125f);
    EXPECT_EQ(Queued(), L"cycleLOD\n");
    Release(150, 120);
    set.Update(0.0125f);
    EXPECT_EQ(Queued(), L"cycleLOD\ncycleLOD\n");
}

TEST_F(ControlSetTest, AnInactiveSetKeepsOnlyItsButtonBits)
{
    // A click made while inactive (a click that skips the splash, over
    // where the zone map will be) is no click after the activation, whether
    // the set is activated after an update or before it.
    Region(100, 100, 100, 40, L"togglePause");
    for (bool updateBetween : {true, false})
    {
        set.Reset();
        EXPECT_FALSE(set.IsActive());
        Move(150, 120);
        Press(150, 120);
        Release(150, 120);
        EXPECT_EQ(set.GetPointer().buttons, 0);
        EXPECT_EQ(set.GetPointer().previous, 1);
        EXPECT_TRUE(set.HasPendingButtonEvent());
        if (updateBetween)
            set.Update(0.0125f);
        set.Activate();
        set.Update(0.0125f);
        set.Update(0.0125f);
        EXPECT_EQ(controller->GetBufferUsed(), 0) << updateBetween;
    }

    // A press made while inactive and held reaches the control at the
    // activation; its release then clicks.
    set.Reset();
    Press(150, 120);
    set.Update(0.0125f);
    set.Activate();
    set.Update(0.0125f);
    Release(150, 120);
    set.Update(0.0125f);
    EXPECT_EQ(Queued(), L"togglePause\n");

    // ResetInput forgets what is pending and disarms.
    CExecRegion* other = Region(300, 300, 50, 50, L"exitApp");
    Move(310, 310);
    Press(310, 310);
    set.Update(0.0125f);
    EXPECT_TRUE(other->IsArmed());
    set.ResetInput();
    EXPECT_FALSE(other->IsArmed());
    EXPECT_EQ(set.GetPointer().buttons, 0);
    EXPECT_EQ(set.GetPointer().x, 310);   // the pointer itself stays
    Release(310, 310);
    set.Update(0.0125f);
    EXPECT_EQ(Queued(), L"togglePause\n");
}

TEST_F(ControlSetTest, AClickThatLeavesThePageEndsDeliveryUntilItsCommandHasRun)
{
    CExecRegion* leave = Region(100, 100, 100, 40, L"togglePause");
    leave->SetLeavesPage(true);
    Region(300, 100, 100, 40, L"cycleLOD");
    auto Click = [this](int x, int y) {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    };
    struct Case {
        const char* name;
        int x, y;
        bool tickBetween;   // the second click comes in the next tick
        const wchar_t* queued;
    } cases[] = {
        {"double click on a page change, one tick", 150, 120, false, L"togglePause\n"},
        {"double click on a page change, two ticks", 150, 120, true, L"togglePause\n"},
        {"double click on a button that stays, one tick", 350, 120, false, L"cycleLOD\ncycleLOD\n"},
        {"double click on a button that stays, two ticks", 350, 120, true, L"cycleLOD\ncycleLOD\n"},
    };
    for (const Case& c : cases)
    {
        controller->ClearBuffer();
        Click(c.x, c.y);
        if (c.tickBetween)
            set.Update(0.0125f);
        Click(c.x, c.y);
        set.Update(0.0125f);
        set.Update(0.0125f);
        EXPECT_EQ(Queued(), c.queued) << c.name;
        EXPECT_FALSE(leave->IsArmed()) << c.name;
        EXPECT_EQ(set.GetPointer().buttons, 0) << c.name;
    }

    // A press held over the page change reaches no control: its release
    // clicks nothing.
    controller->ClearBuffer();
    Click(150, 120);
    Press(150, 120);
    set.Update(0.0125f);
    set.Update(0.0125f);
    Release(150, 120);
    set.Update(0.0125f);
    EXPECT_EQ(Queued(), L"togglePause\n");

    // Once the command has run (an update later), clicks count again.
    Click(150, 120);
    set.Update(0.0125f);
    EXPECT_EQ(Queued(), L"togglePause\ntogglePause\n");
}

TEST_F(ControlSetTest, DragsReachOnlyTheSliderWhosePressBeganInsideWhileItMoves)
{
    CControlSlider* slider = new CControlSlider;
    slider->SetPosition(200, 300);
    slider->SetSize(200, 8);
    page->AddControl(slider);
    Move(200, 304);
    Press(200, 304);
    set.Update(0.0125f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    set.Update(0.0125f);   // held, no motion
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    Move(300, 450);
    set.Update(0.0125f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    Release(300, 450);
    Move(350, 304);   // moves after the release drag nothing
    set.Update(0.0125f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
}

TEST_F(ControlSetTest, TheTooltipFadesInAfterTheHoverTimeFollowsNeighboursAndFadesOutWhenIdle)
{
    Region(100, 100, 100, 40, L"a", L"first");
    Region(100, 141, 100, 40, L"b", L"second");
    Move(150, 120);
    float t = 0.0f;
    while (t < 0.7f)
    {
        set.Update(0.1f);
        t += 0.1f;
        EXPECT_FALSE(set.IsTooltipShown()) << t;
    }
    set.Update(0.1f);   // hover 0.8 s > 0.75 s
    EXPECT_TRUE(set.IsTooltipShown());
    EXPECT_NEAR(set.GetTooltipAlpha(), 0.25f, 1e-5);
    EXPECT_EQ(std::wstring(set.GetTooltipText().c_str()), L"first");

    // Straight to the neighbour: the text changes, the fade goes on.
    Move(150, 160);
    set.Update(0.1f);
    EXPECT_TRUE(set.IsTooltipShown());
    EXPECT_NEAR(set.GetTooltipAlpha(), 0.5f, 1e-5);
    EXPECT_EQ(std::wstring(set.GetTooltipText().c_str()), L"second");

    // Off every control: kept for 0.2 s, then out at 5 per second.
    Move(600, 500);
    set.Update(0.1f);
    set.Update(0.1f);
    EXPECT_TRUE(set.IsTooltipShown());
    set.Update(0.05f);
    EXPECT_FALSE(set.IsTooltipShown());
    EXPECT_NEAR(set.GetTooltipAlpha(), 1.0f - 0.25f, 1e-5);
}

TEST_F(ControlSetTest, AnInactiveSetNeverShowsItsTooltip)
{
    CExecRegion* a = Region(100, 100, 100, 40, L"a", L"first");
    Move(150, 120);
    for (int i = 0; i < 10; ++i)
        set.Update(0.1f);
    ASSERT_GT(set.GetTooltipAlpha(), 0.0f);
    set.Reset();
    EXPECT_EQ(set.GetTooltipAlpha(), 0.0f);
    EXPECT_TRUE(set.GetTooltipText().IsEmpty());
    for (int i = 0; i < 10; ++i)
        set.Update(0.1f);
    EXPECT_FALSE(set.IsTooltipShown());
    EXPECT_EQ(set.GetTooltipAlpha(), 0.0f);
    EXPECT_GT(a->GetHoverTime(), 0.0f);   // its highlight still follows the pointer
    renderer.Reset();
    renderer.screenTexts.clear();
    set.Render(&renderer);
    for (const auto& text : renderer.screenTexts)
        EXPECT_NE(text.text, L"first");
}

TEST_F(ControlSetTest, WithNoHoverTimeAnyHoveredControlShowsTheTextLeftOver)
{
    cv_tooltipTime.SetFloat(0.0f);
    Region(100, 100, 100, 40, L"a", L"first");
    CControlBase* plain = new CControlBase;
    plain->SetPosition(400, 100);
    plain->SetSize(50, 50);
    page->AddControl(plain);
    Move(150, 120);
    set.Update(0.01f);
    EXPECT_TRUE(set.IsTooltipShown());
    Move(420, 120);
    set.Update(0.01f);
    EXPECT_TRUE(set.IsTooltipShown());
    EXPECT_EQ(std::wstring(set.GetTooltipText().c_str()), L"first");
}

TEST(TooltipPlacement, TheBoxHangsBelowThePointerAndStaysInsideTheView)
{
    struct Case {
        int px, py, textWidth, viewWidth;
        int x, y, w;
    } cases[] = {
        {100, 300, 94, 800, 100, 262, 100},   // 38 below the pointer
        {100, 38, 94, 800, 100, 1, 100},      // less than 39 above the bottom: y = 1
        {100, 39, 94, 800, 100, 1, 100},
        {100, 40, 94, 800, 100, 2, 100},
        {700, 300, 94, 800, 699, 262, 100},   // x + w = 800 touches the edge: moved left
        {699, 300, 94, 800, 699, 262, 100},   // ends at 799
        {500, 300, 900, 800, 1, 262, 906},    // wider than the view: x = 1
    };
    for (const Case& c : cases)
    {
        int x = 0, y = 0, w = 0, h = 0;
        CControlSet::PlaceTooltip(c.px, c.py, c.textWidth, c.viewWidth, x, y, w, h);
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, 18);
    }
}

TEST_F(ControlSetTest, TheTooltipIsDrawnAboveThePagesAsPlainText)
{
    Region(700, 100, 99, 40, L"a", L"100% sure %s");
    Move(780, 130);
    for (int i = 0; i < 12; ++i)
        set.Update(0.1f);
    ASSERT_FLOAT_EQ(set.GetTooltipAlpha(), 1.0f);
    renderer.Reset();
    renderer.outlines.clear();
    set.Render(&renderer);
    ASSERT_FALSE(renderer.screenTexts.empty());
    const auto& text = renderer.screenTexts.back();
    EXPECT_EQ(text.text, L"100% sure %s");
    EXPECT_EQ(text.align, 1);
    // Box: no font here, so 6 wide; at the pointer, 38 below it.
    ASSERT_GE(renderer.outlines.size(), 2u);
    const auto& shadow = renderer.outlines[renderer.outlines.size() - 2];
    const auto& box = renderer.outlines.back();
    EXPECT_FLOAT_EQ(box.x, 780.0f);
    EXPECT_FLOAT_EQ(box.y, 92.0f);
    EXPECT_FLOAT_EQ(box.h, 18.0f);
    EXPECT_FLOAT_EQ(shadow.x, 781.0f);
    EXPECT_FLOAT_EQ(shadow.y, 91.0f);
    EXPECT_FLOAT_EQ(text.x, 782.0f);
    EXPECT_FLOAT_EQ(text.y, 102.0f);
    // Begin2D and End2D pair up.
    EXPECT_EQ(renderer.Count("Begin2D"), renderer.Count("End2D"));

    set.DisableTooltip();
    renderer.Reset();
    renderer.screenTexts.clear();
    set.Render(&renderer);
    for (const auto& t : renderer.screenTexts)
        EXPECT_NE(t.text, L"100% sure %s");
}

}  // namespace
