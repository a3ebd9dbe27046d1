// Control set: recording window events, the per-tick delivery and hover
// pass, and the tooltip.
#include "ui/ControlSet.h"

#include <algorithm>

#include "core/ConsoleVars.h"
#include "render/AssetStore.h"
#include "render/IBlobRenderer.h"
#include "render/RenderDevice.h"
#include "render/TTFont.h"

namespace
{
const float kTooltipIdleOff = 0.2f;   // seconds without hover before it fades out
// At 2.5 per second a full fade in takes 0.4 s; the fade out at 5.0 takes 0.2 s.
const float kTooltipFadeIn = 2.5f;    // alpha per second
const float kTooltipFadeOut = 5.0f;
const int kTooltipHeight = 18;
const int kTooltipDrop = 38;          // the box hangs this far below the pointer
}

CControlSet::CControlSet()
{
    ResetInput();
}

CControlSet::~CControlSet() = default;

int CControlSet::ViewHeight()
{
    GLRenderDevice* device = GetRenderDevice();
    return device ? device->GetViewHeight() : 0;
}

// Folds one event into a record so that previous and buttons differ in at most this button's bit.
// WentDown and WentUp read that difference, so a record describes one transition at a time.
// Pressing button 1 while button 0 is held gives previous 1 and buttons 3, and only button 1
// counts as gone down.
void CControlSet::ApplyButtonEvent(PointerState& state, const ButtonEvent& event)
{
    const uint8_t mask = static_cast<uint8_t>(1 << event.button);
    state.previous = state.buttons;
    if (event.down)
        state.buttons |= mask;
    else
    {
        state.moved &= static_cast<uint8_t>(~mask);
        state.buttons &= static_cast<uint8_t>(~mask);
        state.deltas[event.button] = PointerState::Point();
    }
    // A repeated press of a button already down changes no bit, so it is no transition and the
    // stored position stays. A real release overwrites the press position with the release point.
    if (state.previous != state.buttons)
    {
        state.positions[event.button].x = event.x;
        state.positions[event.button].y = event.y;
    }
}

void CControlSet::OnMouseButton(int button, bool down, int x, int y)
{
    if (button < 0 || button >= PointerState::kButtons)
        return;
    // Flips window y to view y: in a view 600 high, y 10 from the top becomes 590.
    ButtonEvent event{button, down, x, ViewHeight() - y};
    if (holdUpdates > 0 || !active)
    {
        // Only the bits: aimed at a page that is being left, they are never
        // delivered; recorded while inactive, they are delivered as one
        // transition after an activation.
        queuedButtons.clear();
        // Each event overwrites previous, so after a press and a release here only the release is
        // left as a transition.
        ApplyButtonEvent(pointer, event);
        if (holdUpdates == 0)
            buttonEventPending = true;
        return;
    }
    // Must be taken before ApplyButtonEvent changes the pointer below, because DeliverButtons
    // replays the queue from this state.
    if (queuedButtons.empty())
        queuedFrom = pointer;
    // When the queue is full the last entry is overwritten, but pointer still takes in the event,
    // so the state restored after a replay includes it.
    if (queuedButtons.size() < kMaxQueuedButtonEvents)
        queuedButtons.push_back(event);
    else
        queuedButtons.back() = event;   // a flood: only the latest counts
    ApplyButtonEvent(pointer, event);
    buttonEventPending = true;
}

void CControlSet::OnMouseMove(int x, int y)
{
    pointer.MoveTo(x, ViewHeight() - y);
    moveEventPending = true;
}

void CControlSet::OnMouseDelta(int dx, int dy)
{
    // Window deltas run downwards, hence the sign. MoveBy shifts the held buttons' positions only,
    // so hover does not follow.
    pointer.MoveBy(dx, -dy);
    moveEventPending = true;
}

// Goes from the last page added to the first and does not stop at one that returns true. If a
// handler shortens the list meanwhile, GetControl gives null for the lost indices and
// DispatchButtonTo ignores it.
bool CControlSet::DispatchButtons()
{
    bool result = false;
    for (int i = root.GetControlCount() - 1; i >= 0; --i)
        result |= DispatchButtonTo(root.GetControl(i), pointer);
    return result;
}

bool CControlSet::DispatchDrag()
{
    bool result = false;
    for (int i = root.GetControlCount() - 1; i >= 0; --i)
        result |= DispatchDragTo(root.GetControl(i), pointer);
    return result;
}

bool CControlSet::HoldAfterLeavingClick()
{
    if (!root.TakeLeavingClick())
        return false;
    // Update counts down at its end: 2 becomes 1 in this tick, so events arriving before the next
    // update are held, and that update brings it to 0.
    holdUpdates = 2;   // this update and the next
    return true;
}

void CControlSet::DeliverButtons()
{
    // With one queued event, or none because it was recorded while inactive, pointer already
    // describes the transition and needs no replay.
    if (queuedButtons.size() > 1)
    {
        // Several transitions since the last tick: deliver each in turn, so
        // a quick press and release still make a click.
        const PointerState final = pointer;
        // The replay starts from the old button bits but takes the pointer's latest place, so a
        // release is tested against where the pointer is now, while a press keeps its own recorded
        // position.
        PointerState replay = queuedFrom;
        replay.x = final.x;
        replay.y = final.y;
        for (const ButtonEvent& event : queuedButtons)
        {
            ApplyButtonEvent(replay, event);
            // DispatchButtons reads the member, so each replayed step has to be put there first.
            pointer = replay;
            DispatchButtons();
            if (HoldAfterLeavingClick())
                break;
        }
        // Restored also after an early break, so the bits of the undelivered events are not lost.
        pointer = final;
    }
    else
    {
        DispatchButtons();
        HoldAfterLeavingClick();
    }
    queuedButtons.clear();
}

void CControlSet::Update(float dt)
{
    // Runs before the active test, so pages go on fading while the set is inactive.
    root.Animate(dt);
    if (active)
    {
        // Buttons go before drags: a press must first mark its control as pressed inside, or
        // DispatchDragTo would drop a move made in the same tick.
        if (buttonEventPending)
        {
            buttonEventPending = false;
            DeliverButtons();
        }
        if (moveEventPending)
        {
            moveEventPending = false;
            DispatchDrag();
        }
        root.Update(dt);
    }
    else
        queuedButtons.clear();
    if (holdUpdates > 0)
        --holdUpdates;

    // Rebuilt from zero each tick, while tooltipText is left alone, so the box keeps its last text
    // while it fades out.
    longestHover = 0.0f;
    root.UpdateHover(dt, pointer, true, longestHover, tooltipText);
    if (!active)
        longestHover = 0.0f;
    // Between the two limits tooltipShown keeps its state, so moving from one control to the next
    // within 0.2 s does not close an open box.
    if (longestHover > 0.0f)
        idleTime = 0.0f;
    else
        idleTime += dt;
    if (idleTime > kTooltipIdleOff)
        tooltipShown = false;
    else if (longestHover > cv_tooltipTime.GetFloat())
        tooltipShown = true;
    tooltipAlpha += tooltipShown ? kTooltipFadeIn * dt : -kTooltipFadeOut * dt;
    tooltipAlpha = std::min(std::max(tooltipAlpha, 0.0f), 1.0f);
}

// With a view 800 wide, a pointer at (780, 20) and a text of 60, the box is 66 wide. Its right
// edge would reach 846, so x becomes 733, and y would be -18, so it becomes 1.
void CControlSet::PlaceTooltip(int pointerX, int pointerY, int textWidth, int viewWidth, int& x,
                               int& y, int& boxWidth, int& boxHeight)
{
    boxWidth = textWidth + 6;
    boxHeight = kTooltipHeight;
    x = pointerX;
    y = pointerY - kTooltipDrop;
    if (x + boxWidth >= viewWidth)
    {
        x = viewWidth - boxWidth - 1;
        // A box wider than the view starts at 1 and runs off the right side.
        if (x <= 1)
            x = 1;
    }
    if (y < 1)
        y = 1;
}

void CControlSet::RenderTooltip(IBlobRenderer* renderer)
{
    CTTFont* font = CAssetStore::Get()->GetFont(1);
    int textWidth = font ? font->GetTextWidth(tooltipText.c_str()) : 0;
    int viewWidth = 0, viewHeight = 0;
    renderer->GetViewSize(viewWidth, viewHeight);
    int x = 0, y = 0, w = 0, h = 0;
    PlaceTooltip(pointer.x, pointer.y, textWidth, viewWidth, x, y, w, h);
    const float a = tooltipAlpha;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    DrawImmediateBox(renderer, fx, fy, fx + w, fy + h, 0.0f, 0.0f, 0.0f, 0.8f * a);
    renderer->SetLineWidth(1.0f);
    renderer->DisableLineSmooth();
    // The dark outline, one pixel right and down, is drawn first so that the light one lies over
    // it like a shadowed edge.
    renderer->SetColor(0.0f, 0.0f, 0.0f, 0.6f * a);
    renderer->DrawRectOutline(fx + 1.0f, fy - 1.0f, static_cast<float>(w), static_cast<float>(h));
    renderer->SetColor(0.8f, 0.9f, 1.0f, 0.6f * a);
    renderer->DrawRectOutline(fx, fy, static_cast<float>(w), static_cast<float>(h));
    renderer->SetTextColor(0.8f, 0.9f, 1.0f, 0.6f * a);
    if (font)
        font->SetHighlightColor(1.0f, 1.0f, 1.0f, a);
    // Tooltips come from the language file: plain text, never a format.
    renderer->DrawTextScreen(font, 1, fx + 2.0f, fy + 10.0f, L"%s", tooltipText.c_str());
}

void CControlSet::Render(IBlobRenderer* renderer)
{
    if (!renderer)
        return;
    renderer->Begin2D();
    // Holds a reference to each page, so the pass does not depend on the list staying unchanged.
    ControlList hold;
    for (int i = 0; i < root.GetControlCount(); ++i)
        hold.push_back(CSmartPtr<CControlBase>(root.GetControl(i)));
    // Pages are drawn directly and not through root.Render, so the root's own fade and dim play no
    // part.
    for (auto& page : hold)
        page->Render(renderer, pointer, 1.0f);
    if (tooltipEnabled && active && tooltipAlpha > 0.0f && !tooltipText.IsEmpty())
    {
        // The tooltip box is drawn at once, so page output still queued has to go out first to lie
        // beneath it.
        renderer->FlushHUD();
        RenderTooltip(renderer);
    }
    renderer->End2D();
    renderer->FlushHUD();
}

void CControlSet::AddPage(CControlPage* page) { root.AddControl(page); }

void CControlSet::ClearPages() { root.Clear(); }

CControlPage* CControlSet::GetPage(int index) const
{
    // The cast relies on root holding nothing but pages; an index out of range gives null.
    return static_cast<CControlPage*>(root.GetControl(index));
}

void CControlSet::Reset()
{
    tooltipAlpha = 0.0f;
    active = false;
    longestHover = 0.0f;
    tooltipShown = false;
    tooltipText = L"";
    root.ResetHover();
    // The pending flag and the button bits stay, so the last change can still be dispatched after
    // an activation, as a single transition.
    queuedButtons.clear();
}

void CControlSet::ResetInput()
{
    root.Disarm();
    pointer.ClearButtons();
    tooltipAlpha = 0.0f;
    longestHover = 0.0f;
    buttonEventPending = false;
    moveEventPending = false;
    tooltipShown = false;
    tooltipText = L"";
    queuedButtons.clear();
    holdUpdates = 0;
    // Called only to forget an old leaving click, which would otherwise start a hold at the next
    // delivery.
    root.TakeLeavingClick();
}
