// Content of the zones whose levels the fixed set-up rules do not describe
// (A2-A4, F2-F4, S2-S4, T, and the levels of I, A1, F1 and S1 past their
// scripted ones): one row per zone and level range, read by SetUpLevel and
// InitLevelBlob. The rows live in LevelContent.cpp as one table; the helpers
// below turn a row and a level number into the level's values, so that the
// endless zones grow harder with depth within the caps.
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

// No row's arena grows beyond this scale.
constexpr float kArenaScaleCap = 10.0f;

struct ContentArena
{
    float scale;          // arena scale = scale + growth x sqrt(level), at most maxScale
    float growth;
    float maxScale;       // 0: kArenaScaleCap
    int kind;             // ArenaBox or ArenaCircle
    uint8_t absorbing;    // the wall takes mass (circle: the one wall)
    int moteCount;        // wanted count; -1: from the arena area
};

struct ContentGoal
{
    int song;
    uint32_t goalFlags;
    uint8_t sequenceFinal;      // the level completes its zone
    // The HUD caption and the opening's goal text; in endless zones the
    // numbered depth texts go first where they apply, this one below them.
    const wchar_t* goalKey;
    const wchar_t* tipKey;      // tip 1 of the HUD
    // What is new in the row's first level, told before play in an element
    // of its own that waits for the player.
    const wchar_t* secondTipKey;
    uint8_t countSpecials;      // the HUD counts the special motes absorbed
};

struct ContentPlayer
{
    float radius;         // x playerStartRadius
    // First attempt: the zoom the level opens at, after which the camera
    // closes in on the zoom the player's radius gives; 0: that zoom at once.
    float openingZoom;
};

// An opening zoom below the fit zoom of any screen: the renderer raises it
// to the zoom at which the whole arena is in view.
constexpr float kZoomWholeArena = 0.001f;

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
    // Clearance factor around the player at the start (0: the default), so
    // that the crowd of a dense level does not close in on an idle player.
    float clearance;
};

struct ContentForces
{
    float gravity;
    float exponent;
};

// Endless zones: one more special of a group every few levels.
struct ContentGrowth
{
    int group;            // which of the specials grows
    int every;            // one more every this many levels (0: never)
    int most;             // at most this many in the group
};

// Endless zones: what each doubling of the level number adds, as a share of
// the level-1 value (the doublings stop counting at level 1024).
struct ContentDepth
{
    float density;        // motes per area
    float spread;         // the heaviest inert mote's mass
    float speed;          // the start speed bound
    int moteCap;          // at most this many motes (0: the world's 3000)
};

struct LevelContent
{
    int zone;
    int firstLevel;
    int lastLevel;        // 0: every level from firstLevel on
    int seedBase;         // population seed = seedBase + level
    ContentArena arena;
    ContentGoal goal;
    ContentPlayer player;
    ContentMotes motes;
    ContentForces forces;
    ContentSpecials specials[3];
    ContentGrowth growth;
    ContentDepth depth;
    uint8_t playerOnly;   // only the player's radius, the seed and the spacing: the zone's own rules stay
};

// The row for a zone and level, or null when the fixed rules cover it.
const LevelContent* FindLevelContent(int zone, int level);

// Every row, for tests and tools.
const LevelContent* LevelContentRows(int& count);

// Number of special slots a row gives a level (growth included).
int ContentSpecialCount(const LevelContent& row, int level, int group);

// A level's values from its row.
int ContentSeed(const LevelContent& row, int level);
float ContentArenaScale(const LevelContent& row, int level);
// The wanted mote count for an arena of this area (-1: StartLevel derives it).
int ContentMoteCount(const LevelContent& row, int level, float area);
float ContentMassHigh(const LevelContent& row, int level);
float ContentSpeedBound(const LevelContent& row, int level);
