// The control library headless: where presses and releases go and when a
// region clicks, slider snapping and its re-entry guard, hover, and what a
// page draws as it fades.
#include "core/Command.h"
#include "tests/support/RecordingRenderer.h"
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A pointer record after one button event at (x, y), as a control set
// leaves it: previous holds the bits before the event.
PointerState Event(PointerState p, bool down, int x, int y)
{
    p.previous = p.buttons;
    if (down)
        p.buttons |= 1;
    else
        p.buttons &= ~1;
    if (p.previous != p.buttons)
        p.positions[0] = {x, y};
    p.x = x;
    p.y = y;
    return p;
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { controller = new CCommandController; }
    std::wstring Queued() const { return std::wstring(controller->GetBuffer(), controller->GetBufferUsed()); }

    CExecRegion* Region(int x, int y, int w, int h, const wchar_t* command)
    {
        CExecRegion* region = new CExecRegion(controller);
        region->SetPosition(x, y);
        region->SetSize(w, h);
        region->SetCommand(command);
        page->AddControl(region);
        return region;
    }
    // A press at one point and a release at another, each delivered to the
    // page as the control set delivers them.
    void PressRelease(int px, int py, int rx, int ry)
    {
        PointerState p;
        p = Event(p, true, px, py);
        DispatchButtonTo(page.Get(), p);
        p = Event(p, false, rx, ry);
        DispatchButtonTo(page.Get(), p);
    }

    CSmartPtr<CCommandController> controller;
    CSmartPtr<CControlPage> page{MakePage()};

    static CControlPage* MakePage()
    {
        CControlPage* page = new CControlPage;
        page->SetSize(1000, 1000);
        return page;
    }
};

TEST_F(ControlsTest, AClickNeedsPressAndReleaseInsideTheSameRegion)
{
    CExecRegion* a = Region(100, 100, 50, 20, L"setMenuMode sounds");
    Region(100, 130, 50, 20, L"setMenuMode visuals");
    struct Case {
        int px, py, rx, ry;
        const wchar_t* queued;
    } cases[] = {
        {110, 110, 140, 115, L"setMenuMode sounds\n"},   // both inside a
        {100, 100, 150, 120, L"setMenuMode sounds\n"},   // on its corners: edges count
        {110, 110, 300, 300, L""},                       // dragged out, released outside
        {300, 300, 110, 110, L""},                       // pressed outside, released inside
        {110, 110, 110, 140, L""},                       // pressed in a, released in the other
    };
    for (const Case& c : cases)
    {
        controller->ClearBuffer();
        PressRelease(c.px, c.py, c.rx, c.ry);
        EXPECT_EQ(Queued(), c.queued) << c.px << "," << c.py << " -> " << c.rx << "," << c.ry;
        EXPECT_FALSE(a->IsArmed());
        EXPECT_FALSE(a->IsPressedInside(0));
    }
}

TEST_F(ControlsTest, ARegionWithoutCommandOrControllerQueuesNothing)
{
    Region(0, 0, 50, 50, L"");
    CExecRegion* orphan = new CExecRegion(CSmartPtr<CCommandController>());
    orphan->SetSize(50, 50);
    orphan->SetCommand(L"exitApp");
    page->AddControl(orphan);
    PressRelease(10, 10, 10, 10);
    EXPECT_EQ(controller->GetBufferUsed(), 0);
    EXPECT_FALSE(orphan->Execute());
}

TEST_F(ControlsTest, HiddenControlsTakeNoPressAndAZeroWidthControlKeepsOneColumn)
{
    CExecRegion* hidden = Region(0, 0, 50, 50, L"exitApp");
    hidden->Hide();
    PressRelease(10, 10, 10, 10);
    EXPECT_EQ(controller->GetBufferUsed(), 0);

    CControlBase thin;
    thin.SetPosition(20, 20);
    thin.SetSize(0, 10);
    EXPECT_TRUE(thin.Contains(20, 25));
    EXPECT_FALSE(thin.Contains(21, 25));
    EXPECT_FALSE(thin.Contains(19, 25));
}

TEST_F(ControlsTest, DisarmCancelsAPressBeforeItsRelease)
{
    CExecRegion* a = Region(0, 0, 50, 50, L"exitApp");
    PointerState p = Event(PointerState(), true, 10, 10);
    DispatchButtonTo(page.Get(), p);
    EXPECT_TRUE(a->IsArmed());
    page->Disarm();
    DispatchButtonTo(page.Get(), Event(p, false, 10, 10));
    EXPECT_EQ(controller->GetBufferUsed(), 0);
}

class RecordingCallback : public CControlSliderCallback {
public:
    void OnChanged(CControlSlider* slider) override
    {
        values.push_back(slider->GetValue());
        if (echo)
            slider->SetValue(slider->GetValue());   // as a variable's callback does
    }
    std::vector<float> values;
    bool echo = false;
};

TEST(SliderSnap, TheValueGoesToTheNearerTickAndATieToTheLowerOne)
{
    struct Case {
        int ticks;
        float in, out;
    } cases[] = {
        {11, 0.549f, 0.5f}, {11, 0.551f, 0.6f}, {11, 0.55f, 0.5f}, {11, -0.3f, 0.0f},
        {11, 1.7f, 1.0f},   {11, 0.96f, 1.0f},  {11, 0.04f, 0.0f}, {3, 0.25f, 0.0f},
        {3, 0.76f, 1.0f},   {1, 0.49f, 0.0f},   {1, 0.5f, 1.0f},   {0, 0.7f, 1.0f},
    };
    for (const Case& c : cases)
    {
        CControlSlider slider;
        slider.SetTickCount(c.ticks);
        slider.EnableSnap();
        slider.SetValue(c.in);
        EXPECT_FLOAT_EQ(slider.GetValue(), c.out) << c.ticks << " ticks, " << c.in;
    }
}

TEST(SliderSnap, WithoutSnapTheValueIsClampedAndTheRealValueFollowsTheRange)
{
    CControlSlider slider;
    slider.SetRange(2.0f, 6.0f);
    for (float v : {-1.0f, 0.3f, 2.0f})
    {
        slider.SetValue(v);
        float clamped = std::min(std::max(v, 0.0f), 1.0f);
        EXPECT_FLOAT_EQ(slider.GetValue(), clamped);
        EXPECT_FLOAT_EQ(slider.GetRealValue(), 2.0f + 4.0f * clamped);
    }
    slider.SetRealValue(5.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.75f);
}

TEST(Slider, ACallbackThatSetsTheSliderAgainDoesNotRecurse)
{
    CControlSlider slider;
    CSmartPtr<RecordingCallback> cb(new RecordingCallback);
    cb->echo = true;
    slider.SetCallback(cb.Get());
    slider.SetValue(0.25f);
    ASSERT_EQ(cb->values.size(), 1u);
    EXPECT_FLOAT_EQ(cb->values[0], 0.25f);
    // The guard is cleared again: the next change is reported.
    slider.SetValue(0.5f);
    EXPECT_EQ(cb->values.size(), 2u);
}

TEST(Slider, APressSetsTheValueAndADragOfTheLeftButtonMovesIt)
{
    CSmartPtr<CControlPage> page(new CControlPage);
    page->SetSize(1000, 1000);
    CControlSlider* slider = new CControlSlider;
    slider->SetPosition(100, 100);
    slider->SetSize(200, 8);
    slider->SetTickCount(11);
    slider->EnableSnap();
    page->AddControl(slider);

    PointerState p = Event(PointerState(), true, 140, 104);
    EXPECT_TRUE(DispatchButtonTo(page.Get(), p));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.2f);   // 40 of 200 pixels

    // Held but not moved: no drag reaches it.
    p.previous = p.buttons;
    EXPECT_FALSE(DispatchDragTo(page.Get(), p));
    p.MoveTo(260, 300);   // far above the slider: a drag still follows the x
    EXPECT_TRUE(DispatchDragTo(page.Get(), p));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.8f);
    EXPECT_FALSE(slider->OnDrag(1, p));

    // A drag that began outside the slider moves nothing.
    p = Event(p, false, 260, 300);
    DispatchButtonTo(page.Get(), p);
    p = Event(p, true, 500, 500);
    DispatchButtonTo(page.Get(), p);
    p.MoveTo(120, 104);
    DispatchDragTo(page.Get(), p);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.8f);
}

TEST(Hover, OnlyVisibleEnabledControlsUnderThePointerGainTimeAndTheLastTooltipWins)
{
    CSmartPtr<CControlPage> page(new CControlPage);
    page->Show();
    CControlBase* a = new CControlBase;
    a->SetSize(100, 100);
    a->SetTooltipText(L"first");
    CControlBase* b = new CControlBase;
    b->SetSize(100, 100);
    b->SetTooltipText(L"second");
    CControlBase* off = new CControlBase;
    off->SetSize(100, 100);
    off->SetTooltipText(L"disabled");
    off->Disable();
    page->AddControl(a);
    page->AddControl(b);
    page->AddControl(off);

    PointerState p;
    p.x = p.y = 50;
    float longest = 0.0f;
    CString text;
    page->UpdateHover(0.25f, p, true, longest, text);
    page->UpdateHover(0.25f, p, true, longest, text);
    EXPECT_FLOAT_EQ(a->GetHoverTime(), 0.5f);
    EXPECT_FLOAT_EQ(off->GetHoverTime(), 0.0f);
    EXPECT_FLOAT_EQ(longest, 0.5f);
    EXPECT_EQ(std::wstring(text.c_str()), L"second");

    // Away from every control: hover times fall to 0, the text stays.
    p.x = 500;
    longest = 0.0f;
    page->UpdateHover(0.25f, p, true, longest, text);
    EXPECT_FLOAT_EQ(a->GetHoverTime(), 0.0f);
    EXPECT_FLOAT_EQ(longest, 0.0f);
    EXPECT_EQ(std::wstring(text.c_str()), L"second");

    // A hidden page passes nothing on.
    p.x = 50;
    page->Hide();
    page->UpdateHover(0.25f, p, true, longest, text);
    EXPECT_FLOAT_EQ(a->GetHoverTime(), 0.0f);
}

TEST(Page, ItFadesAtItsSpeedAndDrawsNothingBelowTheVisibleAlpha)
{
    FakeRenderer r;
    CSmartPtr<CControlPage> page(new CControlPage);
    page->SetFadeSpeed(4.0f);
    page->SetDim(true, 0.7f);
    CControlText* hiddenText = new CControlText;
    hiddenText->Hide();
    page->AddControl(hiddenText);
    CControlSlider* slider = new CControlSlider;   // draws lines of its own
    slider->Hide();
    page->AddControl(slider);

    page->Show();
    page->Animate(0.125f);
    EXPECT_FLOAT_EQ(page->GetFadeAlpha(), 0.5f);
    page->Animate(1.0f);
    EXPECT_FLOAT_EQ(page->GetFadeAlpha(), 1.0f);
    page->Hide();
    page->Animate(0.1f);
    EXPECT_NEAR(page->GetFadeAlpha(), 0.6f, 1e-6);

    PointerState p;
    page->SetFadeAlpha(0.003f);
    page->Render(&r, p, 1.0f);
    EXPECT_TRUE(r.calls.empty());

    // At 0.5 the page dims (alpha 0.7 x 0.5) and its hidden children draw.
    page->SetFadeAlpha(0.5f);
    page->Render(&r, p, 1.0f);
    EXPECT_GE(r.Count("PushMatrix"), 1);
    EXPECT_EQ(r.Count("PushMatrix"), r.Count("PopMatrix"));
    EXPECT_GT(r.Count("DrawLineI"), 0);
    EXPECT_EQ(r.Count("DrawRectCentered"), 1);   // the dim
}

TEST_F(ControlsTest, TheHighlightBoxShowsWhileHoveredAndNotHeldElsewhere)
{
    FakeRenderer r;
    CExecRegion* a = Region(10, 10, 100, 30, L"exitApp");
    struct Case {
        float hover;
        bool held, armed;
        int outlines;
    } cases[] = {
        {0.0f, false, false, 0},   // not hovered
        {0.5f, false, false, 1},   // hovered
        {0.5f, true, false, 0},    // hovered while a press that began elsewhere is held
        {0.5f, true, true, 1},     // hovered and armed
    };
    for (const Case& c : cases)
    {
        r.Reset();
        a->SetHoverTime(c.hover);
        PointerState p;
        if (c.held)
            p = Event(p, true, 500, 500);
        if (c.armed)
            a->OnButtonChange(Event(PointerState(), true, 20, 20));
        a->Render(&r, p, 1.0f);
        EXPECT_EQ(r.Count("DrawRectOutline"), c.outlines) << c.hover << c.held << c.armed;
        // The box is drawn at once, before its outline.
        EXPECT_EQ(r.Count("DrawArrays"), c.outlines);
        a->Disarm();
    }
}

}  // namespace
