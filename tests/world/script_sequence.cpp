// Level script text: phase timing, typing, waiting for the player, repeating
// until zoomed out, default scales, and the values an element drives.
#include <gtest/gtest.h>

#include "world/ScriptSequence.h"

namespace {

const float kDt = 0.01f;

ScriptLine* LineOf(int length)
{
    ScriptLine* line = new ScriptLine(L"x");
    line->text = CString(std::wstring(size_t(length), L'a').c_str());
    return line;
}

// Updates until the element's time passes t (at most n steps).
void RunUntil(ScriptSequence& s, const ScriptElement* e, float t, int n = 100000)
{
    while (e->time <= t && n-- > 0)
        s.Update(kDt);
}

} // namespace

TEST(ScriptSequence, DefaultElementFadesHoldsFadesThenHandsOver)
{
    ScriptSequence s;
    ScriptElement* a = new ScriptElement();
    ScriptElement* b = new ScriptElement();
    a->worldAlphaStart = 0.0f;
    a->worldAlphaHold = 1.0f;
    a->worldAlphaEnd = 0.5f;
    a->inputLiveHold = 1;
    s.AddElement(a);
    s.AddElement(b);

    RunUntil(s, a, 0.25f);
    EXPECT_NEAR(a->alpha, a->time / 0.5f, 1e-5f);
    EXPECT_NEAR(a->worldAlpha, a->time / 0.5f, 1e-5f);
    EXPECT_EQ(a->inputLive, 0);
    RunUntil(s, a, 1.0f);
    EXPECT_FLOAT_EQ(a->alpha, 1.0f);
    EXPECT_EQ(a->inputLive, 1);
    RunUntil(s, a, 2.85f);  // half way through the 0.7 s fade-out
    EXPECT_NEAR(a->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(a->worldAlpha, 0.75f, 0.01f);

    RunUntil(s, a, 3.2f);
    EXPECT_EQ(s.GetCurrentElement(), a);  // finished, hands over next update
    EXPECT_FLOAT_EQ(a->alpha, 0.0f);
    EXPECT_FLOAT_EQ(a->worldAlpha, 0.5f);
    s.Update(kDt);
    EXPECT_EQ(s.GetCurrentElement(), b);
    EXPECT_FLOAT_EQ(b->time, kDt);  // and it got the same step

    RunUntil(s, b, 3.2f);
    s.Update(kDt);
    EXPECT_EQ(s.GetCurrentElement(), nullptr);
    s.Update(kDt);
    s.Advance();  // nothing to do, nothing breaks
}

TEST(ScriptSequence, LinesTypeOneAfterAnother)
{
    ScriptSequence s;
    ScriptElement* e = new ScriptElement();
    e->holdTime = 10.0f;
    ScriptLine* first = LineOf(10);
    ScriptLine* whole = LineOf(5);
    whole->ShowWhole();
    ScriptLine* second = LineOf(3);
    e->AddLine(first);
    e->AddLine(whole);
    e->AddLine(second);
    s.AddElement(e);

    RunUntil(s, e, 0.5f);
    EXPECT_FLOAT_EQ(first->reveal, 0.0f);  // nothing typed during the fade-in
    RunUntil(s, e, 0.5f + 0.3f);
    EXPECT_TRUE(first->IsTyping());
    EXPECT_FLOAT_EQ(second->reveal, 0.0f);
    RunUntil(s, e, 0.5f + 0.38f);  // 11 characters' worth at 30 a second
    EXPECT_FALSE(first->IsTyping());
    RunUntil(s, e, 0.5f + 0.38f + 0.14f);
    EXPECT_FALSE(second->IsTyping());
}

TEST(ScriptSequence, WaitingElementMovesOnOnceThePlayerAdvances)
{
    ScriptSequence s;
    ScriptElement* e = new ScriptElement();
    ScriptLine* a = LineOf(40);
    ScriptLine* b = LineOf(40);
    e->AddLine(a);
    e->AddLine(b);
    e->waitForPlayer = 1;
    e->runSpeedHold = 0.0f;
    e->runSpeedEnd = 1.0f;
    s.AddElement(e);
    s.AddElement(new ScriptElement());

    for (int i = 0; i < 100; ++i)
        s.Update(kDt);
    EXPECT_NEAR(e->time, 0.5f, 2 * kDt);  // stands still just after the fade-in
    EXPECT_TRUE(a->IsTyping());           // while the lines keep typing

    s.Advance();  // completes the line being typed
    EXPECT_FALSE(a->IsTyping());
    EXPECT_EQ(e->playerAdvanced, 0);
    s.Advance();
    EXPECT_FALSE(b->IsTyping());
    EXPECT_EQ(e->playerAdvanced, 0);
    s.Advance();  // all text shown: the hold ends
    EXPECT_EQ(e->playerAdvanced, 1);

    s.Update(kDt);
    EXPECT_GT(e->time, 2.5f);  // jumped to the fade-out
    for (int i = 0; i < 80 && s.GetCurrentElement() == e; ++i)
        s.Update(kDt);
    EXPECT_NE(s.GetCurrentElement(), e);
    EXPECT_FLOAT_EQ(e->runSpeed, 1.0f);
}

TEST(ScriptSequence, RepeatsUntilZoomedOut)
{
    ScriptSequence s;
    ScriptElement* e = new ScriptElement();
    ScriptLine* line = LineOf(4);
    e->AddLine(line);
    e->repeatUntilZoomOut = 1;
    s.AddElement(e);

    int restarts = 0;
    float last = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        s.Update(kDt);
        if (e->time < last)
            ++restarts;
        last = e->time;
    }
    EXPECT_EQ(restarts, 3);  // every 2.5 s in 10 s
    EXPECT_LT(e->time, 2.5f + kDt);

    e->zoomedOut = 1;
    s.Update(kDt);
    EXPECT_GE(e->time, 2.5f);
    for (int i = 0; i < 80; ++i)
        s.Update(kDt);
    EXPECT_EQ(s.GetCurrentElement(), nullptr);
}

TEST(ScriptSequence, ScalesDefaultAndClamp)
{
    ScriptSequence s;
    ScriptElement* e = new ScriptElement();
    e->zoomHold = 0.4f;
    s.AddElement(e);
    s.SetDefaultScale(1.2f);
    EXPECT_FLOAT_EQ(e->zoomStart, 1.2f);
    EXPECT_FLOAT_EQ(e->zoomHold, 0.4f);
    EXPECT_FLOAT_EQ(e->zoomEnd, 1.2f);
    e->ClampScales(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(e->zoomStart, 1.0f);
    EXPECT_FLOAT_EQ(e->zoomHold, 0.5f);

    // Zoom moves by a smoothstep during the fade-in.
    e->zoomStart = 0.0f;
    e->zoomHold = 1.0f;
    while (e->time < 0.25f)
        s.Update(0.005f);
    const float u = e->time / 0.5f;
    EXPECT_NEAR(e->zoom, 3 * u * u - 2 * u * u * u, 1e-4f);

    s.Reset();
    EXPECT_FLOAT_EQ(e->time, 0.0f);
    s.Clear();
    EXPECT_EQ(s.GetCurrentElement(), nullptr);
}
