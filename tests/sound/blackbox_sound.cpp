// The real game with sound on, recorded through openal-soft's wave output
// under Xvfb: a level plays and is heard, the installed sounds load without
// a complaint, the saved volumes apply; with "nosound" nothing is recorded.
#include "../app/GameProcess.h"
#include "WaveCapture.h"

#include <sys/stat.h>

#include <algorithm>

using namespace gametest;
using namespace soundtest;

namespace {

long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

class BlackboxSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = MakeHome("sound");
        ASSERT_FALSE(home.empty());
        game.reset(new GameProcess(home));
        ASSERT_EQ(mkdir(game->UserFolder().c_str(), 0755), 0);
        WriteFile(game->UserFolder() + "/UserBindings.cfg", "bind F6 \"changeLevel ambient1 2\"\nbind F9 exitApp\n");
        wav = home + "/capture.wav";
        conf = home + "/alsoft.conf";
        WriteFile(conf, "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n[wave]\nfile = " + wav +
                            "\n");
    }
    void Start(std::vector<std::string> args)
    {
        env = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf};
        size_t from = ReadFile(game->LogPath()).size();
        game->Start(args, env);
        ASSERT_TRUE(game->WaitForLog(kRunning, from)) << ReadFile(game->OutputPath());
    }
    bool Key(const std::string& keys) { return game->Xdotool("windowfocus --sync %W key " + keys); }
    // Waits until `seconds` more of output are in the recording.
    bool WaitForRecorded(double seconds)
    {
        long wanted = std::max(FileSize(wav), 0L) + long(seconds * 44100) * 4;
        for (int i = 0; i < 600; ++i) {
            if (FileSize(wav) >= wanted)
                return true;
            if (game->HasExited())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Exit()
    {
        ASSERT_TRUE(Key("F9"));
        EXPECT_EQ(game->WaitExit(), 0) << ReadFile(game->LogPath());
    }

    std::string home, wav, conf;
    std::vector<std::string> env;
    std::unique_ptr<GameProcess> game;
};

TEST_F(BlackboxSound, ALevelIsHeardAndTheSoundsLoadCleanly)
{
    Start({"window", "nosplash"});
    ASSERT_TRUE(Key("F6"));
    // The menu's song fades in, then the level's song follows it.
    ASSERT_TRUE(WaitForRecorded(6.0)) << ReadFile(game->LogPath());
    Exit();

    std::string log = ReadFile(game->LogPath());
    EXPECT_NE(log.find("ALFWInitOpenAL opened device"), std::string::npos) << log;
    EXPECT_NE(log.find("Loading post-splash sounds"), std::string::npos) << log;
    for (const char* complaint : {"WARNING", "ERR:", "can't load sound", "not loaded", "what song", "error ("})
        EXPECT_EQ(log.find(complaint), std::string::npos) << complaint << "\n" << log;

    WaveCapture w = ReadWave(wav);
    ASSERT_TRUE(w.ok);
    std::vector<float> levels = WindowLevels(w, 0.5);
    ASSERT_GE(levels.size(), 8u);
    // The music rises and is heard in the last seconds; nothing clips.
    float late = *std::max_element(levels.end() - 4, levels.end());
    EXPECT_GT(late, 0.01f);
    float peak = 0.0f;
    for (float v : w.mono)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 0.999f);
}

TEST_F(BlackboxSound, SavedVolumesApplyAndNoSoundRecordsNothing)
{
    // Music off by the saved volume: the recording stays silent.
    WriteFile(game->UserFolder() + "/Config.cfg", "ss_MusicGain \"0.0\"\nss_EffectsGain \"0.0\"\n");
    Start({"window", "nosplash"});
    ASSERT_TRUE(Key("F6"));
    ASSERT_TRUE(WaitForRecorded(5.0)) << ReadFile(game->LogPath());
    Exit();
    WaveCapture w = ReadWave(wav);
    ASSERT_TRUE(w.ok);
    std::vector<float> levels = WindowLevels(w, 0.5);
    ASSERT_FALSE(levels.empty());
    EXPECT_LT(*std::max_element(levels.begin(), levels.end()), 0.001f);
    EXPECT_NE(ReadFile(game->UserFolder() + "/Config.cfg").find("ss_MusicGain \"0.0"), std::string::npos);

    std::remove(wav.c_str());
    Start({"window", "nosplash", "nosound"});
    ASSERT_TRUE(Key("F6"));
    Exit();
    std::string log = ReadFile(game->LogPath());
    EXPECT_NE(log.find("not using sound"), std::string::npos);
    EXPECT_FALSE(FileExists(wav));
}

}  // namespace
