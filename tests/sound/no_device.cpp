// A machine on which OpenAL opens no device: the game says so once, stops
// announcing sounds, and every later sound call stays silent and quiet.
// The output driver is chosen before this process first loads OpenAL.
#include "SoundTestUtil.h"

#include <cstdlib>

#include "app/GameAudio.h"
#include "app/GameState.h"
#include "app/Lifecycle.h"
#include "world/Blobiverse.h"

using namespace soundtest;

namespace {

// No backend of this name exists, so no device opens.
const int kNoOutput = setenv("ALSOFT_DRIVERS", "no-such-output", 1);

TEST(NoDevice, TheGamePlaysSilentlyAndSaysSoOnce)
{
    (void)kNoOutput;
    CGameState* gs = GetGameState();
    gs->soundEnabled = 1;
    LogWatch log;
    InitializeSoundSystem();
    EXPECT_FALSE(g_SoundSystem.IsInitialized());
    EXPECT_EQ(gs->soundEnabled, 0);   // the HUD stops showing "loading sounds"
    for (int i = 0; i < 200; ++i) {
        UpdateGameAudio(0.0125f);
        CollisionSoundHook(int32_t(WorldEvent::Absorption), 1.0f, 1.0f);
        g_SoundSystem.SelectSong(1 + i % 3, 0.5f);
    }
    std::wstring text = log.Since();
    EXPECT_EQ(Count(text, L"Failed to initialize OpenAL"), 1) << CString(text.c_str()).ToUTF8();
    EXPECT_EQ(Count(text, L"No audio device could be opened: the game plays without sound"), 1);
    size_t end = text.find(L"No audio device could be opened");
    // Nothing after the notice.
    EXPECT_EQ(text.find(L'\n', end) + 1, text.size()) << CString(text.c_str()).ToUTF8();
    g_SoundSystem.Shutdown();
    DeleteGameState();
}

}  // namespace
