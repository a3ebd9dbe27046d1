// The game's random generator: the same sequence on every platform, so that
// a level's fixed seed gives the same layout everywhere. The state is
// constant-initialised to 1, so it may be drawn from during static
// initialisation. Never use the C library's rand.
#pragma once

enum { VEXAL_RAND_MAX = 32767 };

int Rand();                   // 0..32767
void SRand(unsigned int seed);  // stores the seed as given
// The generator's state: SRand(RandState()) continues the sequence, so a
// hot loop may draw from a copy (RandNext) and store it back.
unsigned int RandState();
inline int RandNext(unsigned int& state) {
    state = state * 214013u + 2531011u;
    return (int)((state >> 16) & 0x7FFF);
}
// Moves the sequence on as count calls of Rand would, in a few steps.
void SkipRand(unsigned long long count);
