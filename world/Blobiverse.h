// The world: up to 3000 motes, the arena, the level's state and the per-frame
// step (attraction and repulsion, walls, integration, absorption, ejection,
// inflow, goals and the win).
//
// There is one world object, TheBlobiverse, alive for the whole process.
// Other modules read and write its fields directly. The world reports sounds
// only through its event hook; it never draws and never plays sound itself.
// Level set-up and population live in world/LevelSetup*.cpp.
#pragma once

#include <cstdint>

#include "core/CString.h"
#include "world/Blob.h"
#include "world/LevelGeom.h"
#include "world/ScorePair.h"

class ScriptSequence;
class CParticleSystemManager;
class CParticleSystemBase;
class CParticleSystem;
class CCollisionParticleSystem;
class CFireMassParticleSystem;
struct Particle;
struct ZoneStats;
struct LevelStats;

// Events the world raises through its hook (the sound system maps them).
enum class WorldEvent : int32_t {
    WallBounce = 1,
    PlayerDeath = 2,
    SpecialAbsorb = 3,
    GoalCircleEntered = 5,
    GoalCircleCompleted = 6,
    Absorption = 8,
};

// Event type, gain, pitch.
typedef void (*BlobiverseEventHook)(int32_t type, float gain, float pitch);

// Goal bits of goalFlags.
enum GoalBits : uint32_t {
    GoalBiggest = 0x01,
    GoalMajority = 0x02,
    GoalTargets = 0x04,
    GoalSpecials = 0x08,
    GoalBiggestNoAttractors = 0x10,
    GoalLastMote = 0x20,
    GoalCircleHold = 0x40,
};

class CBlobiverse {
public:
    static constexpr int MaxMotes = 3000;
    static constexpr int MaxWalls = 100;
    static constexpr int MaxTracked = 10;
    static constexpr int DelayedMassSamples = 10;

    CBlobiverse();
    virtual ~CBlobiverse();
    CBlobiverse(const CBlobiverse&) = delete;
    CBlobiverse& operator=(const CBlobiverse&) = delete;

    // --- Model (Blobiverse.cpp) ---
    void InsertSorted(CBlob* mote);
    void ResortBlobs();
    // The x list as an array, head first, as the last ResortBlobs left it;
    // count -1 when it could not be gathered. A mote removed since leaves a
    // null entry; after an insertion the count is -1.
    CBlob* const* ResortedOrder(int& count) const;
    void RemoveBlob(int index);
    float EdgeDistance(int index) const;
    void UpdateSmoothedValue(float dt);
    // Raises an event through the hook; nothing while no hook is set.
    void RaiseEvent(WorldEvent type, float gain, float pitch) const;
    // Deletes every wall and sets wallCount 0.
    void ClearWalls();
    // Appends a wall (the world owns it); false when all 100 are in use.
    bool AddWall(ILevelGeom* wall);

    // --- Step (Step.cpp) ---
    void Step(float dt, bool inputLive);
    // Result 0: both stay; 1: remove a; 2: remove b; 3: remove both (matter
    // and antimatter of equal mass).
    void Absorb(CBlob* a, CBlob* b, float distanceSquared, float inverseStep, int& result);
    void SplitBlob(int index);
    void KillPlayer();

    // --- Propulsion and inflow (Propulsion.cpp) ---
    void FireMass(float x, float y);
    void EjectMass(int index, float dx, float dy, float fraction);
    void EjectMassToward(float x, float y, float fraction);
    void SpawnInflow(float h);

    // ---------------------------------------------------------------------
    // Level set-up and flow (world/LevelSetup.cpp)
    // Implemented by the level set-up files; only they change this block.
    void ResetLevelState(int level);
    void StartLevel(bool newLevel);
    void EndLevel();
    void SetUpLevel();
    void InitLevelBlob(int slot);
    void PopulateLevel();
    // The content row of the level being set up (LevelContent.h), or null
    // where the fixed rules describe the level.
    const struct LevelContent* levelContent = nullptr;
    // ---------------------------------------------------------------------

    // --- Event hook and motes ---
    BlobiverseEventHook eventHook = nullptr;
    CBlob motes[MaxMotes];
    int32_t moteCount = 0;  // before population: the wanted count, -1 = from the area

    // --- Arena ---
    ILevelGeom* walls[MaxWalls] = {};  // owned
    int32_t wallCount = 0;
    float arenaExtent = 0.0f;  // largest distance from the origin to a wall

    // --- Effects ---
    CParticleSystemManager* particleManager = nullptr;  // owned
    CCollisionParticleSystem* collisionEffects = nullptr;  // owned by the manager
    CFireMassParticleSystem* fireMassEffects = nullptr;    // owned by the manager
    // Two texture entries the renderer puts here for the noise sprites
    // (first: the player's, second: the brains'); null when headless.
    void* noiseSpriteEntries[2] = {nullptr, nullptr};

    // --- Tracked specials (entry 0 is the player) ---
    int32_t trackedCount = 0;
    int32_t trackedMotes[MaxTracked] = {};

    // --- Level identity and run ---
    int32_t songNumber = 1;
    int32_t zoneIndex = 0;  // 0: the main menu's background level
    int32_t nextIntroZone = 0;
    int32_t currentLevel = 1;  // 1-based
    int32_t runStartLevel = 1;
    int32_t attemptCount = 0;
    int32_t retryCount = 0;

    // --- Clocks and flags of the level ---
    float levelClock = 0.0f;  // real seconds
    float hudGoalTimer = -1.0f;
    float goalHoldTime = 0.0f;
    float hopelessTime = 0.0f;
    uint8_t movedOnFromZone = 0;
    uint8_t playerFrozen = 0;
    uint8_t levelOver = 0;
    uint8_t variantWinCounted = 0;
    uint8_t wonByMajority = 0;
    uint8_t sequenceFinal = 0;
    uint8_t zoneCompletedByWin = 0;
    uint8_t firstTierTwoFinalWin = 0;
    uint8_t playerIsBiggest = 0;
    uint8_t hopeless = 0;
    uint8_t zoneFinaleNotice = 0;
    uint8_t gameCompleted = 0;
    uint8_t playerDead = 0;

    // --- Layout and view ---
    int32_t levelSeed = 0;
    int32_t variantSeed = 0;  // 0 = the fixed layout
    float openingZoom = -1.0f;
    float zoomLimit = 80.0f;
    float endFadeDelay = -1.0f;
    float endFadeAlpha = 1.0f;
    CString goalCaption;

    // --- Goal ---
    uint32_t goalFlags = GoalBiggest;
    int32_t specialsPresent = 0;
    int32_t targetTotal = 0;
    Circle goalCircle;

    // --- Mass accounting ---
    float totalMass = 0.0f;
    float sizeGoal = 0.0f;
    float playerStartMass = 0.0f;
    float playerConsumedStep = 0.0f;
    float playerConsumedLevel = 0.0f;
    uint8_t specialAbsorbSound = 0;

    // --- Statistics ---
    ZoneStats* zoneStats = nullptr;
    LevelStats* levelStats = nullptr;
    ScorePair scorePair;
    uint8_t scoreRecording = 0;

    // --- Delayed mass (about one second behind) ---
    float delayedPlayerMass = 0.0f;
    int32_t delayedMassIndex = 0;
    float delayedMassInterval = 0.1f;
    float delayedMassLastTime = 0.0f;
    float delayedMassRing[DelayedMassSamples] = {};

    // --- Texts ---
    ScriptSequence* script = nullptr;  // owned
    CString tip1;
    CString tip2;
    uint8_t tipFlag = 0;

    // --- Firing ---
    float fireFraction = 0.005f;
    float fireFractionMin = 0.005f;
    float fireFractionMax = 0.1f;
    float fireRelaxTime = 0.5f;
    uint32_t nextAutoFireTick = 0;
    int32_t autoFireInterval = 200;  // ms
    uint32_t lastFireTick = 0;
    float lastFireClock = -999.0f;
    uint8_t ejectTowardMode = 0;
    uint8_t fireAllowed = 1;
    uint8_t zoomAllowed = 1;
    uint8_t timeControlAllowed = 1;

    // --- Time warp ---
    float warpMax = 5.0f;
    float slowDivisor = 3.5f;
    float controlZoom[2] = {1.0f, 1.0f};  // game control's two zoom floats
    uint8_t slowedDown = 0;
    uint8_t slowedDownSecond = 0;  // the second slow-down flag level start clears
    ScriptSequence* slowHint = nullptr;  // owned or null
    float slowHintTime = 0.0f;

    // --- Names ---
    CString levelId;   // "%s-%d" of zone code and level
    CString zoneCode;

    // --- View values of the renderer, physics constants ---
    float displayTimeScale = 1.0f;
    float arenaScale = 3.0f;
    float starDepth = 0.6f;
    float starSpread = 420.0f;
    float starDensity = 10.0f;
    float gravityConstant = 100.0f;
    float forceExponent = 2.0f;
    float massDimension = 2.0f;
    float attractorMassDimension = 2.0f;
    float warp = 1.0f;
    float warpFactor = 1.0f;
    float warpTarget = 1.0f;
    float runSpeed = 1.0f;
    float splashFactor = 1.0f;

    // --- Population parameters ---
    float playerStartRadius = 50.0f;
    float startMass = 3.14159f * 50.0f * 50.0f;
    float startSpeedBound = 40.0f;
    float lookAheadTime = 3.0f;
    float clearanceFactor = 1.2f;
    uint8_t playerTrail = 0;
    uint8_t inflowOn = 0;
    float inflowAccumulator = 0.0f;

    // Mass-to-radius dimension of a mote: attractors and carriers use their own.
    float DimensionOf(const CBlob& mote) const {
        return (mote.attractor || mote.carrier) ? attractorMassDimension : massDimension;
    }
};

extern CBlobiverse TheBlobiverse;

// --- Pure functions the orbit display re-runs on copies of motes ---
// Kepler elements of the mote under the attractor alone; when the
// eccentricity is 1 or more only it is computed (the others stay as given).
void PredictOrbit(const CBlob& mote, const CBlob& attractor, float& eccentricity,
                  float& semiMajorAxis, float& angle, bool& retrograde);
// The pull of one attractor on a mote: magnitude, distance and components.
void ComputeGravity(const CBlob& mote, const CBlob& attractor, float scale, float& magnitude,
                    float& distance, float& fx, float& fy);

// --- Particle emission of the world (Propulsion.cpp) ---
// Fills one particle record; returns it.
Particle& InitParticleRecord(Particle& out, const float color[4], const float peakColor[4],
                             const float position[3], const float velocity[3], float rampInTime,
                             float rampOutTime, const float size[3], float angle, float spin,
                             float age);
// A symmetric line of particles centred on `centre`, shrinking to both ends.
void EmitParticleStreak(const float centre[2], CParticleSystem* system, const float direction[2],
                        const float velocity[2], float halfLength, float spacing,
                        float speedTerm, float inverseStep, bool doubled);
