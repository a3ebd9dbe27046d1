// Stopping a source that plays at a level is a click. A song stopped while
// it is heard hands its sources over here instead: each is turned down to
// gain 0, which openal-soft ramps over its next mix update, and is stopped
// and deleted once that update has surely been mixed. The song itself is
// stopped at once and plays again on new sources.
#pragma once

#include <AL/al.h>

// How long a source plays on after it was turned down: two of the device's
// mix updates and a margin (updatesPerSecond 0 or less: a cautious default).
void SetSourceFadeOutTime(int updatesPerSecond);
float SourceFadeOutSeconds();

// Takes the source over, with whatever buffer it holds.
void FadeOutSource(ALuint source);
// Stops and deletes the sources whose fade is over; with `all`, every one
// at once (before their buffers are deleted at shutdown).
void StopFadedSources(bool all);
int FadingSourceCount();
