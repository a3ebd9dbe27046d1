// Content of the zones whose levels the fixed set-up rules do not describe
// (A2-A4, F2-F4, S2-S4, T, and the levels of I, F1 and S1 past their
// scripted ones): one row per zone and level range, read by SetUpLevel and
// InitLevelBlob. The rows live in LevelContent.cpp as one table.
#pragma once

#include <cstdint>

enum ContentRole : uint8_t { RoleNone = 0, RoleAttractor, RoleRepulsor, RoleCarrier, RoleBrain };
enum ContentPlace : uint8_t { PlaceAnywhere = 0, PlaceCentre, PlaceRing };

// A group of special motes in the first slots after the player, in order.
struct ContentSpecials
{
    uint8_t role;
    uint8_t brainKind;   // RoleBrain: 1..4
    uint8_t count;
    uint8_t place;
    float mass;          // attractors, carriers: x start mass; others: x player mass
    float ring;          // PlaceRing: distance from the centre, share of the arena radius
    uint8_t immobile;
    uint8_t orbit;       // circles slot 1 (an attractor at the centre)
};

struct ContentArena
{
    float scale;          // arena scale = scale + growth x sqrt(level)
    float growth;
    int kind;             // ArenaBox or ArenaCircle
    uint8_t absorbing;    // the wall takes mass (circle: the one wall)
    int moteCount;        // wanted count; -1: from the arena area
};

struct ContentGoal
{
    int song;
    uint32_t goalFlags;
    uint8_t sequenceFinal;      // the level completes its zone
    const wchar_t* goalKey;     // "" in endless zones: their numbered goals apply
    const wchar_t* tipKey;      // tip 1 of the HUD
    const wchar_t* secondTipKey;  // its own element, waits for the player
};

struct ContentPlayer
{
    float radius;         // x playerStartRadius
    float openingZoom;    // first attempt; 0: from the player's radius
};

struct ContentMotes
{
    float speedBound;     // start speed bound
    float massLow;        // log-uniform mass: x player mass ..
    float massHigh;       // .. x start mass
    float antimatter;     // share of antimatter motes
    uint8_t inflow;       // small motes stream in from the left
    uint8_t orbit;        // circle slot 1 (an attractor at the centre)
    // Seconds for which no mote's straight path at the start comes near the
    // player (0: the default look-ahead), so an idle player is not run over
    // at once. In orbits a heavier mote is also kept off the player's lane.
    float lookAhead;
};

struct ContentForces
{
    float gravity;
    float exponent;
    uint8_t trail;        // trail behind the player
};

// Endless zones: one more special of a group every few levels.
struct ContentGrowth
{
    int group;            // which of the specials grows
    int every;            // one more every this many levels (0: never)
    int most;             // at most this many in the group
};

struct LevelContent
{
    int zone;
    int firstLevel;
    int lastLevel;        // 0: every level from firstLevel on
    ContentArena arena;
    ContentGoal goal;
    ContentPlayer player;
    ContentMotes motes;
    ContentForces forces;
    ContentSpecials specials[3];
    ContentGrowth growth;
    uint8_t playerOnly;   // only the player's radius: the zone's own rules stay
};

// The row for a zone and level, or null when the fixed rules cover it.
const LevelContent* FindLevelContent(int zone, int level);

// Every row, for tests and tools.
const LevelContent* LevelContentRows(int& count);

// Number of special slots a row gives a level (growth included).
int ContentSpecialCount(const LevelContent& row, int level, int group);
