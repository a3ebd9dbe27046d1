// Every benchmark program runs with a per-user folder and a HOME of its own
// in a fresh temporary folder, removed at the end, so that nothing a
// benchmark writes (the log, statistics, configuration) lands in the
// installation folder it reads its data from, or in the user's own folders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CString.h"
#include "core/File.h"

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/vexal-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("vexal benchmark: no temporary folder");
        return 1;
    }
    const std::string folder = pattern;
    std::error_code ec;
    std::filesystem::create_directories(folder + "/Stats/Backup", ec);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder + "/").c_str()).c_str());

    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        status = 1;
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!std::getenv("VEXAL_KEEP_BENCH_FOLDER"))
        std::filesystem::remove_all(folder, ec);
    return status;
}
