// Random vector helpers shared by both particle families and the emitters.
#include "particles/ParticleVector.h"

#include "particles/RandomSource.h"

// Draws components uniformly from a cube, narrows them to the unit ball by rejection, and rescales
// vectors in place with a guard for zero length.
Vec3 RandomVector(float r)
{
    Vec3 v;
    v.x = -r + RandomUnit() * 2.0f * r;
    v.y = -r + RandomUnit() * 2.0f * r;
    v.z = -r + RandomUnit() * 2.0f * r;
    return v;
}

Vec3 RandomInUnitSphere()
{
    for (;;) {
        Vec3 v = RandomVector(1.0f);
        if (LengthSq(v) <= 1.0f)
            return v;
    }
}

float Vec3SetLength(Vec3& v, float length)
{
    float sq = LengthSq(v);
    // The negated test also catches NaN, which a plain <= 0 would let through.
    if (!(sq > 0.0f))
        return sq;
    float old = std::sqrt(sq);
    v *= length / old;
    return old;
}

Vec3 Vec3Unit(const Vec3& v)
{
    Vec3 u = v;
    Vec3SetLength(u, 1.0f);
    return u;
}
