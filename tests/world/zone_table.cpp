// The zone table: level-set names, level ids and the structure its rows
// encode (which zone opens which).
#include <gtest/gtest.h>

#include "world/Zones.h"

// Names match as a whole and without regard to case. A near miss, an empty name and a null pointer
// all give 0, which is also the menu's number, so 0 alone does not prove a match.
TEST(ZoneTable, LevelSetNames)
{
    const struct { const wchar_t* name; int zone; } cases[] = {
        {L"smart3", 20}, {L"SMART3", 20}, {L"Smart3", 20}, {L"ambient3b", 5}, {L"menu", 0},
        {L"test", 22}, {L"force4c", 17}, {L"smart", 0}, {L"ambient3", 0}, {L"", 0},
        {L"smart33", 0}, {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelModeFromName(c.name), c.zone) << (c.name ? c.name : L"(null)");
    // The round trip also requires distinct names: a duplicate would lead back to the wrong zone.
    for (int z = 0; z < kZoneCount; ++z)
        EXPECT_EQ(LevelModeFromName(ZoneLevelSetName(z)), z);
}

TEST(ZoneTable, LevelIds)
{
    // An id is the zone's code, a dash and the level number without padding.
    EXPECT_STREQ(MakeLevelId(GetZoneInfo(4).code, 12).c_str(), L"A3A-12");
    EXPECT_STREQ(MakeLevelId(GetZoneInfo(0).code, 1).c_str(), L"M-1");
    EXPECT_STREQ(MakeLevelId(GetZoneInfo(13).code, 7).c_str(), L"F3B-7");
}

TEST(ZoneTable, RowsAndTheirStructure)
{
    // Lookups by zone number rely on each row standing at its own index.
    for (int z = 0; z < kZoneCount; ++z)
        EXPECT_EQ(ZoneTable[z].index, z);
    // One extra row follows the real zones, and numbers outside the table, on either side, resolve
    // to it.
    const ZoneInfo& end = ZoneTable[kZoneCount];
    EXPECT_EQ(end.index, 23);
    EXPECT_EQ(end.levelsToComplete, -1);
    EXPECT_EQ(end.prerequisite, 23);
    EXPECT_STREQ(end.code, L"");
    EXPECT_EQ(&GetZoneInfo(-1), &end);
    EXPECT_EQ(&GetZoneInfo(23), &end);

    // The introductory chain, then the branches.
    EXPECT_EQ(GetZoneInfo(ZoneA1).prerequisite, ZoneIntro);
    EXPECT_EQ(GetZoneInfo(ZoneF1).prerequisite, ZoneA1);
    EXPECT_EQ(GetZoneInfo(ZoneS1).prerequisite, ZoneF1);
    for (int z : {int(ZoneA2), int(ZoneF2), int(ZoneS2)})
        EXPECT_EQ(GetZoneInfo(z).prerequisite, ZoneS1);
    // The menu names itself as prerequisite, so a walk up the chain must stop there or it would
    // never end.
    EXPECT_EQ(GetZoneInfo(ZoneMenu).prerequisite, ZoneMenu);
    EXPECT_EQ(GetZoneInfo(ZoneTest).prerequisite, ZoneMenu);
    // Endless zones are opened by no zone's completion.
    for (int z = 1; z < kZoneCount; ++z)
    {
        // A negative levelsToComplete marks an endless zone. The menu is left out by starting at
        // 1, and the test zone because it names the menu.
        if (z != ZoneTest && GetZoneInfo(z).levelsToComplete < 0)
        {
            EXPECT_EQ(GetZoneInfo(z).prerequisite, kNoZone) << z;
        }
    }
    EXPECT_STREQ(GetZoneInfo(ZoneTest).nameKey, L"test levels");
}
