// Audio mix seam: the music follows the time warp; events play their sound
// type. The consume loops and song layers are driven once the mix is built.
#include "app/GameAudio.h"

#include "app/GameState.h"
#include "sound/SoundSystem.h"
#include "world/Blobiverse.h"

void UpdateGameAudio(float step)
{
    g_SoundSystem.UpdateMusic(step, TheBlobiverse.warp);
}

void CollisionSoundHook(int32_t type, float gain, float pitch)
{
    const CGameState* gs = GetGameState();
    if (type == int32_t(WorldEvent::PlayerDeath) && (gs->zoneCompleteHold || gs->gameCompleteHold))
        return;
    g_SoundSystem.PlaySound(type, gain, pitch);
}
