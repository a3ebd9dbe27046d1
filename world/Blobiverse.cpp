// The world object: construction, the x-sorted mote list, removal, the
// player's edge distance and the delayed player mass.
#include "world/Blobiverse.h"

#include <cmath>
#include <cstddef>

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

// The x list as an array, as the last resort left it, kept up to date by
// removal (a removed mote leaves a hole) so that the next resort can check it
// against the links instead of walking them. -1: not held.
static CBlob* resortedOrder[CBlobiverse::MaxMotes];
static int resortedCount = -1;
static int32_t resortedPos[CBlobiverse::MaxMotes];  // per slot: its place in the array

void CBlobiverse::InsertSorted(CBlob* mote)
{
    resortedCount = -1;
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

// The list sorted in place by insertion, for a list whose links disagree
// (never the case through this file's operations).
static void ResortList()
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


CBlob* const* CBlobiverse::ResortedOrder(int& count) const
{
    count = resortedCount;
    return resortedOrder;
}

// Whether the array holds exactly the list: every link agrees with it.
static bool OrderMatchesLinks(CBlob* const* order, int n)
{
    if (n == 0) return !sortedHead && !sortedTail;
    bool same = sortedHead == order[0] && sortedTail == order[n - 1] && !order[0]->prev &&
                !order[n - 1]->next;
    for (int k = 1; k < n; ++k) same &= (order[k]->prev == order[k - 1]) & (order[k - 1]->next == order[k]);
    return same;
}

void CBlobiverse::ResortBlobs()
{
    // The list is gathered into an array: from the last resort's array when
    // every link still agrees with it, else by one walk along the links. The
    // insertion sort then runs on the array (the same comparisons in the same
    // order as on the list) and only the links from the first moved mote on
    // are rewritten.
    CBlob** const order = resortedOrder;
    int n = 0;
    bool gathered = false;
    if (resortedCount >= 0) {
        for (int k = 0; k < resortedCount; ++k)
            if (order[k]) order[n++] = order[k];
        gathered = OrderMatchesLinks(order, n);
    }
    if (!gathered) {
        n = 0;
        bool consistent = true;
        CBlob* prev = nullptr;
        for (CBlob* m = sortedHead; m; m = m->next) {
            if (n == MaxMotes || m->prev != prev) {
                consistent = false;
                break;
            }
            order[n++] = m;
            prev = m;
        }
        if (!consistent || prev != sortedTail) {
            resortedCount = -1;
            ResortList();
            return;
        }
    }
    int firstMoved = n;
    for (int k = 1; k < n; ++k) {
        CBlob* const m = order[k];
        const float x = m->position[0];
        if (!(order[k - 1]->position[0] > x)) continue;
        int j = k - 1;
        while (j >= 0 && order[j]->position[0] > x) {
            order[j + 1] = order[j];
            --j;
        }
        order[j + 1] = m;
        if (j + 1 < firstMoved) firstMoved = j + 1;
    }
    if (firstMoved < n) {
        if (firstMoved > 0) order[firstMoved - 1]->next = order[firstMoved];
        for (int k = firstMoved; k < n; ++k) {
            order[k]->prev = k > 0 ? order[k - 1] : nullptr;
            order[k]->next = k + 1 < n ? order[k + 1] : nullptr;
        }
        sortedHead = order[0];
        sortedTail = order[n - 1];
    }
    // Keep the array for the next resort when every listed mote is a slot.
    resortedCount = n;
    for (int k = 0; k < n; ++k) {
        const ptrdiff_t slot = order[k] - motes;
        if (slot < 0 || slot >= MaxMotes) {
            resortedCount = -1;
            return;
        }
        resortedPos[slot] = k;
    }
}

// Removal of slot i, and the last slot moving into it, as seen by the array.
static void ForgetInOrder(CBlob* motes, int i, int last)
{
    if (resortedCount < 0) return;
    const int at = resortedPos[i];
    if (at < 0 || at >= resortedCount || resortedOrder[at] != &motes[i]) {
        resortedCount = -1;
        return;
    }
    resortedOrder[at] = nullptr;
    if (i == last) return;
    const int from = resortedPos[last];
    if (from < 0 || from >= resortedCount || resortedOrder[from] != &motes[last]) {
        resortedCount = -1;
        return;
    }
    resortedOrder[from] = &motes[i];
    resortedPos[i] = from;
}

void CBlobiverse::RemoveBlob(int i)
{
    if (i < 0 || i >= moteCount) return;
    CBlob& gone = motes[i];
    ForgetInOrder(motes, i, moteCount - 1);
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
