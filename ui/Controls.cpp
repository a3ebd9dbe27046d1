// Controls: hover, dispatch, the click rule, slider snapping and pages that
// fade and dim.
#include "ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "core/Command.h"
#include "core/Localisation.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/IBlobRenderer.h"
#include "render/TTFont.h"

namespace
{
// Below this a page (or a control drawn by it) counts as invisible.
const float kInvisibleAlpha = 0.0039f;

// Labels come from the language file: drawn as text, never as a format.
void DrawPlainText(IBlobRenderer* renderer, CTTFont* font, int align, float x, float y,
                   const wchar_t* text)
{
    renderer->DrawTextScreen(font, align, x, y, L"%s", text);
}
}

// --- PointerState ------------------------------------------------------------

void PointerState::MoveTo(int px, int py)
{
    // The pointer moves even when no button is held; hover and the release test of CExecRegion
    // read this position.
    x = px;
    y = py;
    for (int i = 0; i < kButtons; ++i)
        if (IsDown(i))
        {
            moved |= static_cast<uint8_t>(1 << i);
            // The delta must be taken before the position is overwritten. It holds the last step
            // only: pressed at 100 and moved to 110 and then 125, x gives deltas 10 and 15.
            deltas[i].x = px - positions[i].x;
            deltas[i].y = py - positions[i].y;
            positions[i].x = px;
            positions[i].y = py;
        }
}

// Slides the held buttons' positions and adds up the deltas, unlike MoveTo, which replaces them.
// Sliders read positions[0] and so follow; tests against the pointer itself see no change.
void PointerState::MoveBy(int dx, int dy)
{
    for (int i = 0; i < kButtons; ++i)
        if (IsDown(i))
        {
            moved |= static_cast<uint8_t>(1 << i);
            deltas[i].x += dx;
            deltas[i].y += dy;
            positions[i].x += dx;
            positions[i].y += dy;
        }
}

void PointerState::ClearButtons()
{
    // previous is cleared along with buttons, or a button that was down would look like one just
    // released.
    buttons = previous = moved = 0;
    for (int i = 0; i < kButtons; ++i)
        positions[i] = deltas[i] = Point();
}

// --- CControlBase ------------------------------------------------------------

CControlBase::CControlBase() = default;
CControlBase::~CControlBase() = default;

void CControlBase::Show() { visible = true; }
void CControlBase::Hide() { visible = false; }

// Only the rectangle is tested, so hidden and disabled controls are collected too.
void CControlBase::CollectAt(const PointerState& pointer, ControlList& list)
{
    if (Contains(pointer))
        list.push_back(CSmartPtr<CControlBase>(this));
}

void CControlBase::Update(float) {}
void CControlBase::Animate(float) {}

// Hover time builds up while the pointer stays inside and falls to zero in the first tick outside.
// Where controls overlap, longest is the greatest of their times, but the text comes from the last
// one visited that has a tooltip: times of 0.3 and 0.8 s report 0.8 whichever text wins.
void CControlBase::UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                               CString& tooltipText)
{
    if (visible && enabled && active && Contains(pointer))
    {
        hoverTime += dt;
        if (!tooltip.IsEmpty())
            tooltipText = tooltip;
    }
    else
        hoverTime = 0.0f;
    longest = std::max(longest, hoverTime);
}

void CControlBase::ResetHover() { hoverTime = 0.0f; }
void CControlBase::Disarm() {}
bool CControlBase::OnButtonChange(const PointerState&) { return false; }
bool CControlBase::OnDrag(int, const PointerState&) { return false; }
void CControlBase::Render(IBlobRenderer*, const PointerState&, float) {}
bool CControlBase::TakeLeavingClick() { return false; }

void CControlBase::RenderLabel(IBlobRenderer* renderer, float alpha) const
{
    if (!font || label.IsEmpty())
        return;
    // The control's own alpha is scaled by the one passed down, so labels fade with their page.
    renderer->SetTextColor(textColour[0], textColour[1], textColour[2], textColour[3] * alpha);
    SetFontHighlight(font, highlightColour, alpha);
    DrawPlainText(renderer, font, alignment, static_cast<float>(left), static_cast<float>(bottom),
                  label.c_str());
}

void CControlBase::SetPosition(int x, int y)
{
    left = x;
    bottom = y;
    UpdateExtent();
}

void CControlBase::SetSize(int w, int h)
{
    width = w;
    height = h;
    UpdateExtent();
}

// right and top are derived from the corner and the size. SetPosition and SetSize both call this,
// so they may come in either order; code that changes the fields directly must call it too. Left
// 10 and width 20 give right 30.
void CControlBase::UpdateExtent()
{
    right = left + width;
    top = bottom + height;
}

bool CControlBase::Contains(int x, int y) const
{
    return left <= x && x <= right && bottom <= y && y <= top;
}

void CControlBase::SetTextColor(float r, float g, float b, float a)
{
    textColour[0] = r;
    textColour[1] = g;
    textColour[2] = b;
    textColour[3] = a;
}

void CControlBase::SetHighlightColor(float r, float g, float b, float a)
{
    highlightColour[0] = r;
    highlightColour[1] = g;
    highlightColour[2] = b;
    highlightColour[3] = a;
}

void CControlBase::SetLabel(const wchar_t* text, bool localise)
{
    if (!text)
        return;
    // The key is looked up once here and not at each draw, so a label has to be set again to show
    // another text.
    label = localise ? Localization::GetString(text) : text;
}

void CControlBase::SetTooltip(const wchar_t* key)
{
    if (key)
        tooltip = Localization::GetString(key);
}

void CControlBase::SetTooltipText(const wchar_t* text)
{
    if (text)
        tooltip = text;
}

// --- delivery ----------------------------------------------------------------

bool DispatchButtonTo(CControlBase* control, const PointerState& pointer)
{
    if (!control || !control->IsVisible())
        return false;
    bool result = false;
    // Releases go to the control where the press began, even if the pointer has left it, so that
    // it can drop its pressed state. The flag is cleared only after the handler has run, so the
    // handler still finds it set.
    for (int i = 0; i < PointerState::kButtons; ++i)
        if (pointer.WentUp(i) && control->IsPressedInside(i))
        {
            result |= control->OnButtonChange(pointer);
            control->SetPressedInside(i, false);
        }
    bool pressed = false;
    // Tests the place where the button went down and not the current pointer, which may have moved
    // on within the same tick.
    for (int i = 0; i < PointerState::kButtons; ++i)
        if (pointer.WentDown(i) && control->Contains(pointer.positions[i].x, pointer.positions[i].y))
        {
            control->SetPressedInside(i, true);
            pressed = true;
        }
    // Handlers read the buttons from the record themselves, so one call is enough for the presses.
    if (pressed)
        result |= control->OnButtonChange(pointer);
    return result;
}

bool DispatchDragTo(CControlBase* control, const PointerState& pointer)
{
    if (!control || !control->IsVisible())
        return false;
    bool result = false;
    // The rectangle is not tested again: once a press began inside, drags go on arriving outside
    // it, which lets a slider be pulled to its end. The moved bit stays set until the button is
    // released.
    for (int i = 0; i < PointerState::kButtons; ++i)
        if (control->IsPressedInside(i) && pointer.HasMoved(i))
            result |= control->OnDrag(i, pointer);
    return result;
}

void DrawImmediateBox(IBlobRenderer* renderer, float x0, float y0, float x1, float y1, float r,
                      float g, float b, float a, Texture* texture)
{
    CBatcher* batcher = renderer ? renderer->GetWorldBatcher() : nullptr;
    if (!batcher)
        return;
    // Keeps the current batch when it already draws this way.
    batcher->SelectBatchIn(texture, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 48);
    batcher->SetColor(r, g, b, a);
    // The corners run round the rectangle from the lower left: right, up, then left.
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    batcher->AddRect(xs, ys);
    // Drawn now rather than left in the batch, because outlines and labels that follow must come
    // on top.
    batcher->FlushCurrentBatch(renderer);
}

void SetFontHighlight(CTTFont* font, const float* colour, float alpha)
{
    if (font)
        font->SetHighlightColor(colour[0], colour[1], colour[2], colour[3] * alpha);
}

// --- CControlText ------------------------------------------------------------

void CControlText::Render(IBlobRenderer* renderer, const PointerState&, float alpha)
{
    RenderLabel(renderer, alpha);
}

// --- CExecRegion -------------------------------------------------------------

CExecRegion::CExecRegion(const CSmartPtr<CCommandController>& c) : controller(c) {}
CExecRegion::~CExecRegion() = default;

void CExecRegion::Disarm() { armed = false; }

// The left button's press arms the region and its release fires it, so a release without an armed
// press does nothing. Other buttons change nothing here.
bool CExecRegion::OnButtonChange(const PointerState& pointer)
{
    if (pointer.WentDown(0))
    {
        armed = true;
        return false;
    }
    if (pointer.WentUp(0) && armed)
    {
        armed = false;
        // The release is tested at the pointer's current place, so pulling off the region before
        // letting go cancels the click. The region is disarmed either way.
        return Contains(pointer) ? Execute() : false;
    }
    return false;
}

bool CExecRegion::Execute()
{
    if (command.IsEmpty() || !controller)
        return false;
    controller->AddText(command);
    // The newline ends the command line, so that text queued later is not joined to it.
    controller->AddText(L"\n");
    // Keeps an earlier leaving click that has not been taken yet; an ordinary command must not
    // erase it.
    leavingClick = leavingClick || leavesPage;
    return true;
}

// Reads and clears in one step, so one click starts at most one hold in the control set.
bool CExecRegion::TakeLeavingClick()
{
    const bool taken = leavingClick;
    leavingClick = false;
    return taken;
}

void CExecRegion::SetCommand(const wchar_t* text)
{
    if (text)
        command = text;
}

void CExecRegion::RenderBoxAndLabel(IBlobRenderer* renderer, const PointerState& pointer,
                                    float alpha)
{
    // A button held down from a press elsewhere gives no highlight as it passes over, because
    // letting go here would not click. While armed, the box is twice as opaque.
    if (hoverTime > 0.0f && (!pointer.IsDown(0) || armed))
    {
        float boxAlpha = armed ? 0.2f : 0.1f;
        DrawImmediateBox(renderer, static_cast<float>(left), static_cast<float>(bottom),
                         static_cast<float>(right), static_cast<float>(top), 1.0f, 1.0f, 1.0f,
                         boxAlpha * alpha);
        renderer->SetLineWidth(2.0f);
        renderer->SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
        renderer->SetColor(1.0f, 1.0f, 1.0f, 0.5f * alpha);
        renderer->DrawRectOutline(static_cast<float>(left), static_cast<float>(bottom),
                                  static_cast<float>(width), static_cast<float>(height));
    }
    if (font && !label.IsEmpty())
    {
        // While armed and hovered the label turns white and takes only the page's alpha, not that
        // of its text colour.
        if (hoverTime > 0.0f && armed)
            renderer->SetTextColor(1.0f, 1.0f, 1.0f, alpha);
        else
            renderer->SetTextColor(textColour[0], textColour[1], textColour[2],
                                   textColour[3] * alpha);
        SetFontHighlight(font, highlightColour, alpha);
        // Anchored at the centre with whole-pixel halves: a width of 101 puts the anchor at left +
        // 50.
        DrawPlainText(renderer, font, alignment, static_cast<float>(left + width / 2),
                      static_cast<float>(bottom + height / 2), label.c_str());
    }
}

void CExecRegion::Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha)
{
    RenderBoxAndLabel(renderer, pointer, alpha);
}

// --- CControlSlider ----------------------------------------------------------

CControlSlider::~CControlSlider() = default;

// Finds the two ticks around v and keeps the nearer. With 4 ticks the step is 1/3; for v = 0.4 the
// loop stops at upper 0.667 with lower 0.333, and the distances 0.267 and 0.067 choose 0.333.
float CControlSlider::SnapValue(float v)
{
    if (v <= 0.0f)
        value = 0.0f;
    else if (v >= 1.0f)
        value = 1.0f;
    else if (tickCount < 2)
        value = std::floor(v + 0.5f);
    else
    {
        const float step = 1.0f / static_cast<float>(tickCount - 1);
        float lower = 0.0f;
        float upper = 0.0f;
        int k = 1;
        // If rounding leaves no tick above v, the loop runs out with lower equal to upper, and the
        // last tick is taken.
        for (; k < tickCount; ++k)
        {
            upper = static_cast<float>(k) * step;
            if (upper > v)
                break;
            lower = upper;
        }
        value = (std::fabs(v - upper) < std::fabs(v - lower)) ? upper : lower;
    }
    return value;
}

// The central setter: SetRealValue, SetValueFromX, clicks and drags all pass through it. Both
// values are stored before the callback runs, so the callback reads the new ones. In a range of 10
// to 20, value 0.25 gives a real value of 12.5.
void CControlSlider::SetValue(float v)
{
    if (snap)
        SnapValue(v);
    else
        value = std::min(std::max(v, 0.0f), 1.0f);
    realValue = (maxValue - minValue) * value + minValue;
    if (callback && !inCallback)
    {
        // A callback may set the value again; the flag lets that change through but keeps it from
        // calling back without end.
        inCallback = true;
        callback->OnChanged(this);
        inCallback = false;
    }
}

// Undoes the range formula, so the minimum and maximum must differ. A real value outside the range
// is clamped to an end by SetValue.
void CControlSlider::SetRealValue(float r) { SetValue((r - minValue) / (maxValue - minValue)); }

void CControlSlider::SetValueFromX(int x)
{
    // With left 100 and width 200, x 150 gives 0.25. A point beyond either end gives a value
    // outside 0..1, which SetValue brings back. The width must not be zero.
    SetValue(static_cast<float>(x - left) / static_cast<float>(width));
}

void CControlSlider::SetCallback(CControlSliderCallback* cb)
{
    if (callback.Get() != cb)
        callback = cb;
}

// Keeps the slider's place and recomputes the real value without telling the callback: at value
// 0.5, changing the range to 0..10 gives a real value of 5. To keep a real value instead, set it
// again after the range.
void CControlSlider::SetRange(float lo, float hi)
{
    minValue = lo;
    maxValue = hi;
    realValue = (maxValue - minValue) * value + minValue;
}

// A press moves the marker straight to the pointer; the release changes nothing.
bool CControlSlider::OnButtonChange(const PointerState& pointer)
{
    if (!pointer.WentDown(0))
        return false;
    SetValueFromX(pointer.positions[0].x);
    return true;
}

bool CControlSlider::OnDrag(int button, const PointerState& pointer)
{
    if (button != 0)
        return false;
    SetValueFromX(pointer.positions[0].x);
    return true;
}

void CControlSlider::Render(IBlobRenderer* renderer, const PointerState&, float alpha)
{
    renderer->SetLineWidth(1.0f);
    renderer->SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    const float lineColour[4] = {0.8f, 0.9f, 1.0f, 0.6f * alpha};
    renderer->SetColorV(lineColour);
    // Needs at least two ticks, since the spacing divides by tickCount - 1.
    if (tickCount > 1)
    {
        for (int i = 0; i < tickCount; ++i)
        {
            // Multiplying before dividing keeps rounding from adding up: width 100 with 4 ticks
            // gives offsets 0, 33, 66 and 100, so the last line meets the right edge.
            int x = left + (i * width) / (tickCount - 1);
            renderer->DrawLineI(x, bottom, x, top);
        }
        renderer->DrawLineI(left, bottom, right, bottom);
    }
    // Uses the 0..1 value and not the real one, so the marker's place does not depend on the
    // range.
    const float markerX = static_cast<float>(left) + static_cast<float>(width) * value;
    CTTFont* small = CAssetStore::Get()->GetFont(3);
    if (small)
        small->SetHighlightColor(1.0f, 1.0f, 1.0f, alpha);
    renderer->DrawTextScreen(small, 0, markerX, static_cast<float>(bottom - 7), L"%.1f",
                             static_cast<double>(realValue));
    DrawPlainText(renderer, small, 0, static_cast<float>(left), static_cast<float>(top + 7),
                  Localization::GetString(L"Slider_Min"));
    DrawPlainText(renderer, small, 0, static_cast<float>(right), static_cast<float>(top + 7),
                  Localization::GetString(L"Slider_Max"));
    renderer->SetColor(1.0f, 1.0f, 1.0f, alpha);
    // The marker is a triangle 12 pixels wide, its base just below the slider and its tip just
    // above.
    renderer->Begin(RP_TRIANGLES);
    const float a[3] = {markerX + 6.0f, static_cast<float>(bottom - 1), 0.0f};
    const float b[3] = {markerX - 6.0f, static_cast<float>(bottom - 1), 0.0f};
    const float c[3] = {markerX, static_cast<float>(top + 1), 0.0f};
    renderer->Vertex(a);
    renderer->Vertex(b);
    renderer->Vertex(c);
    renderer->End(RP_TRIANGLES);
}

// --- CControlPage ------------------------------------------------------------

CControlPage::~CControlPage() = default;

// visible decides at once whether the page gets clicks and hover; shown only sets the direction of
// the fade in Animate. A page that is hidden therefore stops reacting immediately but is still
// drawn until it has faded.
void CControlPage::Show()
{
    visible = true;
    shown = true;
}

void CControlPage::Hide()
{
    visible = false;
    shown = false;
}

// The children decide for themselves; neither the page nor its rectangle takes part.
void CControlPage::CollectAt(const PointerState& pointer, ControlList& list)
{
    for (auto& child : children)
        child->CollectAt(pointer, list);
}

void CControlPage::Update(float dt)
{
    for (auto& child : children)
        child->Update(dt);
}

void CControlPage::Animate(float dt)
{
    // The fade starts from the present alpha, so a page shown again halfway out turns back without
    // a jump. With speed 4 and ticks of 0.1 s it goes 0.4, 0.8, then 1.2 clamped to 1.
    fadeAlpha += (shown ? dt : -dt) * fadeSpeed;
    fadeAlpha = std::min(std::max(fadeAlpha, 0.0f), 1.0f);
    for (auto& child : children)
        child->Animate(dt);
}

void CControlPage::UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                               CString& tooltipText)
{
    // Children of a hidden page are skipped and keep their hover times; ResetHover is what sets
    // them to zero.
    if (!visible)
        return;
    for (auto& child : children)
        child->UpdateHover(dt, pointer, active, longest, tooltipText);
}

void CControlPage::ResetHover()
{
    hoverTime = 0.0f;
    for (auto& child : children)
        child->ResetHover();
}

bool CControlPage::TakeLeavingClick()
{
    bool taken = false;
    for (auto& child : children)
        taken |= child->TakeLeavingClick();
    return taken;
}

void CControlPage::Disarm()
{
    for (auto& child : children)
        child->Disarm();
}

// DispatchButtonTo calls this for a press inside the page's own rectangle, or for the release that
// follows it, so a page must be sized to cover its clickable children. Each child is then tested
// in the same way.
bool CControlPage::OnButtonChange(const PointerState& pointer)
{
    bool result = false;
    // A child may clear the page while it runs; hold them for the pass.
    ControlList hold = children;
    // Goes from the last child to the first, the reverse of the drawing order, so the topmost
    // comes first. A child that returns true does not stop the others from being asked.
    for (auto it = hold.rbegin(); it != hold.rend(); ++it)
        result |= DispatchButtonTo(it->Get(), pointer);
    return result;
}

// DispatchDragTo has already checked that this button moved, so only the child's own press flag is
// tested. The list is held for the pass as in OnButtonChange.
bool CControlPage::OnDrag(int button, const PointerState& pointer)
{
    bool result = false;
    ControlList hold = children;
    for (auto it = hold.rbegin(); it != hold.rend(); ++it)
        if ((*it)->IsVisible() && (*it)->IsPressedInside(button))
            result |= (*it)->OnDrag(button, pointer);
    return result;
}

void CControlPage::Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha)
{
    // Tests the fade and not visible, so a page on its way out is still drawn.
    if (fadeAlpha < kInvisibleAlpha)
        return;
    // Alphas multiply down the tree: a page faded to 0.5 inside one at 0.8 draws at 0.4, and its
    // default dim of 0.7 becomes 0.28.
    const float a = alpha * fadeAlpha;
    renderer->DrawPageDim(dimAlpha * a, dimBand);
    renderer->PushMatrix();
    for (auto& child : children)
        if (child->IsVisible() || a > kInvisibleAlpha)
            child->Render(renderer, pointer, a);
    renderer->PopMatrix();
}

// The list takes a reference and does not look for duplicates, so a control added twice is drawn
// and dispatched twice.
void CControlPage::AddControl(CControlBase* control)
{
    if (control)
        children.push_back(CSmartPtr<CControlBase>(control));
}

// Drops the page's references. A dispatch in progress works on its own copy of the list, so a
// child may call this from its handler.
void CControlPage::Clear() { children.clear(); }

CControlBase* CControlPage::GetControl(int index) const
{
    // Null for a bad index is relied on by the dispatch loops of the control set, whose list may
    // shrink while they run.
    if (index < 0 || index >= GetControlCount())
        return nullptr;
    return children[static_cast<size_t>(index)].Get();
}

void CControlPage::SetDim(bool band, float alpha)
{
    dimBand = band;
    dimAlpha = alpha;
}

// --- CControlButton ----------------------------------------------------------

CControlButton::~CControlButton() = default;

// pressed is changed before the callback runs, so a callback that asks IsPressed gets the new
// state. Unlike CExecRegion, the release counts wherever the pointer is, as long as the press
// began inside.
bool CControlButton::OnButtonChange(const PointerState& pointer)
{
    if (pointer.WentDown(0))
    {
        pressed = true;
        if (pressCallback)
            pressCallback->OnButton(this);
        return true;
    }
    if (pointer.WentUp(0))
    {
        pressed = false;
        if (releaseCallback)
            releaseCallback->OnButton(this);
        return true;
    }
    return false;
}

void CControlButton::Render(IBlobRenderer* renderer, const PointerState&, float alpha)
{
    // The fill rises from 0.125 to 0.4 while pressed; hovering changes nothing.
    DrawImmediateBox(renderer, static_cast<float>(left), static_cast<float>(bottom),
                     static_cast<float>(right), static_cast<float>(top), 1.0f, 1.0f, 1.0f,
                     (pressed ? 0.4f : 0.125f) * alpha);
    renderer->SetLineWidth(2.0f);
    renderer->SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    renderer->SetColor(1.0f, 1.0f, 1.0f, 0.5f * alpha);
    renderer->DrawRectOutline(static_cast<float>(left), static_cast<float>(bottom),
                              static_cast<float>(width), static_cast<float>(height));
    // The label is anchored at the bottom-left corner here and not at the centre, as it is in
    // CExecRegion.
    RenderLabel(renderer, alpha);
}
