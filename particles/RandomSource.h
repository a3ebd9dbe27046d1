// The random draws the particle code uses, from the engine core's generator:
// Rand (0..32767), RandomUnit (Rand() / 32767) and RandomGaussian.
// Internal to the particles module.
#pragma once

#include "core/Maths.h"
#include "core/Random.h"
