// The noise field the zone map's buttons drift on: one Perlin module, made on
// first use from `menuNoiseOctave` and `menuNoiseFreq`, whose change
// callbacks keep the live module in step with the variables.
#pragma once

namespace noise { namespace module { class Perlin; } }

// The module with the variables' current octave count and frequency.
noise::module::Perlin* CreateMenuNoise();
// The one module, made on first use.
noise::module::Perlin& GetMenuNoise();

// The drift of a button whose home is (x, y) at time t: both 0 while
// `menuNoiseEnabled` is 0.
void GetMenuNoiseOffset(float x, float y, float t, float& nx, float& ny);

// Attaches the change callbacks of `menuNoiseOctave` and `menuNoiseFreq`
// (each runs once at once). Called once at start-up, before the
// configuration scripts run.
void RegisterMenuNoiseCallbacks();
