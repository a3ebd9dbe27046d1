// Loading the score files at start-up, clustering included: every record of
// every file in "Stats\" is read, sorted and clustered before the first frame.
//
// Large: one player's file of 300 000 pairs for one level (2.4 MB), masses
// and times spread at random. Many: one file of 200 000 records of 3 pairs
// each, spread at random or all three equal (no start of the clustering ever
// leaves no cluster empty, so each record takes every one of its random
// starts). Goal on the reference machine: each well under 0.5 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/Random.h"
#include "progress/ScoreFiles.h"

namespace fs = std::filesystem;

namespace {

struct FileBytes
{
    std::vector<unsigned char> b;

    void I32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back((unsigned char)(uint32_t(v) >> (8 * i)));
    }
    void F32(float v)
    {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        I32(bits);
    }
    void Key(const std::string& key)
    {
        I32(int32_t(key.size() * 2));
        for (char c : key)
        {
            b.push_back((unsigned char)c);
            b.push_back(0);
        }
    }
};

// A fixed sequence of its own, so the files are the same on every run.
struct Numbers
{
    uint32_t state = 12345;
    float Next(float scale)
    {
        state = state * 1664525u + 1013904223u;
        return scale * float(state >> 8) / float(1u << 24);
    }
};

std::string ScratchFolder()
{
    static std::string folder;
    if (folder.empty())
    {
        char pattern[] = "/tmp/vexal_bench_scores_XXXXXX";
        const char* dir = mkdtemp(pattern);
        folder = dir ? dir : "/tmp/vexal_bench_scores";
        GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder + "/").c_str()));
    }
    return folder;
}

// Writes the one file of the Stats folder.
void WriteScoreFile(const FileBytes& file)
{
    const fs::path stats = fs::path(ScratchFolder()) / "Stats";
    fs::remove_all(stats);
    fs::create_directories(stats / "Backup");
    std::ofstream out(stats / "Guest.sco", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.b.data()), std::streamsize(file.b.size()));
}

void LoadAll(benchmark::State& state)
{
    size_t pairs = 0;
    for (auto _ : state)
    {
        ScoreList list;
        SRand(1);
        LoadAllScoreFiles(list);
        pairs = 0;
        for (const CPlayerScores* player : list)
            for (const CLevelScores* level : player->levels)
                pairs += level->pairs.size();
        ClearScoreList(list);
    }
    state.counters["pairs"] = double(pairs);
}

void BM_LoadLargeScoreFile(benchmark::State& state)
{
    const int count = int(state.range(0));
    FileBytes file;
    file.b.push_back(0);
    file.I32(1);
    file.I32(1);
    file.Key("A3B-7");
    file.I32(count);
    Numbers numbers;
    for (int i = 0; i < count; ++i)
    {
        file.F32(1.0f + numbers.Next(40.0f));
        file.F32(5.0f + numbers.Next(300.0f));
    }
    WriteScoreFile(file);
    LoadAll(state);
    state.counters["bytes"] = double(file.b.size());
}
BENCHMARK(BM_LoadLargeScoreFile)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadManySmallRecords(benchmark::State& state)
{
    const int records = int(state.range(0));
    const bool equal = state.range(1) != 0;
    FileBytes file;
    file.b.push_back(0);
    file.I32(1);
    file.I32(records);
    Numbers numbers;
    for (int r = 0; r < records; ++r)
    {
        file.Key("A" + std::to_string(1 + r % 4) + "-" + std::to_string(r));
        file.I32(3);
        const float mass = 1.0f + numbers.Next(40.0f), time = 5.0f + numbers.Next(300.0f);
        for (int i = 0; i < 3; ++i)
        {
            file.F32(equal ? mass : 1.0f + numbers.Next(40.0f));
            file.F32(equal ? time : 5.0f + numbers.Next(300.0f));
        }
    }
    WriteScoreFile(file);
    LoadAll(state);
    state.counters["bytes"] = double(file.b.size());
}
BENCHMARK(BM_LoadManySmallRecords)->Args({200000, 0})->Args({200000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
