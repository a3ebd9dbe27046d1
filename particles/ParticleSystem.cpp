// The particle framework: base, array family and manager.
#include "particles/ParticleSystem.h"

#include <cstdlib>
#include <cstring>

// Stores particles and steps the systems that hold them. Ownership runs downward: the manager
// deletes its systems, and an array system deletes its commands and frees its block. Live records
// stay packed at the front of that block, which lets commands and renderers loop over count alone.
// The manager's slots, in contrast, keep their index for good, so a deleted system leaves a null
// that Add can refill and that every walk over the slots must expect.
CParticleSystemBase::CParticleSystemBase()
    : alive(1), detached(0), localCoordinates(0), emitterPosition{0.0f, 0.0f, 0.0f}
{
}

CParticleSystemBase::~CParticleSystemBase() {}

void CParticleSystemBase::SetDetached(bool flag)
{
    detached = flag ? 1 : 0;
}

// --- array family -------------------------------------------------------------

CParticleSystem::CParticleSystem(bool growable, bool cullOffscreen, uint32_t capacity)
    : growable(growable ? 1 : 0), cullOffscreen(cullOffscreen ? 1 : 0), alpha(1.0f), count(0), capacity(0),
      particles(nullptr)
{
    if (capacity > 0) {
        // The block is raw memory and no constructor runs, so Particle must remain a plain record.
        // If the allocation fails, capacity stays 0 and a system that starts this way drops what
        // it is given.
        particles = (Particle*)std::malloc(sizeof(Particle) * capacity);
        if (particles)
            this->capacity = capacity;
    }
}

CParticleSystem::~CParticleSystem()
{
    for (CParticleSystemCmd* cmd : commands)
        delete cmd;
    std::free(particles);
}

void CParticleSystem::Update(float dt, float /*warp*/)
{
    // A command must not call AddCommand on this system from Apply, since growing the list would
    // invalidate this loop.
    for (CParticleSystemCmd* cmd : commands)
        cmd->Apply(this, dt);
}

// The argument must not refer to a record of this same block, because realloc may move the block
// before the copy is made.
void CParticleSystem::AddParticle(const Particle& particle)
{
    if (count >= capacity && growable) {
        // The result is rounded down: 10 grows to 15, then 22. A capacity of 0 or 1 does not grow
        // at all, so a growable system must start with at least 2.
        uint32_t grown = (uint32_t)(capacity * 1.5);
        if (grown > capacity) {
            // A failed reallocation keeps the old block; the particle is dropped below.
            Particle* block = (Particle*)std::realloc(particles, sizeof(Particle) * grown);
            if (block) {
                particles = block;
                capacity = grown;
            }
        }
    }
    if (count < capacity)
        particles[count++] = particle;
}

void CParticleSystem::RemoveParticle(uint32_t i)
{
    if (i >= count)
        return;
    // The order of records is not kept, and a reference to index i now shows another particle.
    // Removing the last record just copies it onto itself.
    particles[i] = particles[count - 1];
    --count;
}

void CParticleSystem::AddCommand(CParticleSystemCmd* cmd)
{
    if (cmd)
        commands.push_back(cmd);
}

// --- manager ------------------------------------------------------------------

CParticleSystemManager::CParticleSystemManager() : visible(1) {}

CParticleSystemManager::~CParticleSystemManager()
{
    for (CParticleSystemBase*& s : systems) {
        delete s;
        s = nullptr;
    }
}

// A system must be added once only; held in two slots, it would be deleted twice.
uint32_t CParticleSystemManager::Add(CParticleSystemBase* system)
{
    if (!system)
        return (uint32_t)-1;
    for (size_t i = 0; i < systems.size(); ++i) {
        if (!systems[i]) {
            systems[i] = system;
            return (uint32_t)i;
        }
    }
    systems.push_back(system);
    return (uint32_t)(systems.size() - 1);
}

void CParticleSystemManager::DeleteAll()
{
    for (CParticleSystemBase*& s : systems) {
        CParticleSystemBase* doomed = s;
        // The slot is cleared before the delete, so a destructor that looks into the manager does
        // not find the dying system.
        s = nullptr;
        delete doomed;
    }
}

bool CParticleSystemManager::Delete(CParticleSystemBase* system)
{
    if (!system)
        return false;
    for (CParticleSystemBase*& s : systems) {
        // Only addresses are compared, so the pointer is not followed unless a slot holds it.
        if (s == system) {
            s = nullptr;
            delete system;
            return true;
        }
    }
    return false;
}

bool CParticleSystemManager::Contains(const CParticleSystemBase* system) const
{
    if (!system)
        return false;
    for (const CParticleSystemBase* s : systems)
        if (s == system)
            return true;
    return false;
}

void CParticleSystemManager::UpdateAll(float dt, float warp)
{
    // Indexing with a fresh size each turn stays valid if an Update adds a system; one appended at
    // the end is stepped in this same pass.
    for (size_t i = 0; i < systems.size(); ++i) {
        CParticleSystemBase* s = systems[i];
        if (s && s->alive)
            s->Update(dt, warp);
    }
}

uint32_t CParticleSystemManager::LiveCount() const
{
    uint32_t n = 0;
    for (const CParticleSystemBase* s : systems)
        if (s)
            ++n;
    return n;
}
