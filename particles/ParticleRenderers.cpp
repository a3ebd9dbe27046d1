// Drawing of the two particle families through the renderer's interface.
#include "particles/ParticleRenderers.h"

#include <algorithm>

#include "particles/ParticleSystem.h"
#include "particles/PhysicsParticles.h"
#include "render/Batcher.h"
#include "render/IBlobRenderer.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"

// Turns live particles into draw calls: sprites are queued in the world batcher, while trails go
// straight to the renderer as strips. Each Render casts the system to its own family and draws
// nothing if that fails. The array path may also remove records as it draws, whereas the physics
// path only reads its system. Mote 0 of the renderer's world, or of the global one when none is
// set, stands for the player in the choice of sprite, so that list must not be empty then.
static const CBlob& PlayerMote(IBlobRenderer* r)
{
    return (r->world ? r->world : &TheBlobiverse)->motes[0];
}

void CParticleSystemRenderer_Texture::Render(IBlobRenderer* r, CParticleSystemBase* base, float)
{
    CParticleSystem* s = dynamic_cast<CParticleSystem*>(base);
    CBatcher* batcher = r ? r->GetWorldBatcher() : nullptr;
    if (!s || !batcher || entries.empty())
        return;
    // A system this faint is left before the loop, so its off-screen records are not removed
    // either.
    if (s->alpha < 0.02f)
        return;
    Vec3 offset = s->localCoordinates ? s->emitterPosition : Vec3{0, 0, 0};
    const float zoom = r->zoom;
    for (uint32_t i = 0; i < s->count;) {
        const Particle& p = s->particles[i];
        float x = p.position.x + offset.x, y = p.position.y + offset.y;
        float hx = p.size.x, hy = p.size.y;
        if (r->IsOutsideView(x, y, hx, hy)) {
            // The record moved into the hole is examined at the same index.
            if (s->cullOffscreen)
                s->RemoveParticle(i);
            else
                ++i;
            continue;
        }
        // The index advances before the remaining tests, so particles skipped for size or opacity
        // keep their records; p still refers to the current one.
        ++i;
        // Skips sprites too small to see: a half-extent of 2 at zoom 0.2 gives 0.4.
        if (std::max(hx, hy) * zoom < 0.5f)
            continue;
        float a = p.color[3] * s->alpha;
        if (a < 0.02f)
            continue;
        // An index outside the table falls back to entry 0, which exists because an empty table
        // returned earlier.
        size_t e = (p.textureIndex >= 0 && (size_t)p.textureIndex < entries.size()) ? (size_t)p.textureIndex : 0;
        const ParticleTextureEntry& entry = entries[e];
        batcher->SetColor(p.color[0], p.color[1], p.color[2], a);
        batcher->SelectBatchIn(entry.texture, entry.srcBlend, entry.dstBlend, 48);
        batcher->AddRotatedRect(x, y, hx, hy, p.angle);
    }
}

void DrawParticleTrail(const ParticleTrail& trail, IBlobRenderer* r, float t, float w, float s)
{
    if (trail.count == 0 || !trail.points)
        return;
    const float L = trail.life;
    r->Begin(RP_TRIANGLE_STRIP);
    for (uint32_t k = 0; k < trail.count; ++k) {
        // Walks the ring from the newest point back, head being the slot after it. With capacity 8
        // and head 2 the slots are 1, 0, 7 and so on; adding capacity first keeps the index from
        // going below zero.
        const TrailPoint& p = trail.points[(trail.head + trail.capacity - 1 - k) % trail.capacity];
        float g = t - p.time;
        // Points get older along the walk, so the first expired one ends the strip.
        if (g > L)
            break;
        float e = g - L / 2.0f;
        // A parabola over the point's age: 0 when new, 1 at half its life, 0 at the end. With L 2,
        // an age of 0.5 gives 0.75. It scales both opacity and width, so the ribbon tapers at both
        // ends.
        float kk = 1.0f - e * e / (0.25f * L * L);
        r->SetColor(p.color[0], p.color[1], p.color[2], kk * s * p.color[3]);
        float v0[3] = {p.position.x, p.position.y, p.position.z};
        r->Vertex(v0);
        // The outer vertex is fully transparent, which makes the ribbon fade from its centre line
        // to its edge.
        r->SetColor(p.color[0], p.color[1], p.color[2], 0.0f);
        Vec3 side = p.position - p.frame * (kk * w / 2.0f);
        float v1[3] = {side.x, side.y, side.z};
        r->Vertex(v1);
    }
    r->End(RP_TRIANGLE_STRIP);
}

void CPhysicsParticleSystemRenderer_Texture::Render(IBlobRenderer* r, CParticleSystemBase* base, float A)
{
    CPhysicsParticleSystem* s = dynamic_cast<CPhysicsParticleSystem*>(base);
    if (!s || !r || !s->particles)
        return;

    CBatcher* batcher = r->GetWorldBatcher();
    if (s->drawSprites && batcher) {
        const ParticleTextureEntry* entry = s->spriteEntry;
        if (!entry && !entries.empty()) {
            // The second texture for motes smaller than the player's.
            bool smaller = entries.size() > 1 && s->blob && PlayerMote(r).radius > s->blob->radius;
            entry = &entries[smaller ? 1 : 0];
        }
        if (entry) {
            batcher->SelectBatchIn(entry->texture, entry->srcBlend, entry->dstBlend, 48);
            for (uint32_t i = 0; i < s->count; ++i) {
                const PhysicsParticle& p = s->particles[i];
                // Scaled sizes are fractions of the system's radius: 0.1 at radius 50 gives 5.
                float f = p.sizeScaled ? p.size * s->radius : p.size;
                float x = p.position.x, y = p.position.y;
                if (s->localCoordinates) {
                    x += s->emitterPosition.x;
                    y += s->emitterPosition.y;
                }
                // The doubled extent leaves a margin for rotation and stretch; even a square
                // sprite reaches about 1.41 f at its corners.
                if (r->IsOutsideView(x, y, 2.0f * f, 2.0f * f))
                    continue;
                batcher->SetColor(p.color[0], p.color[1], p.color[2], p.color[3] * A);
                // Multiplying one side and dividing the other keeps the area: f 4 with aspect 2
                // gives 8 by 2.
                batcher->AddRotatedRect(x, y, f * p.aspect, f / p.aspect, p.angle);
            }
        }
    }

    if (s->drawTrails) {
        bool pushed = false;
        if (s->localCoordinates) {
            r->PushMatrix();
            pushed = true;
            // Trail points are sent unchanged, so the matrix places them, where the sprites above
            // add the emitter position themselves.
            r->Translate(s->emitterPosition.x, s->emitterPosition.y, 0.0f);
            float b = 0.0f;
            if (s->blob && s->blob->brain && s->blob->brain->kind == 1) {
                const CBlobBrain& brain = *s->blob->brain;
                // For this kind of brain the trails shift with the look direction, by 4 units at
                // radius 10 and look (1, 0), and b widens them with the spin.
                float k = 0.4f * s->blob->radius;
                r->Translate(k * brain.look[0], k * brain.look[1], 0.0f);
                b = 0.02f * brain.spinSpeed;
            }
            // Scaling comes after the translations, so the offsets above keep their world size.
            if (s->trailsScaled)
                r->Scale(s->radius + b);
        }
        r->SetBlendFunc(RB_SRC_ALPHA, RB_ONE);
        r->EnablePolygonSmooth();
        for (uint32_t i = 0; i < s->count; ++i) {
            const ParticleTrail& trail = s->particles[i].trail;
            // Opposite widths draw the two halves of the ribbon, which meet at the bright centre
            // line.
            DrawParticleTrail(trail, r, s->clock, 6.5f, 0.03f * A);
            DrawParticleTrail(trail, r, s->clock, -6.5f, 0.03f * A);
        }
        r->DisablePolygonSmooth();
        // Puts ordinary alpha blending back, so that the additive mode does not leak into later
        // drawing.
        r->SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
        if (pushed)
            r->PopMatrix();
    }
}
