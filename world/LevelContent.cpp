// The level content table. Each family grows harder within its zone:
// ambient zones (A) are boxes of inert motes that grow in scale, density and
// size spread, some with inflow or antimatter; force zones (F) are circles
// around a sun with orbits and absorbing walls, more suns, repulsors and
// warped force laws further on; smart zones (S) hold computer-controlled
// motes of every brain kind, sized so that each kind does its part: small
// biophobes (kind 1, which only hunt while small) flee the player and feed
// on specks, mid-sized hunters feed on the field and flee the player, and
// the heavier ovaria and fast hunters (kinds 2 and 4) grow and come for it.
// Endless zones (A4, F4, S4, T) deepen with the level number within the
// arena and mote caps. Every zone draws its layouts from seeds of its own.
#include "world/LevelContent.h"

#include <cmath>

#include "world/Blob.h"
#include "world/Blobiverse.h"
#include "world/Zones.h"

namespace {

const wchar_t* const kBiggest = L"LevelGoal_BecomeTheBiggest";
const wchar_t* const kBrains = L"LevelGoal_AbsorbEveryBrain";
const wchar_t* const kTheSun = L"LevelGoal_AbsorbTheSun";
const wchar_t* const kSunAndCarriers = L"LevelGoal_AbsorbTheSunAndCarriers";
// The opening tip of every endless zone's first level.
const wchar_t* const kEndless = L"Tip_EndlessZone";

const uint32_t kBig = 0x01;       // become the biggest
const uint32_t kSpecial = 0x08;   // absorb every special mote
const uint32_t kBigSun = 0x10;    // become the biggest, suns aside

const ContentForces kPlain = {100.0f, 2.0f};
const ContentDepth kFlat = {0, 0, 0, 0};

// Seeds: each zone draws from a range of its own, far from the small seeds
// of the levels with fixed rules.
constexpr int Seeds(int zone) { return zone * 100000; }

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
    return {RoleBrain, uint8_t(kind), uint8_t(count), PlaceRing, mass, 0.9f, 0, 0};
}

// clang-format off
const LevelContent kRows[] = {
// zone    levels  seeds                 arena: scale growth cap  kind        wall count   goal: song flags  final key      tip                 second tip count  player: r zoom  motes: speed low    high  anti  in orb look clear  forces  specials, growth {group every most}, depth {density spread speed cap}, player only
// Introduction and first zones past their scripted levels.
{ZoneIntro, 3, 0, Seeds(ZoneIntro), {3.0f, 0.0f, 0,    ArenaBox,    0,  -1},   {1, kBig,     1, kBiggest, L"",               L"", 0}, {0.6f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15, 0}, kPlain,         {}, {}, kFlat, 0},
// F1 past its ruled levels keeps the zone's goal (absorb the specials): a
// lighter sun that the player can outgrow.
{ZoneF1,    4, 0, Seeds(ZoneF1),    {9.0f, 0.3f, 10.0f,ArenaCircle, 1, 1000},  {2, kSpecial, 1, kTheSun,  L"Tip_Orbits",     L"", 0}, {0.4f, kZoomWholeArena},     {30, 0.01f,  1.0f, 0,    0, 1, 15, 0}, {120, 2},       {Sun(12)}, {}, kFlat, 0},
// A1 past its two levels keeps its own rules but starts the player smaller,
// or nobody would be bigger than it, and the crowd further off.
{ZoneA1,    3, 0, Seeds(ZoneA1),    {},                                        {},                                        {0.63f, 0},    {0, 0, 0, 0, 0, 0, 15, 2.0f},     {},             {}, {}, kFlat, 1},
{ZoneS1,    3, 0, Seeds(ZoneS1),    {3.0f, 0.3f, 0,    ArenaBox,    0,  -1},   {7, kSpecial, 1, kBrains,  L"Tip_BrainsHunt", L"", 0}, {0.6f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15, 0}, kPlain,         {Brains(2, 1, 1.3f), Brains(1, 2, 0.1f)}, {}, kFlat, 0},

// Ambient tour: bigger arenas and a wider size spread, inflow on level 3.
{ZoneA2,    1, 1, Seeds(ZoneA2),    {3.4f, 0.0f, 0,    ArenaBox,    0,  -1},   {3, kBig,     0, kBiggest, L"Tip_SmallShots", L"Tip_BiggerArenas", 0}, {0.5f, 0},     {30, 0.01f,  1.0f, 0,    0, 0, 15, 0}, kPlain,         {}, {}, kFlat, 0},
{ZoneA2,    2, 2, Seeds(ZoneA2),    {4.0f, 0.0f, 0,    ArenaBox,    0,  -1},   {3, kBig,     0, kBiggest, L"Tip_Patience",   L"", 0}, {0.5f, 0},     {30, 0.01f,  1.1f, 0,    0, 0, 15, 0}, kPlain,         {}, {}, kFlat, 0},
{ZoneA2,    3, 3, Seeds(ZoneA2),    {4.5f, 0.0f, 0,    ArenaBox,    0,  -1},   {4, kBig,     0, kBiggest, L"Tip_InflowLeft", L"Tip_InflowStream", 0}, {0.5f, 0},     {30, 0.005f, 1.3f, 0,    1, 0, 15, 0}, kPlain,         {}, {}, kFlat, 0},
{ZoneA2,    4, 0, Seeds(ZoneA2),    {4.1f, 0.45f,6.0f, ArenaBox,    0,  -1},   {4, kBig,     1, kBiggest, L"Tip_DeepSpace",  L"", 0}, {0.5f, 0},     {35, 0.005f, 2.0f, 0,    0, 0, 15, 0}, kPlain,         {}, {}, kFlat, 0},
// Deep ambient: huge, dense arenas; the player starts small. The inflow of
// the last levels feeds whoever is biggest, so there the player starts a
// little heavier, the crowd slower and further off.
{ZoneA3A,   1, 1, Seeds(ZoneA3A),   {5.5f, 0.0f, 0,    ArenaBox,    0,  -1},   {4, kBig,     0, kBiggest, L"Tip_DeepSpace",  L"Tip_VastArena", 0}, {0.4f, 0},     {30, 0.002f, 1.0f, 0,    0, 0, 15, 2.5f}, kPlain,         {}, {}, kFlat, 0},
{ZoneA3A,   2, 2, Seeds(ZoneA3A),   {6.5f, 0.0f, 0,    ArenaBox,    0,  -1},   {4, kBig,     0, kBiggest, L"Tip_Patience",   L"", 0}, {0.4f, 0},     {30, 0.002f, 1.3f, 0,    0, 0, 15, 2.5f}, kPlain,         {}, {}, kFlat, 0},
{ZoneA3A,   3, 0, Seeds(ZoneA3A),   {6.5f, 0.6f, 8.0f, ArenaBox,    0,  -1},   {4, kBig,     1, kBiggest, L"Tip_InflowLeft", L"", 0}, {0.5f, 0},     {25, 0.002f, 1.3f, 0,    1, 0, 15, 3.0f}, kPlain,         {}, {}, kFlat, 0},
// Impasse: most motes are bigger than the player.
{ZoneA3B,   1, 1, Seeds(ZoneA3B),   {4.0f, 0.0f, 0,    ArenaBox,    0,  -1},   {5, kBig,     0, kBiggest, L"Tip_Impasse",    L"Tip_Outweighed", 0}, {0.45f, 0},    {20, 0.05f,  2.0f, 0,    0, 0, 15, 0}, kPlain,         {}, {}, kFlat, 0},
{ZoneA3B,   2, 2, Seeds(ZoneA3B),   {4.3f, 0.0f, 0,    ArenaBox,    0,  -1},   {5, kBig,     0, kBiggest, L"Tip_SmallShots", L"", 0}, {0.45f, 0},    {20, 0.05f,  2.5f, 0,    0, 0, 15, 0}, kPlain,         {}, {}, kFlat, 0},
{ZoneA3B,   3, 0, Seeds(ZoneA3B),   {4.2f, 0.25f,5.5f, ArenaBox,    0,  -1},   {5, kBig,     1, kBiggest, L"Tip_Impasse",    L"", 0}, {0.45f, 0},    {20, 0.05f,  2.5f, 0,    0, 0, 20, 2.5f}, kPlain,         {}, {}, kFlat, 0},
// Antimatter: a growing share of motes that cost mass on contact.
{ZoneA3C,   1, 1, Seeds(ZoneA3C),   {4.0f, 0.0f, 0,    ArenaBox,    0,  -1},   {6, kBig,     0, kBiggest, L"Tip_Antimatter", L"Tip_MeetAntimatter", 0}, {0.5f, 0},     {30, 0.01f,  1.5f, 0.15f,0, 0, 15, 2.5f}, kPlain,         {}, {}, kFlat, 0},
{ZoneA3C,   2, 2, Seeds(ZoneA3C),   {4.5f, 0.0f, 0,    ArenaBox,    0,  -1},   {6, kBig,     0, kBiggest, L"Tip_Antimatter", L"", 0}, {0.5f, 0},     {30, 0.01f,  1.5f, 0.25f,0, 0, 15, 2.5f}, kPlain,         {}, {}, kFlat, 0},
{ZoneA3C,   3, 0, Seeds(ZoneA3C),   {4.4f, 0.35f,6.0f, ArenaBox,    0,  -1},   {6, kBig,     1, kBiggest, L"Tip_Antimatter", L"", 0}, {0.5f, 0},     {30, 0.01f,  1.5f, 0.35f,0, 0, 15, 2.5f}, kPlain,         {}, {}, kFlat, 0},
// Endless ambient zones: the arena stops growing early; the crowd, the
// size spread and the speeds keep growing. A4A has no inflow: at depth a
// stream feeds a giant faster than any player grows. A4B's impasse starts
// about where A3B's ends, its crowd slow enough to be taken one by one.
// A4C's antimatter and heaviest motes start a little below A3C's last level:
// at depth the crowd grows heavier and denser as in the other two.
{ZoneA4A,   1, 0, Seeds(ZoneA4A),   {4.0f, 0.35f,5.5f, ArenaBox,    0,  -1},   {4, kBig,     0, kBiggest, L"Tip_Patience",   kEndless, 0}, {0.45f, 0},    {25, 0.002f, 1.3f, 0,    0, 0, 15, 3.0f}, kPlain,         {}, {}, {0.1f, 0.08f, 0.05f, 0}, 0},
{ZoneA4B,   1, 0, Seeds(ZoneA4B),   {3.8f, 0.25f,4.8f, ArenaBox,    0,  -1},   {5, kBig,     0, kBiggest, L"Tip_Impasse",    kEndless, 0}, {0.45f, 0},    {15, 0.05f,  2.2f, 0,    0, 0, 15, 3.0f}, kPlain,         {}, {}, {0.1f, 0.1f, 0.08f, 0}, 0},
{ZoneA4C,   1, 0, Seeds(ZoneA4C),   {4.2f, 0.3f, 5.4f, ArenaBox,    0,  -1},   {6, kBig,     0, kBiggest, L"Tip_Antimatter", kEndless, 0}, {0.5f, 0},     {30, 0.01f,  1.2f, 0.3f, 0, 0, 15, 3.0f}, kPlain,         {}, {}, {0.1f, 0.08f, 0.05f, 0}, 0},

// Force ascension: a sun, absorbing walls, then repulsors in orbit.
{ZoneF2,    1, 1, Seeds(ZoneF2),    {6.0f, 0.0f, 0,    ArenaCircle, 1,  1000},  {2, kBigSun,  0, kBiggest, L"Tip_Orbits",     L"Tip_WallAbsorbs", 0}, {0.5f, kZoomWholeArena}, {30, 0.01f,  1.0f, 0,    0, 1, 15, 0}, {70, 2},        {Sun(100)}, {}, kFlat, 0},
{ZoneF2,    2, 2, Seeds(ZoneF2),    {7.0f, 0.0f, 0,    ArenaCircle, 1, 1000},  {2, kBigSun,  0, kBiggest, L"Tip_Repulsor",   L"", 0}, {0.5f, 0},     {30, 0.01f,  1.2f, 0,    0, 1, 15, 0}, {90, 2},        {Sun(100), Repulsors(1, 1.5f, 0.6f)}, {}, kFlat, 0},
{ZoneF2,    3, 0, Seeds(ZoneF2),    {7.5f, 0.0f, 0,    ArenaCircle, 1, 1200},  {2, kBigSun,  1, kBiggest, L"Tip_AbsorbingWall", L"", 0}, {0.5f, kZoomWholeArena},  {30, 0.01f,  1.2f, 0,    0, 1, 15, 0}, {100, 2},       {Sun(100), Repulsors(2, 1.5f, 0.65f)}, {}, kFlat, 0},
// Zen attractors: fixed suns pull together, the orbits are not circles.
{ZoneF3A,   1, 1, Seeds(ZoneF3A),   {6.0f, 0.0f, 0,    ArenaCircle, 0,  900},  {8, kBigSun,  0, kBiggest, L"Tip_FixedSuns",  L"Tip_SeveralSuns", 0}, {0.5f, kZoomWholeArena},     {30, 0.01f,  1.2f, 0,    0, 1, 15, 0}, {80, 2},        {Sun(60), RingSuns(2, 1.5f, 0.92f)}, {}, kFlat, 0},
{ZoneF3A,   2, 2, Seeds(ZoneF3A),   {6.5f, 0.0f, 0,    ArenaCircle, 0, 1100},  {8, kBigSun,  0, kBiggest, L"Tip_FixedSuns",  L"", 0}, {0.5f, kZoomWholeArena},     {30, 0.01f,  1.4f, 0,    0, 1, 15, 0}, {80, 2},        {Sun(60), RingSuns(3, 1.5f, 0.92f)}, {}, kFlat, 0},
{ZoneF3A,   3, 0, Seeds(ZoneF3A),   {7.0f, 0.0f, 0,    ArenaCircle, 1, 1300},  {8, kBigSun,  1, kBiggest, L"Tip_AbsorbingWall", L"", 0}, {0.5f, kZoomWholeArena},  {30, 0.01f,  1.6f, 0,    0, 1, 15, 0}, {80, 2},        {Sun(60), RingSuns(4, 1.5f, 0.92f)}, {}, kFlat, 0},
// Warped chaos: free suns and repulsors under unusual force laws.
{ZoneF3B,   1, 1, Seeds(ZoneF3B),   {5.0f, 0.0f, 0,    ArenaCircle, 0,  850},  {9, kBigSun,  0, kBiggest, L"Tip_WarpedForce", L"Tip_WarpedGravity", 0}, {0.55f, kZoomWholeArena},   {30, 0.01f,  1.0f, 0,    0, 0, 15, 0}, {20, 2.5f},     {FreeSun(20), Repulsors(1, 1.2f, 0)}, {}, kFlat, 0},
{ZoneF3B,   2, 2, Seeds(ZoneF3B),   {5.5f, 0.0f, 0,    ArenaCircle, 0,  800},  {9, kBigSun,  0, kBiggest, L"Tip_WarpedForce", L"", 0}, {0.55f, kZoomWholeArena},   {30, 0.01f,  1.2f, 0,    0, 0, 15, 0}, {80, 2.7f},     {FreeSun(20), Repulsors(2, 1.2f, 0)}, {}, kFlat, 0},
{ZoneF3B,   3, 0, Seeds(ZoneF3B),   {6.0f, 0.0f, 0,    ArenaCircle, 0,  900},  {9, kBigSun,  1, kBiggest, L"Tip_Repulsor",   L"", 0}, {0.55f, kZoomWholeArena},    {30, 0.01f,  1.4f, 0,    0, 0, 15, 0}, {0.3f, 1.6f},   {FreeSun(20), Repulsors(2, 1.3f, 0)}, {}, kFlat, 0},
// Epicycles: carriers drag their moons around the sun. In the last level
// the sun and the carriers count as the specials to absorb, so there the
// carriers start light and far out and the sun is light enough to outgrow:
// heavy carriers sweep up the field and fall into the sun within a minute,
// and a sun that has eaten the field can no longer be outgrown.
{ZoneF3C,   1, 1, Seeds(ZoneF3C),   {7.0f, 0.0f, 0,    ArenaCircle, 1, 1000},  {8, kBigSun,  0, kBiggest, L"Tip_Epicycles",  L"Tip_MeetCarriers", 0}, {0.5f, kZoomWholeArena},     {30, 0.01f,  1.2f, 0,    0, 1, 15, 0}, {100, 2},       {Sun(60), Carriers(1, 3, 0.65f)}, {}, kFlat, 0},
{ZoneF3C,   2, 2, Seeds(ZoneF3C),   {7.5f, 0.0f, 0,    ArenaCircle, 1, 1200},  {8, kBigSun,  0, kBiggest, L"Tip_Epicycles",  L"", 0}, {0.5f, kZoomWholeArena},     {30, 0.01f,  1.4f, 0,    0, 1, 15, 0}, {100, 2},       {Sun(60), Carriers(2, 3, 0.65f)}, {}, kFlat, 0},
{ZoneF3C,   3, 0, Seeds(ZoneF3C),   {8.0f, 0.0f, 0,    ArenaCircle, 1, 1400},  {8, kSpecial, 1, kSunAndCarriers, L"Tip_Epicycles", L"", 1}, {0.5f, kZoomWholeArena}, {30, 0.01f, 1.6f, 0,   0, 1, 15, 0}, {100, 2},       {Sun(6), Carriers(2, 0.3f, 0.8f)}, {}, kFlat, 0},
// Endless force zones: more suns, repulsors and carriers, more and heavier
// motes as levels go on. F4C counts its sun as F3C-3 does, so its sun starts
// light, its carriers lighter, and carriers come slowly: the field falls
// into the sun within a minute or two, after which nobody outgrows it.
{ZoneF4A,   1, 0, Seeds(ZoneF4A),   {6.0f, 0.35f,8.0f, ArenaCircle, 1, 1000},  {8, kBigSun,  0, kBiggest, L"Tip_FixedSuns",  kEndless, 0}, {0.5f, kZoomWholeArena},     {30, 0.01f,  1.6f, 0,    0, 1, 15, 0}, {80, 2},        {Sun(60), RingSuns(2, 1.5f, 0.92f)}, {1, 3, 8}, {0.1f, 0.1f, 0, 1500}, 0},
{ZoneF4B,   1, 0, Seeds(ZoneF4B),   {5.0f, 0.3f, 6.5f, ArenaCircle, 0,  -1},   {9, kBigSun,  0, kBiggest, L"Tip_WarpedForce", kEndless, 0}, {0.55f, kZoomWholeArena},   {30, 0.01f,  1.4f, 0,    0, 0, 15, 3.0f}, {20, 2.5f},     {FreeSun(20), Repulsors(2, 1.2f, 0)}, {1, 2, 6}, {0.1f, 0.1f, 0.08f, 2500}, 0},
{ZoneF4C,   1, 0, Seeds(ZoneF4C),   {7.0f, 0.3f, 8.5f, ArenaCircle, 1, 1000},  {8, kSpecial, 0, kSunAndCarriers, L"Tip_Epicycles", kEndless, 1}, {0.5f, kZoomWholeArena}, {20, 0.01f, 1.2f, 0,   0, 1, 25, 2.0f}, {100, 2},       {Sun(4), Carriers(1, 0.2f, 0.8f)}, {1, 5, 3}, {0.1f, 0.05f, 0, 1500}, 0},

// Survival of the fittest: a few brains of each kind. The hunters start
// lighter than the field's lightest motes: they live on the biophobe, each
// other and the player's shots until they outgrow the field's bottom, which
// gives the player room to grow before they come for it. One biophobe at
// most: more of them make the zone a chase rather than a hunt.
{ZoneS2,    1, 1, Seeds(ZoneS2),    {3.6f, 0.0f, 0,    ArenaBox,    0,  -1},   {7, kSpecial, 0, kBrains,  L"Tip_BrainsHunt", L"Tip_HuntersHere", 0}, {0.6f, 0},     {30, 0.2f,   0.5f, 0,    0, 0, 15, 2.5f}, kPlain,         {Brains(2, 1, 0.5f), Brains(1, 1, 0.1f)}, {}, kFlat, 0},
{ZoneS2,    2, 2, Seeds(ZoneS2),    {3.8f, 0.0f, 0,    ArenaBox,    0,  -1},   {7, kSpecial, 0, kBrains,  L"Tip_BrainsHunt", L"", 0}, {0.6f, 0},     {30, 0.2f,   0.5f, 0,    0, 0, 15, 2.5f}, kPlain,         {Brains(3, 2, 0.2f), Brains(1, 1, 0.1f)}, {}, kFlat, 0},
{ZoneS2,    3, 0, Seeds(ZoneS2),    {4.0f, 0.0f, 0,    ArenaBox,    0,  -1},   {7, kSpecial, 1, kBrains,  L"Tip_SmallShots", L"", 0}, {0.6f, 0},     {30, 0.2f,   0.5f, 0,    0, 0, 15, 2.5f}, kPlain,         {Brains(4, 2, 0.1f), Brains(3, 2, 0.15f)}, {}, kFlat, 0},
// Deadly ecosystems: hunters heavier than the player. The ovaria of the
// first two levels start heavier and feed on the field at once; the fast
// hunters start small, below the field's lightest motes, and the sparse
// field of the second level keeps everyone's growth slow, so that becoming
// the biggest takes patience. The last level's ovarium starts lighter: two
// fast hunters come with it. An ovarium left alone grows with the field, so
// the player must take it before it outgrows everyone.
{ZoneS3,    1, 1, Seeds(ZoneS3),    {4.2f, 0.0f, 0,    ArenaBox,    0,  -1},   {10, kSpecial,0, kBrains,  L"Tip_BrainsHunt", L"Tip_GrowingHunters", 0}, {0.6f, 0},     {25, 0.2f,   0.5f, 0,    0, 0, 15, 2.5f}, kPlain,         {Brains(2, 2, 1.2f), Brains(1, 1, 0.05f)}, {}, kFlat, 0},
{ZoneS3,    2, 2, Seeds(ZoneS3),    {4.5f, 0.0f, 0,    ArenaBox,    0, 600},   {10, kBig,    0, kBiggest, L"Tip_Patience",   L"", 0}, {0.6f, 0},     {30, 0.2f,   1.5f, 0,    0, 0, 15, 2.5f}, kPlain,         {Brains(2, 1, 1.3f), Brains(4, 1, 0.15f)}, {}, kFlat, 0},
{ZoneS3,    3, 0, Seeds(ZoneS3),    {4.8f, 0.0f, 0,    ArenaBox,    0,  -1},   {10, kSpecial,1, kBrains,  L"Tip_BrainsHunt", L"", 0}, {0.6f, 0},     {25, 0.25f,  0.6f, 0,    0, 0, 15, 2.5f}, kPlain,         {Brains(2, 1, 0.8f), Brains(4, 2, 0.1f)}, {}, kFlat, 0},
// Endless smart zone: one more fast hunter every three levels, each
// starting small as in S3, beside one ovarium and one biophobe.
{ZoneS4,    1, 0, Seeds(ZoneS4),    {4.5f, 0.3f, 6.0f, ArenaBox,    0,  -1},   {11, kSpecial,0, kBrains,  L"Tip_BrainsHunt", kEndless, 0}, {0.6f, 0},     {20, 0.2f,   0.6f, 0,    0, 0, 15, 3.0f}, kPlain,         {Brains(4, 1, 0.1f), Brains(2, 1, 0.8f), Brains(1, 1, 0.05f)}, {0, 3, 8}, {0.1f, 0.05f, 0.05f, 0}, 0},

// Test zone: the defaults with motes that have mass (T-3 halves the width);
// deeper levels spread the sizes and speeds, and from T-4 on the arena and
// the crowd grow as in the other endless zones.
{ZoneTest,  1, 3, Seeds(ZoneTest),  {3.0f, 0.0f, 0,    ArenaBox,    0,  -1},   {1, kBig,     0, kBiggest, L"",               L"", 0}, {0.6f, 0},     {40, 0.01f,  1.0f, 0,    0, 0, 20, 2.5f}, kPlain,         {}, {}, {0, 0.12f, 0.04f, 0}, 0},
{ZoneTest,  4, 0, Seeds(ZoneTest),  {2.6f, 0.2f, 4.5f, ArenaBox,    0,  -1},   {1, kBig,     0, kBiggest, L"",               L"", 0}, {0.6f, 0},     {40, 0.01f,  1.0f, 0,    0, 0, 20, 2.5f}, kPlain,         {}, {}, {0.12f, 0.12f, 0.04f, 0}, 0},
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

namespace {

// Doublings of the level number, counted up to level 1024.
float Doublings(int level)
{
    return level > 1 ? std::fmin(std::log2(float(level)), 10.0f) : 0.0f;
}

} // namespace

int ContentSeed(const LevelContent& row, int level)
{
    return row.seedBase + level;
}

float ContentArenaScale(const LevelContent& row, int level)
{
    const float cap = row.arena.maxScale > 0.0f ? row.arena.maxScale : kArenaScaleCap;
    return std::fmin(row.arena.scale + row.arena.growth * std::sqrt(float(level)),
                     std::fmin(cap, kArenaScaleCap));
}

int ContentMoteCount(const LevelContent& row, int level, float area)
{
    const ContentDepth& d = row.depth;
    if (d.density <= 0.0f)
        return row.arena.moteCount;
    const int cap = d.moteCap > 0 && d.moteCap < CBlobiverse::MaxMotes ? d.moteCap
                                                                      : CBlobiverse::MaxMotes;
    const float base = row.arena.moteCount > 0 ? float(row.arena.moteCount) : area / 20000.0f;
    const float count = base * (1.0f + d.density * Doublings(level));
    return count < float(cap) ? int(count) : cap;
}

float ContentMassHigh(const LevelContent& row, int level)
{
    return row.motes.massHigh * (1.0f + row.depth.spread * Doublings(level));
}

float ContentSpeedBound(const LevelContent& row, int level)
{
    return row.motes.speedBound * (1.0f + row.depth.speed * Doublings(level));
}
