// The game's sound files and song titles.
#include "sound/SoundSystem.h"

// Holds the fixed lists of sound files and songs that the sound system loads from, with
// GetSongInfo as the range-checked way to a song. Positions are the indexes used elsewhere, so
// moving an entry changes what plays.
const wchar_t* const kEffectFiles[7] = {
    L"Start.ogg", L"WallBounce.ogg", L"LifeormTerminated.ogg", L"AttractorAbsorb.ogg", L"", L"", L"",
};

const wchar_t* const kAbsorbFiles[4] = {
    L"MoteAbsorb1.ogg", L"MoteAbsorb2.ogg", L"MoteAbsorb3.ogg", L"MoteAbsorb4.ogg",
};

namespace {

// Title, fade speed, layer count, then file and volume of each layer. The count must match the
// layers listed, since loading reads that many.
const SongInfo kSongs[kSongCount] = {
    {L"No Music!", 0.0f, 0, {}},
    {L"First Light", 0.2f, 1, {{L"Song01.ogg", 1.0f}}},
    {L"Slow Orbit", 0.2f, 1, {{L"Song02.ogg", 0.75f}}},
    {L"Still Water", 0.1f, 1, {{L"Song03.ogg", 0.65f}}},
    {L"Low Tide", 0.1f, 1, {{L"Song04.ogg", 0.65f}}},
    {L"Glass Drift", 0.1f, 1, {{L"Song05.ogg", 1.0f}}},
    {L"Quiet Field", 0.2f, 1, {{L"Song06.ogg", 0.8f}}},
    {L"Long Shadows", 0.2f, 1, {{L"Song07.ogg", 0.8f}}},
    {L"Pale Horizon", 0.2f, 1, {{L"Song08.ogg", 0.9f}}},
    {L"Night Bloom", 0.2f, 1, {{L"Song09.ogg", 0.9f}}},
    {L"Living Currents", 0.2f, 6,
     {{L"Song10_Beat.ogg", 0.4f},
      {L"Song10_Base.ogg", 1.0f},
      {L"Song10_Tones.ogg", 0.85f},
      {L"Song10_ZonePulse.ogg", 1.0f},
      {L"Song10_WaveWash.ogg", 0.9f},
      {L"Song10_Static.ogg", 0.8f}}},
    {L"Gravity Well", 0.2f, 2, {{L"Song11_Drift.ogg", 1.0f}, {L"Song11_Glow.ogg", 1.0f}}},
};

}  // namespace

const SongInfo* GetSongInfo(int index) { return index >= 0 && index < kSongCount ? &kSongs[index] : nullptr; }
