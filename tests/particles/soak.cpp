// Minutes of simulated play without drawing: emitted particles die as fast
// as they are born, so every system stays within a fixed bound and nothing
// grows. The emitters stand in for the world's absorptions and shots.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Random.h"
#include "particles/Particles.h"
#include "world/Blob.h"
#include "world/Blobiverse.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"

namespace {

Particle Spark(float x, float y, float vx, float vy, float size)
{
    Particle p{};
    p.position = Vec3{x, y, 0};
    p.velocity = Vec3{vx, vy, 0};
    p.size = Vec3{size, size, size};
    for (int c = 0; c < 4; ++c) {
        p.color[c] = p.startColor[c] = 0.5f;
        p.peakColor[c] = 1.0f;
    }
    return p;
}

TEST(ParticleSoak, CountsStayBoundedOverMinutes)
{
    SRand(12345);
    CBlob player, atom, volvoxMote;
    player.radius = 50;
    atom.radius = 30;
    volvoxMote.radius = 45;

    CParticleSystemManager manager;
    auto* collisions = new CCollisionParticleSystem();
    auto* fireMass = new CFireMassParticleSystem();
    auto* trail = new CBlobTrailParticleSystem(&player);
    const float tint[4] = {1, 1, 1, 0.7f};
    auto* playerNoise = new CNoiseParticleSystem(&player, tint, 0.96f, 0.8f);
    playerNoise->WarmUp();
    auto* atomic = new CAtomicParticleSystem(&atom);
    atomic->WarmUp();
    auto* volvox = new CVolvoxParticleSystem(&volvoxMote);
    for (CParticleSystemBase* s :
         std::initializer_list<CParticleSystemBase*>{collisions, fireMass, trail, playerNoise, atomic, volvox})
        manager.Add(s);

    const float realStep = 1.0f / 60.0f;
    const int steps = 60 * 60 * 3;  // three minutes of real time
    const uint32_t collisionCapacity = collisions->capacity;
    const uint32_t fireCapacity = fireMass->capacity;
    float t = 0.0f;
    for (int i = 0; i < steps; ++i) {
        // Time warp sweeps between 1/3.5 and 5; the step is simulated time.
        float timeWarp = std::exp(std::sin(i * 0.001f) * 1.5f);
        timeWarp = std::min(std::max(timeWarp, 1.0f / 3.5f), 5.0f);
        float h = realStep * timeWarp;
        t += h;
        player.position[0] = 800.0f * std::cos(t * 0.3f);
        player.position[1] = 800.0f * std::sin(t * 0.3f);
        player.velocity[0] = -240.0f * std::sin(t * 0.3f);
        player.velocity[1] = 240.0f * std::cos(t * 0.3f);
        atom.position[0] = 300.0f + 50.0f * std::sin(t);
        volvoxMote.position[1] = -200.0f + 20.0f * std::cos(t);

        for (int k = 0; k < 20; ++k)  // a streak of an absorption every step
            collisions->AddParticle(Spark(player.position[0] + k, player.position[1], 10, 0, 6));
        if (i % 12 == 0)  // a shot every 0.2 s: a 32-particle puff
            for (int k = 0; k < 32; ++k)
                fireMass->AddParticle(Spark(player.position[0], player.position[1], 30, 5.0f * k, 4));

        manager.UpdateAll(h, std::sqrt(timeWarp));

        ASSERT_LE(collisions->count, 20u * 64u) << "step " << i;
        ASSERT_LE(fireMass->count, 32u * 40u) << "step " << i;
        ASSERT_LE(trail->count, 1000u);
    }
    // Lifetimes bound the counts: 0.3 s and 1.25 s of simulated time.
    EXPECT_LE(collisions->count, 20u * (uint32_t)std::ceil(0.3f / (realStep / 3.5f) + 1));
    EXPECT_EQ(collisions->capacity, collisionCapacity);
    EXPECT_EQ(fireMass->capacity, fireCapacity);
    EXPECT_GT(trail->count, 0u);  // the moving player keeps a trail
    EXPECT_EQ(playerNoise->count, 500u);
    EXPECT_EQ(volvox->count, 20u);
    for (uint32_t i = 0; i < playerNoise->count; ++i) {
        ASSERT_TRUE(std::isfinite(playerNoise->particles[i].position.x));
        ASSERT_TRUE(std::isfinite(playerNoise->particles[i].color[3]));
    }
    for (uint32_t i = 0; i < atomic->count; ++i)
        ASSERT_TRUE(std::isfinite(atomic->particles[i].position.x));

    // Leaving the level: every system goes, the slots are kept for the next.
    manager.DeleteAll();
    EXPECT_EQ(manager.LiveCount(), 0u);
    EXPECT_EQ(manager.SlotCount(), 6u);
}

// The same through the world: a force level with the player's trail, shots
// every fifth of a second while the player lives, absorptions all along, the
// time warp raised: ten minutes of simulated time without a frame drawn.
TEST(ParticleSoak, WorldLevelKeepsItsSystemsBounded)
{
    CBlobiverse& w = TheBlobiverse;
    w.zoneIndex = ZoneF1;
    w.ResetLevelState(1);
    w.StartLevel(true);
    if (w.script)
        w.script->Clear();  // no opening texts: the world runs at once
    ASSERT_NE(w.collisionEffects, nullptr);
    ASSERT_NE(w.fireMassEffects, nullptr);
    const uint32_t slots = w.particleManager->SlotCount();
    const uint32_t live = w.particleManager->LiveCount();

    uint32_t maxFire = 0, maxSparks = 0;
    const float dt = 1.0f / 30.0f;
    for (int i = 0; i < 30 * 60 * 2; ++i) {
        w.warpTarget = 5.0f;
        w.runSpeed = 1.0f;  // as the script overlay leaves it without a script
        if (i % 6 == 0 && !w.playerDead)
            w.FireMass(w.motes[0].position[0] + 100.0f * std::cos(i * 0.01f),
                       w.motes[0].position[1] + 100.0f * std::sin(i * 0.01f));
        w.Step(dt, true);
        maxFire = std::max(maxFire, w.fireMassEffects->count);
        maxSparks = std::max(maxSparks, w.collisionEffects->count);
        ASSERT_EQ(w.particleManager->SlotCount(), slots);
    }
    EXPECT_GT(maxFire, 0u);
    EXPECT_GT(maxSparks, 0u);
    EXPECT_GT(gameClock, 300.0f);
    // At most about 1.25 s of puffs at 32 a shot, however warped the step.
    EXPECT_LE(maxFire, 32u * 40u);
    EXPECT_LE(w.fireMassEffects->capacity, 2000u);
    EXPECT_LE(w.collisionEffects->capacity, 5000u * 3u);
    EXPECT_EQ(w.particleManager->LiveCount(), live);  // no system made by the step

    w.EndLevel();
    EXPECT_EQ(w.particleManager->LiveCount(), 0u);
    EXPECT_EQ(w.collisionEffects, nullptr);
}

}  // namespace
