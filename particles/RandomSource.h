// The random draws the particle code uses, from the engine core's generator.
// Internal to the particles module.
#pragma once

#if __has_include("core/Random.h")
#include "core/Random.h"
#else
int Rand();
#endif

#if __has_include("core/Maths.h")
#include "core/Maths.h"
#else
float RandomGaussian();
float RandomUnit();
#endif
