// The zone map's layout: the frame over several view sizes against worked
// numbers, the table's commands against the world's zone names, the tier-4
// rule, level counts, level offsets and level commands.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CommandArgs.h"
#include "progress/PlayerStats.h"
#include "ui/ZoneLayout.h"
#include "world/Zones.h"

namespace {

// Each row of numbers separates what follows the whole view from what follows the clamped frame,
// so a mix-up of the two shows as soon as the view is wider than 16:9 or narrower than 4:3.
TEST(ZoneLayout, FrameAndPositionsOverViewSizes)
{
    struct Case {
        int W, H;
        double Wp, Hp;
        int font;
        double introX, introY, introSize;
        double zone2X, zone2Y;     // NaN: not checked
        double optionsX, optionsY;
    };
    // NaN never compares equal, even to itself, so the check below has to go through std::isnan; a
    // plain comparison with this value would not skip the row.
    const double no = std::nan("");
    // At 2560 x 1080 the frame width is held to 1080 * 16/9 = 1920, yet the intro zone still sits
    // at half the full width, 1280. Positions come from the view and sizes from the frame: at 1280
    // x 1024 the intro's y is 0.42 * 1024 = 430.08, but its size is 0.12 * 960 = 115.2. The
    // options zone is at 0.913 W and 0.878 H of the view in every row.
    const Case cases[] = {
        {1024, 768, 1024, 768, 6, 512, 322.56, 92.16, 625.9, 268.3, 934.912, 674.304},
        {2560, 1080, 1920, 1080, 7, 1280, 453.6, 129.6, no, no, 2337.28, 948.24},
        {800, 600, 800, 600, 6, 400, 252, 72, no, no, 730.4, 526.8},
        // 5:4 is narrower than 4:3: the frame height follows the width.
        {1280, 1024, 1280, 960, 7, 640, 430.08, 115.2, no, no, 1168.64, 899.072},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        ZoneFrame f = ZoneFrame::Make(c.W, c.H);
        EXPECT_DOUBLE_EQ(f.Wp, c.Wp);
        EXPECT_DOUBLE_EQ(f.Hp, c.Hp);
        EXPECT_EQ(f.fontSlot, c.font);
        double x, y;
        f.ZonePosition(GetZoneRow(1), x, y);
        EXPECT_NEAR(x, c.introX, 1e-9);
        EXPECT_NEAR(y, c.introY, 1e-9);
        EXPECT_NEAR(f.ZoneSize(GetZoneRow(1).tier), c.introSize, 1e-9);
        if (!std::isnan(c.zone2X))
        {
            // The expected position is rounded to one decimal, hence the wide tolerance of 0.05.
            f.ZonePosition(GetZoneRow(2), x, y);
            EXPECT_NEAR(x, c.zone2X, 0.05);
            EXPECT_NEAR(y, c.zone2Y, 0.05);
        }
        f.ZonePosition(GetZoneRow(0), x, y);
        EXPECT_NEAR(x, c.optionsX, 1e-9);
        EXPECT_NEAR(y, c.optionsY, 1e-9);
    }
}

// A ring zone is placed relative to its parent's computed position, so moving zone 3 in the table
// carries zones 4 and 8 with it. A parent of -1 stands for the frame's centre.
TEST(ZoneLayout, RingsStartFromTheirParentZone)
{
    ZoneFrame f = ZoneFrame::Make(1024, 768);
    struct Case { int zone, parent; };
    for (Case c : {Case{4, 3}, Case{8, 3}, Case{12, 11}, Case{17, 11}, Case{20, -1}, Case{11, -1}})
    {
        const ZoneRow& row = GetZoneRow(c.zone);
        double px = f.cx, py = f.cy;
        if (c.parent >= 0)
            f.ZonePosition(GetZoneRow(c.parent), px, py);
        double x, y;
        f.ZonePosition(row, x, y);
        // The ring is an ellipse: a radius of 0.1 reaches 97.28 pixels sideways but 80.64 up or
        // down. The factor 0.95 / 0.75 * 768 equals 0.95 * 1024 only because this view is 4:3.
        EXPECT_NEAR(x, px + row.radius * (0.95 / 0.75) * 768 * std::cos(row.angle), 1e-9) << c.zone;
        EXPECT_NEAR(y, py + 1.05 * row.radius * 768 * std::sin(row.angle), 1e-9) << c.zone;
    }
}

TEST(ZoneLayout, SizesByTier)
{
    ZoneFrame f = ZoneFrame::Make(1024, 768);
    // Indexed by tier with the options tier last; a further tier needs another entry here, or the
    // loop reads past the end.
    const double zone[] = {0.12, 0.102, 0.088, 0.078, 0.069, 0.078};
    const double level[] = {1.0, 0.95, 0.91, 0.85, 0.8};
    for (int tier = 0; tier <= kOptionsTier; ++tier)
        EXPECT_NEAR(f.ZoneSize(tier), zone[tier] * 768, 1e-9) << tier;
    // Stops before the options tier, whose zone has no level buttons.
    for (int tier = 0; tier < 5; ++tier)
        EXPECT_NEAR(f.LevelSize(tier), 0.04 * 768 * level[tier], 1e-9) << tier;
    // A view of one pixel still gives discs of one pixel.
    ZoneFrame tiny = ZoneFrame::Make(0, 0);
    // 0.069 of one pixel would be far below 1, so the size is raised to the minimum, which
    // compares exactly.
    EXPECT_EQ(tiny.ZoneSize(4), 1.0);
    EXPECT_EQ(tiny.LevelSize(4), 1.0);
}

// Row index and zone number must agree, because callers pass a zone number straight to GetZoneRow;
// reordering the table breaks them.
TEST(ZoneLayout, EveryCommandNamesItsOwnZone)
{
    for (int row = 0; row < kZoneRowCount; ++row)
    {
        const ZoneRow& r = GetZoneRow(row);
        EXPECT_EQ(r.zone, row);
        CCommandArgs args;
        args.Tokenize(r.command);
        // Trailing blanks in a padded command must not count as a further argument.
        ASSERT_EQ(args.Count(), 2) << row;
        EXPECT_STREQ(args.Arg(0).c_str(), L"changeLevel");
        if (row == 0)
            EXPECT_STREQ(args.Arg(1).c_str(), L"pauseMenu");
        else
            EXPECT_EQ(LevelModeFromName(args.Arg(1).c_str()), row) << row;
        // Comparing two conditions checks both directions: row 0 has the options tier and no other
        // row does.
        EXPECT_EQ(r.tier == kOptionsTier, row == 0);
        EXPECT_EQ(r.levels == kLevelsFromStats, r.tier == 4) << row;
    }
    // The three padded commands keep their blanks.
    EXPECT_STREQ(GetZoneRow(1).command, L"changeLevel intro   ");
    EXPECT_STREQ(GetZoneRow(10).command, L"changeLevel force1  ");
    EXPECT_STREQ(GetZoneRow(18).command, L"changeLevel smart1  ");
}

TEST(ZoneLayout, TierFourNeedsEveryTierThreeZoneCompleted)
{
    PlayerStats stats;
    for (int z = 0; z < kStatsZoneCount; ++z)
        stats.zones[z].Reset(z);
    const int tierThree[] = {4, 5, 6, 12, 13, 14, 20};
    for (int missing : tierThree)
    {
        // Rewrites all seven flags on each pass, so the zone left out last time is completed again
        // and exactly one is missing.
        for (int z : tierThree)
            stats.zones[z].completed = z != missing;
        EXPECT_FALSE(TierFourOpen(stats)) << missing;
    }
    for (int z : tierThree)
        stats.zones[z].completed = 1;
    // Other zones' flags do not matter.
    stats.zones[3].completed = 0;
    EXPECT_TRUE(TierFourOpen(stats));
}

TEST(ZoneLayout, LevelCountsComeFromTheRowOrTheStatistics)
{
    PlayerStats stats;
    for (int z = 0; z < kStatsZoneCount; ++z)
        stats.zones[z].Reset(z);
    stats.zones[7].levelCount = 6;
    stats.zones[3].levelCount = 9;
    EXPECT_EQ(ZoneLevelCount(GetZoneRow(7), stats), 6);
    // The statistics say 9, but this row carries its own count of 4, which wins; zone 7 above
    // takes its 6 from the statistics.
    EXPECT_EQ(ZoneLevelCount(GetZoneRow(3), stats), 4);
    EXPECT_EQ(ZoneLevelCount(GetZoneRow(0), stats), 0);
    EXPECT_EQ(ZoneLevelCount(GetZoneRow(21), stats), 0);
}

TEST(ZoneLayout, LevelOffsets)
{
    ZoneFrame f = ZoneFrame::Make(1024, 768);
    const double k = 0.85, W = 1024, H = 768;
    struct Case { int n; std::vector<LevelOffset> want; };
    const Case cases[] = {
        {0, {}},
        {1, {}},
        {2, {{-0.035 * k * W, -0.045 * k * H}, {0.035 * k * W, -0.045 * k * H}}},
        {3, {{-0.03 * k * W, -0.04 * k * H}, {0, -0.055 * k * H}, {0.03 * k * W, -0.04 * k * H}}},
        {4, {{-0.035 * k * W, -0.04 * k * H}, {-0.012 * k * W, -0.055 * k * H},
             {0.012 * k * W, -0.055 * k * H}, {0.035 * k * W, -0.04 * k * H}}},
    };
    for (const Case& c : cases)
    {
        std::vector<LevelOffset> got = LevelOffsets(c.n, k, f);
        ASSERT_EQ(got.size(), c.want.size()) << c.n;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-9) << c.n << " " << i;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-9) << c.n << " " << i;
        }
    }
    // Seven levels span 7/14 of a circle centred straight below the zone:
    // the middle one lies below, the ends a quarter turn either side of it.
    std::vector<LevelOffset> arc = LevelOffsets(7, k, f);
    ASSERT_EQ(arc.size(), 7u);
    // R is 39.168 pixels here. Half a circle shared by seven levels leaves six gaps of 30 degrees,
    // running left to right.
    const double R = 0.06 * k * H;
    EXPECT_NEAR(arc[3].x, 0.0, 1e-3);
    EXPECT_NEAR(arc[3].y, -R, 1e-3);
    EXPECT_NEAR(arc[0].x, -R, 1e-3);
    EXPECT_NEAR(arc[0].y, 0.0, 1e-3);
    EXPECT_NEAR(arc[6].x, R, 1e-3);
    // Tighter than the coordinate checks: a small error in the angle slides a level along the
    // circle but leaves its distance unchanged.
    for (const LevelOffset& o : arc)
        EXPECT_NEAR(std::hypot(o.x, o.y), R, 1e-9);
}

TEST(ZoneLayout, LevelCommands)
{
    // The number is appended after one blank of its own, so the three padding blanks become four.
    EXPECT_STREQ(LevelCommand(L"changeLevel intro   ", 1).c_str(), L"changeLevel intro    1");
    EXPECT_STREQ(LevelCommand(L"changeLevel ambient4a", 12).c_str(), L"changeLevel ambient4a 12");
    CCommandArgs args;
    args.Tokenize(LevelCommand(GetZoneRow(10).command, 2).c_str());
    // The extra blanks still split into three arguments, so padded and unpadded commands read
    // alike.
    ASSERT_EQ(args.Count(), 3);
    EXPECT_STREQ(args.Arg(2).c_str(), L"2");
}

}  // namespace
