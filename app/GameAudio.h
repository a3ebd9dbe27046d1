// The game's audio mix: the world's event hook, which turns world events into
// sounds, and the per-tick mix that advances the music and steers the consume
// loops and the layers of songs 10 and 11 from the state of the world. Both
// do nothing audible while the sound system is down.
#pragma once

#include <cstdint>

// Runs after the start-up countdown, once per tick, also while paused.
void UpdateGameAudio(float step);
// The world's event hook: world events become sounds.
void CollisionSoundHook(int32_t type, float gain, float pitch);
