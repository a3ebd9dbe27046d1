// The particle framework: the particle record of the array family, the common
// base of every particle system, the array family driven by an ordered list of
// commands, and the manager that owns and steps all systems of the world.
// Drawing is not here: each concrete class hands out its renderer
// (particles/ParticleRenderers.h). The commands and sampling domains are in
// particles/ParticleCommands.h and particles/ParticleDomains.h.
#pragma once

#include <cstdint>
#include <vector>

#include "particles/ParticleVector.h"

class CParticleSystemRenderer;
class CParticleSystem;

// One particle of the array family; a plain record copied by value.
struct Particle
{
    Vec3 position;      // world position
    Vec3 velocity;      // units per second
    float color[4];     // current colour
    Vec3 size;          // half-extents; x and y are drawn
    float angle;        // degrees
    float spin;         // degrees per second
    float age;          // seconds since birth
    int32_t textureIndex;  // entry of the renderer's texture table
    float startColor[4];   // colour at birth, base of every ramp
    float peakColor[4];    // colour the time ramps move to and back from
    float rampInTime;      // seconds from birth to the peak colour
    float rampOutTime;     // seconds from the peak back to the start colour
};

class CParticleSystemBase
{
public:
    CParticleSystemBase();
    virtual ~CParticleSystemBase();

    virtual CParticleSystemRenderer* GetRenderer() = 0;
    // One step with a time step in seconds and a warp value.
    virtual void Update(float dt, float warp) = 0;
    virtual void SetDetached(bool flag);

    uint8_t alive;             // stepped and drawn only while set
    uint8_t detached;          // the mote left the world: no new particles
    uint8_t localCoordinates;  // positions are relative to emitterPosition
    Vec3 emitterPosition;
};

// A command of the array family, applied to every live particle once a step.
class CParticleSystemCmd
{
public:
    virtual ~CParticleSystemCmd() {}
    virtual void Apply(CParticleSystem* system, float dt) = 0;
};

// Decides whether an emitted record is kept; may change it.
class CBlobParticleInitializer
{
public:
    virtual ~CBlobParticleInitializer() {}
    virtual bool Initialize(Particle& particle) = 0;
};

class CParticleSystem : public CParticleSystemBase
{
public:
    CParticleSystem(bool growable, bool cullOffscreen, uint32_t capacity);
    ~CParticleSystem() override;

    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    // Applies every command in list order; the warp value is not used.
    void Update(float dt, float warp) override;

    // Appends a copy; grows a full growable block by 1.5, otherwise a
    // particle that finds no room is dropped.
    void AddParticle(const Particle& particle);
    // Copies the last live record over index i and shrinks the count; the
    // caller examines index i again.
    void RemoveParticle(uint32_t i);
    // Appends a command to the list; the system owns it from then on.
    void AddCommand(CParticleSystemCmd* cmd);

    uint8_t growable;
    uint8_t cullOffscreen;
    float alpha;          // system-wide opacity, multiplied into every particle
    uint32_t count;       // live particles, dense from index 0
    uint32_t capacity;    // records allocated
    Particle* particles;  // one raw block of capacity records
    std::vector<CParticleSystemCmd*> commands;
};

// Owns every particle system of the world. A null slot is free; slots are
// reused from index 0 after DeleteAll. Whoever keeps a pointer to a system
// (the world's shared effects, a mote's attached list) holds a reference that
// DeleteAll and Delete invalidate: clear it in the same place.
class CParticleSystemManager
{
public:
    CParticleSystemManager();
    ~CParticleSystemManager();

    CParticleSystemManager(const CParticleSystemManager&) = delete;
    CParticleSystemManager& operator=(const CParticleSystemManager&) = delete;

    // Takes ownership; returns the slot index (the first free one, or a new
    // slot at the end). A null system is not stored and returns -1 as u32.
    uint32_t Add(CParticleSystemBase* system);
    // Deletes every system; the vector keeps its length.
    void DeleteAll();
    // Deletes one system and frees its slot; false when it is not held here.
    bool Delete(CParticleSystemBase* system);
    // Whether the system is held in a slot (a pointer test, never a deref).
    bool Contains(const CParticleSystemBase* system) const;
    // In index order, Update(dt, warp) on every live system.
    void UpdateAll(float dt, float warp);

    uint32_t SlotCount() const { return (uint32_t)systems.size(); }
    CParticleSystemBase* At(uint32_t slot) const { return slot < systems.size() ? systems[slot] : nullptr; }
    uint32_t LiveCount() const;

    uint8_t visible;  // the renderer draws the systems only while set
    std::vector<CParticleSystemBase*> systems;
};
