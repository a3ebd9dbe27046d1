// The game's audio mix per tick and the world's sound hook.
#pragma once

#include <cstdint>

// Runs after the start-up countdown, once per tick.
void UpdateGameAudio(float step);
// The world's event hook: world events become sounds.
void CollisionSoundHook(int32_t type, float gain, float pitch);
