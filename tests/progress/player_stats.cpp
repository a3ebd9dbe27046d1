// Zone progression: what a win opens, completes and returns.
#include "stats_fixture.h"

#include "world/Zones.h"

namespace {

// Records wins with PlayerStats::RecordWin and checks which levels and zones they open, complete
// or master. RecordWin changes the stats it is given; in these tests it returns true only when a
// win completes a zone with its last argument true. Newly opened zones are flagged one by one and
// together in anyNewUnlock, until ClearNewUnlocks. GetLevel also creates missing records, so
// reading through it can change the stats.
bool Open(const PlayerStats& s, int zone) { return !s.zones[zone].locked; }

// The size is tested first because GetLevel would create the missing record, and the question
// would then alter what it asks about. Levels count from 1, so level 2 needs a size of at least 2.
bool LevelOpen(PlayerStats& s, int zone, int level)
{
    return s.zones[zone].levels.size() >= size_t(level) && !s.zones[zone].GetLevel(level).locked;
}

} // namespace

TEST_F(StatsTest, WinsOpenLevelsThenCompleteTheZone)
{
    stats.OpenZone(ZoneA1);
    EXPECT_FALSE(PlayerStats::RecordWin(stats, ZoneA1, 1, true));
    EXPECT_TRUE(LevelOpen(stats, ZoneA1, 2));
    EXPECT_FALSE(stats.zones[ZoneA1].completed);
    EXPECT_FALSE(Open(stats, ZoneF1));
    EXPECT_EQ(stats.zones[ZoneA1].GetLevel(1).wins, 1u);

    EXPECT_TRUE(PlayerStats::RecordWin(stats, ZoneA1, 2, true));
    EXPECT_TRUE(stats.zones[ZoneA1].completed);
    EXPECT_TRUE(stats.zones[ZoneA1].mastered);
    EXPECT_TRUE(Open(stats, ZoneF1));
    EXPECT_TRUE(LevelOpen(stats, ZoneF1, 1));
    EXPECT_TRUE(stats.zones[ZoneF1].newlyUnlocked);
    EXPECT_TRUE(stats.anyNewUnlock);

    // A third level (only reachable by the level-change command) completes
    // the zone again and opens nothing new.
    stats.ClearNewUnlocks();
    EXPECT_FALSE(PlayerStats::RecordWin(stats, ZoneA1, 3, false));
    EXPECT_EQ(stats.zones[ZoneA1].levelCount, 3u);
    EXPECT_FALSE(stats.zones[ZoneF1].newlyUnlocked);
    EXPECT_FALSE(stats.anyNewUnlock);

    // Saved on every win.
    EXPECT_FALSE(ReadBytes("Vexal.sta").empty());
}

TEST_F(StatsTest, MasteryOnlyWhenTheWinCompletesTheZone)
{
    // The true given for level 1 is not remembered: the win on level 2 completes the zone with
    // false, so there is no mastery.
    EXPECT_FALSE(PlayerStats::RecordWin(stats, ZoneS1, 1, true));
    EXPECT_FALSE(PlayerStats::RecordWin(stats, ZoneS1, 2, false));
    EXPECT_TRUE(stats.zones[ZoneS1].completed);
    EXPECT_FALSE(stats.zones[ZoneS1].mastered);
    for (int z : {int(ZoneA2), int(ZoneF2), int(ZoneS2)})
    {
        EXPECT_TRUE(Open(stats, z));
        EXPECT_TRUE(LevelOpen(stats, z, 1));
        EXPECT_TRUE(stats.zones[z].newlyUnlocked);
    }
}

TEST_F(StatsTest, EndlessZonesOnlyOpenTheNextLevel)
{
    stats.OpenZone(ZoneS4);
    // Four wins open level 5, and no number of them here completes the zone.
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(PlayerStats::RecordWin(stats, ZoneS4, n, true));
    EXPECT_TRUE(LevelOpen(stats, ZoneS4, 5));
    EXPECT_FALSE(stats.zones[ZoneS4].completed);
}

TEST_F(StatsTest, TierThreeCompletionOpensEveryEndlessZone)
{
    const int tierThree[] = {ZoneA3A, ZoneA3B, ZoneA3C, ZoneF3A, ZoneF3B, ZoneF3C, ZoneS3};
    for (int z : tierThree)
    {
        // Checked before each win, so the zone must still be closed after six of the seven.
        EXPECT_FALSE(Open(stats, ZoneA4A));
        PlayerStats::RecordWin(stats, z, 3, false);
    }
    // The win that completed the seventh opened them at once.
    for (int z : {7, 8, 9, 15, 16, 17, 21, 22})
    {
        EXPECT_TRUE(Open(stats, z)) << z;
        EXPECT_TRUE(stats.zones[z].newlyUnlocked) << z;
        // These zones open without any level record, unlike ZoneA2, whose level 1 is open at once.
        EXPECT_EQ(stats.zones[z].levelCount, 0u) << z;
    }
}

TEST_F(StatsTest, CompletingTheMenuZoneOpensItsDependents)
{
    PlayerStats::RecordWin(stats, ZoneMenu, 1, false);
    EXPECT_TRUE(Open(stats, ZoneMenu));
    EXPECT_TRUE(Open(stats, ZoneIntro));
    EXPECT_TRUE(Open(stats, ZoneTest));
    EXPECT_FALSE(Open(stats, ZoneA1));
}

TEST_F(StatsTest, GetLevelGrowsWithLockedRecords)
{
    ZoneStats& zone = stats.zones[ZoneA2];
    zone.GetLevel(2);
    LevelStats& fifth = zone.GetLevel(5);
    EXPECT_EQ(zone.levelCount, 5u);
    EXPECT_EQ(fifth.levelNumber, 5u);
    // Index 2 is level 3, created only to fill the gap up to 5. Such a record keeps the number 0,
    // while the level asked for gets its own.
    EXPECT_EQ(zone.levels[2].levelNumber, 0u);
    EXPECT_EQ(zone.levels[3].levelNumber, 0u);
    EXPECT_TRUE(zone.levels[3].locked);
    EXPECT_EQ(zone.levels[3].bestTime, 1e30f);
    EXPECT_EQ(zone.levels[3].bestMassSpent, 1e30f);
    // Growing keeps every record where it was: the world holds a pointer.
    LevelStats* held = &zone.GetLevel(1);
    // Growing from 5 to 500 records would move the elements of a plain vector and leave the held
    // pointer dangling.
    zone.GetLevel(500);
    EXPECT_EQ(held, &zone.GetLevel(1));
    // A level outside the game's numbers is refused: a blank record that is
    // not stored, neither growing the records nor answering for another level.
    zone.GetLevel(500).wins = 7;
    zone.GetLevel(kMaxLevelNumber).wins = 3;
    for (int n : {0, -1, kMaxLevelNumber + 1, 2000000000})
    {
        LevelStats& refused = zone.GetLevel(n);
        EXPECT_EQ(refused.levelNumber, 0u) << n;
        EXPECT_EQ(refused.wins, 0u) << n;
        // Written on purpose: the next refused number must again read 0 wins, so nothing written
        // to a refused record may last.
        refused.wins = 99;
    }
    // The count comes from the request for kMaxLevelNumber above; the refused numbers added
    // nothing.
    EXPECT_EQ(zone.levelCount, uint32_t(kMaxLevelNumber));
    EXPECT_EQ(zone.GetLevel(1).wins, 0u);
    EXPECT_EQ(zone.GetLevel(500).wins, 7u);
    EXPECT_EQ(zone.GetLevel(kMaxLevelNumber).wins, 3u);
}
