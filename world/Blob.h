// One mote (CBlob), the world's module-level values and the straight-line
// motion predictions the computer-controlled motes plan with.
//
// A mote is a value slot in the world's fixed array; it owns its brain but not
// its particle systems (the world's particle manager owns those). The world's
// step, removal and the x-sorted list are in Blobiverse.h.
#pragma once

#include <cstdint>
#include <vector>

class CBlobBrain;
class CParticleSystemBase;
class ILevelGeom;

// Filled by CBlob::TimeToWall: the next wall contact on a straight line.
struct WallPrediction {
    float time = 1e30f;
    float px = 0.0f, py = 0.0f;  // position mirrored in the wall it will meet
    float vx = 0.0f, vy = 0.0f;  // velocity reflected at that wall
    float nx = 0.0f, ny = 0.0f;  // unit wall normal pointing into the arena
};

class CBlob {
public:
    CBlob();
    // A copy is a detached snapshot (the orbit display re-runs copies): it
    // owns no brain, has no list links and no attached systems, so it can
    // never free or unlink anything of the original.
    CBlob(const CBlob& other);
    CBlob& operator=(const CBlob&) = delete;
    virtual ~CBlob();

    void Reset(int32_t index);
    void SetMass(float mass, float dimension);
    void SetRadius(float radius, float dimension);
    void RandomizeVariation();
    void DetachParticleSystems();
    // Time until the mote touches the arena wall (1e30 when never).
    float TimeToWall(WallPrediction& out) const;
    // Reflects the velocity about the unit normal (nx, ny); stores |v . n|.
    void ReflectVelocity(float& normalSpeed, float nx, float ny);

    int32_t index = -1;
    float position[3] = {0.0f, 0.0f, 0.0f};  // z: look rotation in degrees
    float velocity[2] = {0.0f, 0.0f};
    float force[2] = {0.0f, 0.0f};
    float mass = 0.0f;
    float radius = 0.0f;
    float ejectSpeed = 0.0f;

    uint8_t attractor = 0;
    uint8_t carrier = 0;
    uint8_t repulsor = 0;
    uint8_t splitter = 0;
    uint8_t computerControlled = 0;
    uint8_t goalTarget = 0;
    uint8_t immobile = 0;
    uint8_t antimatter = 0;

    uint8_t halfKick = 0;
    int32_t hunterIndex = -1;
    float splitTimer = 0.0f;
    uint8_t bitten = 0;
    float growthGlow = 0.0f;
    float growthGlowSmooth = 0.0f;
    float growthThisStep = 0.0f;
    float bounceMemory = 0.0f;

    CBlob* prev = nullptr;
    CBlob* next = nullptr;

    // Look animation: three random integers, a phase in 0..1 and a rate.
    struct Variation {
        int32_t values[3] = {0, 0, 0};
        float phase = 0.0f;
        float rate = 0.7f;
    } variation;

    CBlobBrain* brain = nullptr;                        // owned
    std::vector<CParticleSystemBase*> particleSystems;  // not owned

    // Hands every field of `from` to this slot, brain and systems included,
    // leaving `from` without brain and systems (used by removal).
    void TakeOver(CBlob& from);
};

// --- Module-level values of the world ----------------------------------------
struct ArenaBounds {
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
};

enum ArenaKind { ArenaBox = 1, ArenaCircle = 2, ArenaNone = 3 };

extern int32_t arenaKind;     // 1 box, 2 circle, 3 no wall
extern ArenaBounds arenaBounds;
extern float arenaArea;       // (maxX - minX) * (maxY - minY)
extern float gameClock;       // simulated seconds, 0 at level start
extern float ejectSpeedK1;    // 2000
extern float ejectSpeedK2;    // 200
extern float ejectRecoil;     // 5
extern CBlob* sortedHead;     // smallest x
extern CBlob* sortedTail;

// --- Straight-line motion prediction (no forces) ------------------------------
// dp = p_a - p_b, dv = v_a - v_b.
float TimeOfClosestApproach(const CBlob& a, const CBlob& b);
// Offset (p_a + t v_a) - (p_b + t v_b); returns its length.
float DistanceAtTime(const CBlob& a, const CBlob& b, float t, float& ox, float& oy);
float ClosestApproachDistance(float horizon, const CBlob& a, const CBlob& b);
// Whether a and b come within `sumOfRadii`; the time, or -1 when they already do.
bool TimeOfContact(float sumOfRadii, const CBlob& a, const CBlob& b, float& time);
// The velocity change b needs to meet a after t: dp / t + dv; returns its length.
float InterceptSpeed(const CBlob& a, const CBlob& b, float t, float& x, float& y);
