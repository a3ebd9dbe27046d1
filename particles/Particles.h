// Public header of the particles module: include this from other modules.
#pragma once

#include "particles/BlobEffects.h"
#include "particles/Effects.h"
#include "particles/ParticleCommands.h"
#include "particles/ParticleDomains.h"
#include "particles/ParticleRenderers.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleVector.h"
#include "particles/PhysicsParticles.h"
