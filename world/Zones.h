// The zone table: the 23 zones of the game with their codes, how many wins
// complete them, which zone opens them and their display names; the
// level-set names that console commands use; level ids ("A3A-12").
// Read-only data, no state.
#pragma once

#include "core/CString.h"

constexpr int kZoneCount = 23;     // valid zone indices are 0..22
constexpr int kNoZone = 23;        // prerequisite / index meaning "none"
constexpr int kMaxLevelNumber = 9999;

// Zone indices named by the game's rules.
enum ZoneId
{
    ZoneMenu = 0,
    ZoneIntro = 1,
    ZoneA1 = 2, ZoneA2 = 3, ZoneA3A = 4, ZoneA3B = 5, ZoneA3C = 6,
    ZoneA4A = 7, ZoneA4B = 8, ZoneA4C = 9,
    ZoneF1 = 10, ZoneF2 = 11, ZoneF3A = 12, ZoneF3B = 13, ZoneF3C = 14,
    ZoneF4A = 15, ZoneF4B = 16, ZoneF4C = 17,
    ZoneS1 = 18, ZoneS2 = 19, ZoneS3 = 20, ZoneS4 = 21,
    ZoneTest = 22
};

struct ZoneInfo
{
    int index;
    int levelsToComplete;  // -1: endless, never completed
    const wchar_t* code;
    int prerequisite;      // kNoZone: no zone's completion opens it
    const wchar_t* nameKey;
};

// 23 rows in index order and a terminator row {23, -1, "", 23, ""}.
extern const ZoneInfo ZoneTable[kZoneCount + 1];

inline bool IsValidZone(int zone) { return zone >= 0 && zone < kZoneCount; }

// Row of a zone 0..22; any other index gives the terminator row.
const ZoneInfo& GetZoneInfo(int zone);

// The level-set name of a zone ("ambient3b"), or "" outside 0..22.
const wchar_t* ZoneLevelSetName(int zone);

// Case-insensitive, whole-name match against the 23 level-set names;
// 0 when nothing matches.
int LevelModeFromName(const wchar_t* name);

// "%s-%d" of a zone code and a 1-based level number.
CString MakeLevelId(const wchar_t* zoneCode, int level);
