// The sound system's budgets, on openal-soft's null output with the
// installed sounds:
// - BM_SoundFrame: one tick's sound work (music update, the consume loops,
//   the song layers), goal under 0.05 ms. Arg 1: the default song; arg 11:
//   the layered song 11 over a full world of 3000 motes.
// - BM_GameStartUpWithSound: the real game (window, no splash) from its
//   entry to the start of the tick after the first frame drawn with sound
//   on, goal under 0.5 s; "sound_ms" is the sound start-up's share and
//   "first_frame_ms" the time to the very first frame (drawn before the
//   sound starts, at the end of the second tick). Arg 0
//   is the same start with "nosound", for comparison. Needs an X display
//   (DISPLAY); skipped without one.
// - BM_PeakMemoryAllSongs: a process that starts the sound system and
//   decodes every song; "peak_MB" is its peak resident size, goal under
//   300 MB.
// - BM_FirstStartOfSongTen: the frames that start the zone S3 for the first
//   time in a run: the song is selected as a level start does, then the
//   ticks run until its six layers play. The time is the worst of those
//   frames' sound work, goal under 50 ms. Before it, the game's frames run
//   paced at 80 a second for as long as the sound start-up still works
//   ahead (at most 10 s); "lead_worst_ms" is the worst of those frames, goal
//   under 50 ms, and "peak_MB" the process's peak resident size at the end,
//   with every song decoded, goal under 300 MB. Each iteration is a fresh
//   process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/GameAudio.h"
#include "app/GameWindow.h"
#include "app/Lifecycle.h"
#include "sound/Music.h"
#include "sound/SoundSystem.h"
#include "world/Blobiverse.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kNullOutput = setenv("ALSOFT_DRIVERS", "null", 0);

bool StartSound()
{
    if (chdir(VEXAL_GAME_DIR) != 0)
        return false;
    SoundSystem& s = g_SoundSystem;
    s.ResetStartupState(nullptr);
    if (!s.InitOpenAL())
        return false;
    s.LoadPreSplashSounds();
    s.LoadPostSplashSounds();
    s.DecodeSongsAhead();
    return true;
}

void BM_SoundFrame(benchmark::State& state)
{
    (void)kNullOutput;
    SoundSystem& s = g_SoundSystem;
    s.currentSong = int(state.range(0));
    if (!StartSound()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    CBlobiverse& w = TheBlobiverse;
    w.moteCount = state.range(0) == 11 ? CBlobiverse::MaxMotes : 1;
    for (int i = 0; i < w.moteCount; ++i) {
        w.motes[i].radius = 5.0f;
        w.motes[i].position[0] = float(i % 60) * 30.0f;
        w.motes[i].position[1] = float(i / 60) * 30.0f;
        w.motes[i].computerControlled = (i % 10 == 3) ? 1 : 0;
    }
    w.motes[0].growthThisStep = 0.001f;
    w.playerConsumedLevel = 0.00001f;
    // Past the start: the song plays and the loops run.
    for (int i = 0; i < 10; ++i)
        UpdateGameAudio(0.0125f);
    for (auto _ : state)
        UpdateGameAudio(0.0125f);
    s.Shutdown();
    w.moteCount = 0;
}
BENCHMARK(BM_SoundFrame)->Arg(1)->Arg(11)->Unit(benchmark::kMicrosecond);

// Times the start-up of the real game in a child process.
struct StartUpWatch : TickHooks {
    Clock::time_point start;
    int ticks = 0;
    int pipe = -1;
    double soundMs = 0.0;
    void EndCountdown() override
    {
        auto t = Clock::now();
        TickHooks::EndCountdown();
        soundMs = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    }
    double firstFrame = 0.0;
    void RunCommands() override
    {
        // Each tick begins right after a frame is drawn: the first frame, and
        // in the third tick the first frame drawn with sound on.
        ++ticks;
        if (ticks == 1)
            firstFrame = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ticks == 3) {
            double total = std::chrono::duration<double>(Clock::now() - start).count();
            double report[3] = {total, soundMs, firstFrame};
            if (write(pipe, report, sizeof report) != sizeof report)
                _exit(2);
            _exit(0);
        }
        TickHooks::RunCommands();
    }
};

void BM_GameStartUpWithSound(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display");
        return;
    }
    double soundMs = 0.0, firstFrameMs = 0.0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        char home[] = "/tmp/vexal-bench-XXXXXX";
        if (!mkdtemp(home)) {
            state.SkipWithError("mkdtemp");
            return;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            setenv("HOME", home, 1);
            setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);
            setenv("VEXAL_NO_DIALOGS", "1", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            if (chdir(VEXAL_GAME_DIR) != 0)
                _exit(3);
            StartUpWatch* watch = new StartUpWatch;
            watch->pipe = fds[1];
            watch->start = Clock::now();
            SetTickHooks(watch);
            char arg0[] = "vexal", arg1[] = "window", arg2[] = "nosplash", arg3[] = "nosound";
            char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
            GameMain(state.range(0) ? 3 : 4, argv);
            _exit(4);
        }
        close(fds[1]);
        double report[3] = {0.0, 0.0, 0.0};
        bool ok = read(fds[0], report, sizeof report) == sizeof report;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        std::system((std::string("rm -rf ") + home).c_str());
        if (!ok) {
            state.SkipWithError("the game did not reach its third tick");
            return;
        }
        state.SetIterationTime(report[0]);
        soundMs += report[1];
        firstFrameMs += report[2];
    }
    state.counters["sound_ms"] = soundMs / double(state.iterations());
    state.counters["first_frame_ms"] = firstFrameMs / double(state.iterations());
}
BENCHMARK(BM_GameStartUpWithSound)->Arg(1)->Arg(0)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs work in a fresh child process, which fills report; false when the
// child could not be made or did not report. Each measurement that needs a
// sound system of its own, or its own peak memory, goes through here.
template <size_t N, class Work>
bool RunInChild(double (&report)[N], Work work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double mine[N] = {};
        if (!work(mine))
            _exit(3);
        if (write(fds[1], mine, sizeof mine) != sizeof mine)
            _exit(2);
        _exit(0);
    }
    close(fds[1]);
    bool ok = pid > 0 && read(fds[0], report, sizeof report) == sizeof report;
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return ok;
}

double PeakMB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_PeakMemoryAllSongs(benchmark::State& state)
{
    double peakMB = 0.0;
    for (auto _ : state) {
        double report[1] = {-1.0};
        bool ok = RunInChild(report, [](double* out) {
            g_SoundSystem.currentSong = 1;
            if (!StartSound())
                return false;
            for (int i = 1; i < kSongCount; ++i)
                g_SoundSystem.PlaySong(i);
            bool all = true;
            for (int i = 1; i < kSongCount; ++i)
                for (CTrackOpenAL* layer : g_SoundSystem.songs[i]->layers)
                    all = all && layer->loaded;
            out[0] = all ? PeakMB() : -1.0;
            return true;
        });
        if (!ok || report[0] < 0.0) {
            state.SkipWithError("not every song decoded");
            return;
        }
        peakMB = report[0];
    }
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_PeakMemoryAllSongs)->Iterations(1)->Unit(benchmark::kMillisecond);

bool SongTenReady()
{
    for (CTrackOpenAL* layer : g_SoundSystem.songs[10]->layers)
        if (!layer->loaded)
            return false;
    return true;
}

void BM_FirstStartOfSongTen(benchmark::State& state)
{
    double leadWorst = 0.0, peakMB = 0.0;
    for (auto _ : state) {
        double report[3] = {-1.0, 0.0, 0.0};
        bool ok = RunInChild(report, [](double* out) {
            SoundSystem& s = g_SoundSystem;
            s.currentSong = 1;
            if (!StartSound())
                return false;
            auto ms = [](Clock::time_point from) {
                return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
            };
            // The zone map's frames while the start-up works ahead.
            double lead = 0.0;
            for (auto end = Clock::now() + std::chrono::seconds(10);
                 Clock::now() < end && !(SongTenReady() && s.SongsDecodedAhead());) {
                auto t = Clock::now();
                UpdateGameAudio(0.0125f);
                lead = std::max(lead, ms(t));
                std::this_thread::sleep_for(std::chrono::microseconds(12500));
            }
            // The level start, then its ticks until the layers play.
            double worst = 0.0;
            auto t = Clock::now();
            s.UpdateMusic(0.0f, 1.0f);
            s.SelectSong(10, 0.5f);
            UpdateGameAudio(0.0125f);
            worst = ms(t);
            for (int frame = 0; frame < 200 && !s.songs[10]->playing; ++frame) {
                t = Clock::now();
                UpdateGameAudio(0.0125f);
                worst = std::max(worst, ms(t));
            }
            bool played = s.songs[10]->playing && SongTenReady();
            out[0] = played ? worst : -1.0;
            out[1] = lead;
            out[2] = PeakMB();
            return true;
        });
        if (!ok || report[0] < 0.0) {
            state.SkipWithError("song 10 did not start");
            return;
        }
        state.SetIterationTime(report[0] / 1000.0);
        leadWorst = std::max(leadWorst, report[1]);
        peakMB = std::max(peakMB, report[2]);
    }
    state.counters["lead_worst_ms"] = leadWorst;
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_FirstStartOfSongTen)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
