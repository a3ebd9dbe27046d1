// The sources that fade out, with the tick at which each may stop.
#include "sound/SourceFadeOut.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "sound/OpenALEntryPoints.h"

namespace {

struct Fading {
    ALuint source;
    uint32_t since;   // millisecond tick of the fade's start
};
std::vector<Fading> fading;
uint32_t fadeMs = 100;

}  // namespace

void SetSourceFadeOutTime(int updatesPerSecond)
{
    // At 50 updates a second this gives 2000 / 50 + 10 = 50 ms; at 5 it would be 410 and is held
    // to 250.
    fadeMs = updatesPerSecond > 0 ? uint32_t(std::min(std::max(2000 / updatesPerSecond + 10, 20), 250)) : 100;
}

float SourceFadeOutSeconds() { return float(fadeMs) / 1000.0f; }

void FadeOutSource(ALuint source)
{
    if (!source || !g_OpenAL.alSourcef)
        return;
    g_OpenAL.alSourcef(source, AL_GAIN, 0.0f);
    fading.push_back({source, Platform::GetTickCount32()});
}

void StopFadedSources(bool all)
{
    if (fading.empty())
        return;
    const OpenALEntryPoints& al = g_OpenAL;
    uint32_t now = Platform::GetTickCount32();
    // The unsigned difference survives the tick's wrap: since 0xFFFFFFF0 and now 0x10 still give
    // 32 ms.
    auto over = [&](const Fading& f) { return all || uint32_t(now - f.since) >= fadeMs; };
    for (const Fading& f : fading)
        if (over(f) && al.alSourceStop) {
            // Stopped first, because a playing source refuses a change of its buffer.
            al.alSourceStop(f.source);
            al.alSourcei(f.source, AL_BUFFER, 0);
            al.alDeleteSources(1, &f.source);
        }
    fading.erase(std::remove_if(fading.begin(), fading.end(), over), fading.end());
    // Clears the error state, so that a failure here is not taken for a later call's.
    if (al.alGetError)
        al.alGetError();
}

int FadingSourceCount() { return int(fading.size()); }
