// Test fixture for level set-up: a per-user folder of its own (level ends
// save the statistics there) and a fresh statistics record.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/CString.h"
#include "core/File.h"
#include "progress/PlayerStats.h"
#include "world/World.h"

inline std::string MakeTempUserFolder()
{
    char pattern[] = "/tmp/vexal_levels_XXXXXX";
    const char* dir = mkdtemp(pattern);
    std::string folder = dir ? dir : "/tmp";
    std::system(("mkdir -p '" + folder + "/Stats/Backup'").c_str());
    GetAppEnvironment().SetUserFolder(CString::FromUTF8((folder + "/").c_str()));
    return folder;
}

class LevelTest : public ::testing::Test
{
protected:
    CBlobiverse& w = TheBlobiverse;
    std::string folder;

    void SetUp() override
    {
        folder = MakeTempUserFolder();
        PlayerStats& stats = GetPlayerStats();
        for (int z = 0; z < kStatsZoneCount; ++z)
            stats.zones[z].Reset(z);
        w.eventHook = nullptr;
    }

    void TearDown() override
    {
        w.EndLevel();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // A run of levels from the zone map, then its first attempt.
    void Begin(int zone, int level)
    {
        w.EndLevel();
        w.zoneIndex = zone;
        w.ResetLevelState(level);
        w.StartLevel(true);
    }
};
