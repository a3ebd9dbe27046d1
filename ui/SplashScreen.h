// The splash screen shown after start-up: the logo fades in, holds and fades
// out while the background level starts to move; a key or click shortens it.
// While it exists its binding set "splash" is on top of the stack.
#pragma once

class IBlobRenderer;

class CSplashScreen
{
public:
    CSplashScreen();
    ~CSplashScreen();

    void Update(float dt);
    float GetFadeFactor() const;   // 0..1, drives the world's run speed
    float GetAlpha() const;
    bool IsFinished() const;       // time below 0.001
    bool IsInFinalFade() const;
    void RequestSkip();
    void Render(IBlobRenderer* renderer);

private:
    float time;
    bool skip;
};
