// The control library of the 2D screens (menu pages, zone map, update
// prompt, achievements screen): reference-counted controls that are pixel
// rectangles in view coordinates (origin bottom left, y up), drawn every
// frame through the renderer and fed from the pointer record of their
// control set (ui/ControlSet.h). Controls never touch the window or input
// layer; clickable ones act only by queueing console command text, which
// runs in the next tick.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CString.h"
#include "core/RefCount.h"

class IBlobRenderer;
class CTTFont;
class Texture;
class CCommandController;
class CControlBase;

// What a control set knows of the pointer and the three mouse buttons
// (index 0 is the left button; bit i of the masks is button i). Positions
// are view pixels with y up.
struct PointerState
{
    enum { kButtons = 3 };
    struct Point
    {
        int x = 0;
        int y = 0;
    };

    uint8_t buttons = 0;          // current bits
    uint8_t previous = 0;         // bits before the last button event
    Point positions[kButtons];    // where each button went down, moved along while held
    uint8_t moved = 0;            // bit i: button i moved while held
    Point deltas[kButtons];       // motion while held (nothing reads it)
    int x = 0, y = 0;             // the pointer

    bool IsDown(int button) const { return (buttons >> button) & 1; }
    bool WasDown(int button) const { return (previous >> button) & 1; }
    bool WentDown(int button) const { return IsDown(button) && !WasDown(button); }
    bool WentUp(int button) const { return WasDown(button) && !IsDown(button); }
    bool HasMoved(int button) const { return (moved >> button) & 1; }

    // Absolute move: the pointer goes there and every held button follows.
    void MoveTo(int px, int py);
    // Relative move of the held buttons; the pointer stays.
    void MoveBy(int dx, int dy);
    // Button bits, positions, moved bits and deltas to zero; the pointer stays.
    void ClearButtons();
};

typedef std::vector<CSmartPtr<CControlBase>> ControlList;

// Base of every control: rectangle, font, colours, alignment, label,
// tooltip, hover time and the per-button "press began inside" flags.
class CControlBase : public CRefCountBase
{
public:
    CControlBase();
    ~CControlBase() override;

    virtual void Show();
    virtual void Hide();
    // Appends a reference to this control when the pointer lies inside.
    virtual void CollectAt(const PointerState& pointer, ControlList& list);
    // Runs only while the control's set is active.
    virtual void Update(float dt);
    // Runs every tick.
    virtual void Animate(float dt);
    virtual void UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                             CString& tooltipText);
    virtual void ResetHover();
    virtual void Disarm();
    virtual bool OnButtonChange(const PointerState& pointer);
    virtual bool OnDrag(int button, const PointerState& pointer);
    virtual void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha);
    // True when a click since the last call queued a command that leaves
    // the page (see CExecRegion::SetLeavesPage); the call forgets it.
    virtual bool TakeLeavingClick();

    void SetPosition(int x, int y);
    void SetSize(int w, int h);
    void UpdateExtent();
    int GetLeft() const { return left; }
    int GetBottom() const { return bottom; }
    int GetRight() const { return right; }
    int GetTop() const { return top; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // Edges included: a control of width w covers w + 1 columns.
    bool Contains(int x, int y) const;
    bool Contains(const PointerState& pointer) const { return Contains(pointer.x, pointer.y); }

    void SetFont(CTTFont* f) { font = f; }
    CTTFont* GetFont() const { return font; }
    void SetTextColor(float r, float g, float b, float a);
    void SetHighlightColor(float r, float g, float b, float a);
    const float* GetTextColor() const { return textColour; }
    const float* GetHighlightColor() const { return highlightColour; }
    // 0 centred, 2 right-aligned, anything else left-aligned.
    void SetAlignment(int a) { alignment = a; }
    int GetAlignment() const { return alignment; }

    // With localise the text is a language key; a null text changes nothing.
    void SetLabel(const wchar_t* text, bool localise = false);
    const CString& GetLabel() const { return label; }
    // The text of a language key.
    void SetTooltip(const wchar_t* key);
    // A tooltip text as it stands (no lookup); null changes nothing.
    void SetTooltipText(const wchar_t* text);
    const CString& GetTooltip() const { return tooltip; }

    void Disable() { enabled = false; }
    void Enable() { enabled = true; }
    bool IsEnabled() const { return enabled; }
    bool IsVisible() const { return visible; }
    float GetHoverTime() const { return hoverTime; }
    void SetHoverTime(float t) { hoverTime = t; }

    bool IsPressedInside(int button) const { return pressedInside[button] != 0; }
    void SetPressedInside(int button, bool inside) { pressedInside[button] = inside ? 1 : 0; }

protected:
    // The label at the control's bottom-left corner in its text and
    // highlight colours; nothing without a font or a label.
    void RenderLabel(IBlobRenderer* renderer, float alpha) const;

    int left = 0, bottom = 0, right = 1, top = 1, width = 1, height = 1;
    CTTFont* font = nullptr;  // one of the asset store's fonts, not owned
    float textColour[4] = {0.8f, 0.9f, 1.0f, 0.6f};
    float highlightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int alignment = 1;
    CString label;
    CString tooltip;
    float hoverTime = 0.0f;
    bool enabled = true;
    bool visible = true;
    uint8_t pressedInside[PointerState::kButtons] = {0, 0, 0};
};

// Delivers the button transitions of the record to one control: releases to
// a control whose press began inside, presses to a control under the press
// position. Nothing for a hidden control. Returns the ORed slot results.
bool DispatchButtonTo(CControlBase* control, const PointerState& pointer);
// Delivers drags of buttons that began inside the control and have moved.
bool DispatchDragTo(CControlBase* control, const PointerState& pointer);

// Draws one filled rectangle at once through the renderer's world batcher
// (alpha blend, untextured unless a texture is given), so what follows lies
// on top of it.
void DrawImmediateBox(IBlobRenderer* renderer, float x0, float y0, float x1, float y1, float r,
                      float g, float b, float a, Texture* texture = nullptr);

// Sets a font's highlight colour, its alpha scaled by alpha; nothing for a
// null font.
void SetFontHighlight(CTTFont* font, const float* colour, float alpha);

// A label and nothing else.
class CControlText : public CControlBase
{
public:
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;
};

// A clickable region: a press and a release of the left button inside it
// queue its command line.
class CExecRegion : public CControlBase
{
public:
    explicit CExecRegion(const CSmartPtr<CCommandController>& controller);
    ~CExecRegion() override;

    void Disarm() override;
    bool OnButtonChange(const PointerState& pointer) override;
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;
    // Queues the command and "\n"; false without a command or controller.
    virtual bool Execute();

    // A null text changes nothing.
    void SetCommand(const wchar_t* text);
    const CString& GetCommand() const { return command; }
    bool IsArmed() const { return armed; }
    // The command takes the player off this page (another menu page, no
    // menu, a level); the control set then delivers no more clicks to the
    // page before the command has run.
    void SetLeavesPage(bool on) { leavesPage = on; }
    bool LeavesPage() const { return leavesPage; }
    bool TakeLeavingClick() override;

protected:
    // The hover box and outline (when hovered and not held elsewhere), then
    // the label centred in the rectangle.
    void RenderBoxAndLabel(IBlobRenderer* renderer, const PointerState& pointer, float alpha);

    bool armed = false;
    CString command;
    CSmartPtr<CCommandController> controller;
    bool leavesPage = false;
    bool leavingClick = false;   // queued since the last TakeLeavingClick
};

class CControlSlider;

class CControlSliderCallback : public CRefCountBase
{
public:
    virtual void OnChanged(CControlSlider* slider) = 0;
};

// A horizontal slider with tick marks; its value is 0..1, its real value
// min + (max - min) x value.
class CControlSlider : public CControlBase
{
public:
    ~CControlSlider() override;

    bool OnButtonChange(const PointerState& pointer) override;
    bool OnDrag(int button, const PointerState& pointer) override;
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;

    // Stores the value (snapped or clamped) and tells the callback, unless
    // this call comes from inside the callback.
    void SetValue(float v);
    void SetRealValue(float r);
    float GetValue() const { return value; }
    float GetRealValue() const { return realValue; }
    // The nearest tick (the lower one on a tie), stored as the value.
    float SnapValue(float v);
    void SetValueFromX(int x);
    void SetCallback(CControlSliderCallback* cb);
    CControlSliderCallback* GetCallback() const { return callback.Get(); }
    void SetTickCount(int n) { tickCount = n; }
    int GetTickCount() const { return tickCount; }
    void EnableSnap(bool on = true) { snap = on; }
    bool IsSnapping() const { return snap; }
    void SetRange(float lo, float hi);
    float GetMin() const { return minValue; }
    float GetMax() const { return maxValue; }

protected:
    float realValue = 0.0f;
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    int tickCount = 4;
    bool snap = false;
    CSmartPtr<CControlSliderCallback> callback;
    bool inCallback = false;
};

// A page: an ordered list of child controls that fades in and out and dims
// the view under it.
class CControlPage : public CControlBase
{
public:
    ~CControlPage() override;

    void Show() override;
    void Hide() override;
    void CollectAt(const PointerState& pointer, ControlList& list) override;
    void Update(float dt) override;
    void Animate(float dt) override;
    void UpdateHover(float dt, const PointerState& pointer, bool active, float& longest,
                     CString& tooltipText) override;
    void ResetHover() override;
    void Disarm() override;
    bool OnButtonChange(const PointerState& pointer) override;
    bool OnDrag(int button, const PointerState& pointer) override;
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;
    // Asks every child, so that each forgets its click.
    bool TakeLeavingClick() override;

    void AddControl(CControlBase* control);
    void AddControl(const CSmartPtr<CControlBase>& control) { AddControl(control.Get()); }
    void Clear();
    int GetControlCount() const { return static_cast<int>(children.size()); }
    CControlBase* GetControl(int index) const;
    // band: a 380-pixel centred band; otherwise the whole view.
    void SetDim(bool band, float alpha);
    bool GetDimBand() const { return dimBand; }
    float GetDimAlpha() const { return dimAlpha; }
    void SetFadeSpeed(float speed) { fadeSpeed = speed; }
    float GetFadeSpeed() const { return fadeSpeed; }
    bool IsShown() const { return shown; }
    float GetFadeAlpha() const { return fadeAlpha; }
    void SetFadeAlpha(float a) { fadeAlpha = a; }

protected:
    ControlList children;
    bool shown = false;
    float fadeAlpha = 0.0f;
    float fadeSpeed = 1.0f;
    bool dimBand = true;
    float dimAlpha = 0.7f;
};

class CControlButton;

class CControlButtonCallback : public CRefCountBase
{
public:
    virtual void OnButton(CControlButton* button) = 0;
};

// A push button with press and release callbacks (offered by the library;
// no page uses one).
class CControlButton : public CControlBase
{
public:
    ~CControlButton() override;

    bool OnButtonChange(const PointerState& pointer) override;
    void Render(IBlobRenderer* renderer, const PointerState& pointer, float alpha) override;

    void SetPressCallback(CControlButtonCallback* cb) { pressCallback = cb; }
    void SetReleaseCallback(CControlButtonCallback* cb) { releaseCallback = cb; }
    bool IsPressed() const { return pressed; }

protected:
    bool pressed = false;
    CSmartPtr<CControlButtonCallback> pressCallback;
    CSmartPtr<CControlButtonCallback> releaseCallback;
};
