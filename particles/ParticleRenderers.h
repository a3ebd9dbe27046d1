// Drawing of particle systems. One renderer object per system class, made by
// the renderer frame and published through each class's static `renderer`.
// Sprites go into the renderer's world batcher; physics trails are drawn at
// once as triangle strips through the renderer's primitive operations.
#pragma once

#include <cstdint>
#include <vector>

class IBlobRenderer;
class Texture;
class CParticleSystemBase;
class ParticleTrail;

// A texture with its blend pair (RenderBlendFactor indices).
struct ParticleTextureEntry
{
    Texture* texture;  // not owned
    int32_t srcBlend;
    int32_t dstBlend;
};

class CParticleSystemRenderer
{
public:
    virtual ~CParticleSystemRenderer() {}
    virtual void Render(IBlobRenderer* renderer, CParticleSystemBase* system, float alpha) = 0;
};

class CParticleSystemRenderer_TextureBase : public CParticleSystemRenderer
{
public:
    void AddEntry(Texture* texture, int32_t srcBlend, int32_t dstBlend)
    {
        entries.push_back(ParticleTextureEntry{texture, srcBlend, dstBlend});
    }
    std::vector<ParticleTextureEntry> entries;
};

// Array family: culls (and for cullOffscreen systems removes) particles
// outside the view; alpha is the system's own, the argument is not used.
class CParticleSystemRenderer_Texture : public CParticleSystemRenderer_TextureBase
{
public:
    void Render(IBlobRenderer* renderer, CParticleSystemBase* system, float alpha) override;
};

// Physics family: sprites and trail ribbons, faded by alpha.
class CPhysicsParticleSystemRenderer_Texture : public CParticleSystemRenderer_TextureBase
{
public:
    void Render(IBlobRenderer* renderer, CParticleSystemBase* system, float alpha) override;
};

// One half of a trail ribbon: width w to one side, alpha scale s.
void DrawParticleTrail(const ParticleTrail& trail, IBlobRenderer* renderer, float t, float w, float s);
