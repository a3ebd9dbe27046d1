// World state to sound, every tick.
#include "app/GameAudio.h"

#include <algorithm>
#include <cmath>

#include "app/GameState.h"
#include "core/Log.h"
#include "sound/Music.h"
#include "sound/SoundSystem.h"
#include "world/Blobiverse.h"

namespace {

void MixSongLayers(CBlobiverse& w, float step)
{
    SoundSystem& s = g_SoundSystem;
    if (s.currentSong == 10) {
        CMusic* song = s.GetSong(10);
        int layers = (s.IsInitialized() && song) ? int(song->layers.size()) : 0;
        // The layer count is 0 while the sound system is down or the song is missing, and
        // MaxTracked keeps the index inside trackedMotes.
        for (int i = 0; i < layers && i < CBlobiverse::MaxTracked; ++i) {
            float target = 0.8f;
            int mote = w.trackedMotes[i];
            if (mote != 0) {
                float d = w.EdgeDistance(mote);
                if (std::isnan(d))
                    CLog::Warning(L"bad dist number between blobs %d and %d", 0, mote);
                // A distance of 5 gives a target of 0.65; beyond about 14.3 the target is negative
                // and is passed on as it is. A slot holding mote 0 keeps 0.8.
                target = 1.0f - 0.07f * d;
            }
            s.SetLayerGainTarget(i, target, step);
        }
    } else if (s.currentSong == 11) {
        s.SetLayerGainTarget(0, 1.0f, step);
        float nearest = 1e30f;
        bool found = false;
        for (int i = 1; i < w.moteCount; ++i) {
            const CBlob& m = w.motes[i];
            if (!(m.attractor || m.carrier || m.computerControlled))
                continue;
            float d = w.EdgeDistance(i);
            // A distance that is not a number fails this comparison, so such a mote is passed
            // over.
            if (d < nearest) {
                nearest = d;
                found = true;
            }
        }
        // With a displayTimeScale of 1, a nearest distance of 0.25 gives 0.6, and from 0.625 on
        // the target is zero or less.
        s.SetLayerGainTarget(1, found ? 1.0f - 1.6f * nearest / w.displayTimeScale : 0.0f, step);
    } else {
        s.SetLayerGainTarget(0, 1.0f, step);
    }
}

}  // namespace

void UpdateGameAudio(float step)
{
    CBlobiverse& w = TheBlobiverse;
    SoundSystem& s = g_SoundSystem;
    s.UpdateMusic(step, w.warp);

    const CGameState* gs = GetGameState();
    // Both inputs must be cleared before they are read below, so that the consume loops are driven
    // to zero during a level-end hold.
    if (gs->zoneCompleteHold || gs->gameCompleteHold) {
        w.motes[0].growthThisStep = 0.0f;
        w.playerConsumedLevel = 0.0f;
    }

    // A growth of 0.002 gives b = 0.2, a gain of 0.27 and f of about 0.72. The floor of 0.5 takes
    // over once b is under 0.03125.
    float b = std::min(100.0f * w.motes[0].growthThisStep, 1.0f);
    float f = std::max(std::pow(std::max(b, 0.0f), 0.2f), 0.5f);
    s.DriveConsumePart(1.35f * b, f, step, false);

    float v = w.playerConsumedLevel;
    if (v < 0.0f)
        s.DriveConsumedPart(0.0f, 1.0f, 1000.0f, false);
    else
        s.DriveConsumedPart(std::min(130000.0f * v, 1.0f), 1.0f, step, false);

    MixSongLayers(w, step);

    if (w.goalFlags & GoalCircleHold) {
        float t = w.goalHoldTime;
        if (t <= 0.0f)
            s.DriveConsumeShort(0.0f, 0.0f, step);
        else if (t <= 3.0f)
            s.DriveConsumeShort(0.2f, 0.7f, step);
        else
            s.DriveConsumeShort(0.0f, 0.7f, step);
    }
}

void CollisionSoundHook(int32_t type, float gain, float pitch)
{
    const CGameState* gs = GetGameState();
    // Only the player's death is silenced during a hold; other events still sound.
    if (type == int32_t(WorldEvent::PlayerDeath) && (gs->zoneCompleteHold || gs->gameCompleteHold))
        return;
    g_SoundSystem.PlaySound(type, gain, pitch);
}
