// Three-float vectors of the particle effects and the random vector helpers
// that the array family, the physics family and the world's emitters share.
// The game is flat, but particle arithmetic always carries z.
#pragma once

#include <cmath>

struct Vec3
{
    float x, y, z;

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }
inline Vec3 operator*(const Vec3& a, float s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, const Vec3& a) { return Vec3{a.x * s, a.y * s, a.z * s}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSq(const Vec3& a) { return Dot(a, a); }
inline float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

// Rand() / 32767 (the engine core's): both ends 0 and 1 occur.
float RandomUnit();

// Components each -r + RandomUnit * 2r, drawn x, y, z.
Vec3 RandomVector(float r);

// RandomVector(1) repeated until inside the unit sphere.
Vec3 RandomInUnitSphere();

// Scales v to the length and returns its old length. A vector whose squared
// length is not > 0 is left untouched and that squared length (0) returned.
float Vec3SetLength(Vec3& v, float length);

// v scaled to unit length; a zero vector stays zero.
Vec3 Vec3Unit(const Vec3& v);
