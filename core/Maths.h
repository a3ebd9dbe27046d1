// Float maths helpers shared by simulation, particles, renderer and score
// graph. Every named intermediate is a 32-bit float. The random helpers draw
// from Rand() (0..32767) with u = Rand() / 32767, so 0 and 1 both occur.
#pragma once

struct Vec3f {
    float x, y, z;
};

float Vec2Normalize(float& x, float& y);
int SolveQuadraticNonNegative(float a, float b, float c, float& root1, float& root2);
int SolveQuadratic(float a, float b, float c, float& root1, float& root2);
float RandomUnit();  // Rand() / 32767
float RandomRange(float low, float high);
float RandomPowerLaw(float low, float high, float p);
float RandomGaussian();
void Vec2RotateDegrees(float& p, float& q, float degrees);
bool Vec2Reflect(float& vx, float& vy, float nx, float ny, float& normalSpeed);
// Three floats per point (x, y, z).
void EvalBSpline(float t, const Vec3f* points, int count, Vec3f& result);
void EvalBSpline(float t, const float* points, int count, float* result);
