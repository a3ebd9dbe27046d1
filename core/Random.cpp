// The game's random generator, with the constants of the Windows run-time
// library so that seeded layouts repeat everywhere.
#include "core/Random.h"

namespace {
unsigned int g_state = 1;  // constant-initialised: usable in static init
}

int Rand() { return RandNext(g_state); }

unsigned int RandState() { return g_state; }

void SRand(unsigned int seed) { g_state = seed; }

void SkipRand(unsigned long long count) {
    // The step is x -> a x + c (mod 2^32); squaring the map doubles the steps it takes.
    unsigned int a = 214013u, c = 2531011u;
    while (count) {
        if (count & 1) g_state = g_state * a + c;
        c = c * a + c;
        a = a * a;
        count >>= 1;
    }
}
