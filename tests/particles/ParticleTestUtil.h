// Small helpers shared by the particle tests: a concrete array system, an
// initializer that accepts everything and a particle record builder.
#pragma once

#include "particles/Particles.h"

class TestArraySystem : public CParticleSystem
{
public:
    TestArraySystem(bool growable, uint32_t capacity) : CParticleSystem(growable, false, capacity) {}
    CParticleSystemRenderer* GetRenderer() override { return nullptr; }
};

class AcceptAll : public CBlobParticleInitializer
{
public:
    bool Initialize(Particle&) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

inline Particle MakeParticle(float age = 0.0f, float alpha = 1.0f)
{
    Particle p{};
    p.size = Vec3{1, 1, 1};
    p.age = age;
    for (int c = 0; c < 4; ++c)
        p.color[c] = p.startColor[c] = p.peakColor[c] = 1.0f;
    p.color[3] = p.startColor[3] = p.peakColor[3] = alpha;
    return p;
}
