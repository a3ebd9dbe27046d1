// The zone map's layout table and the arithmetic that places it.
#include "ui/ZoneLayout.h"

#include <algorithm>
#include <cmath>

#include "progress/PlayerStats.h"

namespace
{
// Zones 4 and 7 to 9 ring zone 3, zones 12 and 15 to 17 ring zone 11.
const ZoneRow kZoneRows[kZoneRowCount] = {
    {0, L"M", L"", L"changeLevel pauseMenu", L"ZoneName_OptionsAndCredits", -1, 0.0, 0.0, kOptionsTier, 0.0, 0.0f, 0},
    {1, L"IO", L"0", L"changeLevel intro   ", L"ZoneName_TwoIntroLevels", 0, 0.0, 0.0, 0, 1.0, 0.15f, 2},
    {2, L"AO", L"1", L"changeLevel ambient1", L"ZoneName_AmbientWelcome", 0, 0.135, -0.521504, 1, 0.85, 0.4f, 2},
    {3, L"AO", L"2", L"changeLevel ambient2", L"ZoneName_AmbientTour", 0, 0.25, -0.521504, 2, 0.85, 0.5f, 4},
    {4, L"AA", L"3", L"changeLevel ambient3a", L"ZoneName_DeepAmbient", 3, 0.11, -0.207345, 3, 0.75, 0.53f, 3},
    {5, L"AB", L"3", L"changeLevel ambient3b", L"ZoneName_AmbientImpasse", 3, 0.11, 1.049291, 3, 0.75, 0.53f, 3},
    {6, L"AC", L"3", L"changeLevel ambient3c", L"ZoneName_AntiMatter", 3, 0.11, -1.463981, 3, 0.75, 0.53f, 3},
    {7, L"AA", L"4", L"changeLevel ambient4a", L"ZoneName_AmbientForever", 3, 0.2, -0.207345, 4, 0.7, 0.6f, kLevelsFromStats},
    {8, L"AB", L"4", L"changeLevel ambient4b", L"ZoneName_AmbientImpasseForever", 3, 0.2, 0.735132, 4, 0.7, 0.6f, kLevelsFromStats},
    {9, L"AC", L"4", L"changeLevel ambient4c", L"ZoneName_AntiMatterForever", 3, 0.2, -1.149822, 4, 0.7, 0.6f, kLevelsFromStats},
    {10, L"FO", L"1", L"changeLevel force1  ", L"ZoneName_ForceReception", 0, 0.135, 3.663094, 1, 0.85, 0.4f, 2},
    {11, L"FO", L"2", L"changeLevel force2", L"ZoneName_ForceAscension", 0, 0.25, 3.663094, 2, 0.85, 0.5f, 3},
    {12, L"FA", L"3", L"changeLevel force3a", L"ZoneName_ZenAttractors", 11, 0.11, 3.348935, 3, 0.75, 0.53f, 3},
    {13, L"FB", L"3", L"changeLevel force3b", L"ZoneName_WarpedChaos", 11, 0.11, 2.092299, 3, 0.75, 0.53f, 3},
    {14, L"FC", L"3", L"changeLevel force3c", L"ZoneName_Epicycles", 11, 0.11, 4.605571, 3, 0.75, 0.53f, 3},
    {15, L"FA", L"4", L"changeLevel force4a", L"ZoneName_AttractorsForever", 11, 0.2, 3.348935, 4, 0.7, 0.6f, kLevelsFromStats},
    {16, L"FB", L"4", L"changeLevel force4b", L"ZoneName_WarpedChaosForever", 11, 0.2, 2.406458, 4, 0.7, 0.6f, kLevelsFromStats},
    {17, L"FC", L"4", L"changeLevel force4c", L"ZoneName_EpicyclesForever", 11, 0.2, 4.291412, 4, 0.7, 0.6f, kLevelsFromStats},
    {18, L"SO", L"1", L"changeLevel smart1  ", L"ZoneName_ArtificialLife", 0, 0.135, 1.570795, 1, 0.85, 0.4f, 2},
    {19, L"SO", L"2", L"changeLevel smart2", L"ZoneName_SurvivalOfTheFittest", 0, 0.25, 1.570795, 2, 0.85, 0.5f, 3},
    {20, L"SO", L"3", L"changeLevel smart3", L"ZoneName_DeadlyEcosystems", 0, 0.36, 1.570795, 3, 0.75, 0.53f, 3},
    {21, L"SO", L"4", L"changeLevel smart4", L"ZoneName_DeadlyEcosystemsForever", 0, 0.45, 1.570795, 4, 0.7, 0.6f, kLevelsFromStats},
};

// Fractions of Hp, the limited height, so zones shrink with the frame: at Hp 750 tier 0 is 90
// pixels and tier 4 is 51.75.
const double kZoneSizes[] = {0.12, 0.102, 0.088, 0.078, 0.069, 0.078};   // by tier; the last for the options zone
const double kLevelFactors[] = {1.0, 0.95, 0.91, 0.85, 0.8};
}

// The index must equal the zone number stored in the row, since ZonePosition looks up a parent
// zone through here. An index out of range gives the nearest end of the table.
const ZoneRow& GetZoneRow(int row)
{
    return kZoneRows[std::clamp(row, 0, kZoneRowCount - 1)];
}

ZoneFrame ZoneFrame::Make(int viewW, int viewH)
{
    ZoneFrame f;
    f.W = std::max(viewW, 1);
    f.H = std::max(viewH, 1);
    // Wp and Hp limit the layout in very wide or tall views: 2560 x 1080 gives a Wp of 1920, and
    // 1000 x 1000 gives an Hp of 750. Sizes and distances come from these, while the centre uses
    // the full view.
    f.Wp = std::min(f.W, 16.0 * f.H / 9.0);
    f.Hp = std::min(f.H, 3.0 * f.W / 4.0);
    f.cx = f.W / 2.0;
    f.cy = 0.42 * f.H;
    f.fontSlot = f.Hp < 800.0 ? 6 : 7;
    return f;
}

void ZoneFrame::ZonePosition(const ZoneRow& row, double& x, double& y) const
{
    // A negative parent marks the options zone, which sits at a fixed fraction of the full view,
    // away from the map.
    if (row.from < 0)
    {
        x = 0.913 * W;
        y = 0.878 * H;
        return;
    }
    double px = cx, py = cy;
    // Parent 0 means the centre of the map, not row 0, which is the options zone. Other parents
    // are resolved first by recursion; in the table they are zones 3 and 11, which both hang from
    // the centre, so it ends after one step. A new row must not lead back to itself.
    if (row.from > 0)
        ZonePosition(GetZoneRow(row.from), px, py);
    // Zone 3 at Hp 750: the radius 0.25 becomes 237.5 pixels across and about 196.9 up, and the
    // angle -0.521504 puts it some 206 pixels right of the centre and 98 below. The larger
    // horizontal factor makes each ring a wide ellipse.
    x = px + row.radius * (0.95 / 0.75) * Hp * std::cos(row.angle);
    y = py + 1.05 * row.radius * Hp * std::sin(row.angle);
}

double ZoneFrame::ZoneSize(int tier) const
{
    return std::max(kZoneSizes[std::clamp(tier, 0, int(kOptionsTier))] * Hp, 1.0);
}

double ZoneFrame::LevelSize(int tier) const
{
    // The factor table ends at tier 4, so the options tier takes the last factor. At Hp 750 a tier
    // 4 level measures 24 pixels.
    return std::max(0.04 * Hp * kLevelFactors[std::clamp(tier, 0, 4)], 1.0);
}

bool TierFourOpen(const PlayerStats& stats)
{
    // These are all the tier 3 rows of the table, and each must be completed. A zone added to that
    // tier has to be added here too.
    for (int zone : {4, 5, 6, 12, 13, 14, 20})
        if (!stats.zones[zone].completed)
            return false;
    return true;
}

int ZoneLevelCount(const ZoneRow& row, const PlayerStats& stats)
{
    if (row.levels != kLevelsFromStats)
        return row.levels;
    // The cap is applied while the count is still unsigned, so a huge stored value cannot turn
    // negative in the conversion to int.
    return int(std::min<uint32_t>(stats.zones[row.zone].levelCount, 9999u));
}

std::vector<LevelOffset> LevelOffsets(int n, double k, const ZoneFrame& f)
{
    const double W = f.Wp, H = f.Hp;
    switch (n)
    {
    // Two to four levels have fixed places below the zone, spread by Wp across and Hp down; k
    // scales the whole pattern.
    case 2:
        return {{-0.035 * k * W, -0.045 * k * H}, {0.035 * k * W, -0.045 * k * H}};
    case 3:
        return {{-0.03 * k * W, -0.04 * k * H}, {0.0, -0.055 * k * H}, {0.03 * k * W, -0.04 * k * H}};
    case 4:
        return {{-0.035 * k * W, -0.04 * k * H},
                {-0.012 * k * W, -0.055 * k * H},
                {0.012 * k * W, -0.055 * k * H},
                {0.035 * k * W, -0.04 * k * H}};
    default:
        break;
    }
    std::vector<LevelOffset> offsets;
    // Fewer than two levels give an empty list, which also keeps the division by n - 1 below away
    // from zero.
    if (n < 2)
        return offsets;
    // An arc centred straight below the zone.
    const double span = n / double(n + 7) * 6.28318;
    // The arc is centred on straight down, minus a quarter turn. For 5 levels the span is 5/12 of
    // a circle, 150 degrees, so they run from -165 to -15 degrees in steps of 37.5. The span grows
    // with n but stays short of a full circle, so the first and last levels never meet.
    const double start = -1.570795 - span / 2.0;
    const double step = span / (n - 1);
    offsets.reserve(n);
    for (int i = 0; i < n; ++i)
    {
        double a = start + i * step;
        // Both axes use the height, so the arc is part of a true circle whatever the shape of the
        // view.
        offsets.push_back({0.06 * k * H * std::cos(a), 0.06 * k * H * std::sin(a)});
    }
    return offsets;
}

CString LevelCommand(const wchar_t* zoneCommand, int level)
{
    CString command;
    command.Format(L"%s %d", zoneCommand, level);
    // Keeps at most 29 characters, and a cut would take digits off the level number. The table's
    // longest commands have 21, so with a space and four digits they reach 26 and stay whole; a
    // longer command in the table would use up that margin.
    if (command.GetLength() > 29)
        command = CString(command.c_str(), 29);
    return command;
}
