// Player statistics: per zone whether it is open, completed and mastered,
// per level the attempts, wins, deaths and best results, and the eleven
// achievement flags. Zone progression (a win opens the next level or
// completes the zone and opens the zones that depend on it) is decided here.
// The records are laid out exactly as the statistics file stores them
// (StatsFile.cpp reads and writes them).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

struct ByteReader;

constexpr int kStatsZoneCount = 23;
constexpr int kAchievementCount = 11;

// One level of one zone: 64 bytes, stored in the file byte for byte.
struct LevelStats
{
    uint32_t levelNumber = 0;   // 0 in a record never addressed
    uint8_t locked = 1;
    uint8_t pad[3] = {0, 0, 0};
    uint32_t attempts = 0;
    uint32_t wins = 0;
    uint32_t variantsPlayed = 0;
    uint32_t variantsWon = 0;
    uint32_t deaths[4] = {0, 0, 0, 0};  // by ordinary mote, special, brain, wall
    float bestTime = 1e30f;
    float bestMassSpent = 1e30f;
    float TimeSpent[4] = {0, 0, 0, 0};

    bool IsValid() const;   // logs a warning at the first failed test
    void SwapBytes();
};
static_assert(sizeof(LevelStats) == 64, "LevelStats is stored byte for byte");

struct ZoneStats
{
    // The zone header as the file stores it (12 bytes).
    int32_t m_ZoneIndex = 23;
    uint8_t locked = 1;
    uint8_t completed = 0;
    uint8_t mastered = 0;
    uint8_t pad = 0;
    uint32_t levelCount = 0;

    // Record k is level k + 1. A deque, so that growing it never moves a
    // record: the world holds a pointer to the current level's record while
    // a win creates the next one.
    std::deque<LevelStats> levels;
    uint8_t newlyUnlocked = 0;       // not stored

    void Reset(int index);
    // Record of 1-based level n, created (locked) with any missing ones
    // before it. A level outside 1..9999 (the level numbers the game starts)
    // is refused with a log line: the answer is a blank record that is not
    // stored, so no level number can grow the records without bound.
    LevelStats& GetLevel(int n);
    bool IsValid() const;   // logs a warning at the first failed test
    void SwapBytes();
    // One zone block of the statistics file (StatsFile.cpp).
    bool Read(ByteReader& in, int index, bool flip);
    void Write(std::vector<unsigned char>& out) const;
};

struct PlayerStats
{
    ZoneStats zones[kStatsZoneCount];
    uint8_t achievements[kAchievementCount] = {};
    uint8_t anyNewUnlock = 0;

    // Records a win; true when it completed the zone with mastery. Saves.
    static bool RecordWin(PlayerStats& stats, int zone, int level, bool mastered);
    // Statistics file "Vexal.sta" in the per-user folder (StatsFile.cpp).
    static bool Load(PlayerStats& stats);
    static bool Save(const PlayerStats& stats);

    // Opens zone z with its level 1 (game initialisation opens 0 and 1).
    void OpenZone(int z);
    // Clears every zone's newly-unlocked flag and the any-new-unlock flag.
    void ClearNewUnlocks();
};

PlayerStats& GetPlayerStats();
