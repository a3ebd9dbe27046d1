// The physics family: a fixed set of particles bound to one mote, moved by
// forces each step, positions relative to the mote's centre. The atomic
// system (springy orbits drawn as trail ribbons), the noise system (a Perlin
// flow over the mote's surface) and the volvox system (a rotating colony).
#pragma once

#include <cstdint>

#include "particles/ParticleSystem.h"

class CBlob;
struct ParticleTextureEntry;

struct TrailPoint
{
    Vec3 position;
    Vec3 velocity;
    Vec3 frame;  // the ribbon's sideways direction
    float color[4];
    float time;
};

// A ring buffer of trail points, allocated once per particle.
class ParticleTrail
{
public:
    ParticleTrail() {}
    virtual ~ParticleTrail();
    ParticleTrail(const ParticleTrail&) = delete;
    ParticleTrail& operator=(const ParticleTrail&) = delete;

    // An empty buffer of the capacity: the old one cleared when it has that
    // capacity already, else freed and a new one allocated.
    void Allocate(uint32_t capacity);
    void AddPoint(const float color[4], const Vec3& velocity, const Vec3& position, float t);
    void Decay(float dt, float drift, float base);
    static void SmoothFrame(const TrailPoint& prev, TrailPoint& cur, bool smoothing);
    // The newest point; only valid while count > 0.
    const TrailPoint& Newest() const { return points[(head + capacity - 1) % capacity]; }

    uint8_t smoothing = 0;
    uint32_t capacity = 0;
    uint32_t count = 0;
    uint32_t head = 0;        // next slot to write
    float minInterval = 0;    // seconds between recorded points
    float life = 0;           // seconds a point is drawn
    TrailPoint* points = nullptr;
};

struct PhysicsParticle
{
    Vec3 position;  // relative to the mote's centre
    Vec3 velocity;
    Vec3 force;
    float depth = 0;
    float angle = 0;
    float angularSpeed = 0;
    float aspect = 1.0f;
    float aspectSpeed = 0;
    float life = 0;
    float lifeRate = 0;
    float size = 0;
    uint8_t sizeScaled = 0;  // size is in units of the system radius
    float stiffness = 0;
    float orbitBase = 0;
    float orbitFrequency = 0;
    float color[4] = {0, 0, 0, 0};
    ParticleTrail trail;
};

class CPhysicsParticleSystem : public CParticleSystemBase
{
public:
    CPhysicsParticleSystem(CBlob* blob, uint32_t count, float radiusFactor);
    ~CPhysicsParticleSystem() override;
    CPhysicsParticleSystem(const CPhysicsParticleSystem&) = delete;
    CPhysicsParticleSystem& operator=(const CPhysicsParticleSystem&) = delete;

    // Ten steps of 0.1 s at warp 1.
    virtual void WarmUp();
    virtual void ComputeFlow(const Vec3& p, Vec3& out);
    // Allocates count default particles and initialises each in index order.
    virtual void CreateParticles();
    virtual void InitParticle(uint32_t index, PhysicsParticle& particle) = 0;

    // Re-binds the system to a mote (the world moves motes between slots).
    void SetBlob(CBlob* b) { blob = b; }

    uint32_t count;
    PhysicsParticle* particles = nullptr;
    uint8_t trailsScaled = 0;
    float radiusFactor;
    float radius;
    float clock = 0;
    uint8_t drawSprites = 0;
    uint8_t drawTrails = 0;
    CBlob* blob;
    Vec3 moteVelocity;
    Vec3 motePosition;
    ParticleTextureEntry* spriteEntry = nullptr;  // not owned
};

class CAtomicParticleSystem : public CPhysicsParticleSystem
{
public:
    explicit CAtomicParticleSystem(CBlob* blob);
    CParticleSystemRenderer* GetRenderer() override { return renderer; }
    void Update(float dt, float warp) override;
    // Thirty steps of 0.1 s.
    void WarmUp() override;
    void InitParticle(uint32_t index, PhysicsParticle& particle) override;
    static CParticleSystemRenderer* renderer;
};

class CNoiseParticleSystem : public CPhysicsParticleSystem
{
public:
    CNoiseParticleSystem(CBlob* blob, const float color[4], float radiusFactor, float colorMix);
    CParticleSystemRenderer* GetRenderer() override { return renderer; }
    void Update(float dt, float warp) override;
    // Adds the mote's velocity to every particle before storing the flag.
    void SetDetached(bool flag) override;
    void ComputeFlow(const Vec3& p, Vec3& out) override;
    void InitParticle(uint32_t index, PhysicsParticle& particle) override;
    static CParticleSystemRenderer* renderer;

    float phase = 0;
    float colorMix;
    float color[4];
};

class CVolvoxParticleSystem : public CPhysicsParticleSystem
{
public:
    explicit CVolvoxParticleSystem(CBlob* blob);
    CParticleSystemRenderer* GetRenderer() override { return renderer; }
    void Update(float dt, float warp) override;
    void ComputeFlow(const Vec3& p, Vec3& out) override;
    void InitParticle(uint32_t index, PhysicsParticle& particle) override;
    static CParticleSystemRenderer* renderer;

    float phase = 0;
};

// Quaternions are (w, x, y, z).
struct Quaternion
{
    float w, x, y, z;
};
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);
Quaternion QuaternionFromAxisAngle(const Vec3& axis, float angle);
Vec3 QuaternionRotate(const Vec3& v, const Quaternion& q);
