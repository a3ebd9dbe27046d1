// Where the zone map puts its buttons: the table of its 22 zones, the
// reference frame that scales the layout with the view (kept between 4:3 and
// 16:9), the disc sizes and fonts by tier, the offsets of a zone's level
// discs and their commands. Pure arithmetic on the view size and the
// statistics; the buttons themselves are made by the zone map (MainMenu.cpp).
#pragma once

#include <vector>

#include "core/CString.h"

struct PlayerStats;

// One row of the zone table.
struct ZoneRow
{
    int zone;               // zone index of the world's zone table
    const wchar_t* label;   // letter and variant ("O" for none); "M" for the options zone
    const wchar_t* tierText;  // drawn under the centre; empty for the options zone
    const wchar_t* command;   // stored exactly so (some end in blanks)
    const wchar_t* nameKey;   // language key of the zone's name
    int from;               // -1 fixed options position, 0 the map's centre, else that zone's position
    double radius;          // ring radius, a fraction of the frame height
    double angle;           // radians
    int tier;               // 0..4, 5 for the options zone
    double ringFactor;      // scales the level discs' offsets
    float expand;           // extra size at full hover
    int levels;             // level buttons; kLevelsFromStats for the endless zones
};

enum { kZoneRowCount = 22, kLevelsFromStats = -1, kOptionsTier = 5 };

const ZoneRow& GetZoneRow(int row);   // row 0..21 (row = zone index)

// The frame the map is laid out in. W and H are the view size (each at least
// 1): W' = min(W, 16H/9), H' = min(H, 3W/4), centre (W/2, 0.42H).
struct ZoneFrame
{
    double W, H;
    double Wp, Hp;
    double cx, cy;
    int fontSlot;           // 6 below an H' of 800, else 7

    static ZoneFrame Make(int viewW, int viewH);
    // The home position of a row's zone in pixels.
    void ZonePosition(const ZoneRow& row, double& x, double& y) const;
    // Disc diameters in pixels, each at least 1.
    double ZoneSize(int tier) const;
    double LevelSize(int tier) const;
};

// The tier-4 rows are built only once zones 4, 5, 6, 12, 13, 14 and 20 are
// all completed.
bool TierFourOpen(const PlayerStats& stats);

// The level count of a row: its own, or the statistics' for the endless zones.
int ZoneLevelCount(const ZoneRow& row, const PlayerStats& stats);

struct LevelOffset
{
    double x, y;
};
// Offsets of levels 1..n from their zone's centre; none for n below 2.
std::vector<LevelOffset> LevelOffsets(int n, double ringFactor, const ZoneFrame& frame);

// The command of level i of a zone: the zone's command, a blank and i.
CString LevelCommand(const wchar_t* zoneCommand, int level);
