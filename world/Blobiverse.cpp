// The world object: construction, the x-sorted mote list, removal, the
// player's edge distance and the delayed player mass.
#include "world/Blobiverse.h"

#include <cmath>

#include "particles/ParticleSystem.h"
#include "world/Brain.h"
#include "world/MoteRebind.h"
#include "world/ScriptSequence.h"

CBlobiverse TheBlobiverse;

CBlobiverse::CBlobiverse()
{
    // The slots reset themselves (index -1) in their constructors.
    InitBrainTuning();
    script = new ScriptSequence();
    particleManager = new CParticleSystemManager();
    particleManager->visible = 1;
}

CBlobiverse::~CBlobiverse()
{
    // Motes refer to systems the manager owns: forget them before it goes.
    for (CBlob& m : motes) m.particleSystems.clear();
    collisionEffects = nullptr;
    fireMassEffects = nullptr;
    delete particleManager;
    particleManager = nullptr;
    delete slowHint;
    slowHint = nullptr;
    delete script;
    script = nullptr;
    ClearWalls();
}

void CBlobiverse::RaiseEvent(WorldEvent type, float gain, float pitch) const
{
    if (eventHook) eventHook((int32_t)type, gain, pitch);
}

void CBlobiverse::ClearWalls()
{
    for (int k = 0; k < MaxWalls; ++k) {
        delete walls[k];
        walls[k] = nullptr;
    }
    wallCount = 0;
}

bool CBlobiverse::AddWall(ILevelGeom* wall)
{
    if (!wall) return false;
    if (wallCount >= MaxWalls) {
        delete wall;
        return false;
    }
    walls[wallCount++] = wall;
    return true;
}

void CBlobiverse::InsertSorted(CBlob* mote)
{
    const float x = mote->position[0];
    CBlob* at = sortedHead;
    while (at && !(at->position[0] > x)) at = at->next;
    if (!at) {
        mote->prev = sortedTail;
        mote->next = nullptr;
        if (sortedTail) sortedTail->next = mote;
        else sortedHead = mote;
        sortedTail = mote;
        return;
    }
    mote->next = at;
    mote->prev = at->prev;
    if (at->prev) at->prev->next = mote;
    else sortedHead = mote;
    at->prev = mote;
}

static void Unlink(CBlob* m)
{
    if (m->prev) m->prev->next = m->next;
    else if (sortedHead == m) sortedHead = m->next;
    if (m->next) m->next->prev = m->prev;
    else if (sortedTail == m) sortedTail = m->prev;
    m->prev = m->next = nullptr;
}

void CBlobiverse::ResortBlobs()
{
    if (!sortedHead || !sortedHead->next) return;
    CBlob* m = sortedHead->next;
    while (m) {
        CBlob* following = m->next;
        CBlob* p = m->prev;
        const float x = m->position[0];
        if (p && p->position[0] > x) {
            Unlink(m);
            CBlob* q = p->prev;
            while (q && q->position[0] > x) q = q->prev;
            if (q) {
                m->prev = q;
                m->next = q->next;
                q->next->prev = m;  // q->next exists: p lies after q
                q->next = m;
            } else {
                m->prev = nullptr;
                m->next = sortedHead;
                sortedHead->prev = m;
                sortedHead = m;
            }
        }
        m = following;
    }
}

void CBlobiverse::RemoveBlob(int i)
{
    if (i < 0 || i >= moteCount) return;
    CBlob& gone = motes[i];
    Unlink(&gone);
    delete gone.brain;
    gone.brain = nullptr;
    gone.DetachParticleSystems();

    const int last = moteCount - 1;
    if (i == last) {
        moteCount = last;
        return;
    }
    CBlob& moved = motes[last];
    gone.TakeOver(moved);
    gone.index = i;
    if (gone.prev) gone.prev->next = &gone;
    else sortedHead = &gone;
    if (gone.next) gone.next->prev = &gone;
    else sortedTail = &gone;
    moved.prev = moved.next = nullptr;
    RebindMoteSystems(gone);
    moteCount = last;
}

float CBlobiverse::EdgeDistance(int i) const
{
    const CBlob& p = motes[0];
    const CBlob& m = motes[i];
    if (!(m.radius > 0.0f)) return 0.0f;
    float dx = m.position[0] - p.position[0];
    float dy = m.position[1] - p.position[1];
    float gap = std::sqrt(dx * dx + dy * dy) - p.radius - m.radius;
    if (gap <= 0.0f) return 0.0f;
    return gap / m.radius;
}

void CBlobiverse::UpdateSmoothedValue(float dt)
{
    const float now = levelClock + dt;
    if (delayedMassLastTime + delayedMassInterval < now) {
        delayedMassRing[delayedMassIndex] = motes[0].mass;
        delayedMassLastTime = now;
        delayedMassIndex = (delayedMassIndex + 1) % DelayedMassSamples;
    }
    const float b = (now - delayedMassLastTime) / delayedMassInterval;
    delayedPlayerMass = delayedMassRing[delayedMassIndex] * (1.0f - b) +
                        b * delayedMassRing[(delayedMassIndex + 1) % DelayedMassSamples];
}
