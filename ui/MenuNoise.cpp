// The zone map's noise module and the callbacks of its two variables.
#include "ui/MenuNoise.h"

#include <algorithm>

#include <libnoise/noise.h>

#include "core/ConsoleVars.h"

namespace
{
// The module takes octave counts 1..30 only (it throws on any other); the
// variable's bounds say the same, this keeps a bad value from ever reaching it.
int OctaveCount(const CConsoleVar& v)
{
    return std::clamp(v.GetInt(), 1, 30);
}

class CNoiseOctaveCallback : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString&) override
    {
        GetMenuNoise().SetOctaveCount(OctaveCount(*variable));
    }
};

class CNoiseFrequencyCallback : public CConsoleVarCallback
{
public:
    void OnChanged(CConsoleVar* variable, const CString&) override
    {
        GetMenuNoise().SetFrequency(variable->GetFloat());
    }
};
}

noise::module::Perlin* CreateMenuNoise()
{
    noise::module::Perlin* perlin = new noise::module::Perlin;
    perlin->SetOctaveCount(OctaveCount(cv_menuNoiseOctave));
    perlin->SetFrequency(cv_menuNoiseFreq.GetFloat());
    return perlin;
}

noise::module::Perlin& GetMenuNoise()
{
    static noise::module::Perlin* perlin = CreateMenuNoise();
    return *perlin;
}

void GetMenuNoiseOffset(float x, float y, float t, float& nx, float& ny)
{
    if (cv_menuNoiseEnabled.GetInt() == 0)
    {
        nx = ny = 0.0f;
        return;
    }
    noise::module::Perlin& perlin = GetMenuNoise();
    nx = float(perlin.GetValue(x, y, 90.0 * t));
    ny = float(perlin.GetValue(x, y, 90.0 * (t + 100.0)));
}

void RegisterMenuNoiseCallbacks()
{
    cv_menuNoiseOctave.SetCallback(new CNoiseOctaveCallback);
    cv_menuNoiseFreq.SetCallback(new CNoiseFrequencyCallback);
}
