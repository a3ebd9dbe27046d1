// The concrete particle effects that level population and the world create:
// collision sparks, fire-mass puffs and the player's trail (array family),
// and the atomic, noise and volvox systems bound to motes (physics family).
// Construct one, hand it to the world's CParticleSystemManager::Add, and (for
// mote-bound systems) append it to the mote's attached list.
#pragma once

#include "particles/BlobEffects.h"
#include "particles/ParticleCommands.h"
#include "particles/ParticleDomains.h"
#include "particles/ParticleSystem.h"
#include "particles/PhysicsParticles.h"
