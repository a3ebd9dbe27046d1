// The game's random generator, with the constants of the Windows run-time
// library so that seeded layouts repeat everywhere.
#include "core/Random.h"

namespace {
unsigned int g_state = 1;  // constant-initialised: usable in static init
}

int Rand() {
    g_state = g_state * 214013u + 2531011u;
    return (int)((g_state >> 16) & 0x7FFF);
}

void SRand(unsigned int seed) { g_state = seed; }
