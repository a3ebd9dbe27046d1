// The planner of computer-controlled motes.
//
// Every step the world hands a brain the mote array and asks it for one
// thrust (a fraction of its mass and a direction); the world turns the thrust
// into an ejection. Prediction is straight-line with at most one wall bounce.
// Four kinds share the planner and differ only in their tuning block. The
// brain never changes the world itself: it only reads the motes (and puts a
// trial state on its own mote, which it always undoes).
#pragma once

#include <cstdint>

class CBlob;
struct WallPrediction;

struct BrainTuning {
    uint8_t w0;  // 1: ranks intercepts at any size; 0: only while small
    float w1;    // score factor for computer-controlled prey
    float w2;    // mass fraction of a flight thrust
    float w3;    // a candidate must beat w3 x the best drifting prey
    float w4;    // not read
    float w5;    // exponent of the mass-ratio term
    float w6;    // clearance factor of the threat tests
    float w7;    // shortest re-planning interval (s)
    float w8;    // longest re-planning interval (s)
    float w9;    // largest share of mass to spend on one intercept
    float w10;   // safety window (s)
    float w11;   // alarm spin speed (degrees per second)
    float w12;   // spin decay per step
    float w13;   // look-smoothing time constant (s)
};

// Tuning of kind 1..4 (nullptr for any other kind).
const BrainTuning* GetBrainTuning(int kind);
// Fills the four tuning blocks (the blocks are also constant-initialised, so
// brains built during static initialisation already see them).
void InitBrainTuning();

struct ThrustCandidate {
    int32_t target = -1;
    float time = 0.0f;
    float dvx = 0.0f, dvy = 0.0f;
    float fraction = 0.0f;
    float score = 0.0f;
    uint8_t viaBounce = 0;
};

struct BrainThrust {
    float amount = 0.0f;  // 0: no thrust
    float dx = 0.0f, dy = 0.0f;
};

class CBlobBrain {
public:
    static constexpr int MaxCandidates = 50;

    explicit CBlobBrain(int kind);
    virtual ~CBlobBrain() {}

    void Think(BrainThrust& thrust, float h);
    void Steer(float h);
    // Clears the plan (leaving a level): look, flags and target indices.
    void ClearPlan();

    // Planning functions, all on the own mote motes[ownIndex].
    void TryState(float x, float y, float vx, float vy);
    void UndoState();
    float RandomThinkInterval() const;
    float MassRatioTerm(float gain, float cost, float t) const;
    float InterceptValue(int target, float t) const;
    int InterceptCost(int target, float& earliest, float& latest) const;
    float SearchThrustTime(int target, int depth, float x0, float x1, float x2, float x3,
                           float x4, float f0, float f1, float f2, float f3, float f4) const;
    float FindBestThrustTime(int target, float a, float b) const;
    float EvaluateVelocityChange(int threat, float dvx, float dvy);
    bool FindFirstThreat(float& time, int& index, bool withTrial) const;
    void FindBestPrey(float horizon, float& bestScore, int& index, float& ratio) const;
    void RankCandidates(float horizon, bool viaBounce);
    bool IsMoveThreatened(const ThrustCandidate& candidate, bool withBounce);

    int32_t kind;
    float nextThinkTime = 0.0f;
    uint8_t skipRanking = 0;
    uint8_t threatNear = 0;
    uint8_t hasPrey = 0;
    uint8_t fleeingPredicted = 0;
    int32_t threatIndex = -1;
    int32_t firstThreatIndex = -1;
    int32_t preyIndex = -1;
    float spinAngle = 0.0f;  // degrees: turns the mote's look
    float spinSpeed = 0.0f;  // degrees per second
    float look[2] = {0.0f, 0.0f};
    uint8_t trialApplied = 0;
    int32_t candidateCount = 0;
    ThrustCandidate candidates[MaxCandidates];
    CBlob* motes = nullptr;  // the world's array, handed over before Think
    int32_t moteCount = 0;
    int32_t ownIndex = 0;
    const BrainTuning* tuning = nullptr;

private:
    CBlob& Own() const;
    float saved[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // The motes of at least `floor` mass, in index order, for the threat
    // tests of one plan (shared: one plan runs at a time).
    struct HeavyList {
        static constexpr int Capacity = 3000;
        bool active = false;
        float floor = 0.0f;
        int count = 0;
        int32_t index[Capacity];
    };
    static HeavyList heavyList;
    struct HeavyListScope {
        HeavyListScope(CBlobBrain& b, float floor);
        ~HeavyListScope();
        void Lower(float floor);
        CBlobBrain& brain;
    };
    float LightestHeavy() const;
};
