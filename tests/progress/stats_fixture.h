// A per-user folder of its own for statistics tests, and a fresh record.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CString.h"
#include "core/File.h"
#include "progress/PlayerStats.h"

// Gives statistics tests a folder on disk and a record whose zones have been reset. SetUp makes
// the folder with its Stats/Backup subfolder, points the application's user folder at it, then
// resets the zones; TearDown removes the folder. Paths given to the byte helpers are relative to
// that folder.
class StatsTest : public ::testing::Test
{
protected:
    std::string folder;
    PlayerStats stats;

    void SetUp() override
    {
        char pattern[] = "/tmp/vexal_stats_XXXXXX";
        const char* dir = mkdtemp(pattern);
        folder = dir ? dir : "/tmp";
        std::system(("mkdir -p '" + folder + "/Stats/Backup'").c_str());
        GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder + "/").c_str()));
        // Reset receives the zone's own index, so the record is filled zone by zone.
        for (int z = 0; z < kStatsZoneCount; ++z)
            stats.zones[z].Reset(z);
    }

    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    std::vector<unsigned char> ReadBytes(const std::string& name) const
    {
        // A file that can't be opened reads as an empty vector.
        std::ifstream in(Path(name), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }

    void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};
