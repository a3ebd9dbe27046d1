// The commands of the array family. Removal copies the last record into the
// hole and examines the same index again, so no record is skipped.
#include "particles/ParticleCommands.h"

#include <algorithm>
#include <cmath>

#include "particles/ParticleDomains.h"
#include "particles/RandomSource.h"

// Steps the live records of a particle array in place: ageing, motion, removal, colour and size
// ramps, and emission. The commands share no data but the records themselves, so what one writes
// the next in the list reads; a kill or time ramp placed after ageing sees the new age. Regen is
// the one command here that carries state of its own from step to step, the time it still owes. It
// builds a whole record from its domains, and the initializer has the last word before the record
// joins the array.
void CParticleSystemCmd_Age::Apply(CParticleSystem* s, float dt)
{
    for (uint32_t i = 0; i < s->count; ++i)
        s->particles[i].age += dt;
}

void CParticleSystemCmd_Move::Apply(CParticleSystem* s, float dt)
{
    for (uint32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[i];
        p.position += p.velocity * dt;
    }
}

void CParticleSystemCmd_MoveAndOrient::Apply(CParticleSystem* s, float dt)
{
    for (uint32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[i];
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
    }
}

void CParticleSystemCmd_KillOld::Apply(CParticleSystem* s, float)
{
    bool flag = removeYounger != 0;
    for (uint32_t i = 0; i < s->count;) {
        // With maxAge 2 and removeYounger 0, a particle aged 1.9 stays and one aged exactly 2
        // goes; with removeYounger 1 the two results swap.
        if ((maxAge > s->particles[i].age) == flag)
            s->RemoveParticle(i);
        else
            ++i;
    }
}

void CParticleSystemCmd_KillColorIfAge::Apply(CParticleSystem* s, float)
{
    // The channel indexes a four-element colour, so a value outside 0..3 turns the command into a
    // no-op.
    if (channel < 0 || channel > 3)
        return;
    bool byAge = belowAge != 0, byColor = belowColor != 0;
    for (uint32_t i = 0; i < s->count;) {
        const Particle& p = s->particles[i];
        // Both tests must hold. With ageThreshold 1, belowAge 0, colorThreshold 0.02 and
        // belowColor 1, a value of 0.01 is removed at age 1.5 but kept at age 0.5, so a particle
        // still fading in survives.
        if ((ageThreshold > p.age) == byAge && (colorThreshold > p.color[channel]) == byColor)
            s->RemoveParticle(i);
        else
            ++i;
    }
}

CParticleSystemCmd_LinearColorRamp::CParticleSystemCmd_LinearColorRamp(const float t[4], const float r[4], float d)
    : duration(d)
{
    for (int c = 0; c < 4; ++c) {
        target[c] = t[c];
        rates[c] = r[c];
    }
}

void CParticleSystemCmd_LinearColorRamp::Apply(CParticleSystem* s, float dt)
{
    for (uint32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[i];
        for (int c = 0; c < 4; ++c) {
            // The step uses the distance from the start colour, not from the current one, which
            // makes the change linear. From 1 to 0 with rate 1, duration 2 and dt 0.5, each step
            // takes off 0.25 and the target is reached after 2 seconds.
            float v = p.color[c] + rates[c] * dt * (target[c] - p.startColor[c]) / duration;
            p.color[c] = std::min(std::max(v, 0.0f), 1.0f);
        }
    }
}

void CParticleSystemCmd_LinearSizeRamp::Apply(CParticleSystem* s, float dt)
{
    // Unlike the colour ramp, each step closes a share of the gap that is left, so the size eases
    // in. With f 0.1, rate 1 and target 0, a size of 10 goes to 9 and then 8.1.
    float f = dt / duration;
    for (uint32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[i];
        for (int k = 0; k < 3; ++k)
            p.size[k] += f * rates[k] * (target[k] - p.size[k]);
    }
}

void CParticleSystemCmd_GeometricSizeRamp::Apply(CParticleSystem* s, float dt)
{
    // The factor compounds over the steps: rate 0.5 with dt 0.1 multiplies by 1.05 each time, and
    // a negative rate shrinks.
    float f = 1.0f + rate * dt;
    for (uint32_t i = 0; i < s->count; ++i)
        s->particles[i].size *= f;
}

void CParticleSystemCmd_InOutColorTimeRamp::Apply(CParticleSystem* s, float)
{
    for (uint32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[i];
        if (inTime > p.age) {
            float u = p.age / inTime;
            for (int c = 0; c < 4; ++c)
                p.color[c] = u * p.peakColor[c] + (1.0f - u) * p.startColor[c];
        } else {
            // With inTime 1 and outTime 2, age 2 gives t 0.5, halfway back. Past age 3 t exceeds 1
            // and the colour runs on beyond the start colour.
            float t = (p.age - inTime) / outTime;
            for (int c = 0; c < 4; ++c)
                p.color[c] = t * p.startColor[c] + (1.0f - t) * p.peakColor[c];
        }
    }
}

void CParticleSystemCmd_ColorChannelRamp::Apply(CParticleSystem* s, float)
{
    if (channel < 0 || channel > 3)
        return;
    const int c = channel;
    for (uint32_t i = 0; i < s->count; ++i) {
        Particle& p = s->particles[i];
        if (p.rampInTime > p.age) {
            float f = p.age / p.rampInTime;
            p.color[c] = f * p.peakColor[c] + (1.0f - f) * p.startColor[c];
        } else {
            // The cap holds the start colour once the way back is done: with times 1 and 2, age 5
            // would give 2 and is cut to 1.
            float g = std::min((p.age - p.rampInTime) / p.rampOutTime, 1.0f);
            p.color[c] = g * p.startColor[c] + (1.0f - g) * p.peakColor[c];
        }
    }
}

// --- Regen ----------------------------------------------------------------------

CParticleSystemCmd_Regen::CParticleSystemCmd_Regen(CDomain* positionDomain, CDomain* velocityDomain,
                                                   CDomain* sizeDomain, CDomain* colorDomain,
                                                   CBlobParticleInitializer* initializer)
    : positionDomain(positionDomain), velocityDomain(velocityDomain), sizeDomain(sizeDomain),
      colorDomain(colorDomain), initializer(initializer)
{
}

// Each domain must be a separate heap object that no other command holds, or it would be deleted
// twice. Null domains are allowed.
CParticleSystemCmd_Regen::~CParticleSystemCmd_Regen()
{
    delete positionDomain;
    delete velocityDomain;
    delete sizeDomain;
    delete colorDomain;
}

// A deviation of zero or less draws no random number, so the sequence is left untouched for the
// values that follow.
static float Jitter(float mean, float deviation)
{
    return deviation > 0.0f ? mean + deviation * RandomGaussian() : mean;
}

void CParticleSystemCmd_Regen::Apply(CParticleSystem* s, float dt)
{
    // Returning before time is added means that no backlog builds up while detached; the other
    // commands still run on the particles already there.
    if (s->detached)
        return;
    // A rate that is not a positive number (a mote of radius 0 gives NaN)
    // emits nothing; converting it to a count would be undefined.
    if (!(rate > 0.0f) || !std::isfinite(rate))
        return;
    accumulator += dt;
    float owed = accumulator * rate;
    // Less than one whole particle stays owed as time. At rate 30 and dt 0.04, 1.2 are owed: one
    // is emitted, 1/30 second is charged and about 0.007 second carries over.
    if (!(owed >= 1.0f))
        return;
    // The limit is the largest float below 2^32; converting anything greater to uint32_t would be
    // undefined.
    uint32_t n = owed >= 4294967040.0f ? 0xFFFFFF00u : (uint32_t)owed;
    // The whole n is charged, even when the room below cuts it.
    accumulator -= (float)n / rate;
    // Clipping to the free room means emission never makes a growable system grow. The subtraction
    // is unsigned and relies on count staying within capacity.
    n = std::min(n, s->capacity - s->count);

    for (uint32_t k = 0; k < n; ++k) {
        float a = Jitter(alphaMean, alphaDeviation);
        Vec3 rgb{1, 1, 1};
        if (colorDomain)
            colorDomain->Sample(&rgb);
        float age = Jitter(ageMean, ageDeviation);
        float angle = Jitter(angleMean, angleDeviation);
        Vec3 pos{0, 0, 0}, size{0, 0, 0}, vel{0, 0, 0};
        if (positionDomain)
            positionDomain->Sample(&pos);
        // Sampled positions are offsets from the emitter; without a position domain every particle
        // starts exactly there.
        pos += s->emitterPosition;
        if (sizeDomain)
            sizeDomain->Sample(&size);
        if (velocityDomain)
            velocityDomain->Sample(&vel);

        Particle p;
        p.position = pos;
        p.velocity = vel;
        // Start and peak begin equal, so a time ramp shows no change unless the initializer sets
        // them apart.
        p.color[0] = p.startColor[0] = p.peakColor[0] = rgb.x;
        p.color[1] = p.startColor[1] = p.peakColor[1] = rgb.y;
        p.color[2] = p.startColor[2] = p.peakColor[2] = rgb.z;
        p.color[3] = p.startColor[3] = p.peakColor[3] = a;
        p.size = size;
        p.angle = angle;
        p.spin = 0.0f;
        p.age = age;
        p.textureIndex = 0;
        p.rampInTime = 0.0f;
        p.rampOutTime = 0.0f;

        // A null initializer does not mean accept all: nothing is added, though the time has been
        // charged.
        if (initializer && initializer->Initialize(p))
            s->AddParticle(p);
    }
}
