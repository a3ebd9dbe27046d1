// Re-binding of a moved mote's physics particle systems.
#include "world/MoteRebind.h"

#include "particles/PhysicsParticles.h"
#include "world/Blob.h"

void RebindMoteSystems(CBlob& mote)
{
    for (CParticleSystemBase* s : mote.particleSystems)
        if (CPhysicsParticleSystem* p = dynamic_cast<CPhysicsParticleSystem*>(s)) p->SetBlob(&mote);
}
