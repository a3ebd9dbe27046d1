// Control sets and pages of the 2D screens (menu pages, zone map, update
// prompt): the part game control uses. A set records the window's pointer
// events and delivers them to its pages at its next Update; it acts only
// while active.
#pragma once

class IBlobRenderer;

class CControlBase
{
public:
    virtual ~CControlBase() = default;
    void SetLabel(const wchar_t* text);
};

class CControlPage : public CControlBase
{
public:
    void Show() { shown = true; }
    void Hide() { shown = false; }
    bool IsShown() const { return shown; }
    float GetFadeAlpha() const { return shown ? 1.0f : 0.0f; }

private:
    bool shown = false;
};

class CControlSet
{
public:
    virtual ~CControlSet() = default;

    virtual void Update(float dt);
    virtual void Render(IBlobRenderer* renderer);
    // Window events in client pixels, y measured down from the top.
    virtual void OnMouseButton(int button, bool down, int x, int y);
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseDelta(int dx, int dy);

    bool IsActive() const { return active; }
    void Activate() { active = true; }
    // Inactive, hover and tooltip cleared; pending events stay.
    void Reset();
    // Disarms every control and clears the recorded button state.
    void ResetInput();

protected:
    bool active = false;
};
