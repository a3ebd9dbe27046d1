// The sound generator's budgets:
// - BM_GenerateAllSounds: wall time for the generator to make every sound
//   file on all cores (as the build does, one file per job), goal under 30 s
//   on 15 cores;
// - its counters: "total_MB", the size of all installed sound files, goal
//   under 30 MB, and "files", how many there are.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

double FolderMB(const std::string& dir, int& files)
{
    double bytes = 0;
    files = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".ogg") {
            bytes += (double)e.file_size();
            ++files;
        }
    return bytes / (1024.0 * 1024.0);
}

void BM_GenerateAllSounds(benchmark::State& state)
{
    char tmpl[] = "/tmp/vexal_soundgen_bench_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = tmpl;
    const std::string cmd = "'" + std::string(VEXAL_GAME_DIR) + "/../soundgen' '" + dir + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int rc = std::system(cmd.c_str());
        const auto end = std::chrono::steady_clock::now();
        if (rc != 0) {
            state.SkipWithError("the generator failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    int files = 0;
    state.counters["total_MB"] = FolderMB(std::string(VEXAL_GAME_DIR) + "/sounds", files);
    state.counters["files"] = files;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GenerateAllSounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
