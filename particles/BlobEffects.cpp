// Collision sparks, fire-mass puffs and the player's trail.
#include "particles/BlobEffects.h"

#include <algorithm>
#include <cmath>

#include "particles/ParticleCommands.h"
#include "particles/ParticleDomains.h"
#include "world/Blob.h"

// Each class shares one renderer among all its systems; the pointers are null until assigned.
CParticleSystemRenderer* CCollisionParticleSystem::renderer = nullptr;
CParticleSystemRenderer* CFireMassParticleSystem::renderer = nullptr;
CParticleSystemRenderer* CBlobTrailParticleSystem::renderer = nullptr;

CCollisionParticleSystem::CCollisionParticleSystem() : CParticleSystem(true, true, 5000)
{
    // Born at the peak colour, back to the start colour over 0.3 s, swelling.
    AddCommand(new CParticleSystemCmd_Age());
    AddCommand(new CParticleSystemCmd_KillOld(0.3f, false));
    AddCommand(new CParticleSystemCmd_Move());
    // The ramp ends at the age at which KillOld removes the particle, so change both 0.3 values
    // together.
    AddCommand(new CParticleSystemCmd_InOutColorTimeRamp(0.0f, 0.3f));
    AddCommand(new CParticleSystemCmd_GeometricSizeRamp(5.0f));
}

CFireMassParticleSystem::CFireMassParticleSystem() : CParticleSystem(true, false, 1000)
{
    // Drifts toward violet while fading to alpha 0 at 1.25 s, shrinking.
    static const float target[4] = {0.6f, 0.3f, 1.0f, 0.0f};
    static const float rates[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    AddCommand(new CParticleSystemCmd_Age());
    AddCommand(new CParticleSystemCmd_KillOld(1.25f, false));
    AddCommand(new CParticleSystemCmd_Move());
    // The duration matches the KillOld age above; a longer ramp would let particles vanish before
    // they have faded out.
    AddCommand(new CParticleSystemCmd_LinearColorRamp(target, rates, 1.25f));
    AddCommand(new CParticleSystemCmd_GeometricSizeRamp(-0.75f));
}

static float MoteSpeed(const CBlob* b)
{
    return std::sqrt(b->velocity[0] * b->velocity[0] + b->velocity[1] * b->velocity[1]);
}

// Sets spin, ramp times and peak alpha of a new trail particle from the blob's present motion. The
// particle's position and size must already be set, and both the radius and size.x must be
// non-zero because they are divisors.
bool CBlobTrailParticleInitializer::Initialize(Particle& p)
{
    float speed = MoteSpeed(blob);
    float r = blob->radius;
    if (speed > 0.0f) {
        // Spin grows from 10 at a crawl to 30 at speed 250 and above; speed 125 gives 20.
        float w = std::min(speed / 250.0f, 1.0f) * 20.0f + 10.0f;
        // The sign comes from the particle's absolute world position.
        float side = blob->velocity[1] * p.position.x - blob->velocity[0] * p.position.y;
        p.spin = side > 0.0f ? w : -w;
    } else {
        p.spin = 0.0f;
    }
    // With speed 400, radius 40 and size 20, g is 2: the ramp in takes 1 s, the ramp out 2 s, and
    // the peak alpha is 1. A blob at rest gives g = 0, so 2.5 s each way and alpha 0.
    float g = std::pow(0.1f * speed / r, 0.75f) * r / p.size.x;
    p.rampInTime = 2.5f - std::min(g, 1.5f);
    p.rampOutTime = std::min(2.0f * p.rampInTime, 2.5f);
    p.peakColor[3] = std::min(g / 2.0f, 1.0f);
    return true;
}

CBlobTrailParticleSystem::CBlobTrailParticleSystem(CBlob* blob) : CBlobParticleSystem(blob, false, false, 1000)
{
    initializer = new CBlobTrailParticleInitializer(blob);
    // The sizes, deviations and ramp values given here are only starting values; while the system
    // is attached, Update overwrites them through the member pointers.
    positionDomain = new CDomain_Disc(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 20.0f, 0.0f);
    velocityDomain = new CDomain_Normal(Vec3{0, 0, 0}, Vec3{5, 5, 0});
    sizeDomain = new CDomain_Normal1D(20.0f, 4.0f);
    sizeRamp = new CParticleSystemCmd_LinearSizeRamp(Vec3{30, 30, 30}, Vec3{1, 1, 1}, 5.0f);
    regen = new CParticleSystemCmd_Regen(positionDomain, velocityDomain, sizeDomain,
                                         new CDomain_Point(Vec3{1, 1, 1}), initializer);
    regen->angleDeviation = 180.0f;

    AddCommand(new CParticleSystemCmd_Age());
    AddCommand(new CParticleSystemCmd_KillColorIfAge(0.001f, 3, true, 1.0f, false));
    AddCommand(regen);
    AddCommand(new CParticleSystemCmd_MoveAndOrient());
    AddCommand(new CParticleSystemCmd_ColorChannelRamp(3));
    AddCommand(sizeRamp);
}

CBlobTrailParticleSystem::~CBlobTrailParticleSystem()
{
    delete initializer;
    initializer = nullptr;
    // regen outlives this destructor body, so its pointer is cleared rather than left at the
    // deleted initializer. It must still exist here, as it is dereferenced.
    regen->initializer = nullptr;
}

// Refits the emitter to the blob's position, speed and radius before each step. Once detached, or
// without a blob, the last settings stay in force and only the base update runs.
void CBlobTrailParticleSystem::Update(float dt, float warp)
{
    if (!detached && blob) {
        float r = blob->radius;
        float speed = MoteSpeed(blob);
        emitterPosition = Vec3{blob->position[0], blob->position[1], 0.0f};

        // The velocity spread stays at 5 until speed times radius passes 10000; speed 400 with
        // radius 40 gives 8.
        float d = std::max(5.0f, speed * 0.0005f * r);
        velocityDomain->deviation = Vec3{d, d, 0.0f};

        // Mean particle size grows with the square root of the radius, so a blob four times as
        // wide gets particles twice as large.
        float s = 5.0f * std::sqrt(r);
        positionDomain->outerRadius = r - s;
        positionDomain->innerRadius = std::max(r / 2.0f, r - s);

        sizeDomain->mean = s;
        sizeDomain->deviation = 0.1f * s;
        sizeRamp->target = Vec3{5.0f * s, 5.0f * s, 5.0f * s};

        // Same shape as the formula in the initializer, with the mean size in place of the
        // particle's own, and with its own factor and cap; tuning one does not tune the other.
        float p = std::pow(0.15f * speed / r, 0.75f);
        float e = p * r / s;
        float g = 2.5f - std::min(e, 2.0f);
        // Ramp-in plus ramp-out time for an average particle, so faster blobs get quicker growth.
        // At e = 0 it is 2.5 + 2.5 = 5 s, at e = 1 it is 1.5 + 2.5 = 4 s, and from e = 2 on 0.5 +
        // 1 = 1.5 s.
        sizeRamp->duration = g + std::min(2.0f * g, 2.5f);

        // Rises slowly, falls at once.
        float k = 20.0f * e;
        // The rise closes 3% of the gap per call whatever dt is, so its pace depends on the update
        // rate. From 0 towards 100 the rate goes 3, then 5.91.
        if (k > regen->rate)
            regen->rate = 0.97f * regen->rate + 0.03f * k;
        else
            regen->rate = k;
    }
    // Comes last so that this step already uses the settings made above.
    CParticleSystem::Update(dt, warp);
}
