// Zone progression and the in-memory statistics record. The file format is
// in StatsFile.cpp.
#include "progress/PlayerStats.h"

#include "core/Log.h"
#include "world/Zones.h"

namespace {

// Completing all of these opens every endless zone.
const int kTierThreeZones[] = {ZoneA3A, ZoneA3B, ZoneA3C, ZoneF3A, ZoneF3B, ZoneF3C, ZoneS3};

// Level records beyond this are never created: a level number from a
// console line must not grow the record array (and the file) without bound.
const int kMaxLevelRecords = kMaxLevelNumber;

} // namespace

void ZoneStats::Reset(int index)
{
    m_ZoneIndex = index;
    locked = 1;
    completed = 0;
    mastered = 0;
    pad = 0;
    levelCount = 0;
    levels.clear();
    newlyUnlocked = 0;
}

LevelStats& ZoneStats::GetLevel(int n)
{
    // A level the game never starts has no record: the caller gets a fresh
    // one that is not stored, so nothing it writes reaches another level.
    if (n < 1 || n > kMaxLevelRecords)
    {
        CLog::Warning(L"no record for level %d of zone %d", n, int(m_ZoneIndex));
        static LevelStats scratch;
        scratch = LevelStats();
        return scratch;
    }
    if (levels.size() < size_t(n))
    {
        levels.resize(size_t(n));
        levelCount = uint32_t(n);
    }
    LevelStats& record = levels[size_t(n) - 1];
    if (record.levelNumber == 0)
        record.levelNumber = uint32_t(n);
    return record;
}

void PlayerStats::OpenZone(int z)
{
    if (z < 0 || z >= kStatsZoneCount)
        return;
    zones[z].m_ZoneIndex = z;
    zones[z].locked = 0;
    zones[z].GetLevel(1).locked = 0;
}

void PlayerStats::ClearNewUnlocks()
{
    for (ZoneStats& zone : zones)
        zone.newlyUnlocked = 0;
    anyNewUnlock = 0;
}

bool PlayerStats::RecordWin(PlayerStats& stats, int z, int n, bool mastered)
{
    bool result = false;
    if (z < 0 || z >= kStatsZoneCount || n < 1)
        return false;

    stats.zones[z].GetLevel(n).wins += 1;

    const int toComplete = GetZoneInfo(z).levelsToComplete;
    if (toComplete >= 0 && n >= toComplete)
    {
        stats.zones[z].completed = 1;
        if (mastered)
        {
            stats.zones[z].mastered = 1;
            result = true;
        }
        for (int i = 0; i < kStatsZoneCount; ++i)
        {
            if (GetZoneInfo(i).prerequisite != z)
                continue;
            if (stats.zones[i].locked)
            {
                stats.anyNewUnlock = 1;
                stats.zones[i].newlyUnlocked = 1;
            }
            stats.OpenZone(i);
        }
    }
    else if (n < kMaxLevelRecords)
    {
        stats.zones[z].GetLevel(n + 1).locked = 0;
    }

    bool tierThreeDone = true;
    for (int zone : kTierThreeZones)
        tierThreeDone = tierThreeDone && stats.zones[zone].completed;
    if (tierThreeDone)
    {
        for (int i = 1; i < kStatsZoneCount; ++i)
        {
            if (GetZoneInfo(i).levelsToComplete < 0 && stats.zones[i].locked)
            {
                stats.zones[i].m_ZoneIndex = i;
                stats.zones[i].locked = 0;
                stats.zones[i].newlyUnlocked = 1;
                stats.anyNewUnlock = 1;
            }
        }
    }

    Save(stats);
    return result;
}

PlayerStats& GetPlayerStats()
{
    static PlayerStats stats;
    return stats;
}
