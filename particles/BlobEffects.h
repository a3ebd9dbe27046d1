// The array systems of a level's motes: the collision sparks and the fire-mass
// puffs (filled by the world's emitters) and the player's glittering trail,
// which feeds itself from its mote every step.
#pragma once

#include "particles/ParticleSystem.h"

class CBlob;
class CDomain_Normal;
class CDomain_Disc;
class CDomain_Normal1D;
class CParticleSystemCmd_LinearSizeRamp;
class CParticleSystemCmd_Regen;

class CCollisionParticleSystem : public CParticleSystem
{
public:
    CCollisionParticleSystem();
    CParticleSystemRenderer* GetRenderer() override { return renderer; }
    static CParticleSystemRenderer* renderer;  // published by the renderer frame
};

class CFireMassParticleSystem : public CParticleSystem
{
public:
    CFireMassParticleSystem();
    CParticleSystemRenderer* GetRenderer() override { return renderer; }
    static CParticleSystemRenderer* renderer;
};

// An array system that follows one mote (not owned).
class CBlobParticleSystem : public CParticleSystem
{
public:
    CBlobParticleSystem(CBlob* blob, bool growable, bool cullOffscreen, uint32_t capacity)
        : CParticleSystem(growable, cullOffscreen, capacity), blob(blob)
    {
    }
    CBlob* blob;
};

class CBlobTrailParticleInitializer : public CBlobParticleInitializer
{
public:
    explicit CBlobTrailParticleInitializer(CBlob* blob) : blob(blob) {}
    bool Initialize(Particle& particle) override;
    CBlob* blob;
};

class CBlobTrailParticleSystem : public CBlobParticleSystem
{
public:
    explicit CBlobTrailParticleSystem(CBlob* blob);
    ~CBlobTrailParticleSystem() override;
    CParticleSystemRenderer* GetRenderer() override { return renderer; }
    // Retunes the emission from the mote, then runs the command list.
    void Update(float dt, float warp) override;
    static CParticleSystemRenderer* renderer;

    // Second pointers into objects the command list owns, retuned each step.
    CDomain_Normal* velocityDomain;
    CDomain_Disc* positionDomain;
    CDomain_Normal1D* sizeDomain;
    CParticleSystemCmd_LinearSizeRamp* sizeRamp;
    CParticleSystemCmd_Regen* regen;
    CBlobTrailParticleInitializer* initializer;  // owned by the trail
};
