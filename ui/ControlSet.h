// A control set: the root of one 2D interface (menu pages, zone map, update
// prompt). It holds the pages, records the window's pointer events and
// delivers them to its pages once per tick, runs the hover pass, and draws
// the pages and one tooltip box. While inactive it still records, fades,
// hovers and draws, but delivers nothing and shows no tooltip; what it
// records then is only the button bits, so a click made while it was
// inactive never becomes a click after its activation.
#pragma once

#include "ui/Controls.h"

class CControlSet : public CRefCountBase
{
public:
    CControlSet();
    ~CControlSet() override;

    // Window events in client pixels, y measured down from the top. Only
    // recorded; they reach the controls at the next Update.
    virtual void OnMouseButton(int button, bool down, int x, int y);
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseDelta(int dx, int dy);
    virtual void Update(float dt);
    virtual void Render(IBlobRenderer* renderer);

    void AddPage(CControlPage* page);
    void ClearPages();
    int GetPageCount() const { return root.GetControlCount(); }
    CControlPage* GetPage(int index) const;
    CControlPage* GetRootPage() { return &root; }

    bool IsActive() const { return active; }
    void Activate() { active = true; }
    // Inactive, hover and tooltip cleared; pending events and the pointer stay.
    void Reset();
    // Disarms every control and clears the recorded button state (not the
    // pointer position), the pending events and the tooltip.
    void ResetInput();
    bool DispatchButtons();
    bool DispatchDrag();

    void DisableTooltip() { tooltipEnabled = false; }
    void EnableTooltip() { tooltipEnabled = true; }
    bool IsTooltipEnabled() const { return tooltipEnabled; }
    bool IsTooltipShown() const { return tooltipShown; }
    float GetTooltipAlpha() const { return tooltipAlpha; }
    const CString& GetTooltipText() const { return tooltipText; }
    float GetLongestHover() const { return longestHover; }
    const PointerState& GetPointer() const { return pointer; }
    bool HasPendingButtonEvent() const { return buttonEventPending; }
    bool HasPendingMoveEvent() const { return moveEventPending; }

    // The tooltip box for a text of that width at the pointer, clamped to
    // the view: lower-left corner and size.
    static void PlaceTooltip(int pointerX, int pointerY, int textWidth, int viewWidth, int& x,
                             int& y, int& boxWidth, int& boxHeight);

protected:
    // View height used to flip window y (the render device's; 0 without one).
    static int ViewHeight();
    void RenderTooltip(IBlobRenderer* renderer);

    // Delivers the recorded button changes, each queued one in turn.
    void DeliverButtons();
    // After a click that leaves its page: the rest of the tick's changes,
    // and those recorded before the next update (the command runs first in
    // the next tick, so they were aimed at the page being left), are kept
    // as button bits only.
    bool HoldAfterLeavingClick();

    // A button transition as the window reported it while the set was
    // active, kept until the tick delivers it, so that a press and its
    // release arriving within one tick still reach the control as a click.
    struct ButtonEvent
    {
        int button;
        bool down;
        int x, y;  // view pixels, y up
    };
    enum { kMaxQueuedButtonEvents = 16 };
    static void ApplyButtonEvent(PointerState& state, const ButtonEvent& event);

    bool active = false;
    CControlPage root;
    PointerState pointer;
    bool buttonEventPending = false;
    bool moveEventPending = false;
    bool tooltipEnabled = true;
    bool tooltipShown = false;
    float tooltipAlpha = 0.0f;
    float longestHover = 0.0f;
    float idleTime = 0.0f;
    CString tooltipText;
    // Button state before the first undelivered event, and the events since.
    PointerState queuedFrom;
    std::vector<ButtonEvent> queuedButtons;
    // Updates left during which button changes are recorded but not
    // delivered (after a click that leaves its page).
    int holdUpdates = 0;
};
