// Splash seam: runs out its time (shortened by a skip) and owns the "splash"
// binding set; it draws nothing yet.
#include "ui/SplashScreen.h"

#include "core/KeyBindings.h"

CSplashScreen::CSplashScreen() : time(8.5f), skip(false)
{
    CKeyBindings::ActivateSet(L"splash");
}

CSplashScreen::~CSplashScreen()
{
    CKeyBindings::DeactivateSet(L"splash");
}

void CSplashScreen::Update(float dt)
{
    if (skip && time > 1.5f)
        time = 1.5f;
    time -= dt;
}

float CSplashScreen::GetFadeFactor() const { return 1.0f; }
float CSplashScreen::GetAlpha() const { return 0.0f; }
bool CSplashScreen::IsFinished() const { return time < 0.001f; }
bool CSplashScreen::IsInFinalFade() const { return false; }
void CSplashScreen::RequestSkip() { skip = true; }
void CSplashScreen::Render(IBlobRenderer*) {}
