// The level content table. Each family grows harder within its zone:
// ambient zones (A) are boxes of inert motes that grow in scale, density and
// size spread, some with inflow or antimatter; force zones (F) are circles
// around a sun with orbits and absorbing walls, more suns, repulsors and
// warped force laws further on; smart zones (S) hold more and heavier
// computer-controlled motes of every brain kind. Endless zones (A4, F4, S4,
// T) grow with the level number and leave the goal key empty so that their
// numbered goals show.
#include "world/LevelContent.h"

#include "world/Blob.h"
#include "world/Zones.h"

namespace {

const wchar_t* const kBiggest = L"LevelGoal_BecomeTheBiggest";
const wchar_t* const kBrains = L"LevelGoal_AbsorbEveryBrain";
const wchar_t* const kEndless = L"";

const uint32_t kBig = 0x01;       // become the biggest
const uint32_t kSpecial = 0x08;   // absorb every special mote
const uint32_t kBigSun = 0x10;    // become the biggest, suns aside

const ContentForces kPlain = {100.0f, 2.0f, 0};

// A sun: immobile attractor at the centre, mass x start mass.
constexpr ContentSpecials Sun(float mass)
{
    return {RoleAttractor, 0, 1, PlaceCentre, mass, 0.0f, 1, 0};
}
// Fixed suns on a ring.
constexpr ContentSpecials RingSuns(int count, float mass, float ring)
{
    return {RoleAttractor, 0, uint8_t(count), PlaceRing, mass, ring, 1, 0};
}
// A free attractor, starting well away from the player.
constexpr ContentSpecials FreeSun(float mass)
{
    return {RoleAttractor, 0, 1, PlaceRing, mass, 0.6f, 0, 0};
}
// Carriers with their own moons, circling the sun.
constexpr ContentSpecials Carriers(int count, float mass, float ring)
{
    return {RoleCarrier, 0, uint8_t(count), PlaceRing, mass, ring, 0, 1};
}
// Repulsors (mass x player mass); orbiting the sun when on a ring.
constexpr ContentSpecials Repulsors(int count, float mass, float ring)
{
    return {RoleRepulsor, 0, uint8_t(count), ring > 0.0f ? PlaceRing : PlaceAnywhere, mass, ring,
            0, uint8_t(ring > 0.0f)};
}
// Computer-controlled motes of one brain kind (mass x player mass), starting
// well away from the player.
constexpr ContentSpecials Brains(int kind, int count, float mass)
{
    return {RoleBrain, uint8_t(kind), uint8_t(count), PlaceRing, mass, 0.7f, 0, 0};
}

// clang-format off
const LevelContent kRows[] = {
// zone      levels     arena: scale growth kind      wall count   goal: song flags   final key        tip                      second tip             player: r  zoom   motes: speed low    high  anti  in orb look  forces: G exp trail specials, growth {group every most}, player only
// Introduction and first zones past their scripted levels.
{ZoneIntro,   3, 0,     {3.0f, 0.0f, ArenaBox,    0,  -1},    {1, kBig,     1, kBiggest, L"",                     L""},                  {0.6f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneF1,      4, 0,     {9.0f, 0.3f, ArenaCircle, 1, 1000},   {2, kBigSun,  1, kBiggest, L"Tip_Orbits",           L""},                  {0.4f, 0},     {30, 0.01f,  1.0f, 0,    0, 1, 15}, {120, 2, 1},        {Sun(100)}, {}, 0},
// A1 past its two levels keeps its own rules but starts the player smaller,
// or nobody would be bigger than it.
{ZoneA1,      3, 0,     {},                               {},                                                                   {0.63f, 0},    {},                               {},                 {},                                               {}, 1},
{ZoneS1,      3, 0,     {3.0f, 0.3f, ArenaBox,    0,  -1},    {7, kSpecial, 1, kBrains,  L"Tip_BrainsHunt",       L""},                  {0.6f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15}, kPlain,             {Brains(2, 1, 1.4f), Brains(1, 1, 1.4f)}, {}, 0},

// Ambient tour: bigger arenas and a wider size spread, inflow on level 3.
{ZoneA2,      1, 1,     {3.4f, 0.0f, ArenaBox,    0,  -1},    {3, kBig,     0, kBiggest, L"Tip_SmallShots",       L""},                  {0.5f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA2,      2, 2,     {4.0f, 0.0f, ArenaBox,    0,  -1},    {3, kBig,     0, kBiggest, L"Tip_Patience",         L""},                  {0.5f, 0},     {35, 0.01f,  1.3f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA2,      3, 3,     {4.5f, 0.0f, ArenaBox,    0,  -1},    {4, kBig,     0, kBiggest, L"Tip_InflowLeft",       L""},                  {0.5f, 0},     {35, 0.005f, 1.6f, 0,    1, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA2,      4, 0,     {4.1f, 0.45f,ArenaBox,    0,  -1},    {4, kBig,     1, kBiggest, L"Tip_DeepSpace",        L""},                  {0.5f, 0},     {35, 0.005f, 2.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
// Deep ambient: huge, dense arenas; the player starts small.
{ZoneA3A,     1, 1,     {5.5f, 0.0f, ArenaBox,    0,  -1},    {4, kBig,     0, kBiggest, L"Tip_DeepSpace",        L""},                  {0.4f, 0},     {30, 0.002f, 1.5f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA3A,     2, 2,     {6.5f, 0.0f, ArenaBox,    0,  -1},    {4, kBig,     0, kBiggest, L"Tip_Patience",         L""},                  {0.4f, 0},     {30, 0.002f, 2.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA3A,     3, 0,     {6.5f, 0.6f, ArenaBox,    0,  -1},    {4, kBig,     1, kBiggest, L"Tip_InflowLeft",       L""},                  {0.4f, 0},     {30, 0.002f, 2.5f, 0,    1, 0, 15}, kPlain,             {}, {}, 0},
// Impasse: most motes are bigger than the player.
{ZoneA3B,     1, 1,     {4.0f, 0.0f, ArenaBox,    0,  -1},    {5, kBig,     0, kBiggest, L"Tip_Impasse",          L""},                  {0.45f, 0},    {20, 0.05f,  3.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA3B,     2, 2,     {4.3f, 0.0f, ArenaBox,    0,  -1},    {5, kBig,     0, kBiggest, L"Tip_SmallShots",       L""},                  {0.45f, 0},    {20, 0.05f,  4.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA3B,     3, 0,     {4.2f, 0.25f,ArenaBox,    0,  -1},    {5, kBig,     1, kBiggest, L"Tip_Impasse",          L""},                  {0.45f, 0},    {20, 0.05f,  5.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
// Antimatter: a growing share of motes that cost mass on contact.
{ZoneA3C,     1, 1,     {4.0f, 0.0f, ArenaBox,    0,  -1},    {6, kBig,     0, kBiggest, L"Tip_Antimatter",       L""},                  {0.5f, 0},     {30, 0.01f,  1.5f, 0.15f,0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA3C,     2, 2,     {4.5f, 0.0f, ArenaBox,    0,  -1},    {6, kBig,     0, kBiggest, L"Tip_Antimatter",       L""},                  {0.5f, 0},     {30, 0.01f,  1.5f, 0.25f,0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA3C,     3, 0,     {4.4f, 0.35f,ArenaBox,    0,  -1},    {6, kBig,     1, kBiggest, L"Tip_Antimatter",       L""},                  {0.5f, 0},     {30, 0.01f,  1.5f, 0.35f,0, 0, 15}, kPlain,             {}, {}, 0},
// Endless ambient zones.
{ZoneA4A,     1, 0,     {5.0f, 0.5f, ArenaBox,    0,  -1},    {4, kBig,     0, kEndless, L"Tip_InflowLeft",       L""},                  {0.4f, 0},     {30, 0.002f, 2.0f, 0,    1, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA4B,     1, 0,     {4.0f, 0.3f, ArenaBox,    0,  -1},    {5, kBig,     0, kEndless, L"Tip_Impasse",          L""},                  {0.45f, 0},    {20, 0.05f,  5.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
{ZoneA4C,     1, 0,     {4.5f, 0.3f, ArenaBox,    0,  -1},    {6, kBig,     0, kEndless, L"Tip_Antimatter",       L""},                  {0.5f, 0},     {30, 0.01f,  1.5f, 0.4f, 0, 0, 15}, kPlain,             {}, {}, 0},

// Force ascension: a sun, absorbing walls, then repulsors in orbit.
{ZoneF2,      1, 1,     {6.0f, 0.0f, ArenaCircle, 1,  800},   {2, kBigSun,  0, kBiggest, L"Tip_Orbits",           L""},                  {0.5f, 0.25f}, {30, 0.01f,  1.0f, 0,    0, 1, 15}, {70, 2, 1},         {Sun(100)}, {}, 0},
{ZoneF2,      2, 2,     {7.0f, 0.0f, ArenaCircle, 1, 1000},   {2, kBigSun,  0, kBiggest, L"Tip_Repulsor",         L""},                  {0.5f, 0},     {30, 0.01f,  1.2f, 0,    0, 1, 15}, {90, 2, 1},         {Sun(100), Repulsors(1, 1.5f, 0.6f)}, {}, 0},
{ZoneF2,      3, 0,     {7.5f, 0.0f, ArenaCircle, 1, 1200},   {2, kBigSun,  1, kBiggest, L"Tip_AbsorbingWall",    L""},                  {0.5f, 0},     {30, 0.01f,  1.4f, 0,    0, 1, 15}, {100, 2, 1},        {Sun(100), Repulsors(2, 1.5f, 0.65f)}, {}, 0},
// Zen attractors: fixed suns pull together, the orbits are not circles.
{ZoneF3A,     1, 1,     {6.0f, 0.0f, ArenaCircle, 0,  900},   {8, kBigSun,  0, kBiggest, L"Tip_FixedSuns",        L""},                  {0.5f, 0},     {30, 0.01f,  1.2f, 0,    0, 1, 15}, {80, 2, 0},         {Sun(60), RingSuns(2, 1.5f, 0.92f)}, {}, 0},
{ZoneF3A,     2, 2,     {6.5f, 0.0f, ArenaCircle, 0, 1100},   {8, kBigSun,  0, kBiggest, L"Tip_FixedSuns",        L""},                  {0.5f, 0},     {30, 0.01f,  1.4f, 0,    0, 1, 15}, {80, 2, 0},         {Sun(60), RingSuns(3, 1.5f, 0.92f)}, {}, 0},
{ZoneF3A,     3, 0,     {7.0f, 0.0f, ArenaCircle, 1, 1300},   {8, kBigSun,  1, kBiggest, L"Tip_AbsorbingWall",    L""},                  {0.5f, 0},     {30, 0.01f,  1.6f, 0,    0, 1, 15}, {80, 2, 0},         {Sun(60), RingSuns(4, 1.5f, 0.92f)}, {}, 0},
// Warped chaos: free suns and repulsors under unusual force laws.
{ZoneF3B,     1, 1,     {5.0f, 0.0f, ArenaCircle, 0,  700},   {9, kBigSun,  0, kBiggest, L"Tip_WarpedForce",      L""},                  {0.55f, 0},    {30, 0.01f,  1.0f, 0,    0, 0, 15}, {20, 2.5f, 0},      {FreeSun(20), Repulsors(1, 1.2f, 0)}, {}, 0},
{ZoneF3B,     2, 2,     {5.5f, 0.0f, ArenaCircle, 0,  800},   {9, kBigSun,  0, kBiggest, L"Tip_WarpedForce",      L""},                  {0.55f, 0},    {30, 0.01f,  1.2f, 0,    0, 0, 15}, {80, 2.7f, 0},      {FreeSun(20), Repulsors(2, 1.2f, 0)}, {}, 0},
{ZoneF3B,     3, 0,     {6.0f, 0.0f, ArenaCircle, 0,  900},   {9, kBigSun,  1, kBiggest, L"Tip_Repulsor",         L""},                  {0.55f, 0},    {30, 0.01f,  1.4f, 0,    0, 0, 15}, {0.3f, 1.6f, 0},    {FreeSun(20), Repulsors(2, 1.3f, 0)}, {}, 0},
// Epicycles: carriers drag their moons around the sun.
{ZoneF3C,     1, 1,     {7.0f, 0.0f, ArenaCircle, 1, 1000},   {8, kBigSun,  0, kBiggest, L"Tip_Epicycles",        L""},                  {0.5f, 0},     {30, 0.01f,  1.2f, 0,    0, 1, 15}, {100, 2, 1},        {Sun(80), Carriers(1, 3, 0.65f)}, {}, 0},
{ZoneF3C,     2, 2,     {7.5f, 0.0f, ArenaCircle, 1, 1200},   {8, kBigSun,  0, kBiggest, L"Tip_Epicycles",        L""},                  {0.5f, 0},     {30, 0.01f,  1.4f, 0,    0, 1, 15}, {100, 2, 1},        {Sun(80), Carriers(2, 3, 0.65f)}, {}, 0},
{ZoneF3C,     3, 0,     {8.0f, 0.0f, ArenaCircle, 1, 1400},   {8, kBigSun,  1, kBiggest, L"Tip_AbsorbingWall",    L""},                  {0.5f, 0},     {30, 0.01f,  1.6f, 0,    0, 1, 15}, {100, 2, 1},        {Sun(80), Carriers(2, 4, 0.65f)}, {}, 0},
// Endless force zones: more suns, repulsors and carriers as levels go on.
{ZoneF4A,     1, 0,     {6.0f, 0.4f, ArenaCircle, 1, 1500},    {8, kBigSun,  0, kEndless, L"Tip_FixedSuns",        L""},                  {0.5f, 0},     {30, 0.01f,  1.6f, 0,    0, 1, 15}, {80, 2, 0},         {Sun(60), RingSuns(2, 1.5f, 0.92f)},                 {1, 3, 8}, 0},
{ZoneF4B,     1, 0,     {5.0f, 0.3f, ArenaCircle, 0,  -1},    {9, kBigSun,  0, kEndless, L"Tip_WarpedForce",      L""},                  {0.55f, 0},    {30, 0.01f,  1.4f, 0,    0, 0, 15}, {20, 2.5f, 0},      {FreeSun(20), Repulsors(2, 1.2f, 0)},             {1, 2, 6}, 0},
{ZoneF4C,     1, 0,     {7.0f, 0.3f, ArenaCircle, 1, 1500},    {8, kBigSun,  0, kEndless, L"Tip_Epicycles",        L""},                  {0.5f, 0},     {30, 0.01f,  1.6f, 0,    0, 1, 15}, {100, 2, 1},        {Sun(80), Carriers(1, 3, 0.65f)},                  {1, 3, 4}, 0},

// Survival of the fittest: a few brains of each kind.
{ZoneS2,      1, 1,     {3.6f, 0.0f, ArenaBox,    0,  -1},    {7, kSpecial, 0, kBrains,  L"Tip_BrainsHunt",       L""},                  {0.6f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15}, kPlain,             {Brains(2, 2, 1.3f), Brains(1, 1, 1.2f)}, {}, 0},
{ZoneS2,      2, 2,     {3.8f, 0.0f, ArenaBox,    0,  -1},    {7, kSpecial, 0, kBrains,  L"Tip_BrainsHunt",       L""},                  {0.6f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15}, kPlain,             {Brains(1, 2, 1.3f), Brains(3, 2, 1.2f)}, {}, 0},
{ZoneS2,      3, 0,     {4.0f, 0.0f, ArenaBox,    0,  -1},    {7, kSpecial, 1, kBrains,  L"Tip_SmallShots",       L""},                  {0.6f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15}, kPlain,             {Brains(4, 2, 1.3f), Brains(3, 2, 1.2f), Brains(1, 1, 1.5f)}, {}, 0},
// Deadly ecosystems: many heavier hunters.
{ZoneS3,      1, 1,     {4.2f, 0.0f, ArenaBox,    0,  -1},    {10, kSpecial,0, kBrains,  L"Tip_BrainsHunt",       L""},                  {0.6f, 0},     {30, 0.01f,  1.2f, 0,    0, 0, 15}, kPlain,             {Brains(1, 3, 1.5f), Brains(4, 2, 1.6f)}, {}, 0},
{ZoneS3,      2, 2,     {4.5f, 0.0f, ArenaBox,    0,  -1},    {10, kBig,    0, kBiggest, L"Tip_Patience",         L""},                  {0.6f, 0},     {30, 0.01f,  1.4f, 0,    0, 0, 15}, kPlain,             {Brains(1, 3, 2.0f), Brains(2, 2, 1.8f), Brains(4, 2, 2.0f)}, {}, 0},
{ZoneS3,      3, 0,     {4.8f, 0.0f, ArenaBox,    0,  -1},    {10, kSpecial,1, kBrains,  L"Tip_BrainsHunt",       L""},                  {0.6f, 0},     {30, 0.01f,  1.4f, 0,    0, 0, 15}, kPlain,             {Brains(1, 3, 1.8f), Brains(3, 3, 1.6f), Brains(4, 2, 2.2f)}, {}, 0},
// Endless smart zone: one more hunter every two levels.
{ZoneS4,      1, 0,     {4.5f, 0.3f, ArenaBox,    0,  -1},    {11, kSpecial,0, kEndless, L"Tip_BrainsHunt",       L""},                  {0.6f, 0},     {20, 0.01f,  1.4f, 0,    0, 0, 15}, kPlain,             {Brains(1, 3, 1.8f), Brains(4, 2, 2.0f), Brains(2, 2, 1.6f)}, {0, 2, 10}, 0},

// Test zone: the defaults with motes that have mass (T-3 halves the width).
{ZoneTest,    1, 0,     {3.0f, 0.0f, ArenaBox,    0,  -1},    {1, kBig,     0, kEndless, L"",                     L""},                  {0.6f, 0},     {40, 0.01f,  1.0f, 0,    0, 0, 15}, kPlain,             {}, {}, 0},
};
// clang-format on

const int kRowCount = int(sizeof kRows / sizeof kRows[0]);

} // namespace

const LevelContent* FindLevelContent(int zone, int level)
{
    for (const LevelContent& row : kRows)
        if (row.zone == zone && level >= row.firstLevel && (row.lastLevel == 0 || level <= row.lastLevel))
            return &row;
    return nullptr;
}

const LevelContent* LevelContentRows(int& count)
{
    count = kRowCount;
    return kRows;
}

int ContentSpecialCount(const LevelContent& row, int level, int group)
{
    if (group < 0 || group >= 3)
        return 0;
    int count = row.specials[group].count;
    if (group == row.growth.group && row.growth.every > 0 && level > row.firstLevel)
    {
        count += (level - row.firstLevel) / row.growth.every;
        if (count > row.growth.most)
            count = row.growth.most;
    }
    return count;
}
