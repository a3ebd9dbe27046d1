// The commands of the array family. Each applies one rule to every live
// particle of a CParticleSystem; a system runs its list in order each step.
#pragma once

#include <cstdint>

#include "particles/ParticleSystem.h"

class CDomain;

class CParticleSystemCmd_Age : public CParticleSystemCmd
{
public:
    void Apply(CParticleSystem* s, float dt) override;
};

class CParticleSystemCmd_Move : public CParticleSystemCmd
{
public:
    void Apply(CParticleSystem* s, float dt) override;
};

class CParticleSystemCmd_MoveAndOrient : public CParticleSystemCmd
{
public:
    void Apply(CParticleSystem* s, float dt) override;
};

// Removes a particle when (maxAge > age) equals removeYounger.
class CParticleSystemCmd_KillOld : public CParticleSystemCmd
{
public:
    CParticleSystemCmd_KillOld(float maxAge, bool removeYounger) : maxAge(maxAge), removeYounger(removeYounger) {}
    void Apply(CParticleSystem* s, float dt) override;
    float maxAge;
    uint8_t removeYounger;
};

// Removes a particle when (ageThreshold > age) equals belowAge and
// (colorThreshold > color[channel]) equals belowColor.
class CParticleSystemCmd_KillColorIfAge : public CParticleSystemCmd
{
public:
    CParticleSystemCmd_KillColorIfAge(float colorThreshold, int32_t channel, bool belowColor, float ageThreshold,
                                      bool belowAge)
        : colorThreshold(colorThreshold), channel(channel), belowColor(belowColor), ageThreshold(ageThreshold),
          belowAge(belowAge)
    {
    }
    void Apply(CParticleSystem* s, float dt) override;
    float colorThreshold;
    int32_t channel;
    uint8_t belowColor;
    float ageThreshold;
    uint8_t belowAge;
};

// Moves each channel from the start colour toward the target over the
// duration, clamped to 0..1.
class CParticleSystemCmd_LinearColorRamp : public CParticleSystemCmd
{
public:
    CParticleSystemCmd_LinearColorRamp(const float target[4], const float rates[4], float duration);
    void Apply(CParticleSystem* s, float dt) override;
    float target[4];
    float rates[4];
    float duration;
};

class CParticleSystemCmd_LinearSizeRamp : public CParticleSystemCmd
{
public:
    CParticleSystemCmd_LinearSizeRamp(const Vec3& target, const Vec3& rates, float duration)
        : target(target), rates(rates), duration(duration)
    {
    }
    void Apply(CParticleSystem* s, float dt) override;
    Vec3 target;
    Vec3 rates;
    float duration;
};

class CParticleSystemCmd_GeometricSizeRamp : public CParticleSystemCmd
{
public:
    explicit CParticleSystemCmd_GeometricSizeRamp(float rate) : rate(rate) {}
    void Apply(CParticleSystem* s, float dt) override;
    float rate;
};

// Start colour to peak over inTime, back over outTime (no clamp).
class CParticleSystemCmd_InOutColorTimeRamp : public CParticleSystemCmd
{
public:
    CParticleSystemCmd_InOutColorTimeRamp(float inTime, float outTime) : inTime(inTime), outTime(outTime) {}
    void Apply(CParticleSystem* s, float dt) override;
    float inTime;
    float outTime;
};

// One channel in to the peak over the particle's rampInTime and back over
// its rampOutTime.
class CParticleSystemCmd_ColorChannelRamp : public CParticleSystemCmd
{
public:
    explicit CParticleSystemCmd_ColorChannelRamp(int32_t channel) : channel(channel) {}
    void Apply(CParticleSystem* s, float dt) override;
    int32_t channel;
};

// Emits rate particles per second from four domains; owns the domains, not
// the initializer. A record is added only when the initializer accepts it.
class CParticleSystemCmd_Regen : public CParticleSystemCmd
{
public:
    CParticleSystemCmd_Regen(CDomain* positionDomain, CDomain* velocityDomain, CDomain* sizeDomain,
                             CDomain* colorDomain, CBlobParticleInitializer* initializer);
    ~CParticleSystemCmd_Regen() override;
    CParticleSystemCmd_Regen(const CParticleSystemCmd_Regen&) = delete;
    CParticleSystemCmd_Regen& operator=(const CParticleSystemCmd_Regen&) = delete;

    void Apply(CParticleSystem* s, float dt) override;

    CDomain* positionDomain;
    CDomain* velocityDomain;
    CDomain* sizeDomain;
    CDomain* colorDomain;
    float alphaMean = 0, alphaDeviation = 0;
    float angleMean = 0, angleDeviation = 0;
    float ageMean = 0, ageDeviation = 0;
    float rate = 0;         // particles per second
    float accumulator = 0;  // seconds owed
    CBlobParticleInitializer* initializer;
};
