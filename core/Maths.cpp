// Float maths and random helpers. Every named intermediate is a float; each
// random draw is its own statement so the draw order is fixed.
#include "core/Maths.h"

#include <cmath>

#include "core/Random.h"

// Scales the vector to length 1 in place and returns its former length: (3, 4) becomes (0.6, 0.8)
// and 5 is returned. A zero vector stays as it is and gives 0, which avoids dividing by zero.
float Vec2Normalize(float& x, float& y) {
    if (x == 0.0f && y == 0.0f) return 0.0f;
    float length = std::sqrt(x * x + y * y);
    float inv = 1.0f / length;
    x *= inv;
    y *= inv;
    return length;
}

// Returns the number of real roots, smaller one first, and leaves unused outputs untouched. The
// coefficient a must not be 0, as both branches divide by it. For 1, -3, 2 the discriminant is 1
// and the roots are 1 and 2.
int SolveQuadratic(float a, float b, float c, float& root1, float& root2) {
    float d = b * b - 4.0f * a * c;
    if (d < 0.0f) return 0;
    float s = std::sqrt(d);
    if (s == 0.0f) {
        root1 = -b / a * 0.5f;
        return 1;
    }
    float h = (s - b) * 0.5f / a;
    float l = (-b - s) * 0.5f / a;
    // A negative a swaps which formula gives the smaller root, hence the comparison.
    root1 = h < l ? h : l;
    root2 = h < l ? l : h;
    return 2;
}

// As SolveQuadratic, but negative roots are dropped and a single survivor goes to root1. For 1,
// -1, -2 the roots are 2 and -1, so it returns 1 with root1 = 2. A root of 0 is kept.
int SolveQuadraticNonNegative(float a, float b, float c, float& root1, float& root2) {
    float d = b * b - 4.0f * a * c;
    if (d < 0.0f) return 0;
    float s = std::sqrt(d);
    if (s == 0.0f) {
        float r = -b / a;
        if (r < 0.0f) return 0;
        root1 = r * 0.5f;
        return 1;
    }
    float h = (s - b) * 0.5f / a;
    float l = (-b - s) * 0.5f / a;
    if (h < 0.0f) {
        if (l < 0.0f) return 0;
        root1 = l;
        return 1;
    }
    if (l < 0.0f) {
        root1 = h;
        return 1;
    }
    root1 = h < l ? h : l;
    root2 = h < l ? l : h;
    return 2;
}

float RandomUnit() {
    float r = (float)Rand();
    return r / 32767.0f;
}

float RandomRange(float low, float high) {
    float u = RandomUnit();
    return low + u * (high - low);
}

// Inverts the cumulative distribution of a density proportional to x^p between low and high, which
// must both be positive. With low 1, high 7, p 1 and u 0.5, C is 1/25 and the result is 5.
float RandomPowerLaw(float low, float high, float p) {
    float q = -p - 1.0f;
    float u = RandomUnit();
    // At p = -1 the general formula would divide by q = 0; interpolating the logarithms is its
    // limit. Halfway between 1 and 100 gives 10.
    if (q == 0.0f) {
        float lh = std::log(high);
        float ll = std::log(low);
        return std::exp(u * lh + (1.0f - u) * ll);
    }
    float A = std::pow(low, q);
    float B = std::pow(high, q);
    float C = 1.0f / (u / B + (1.0f - u) / A);
    return std::pow(C, 1.0f / q);
}

// Polar method for a normal deviate with mean 0 and deviation 1. Points outside the unit circle
// are redrawn, so the number of Rand calls varies. As 32767 is odd, no draw gives exactly 0.5, so
// s is never 0 and the logarithm stays finite.
float RandomGaussian() {
    float x, y, s;
    do {
        float u1 = RandomUnit();
        x = 2.0f * u1 - 1.0f;
        float u2 = RandomUnit();
        y = 2.0f * u2 - 1.0f;
        s = x * x + y * y;
    } while (!(s < 1.0f));
    float f = std::sqrt(-2.0f * std::log(s) / s);
    return x * f;
}

void Vec2RotateDegrees(float& p, float& q, float degrees) {
    float radians = degrees * 6.28318f / 360.0f;
    float c = std::cos(radians);
    float s = std::sin(radians);
    // Both results are computed before either is stored, because each needs the old p and q. A
    // turn of 90 degrees takes (1, 0) to about (0, -1).
    float np = c * p + s * q;
    float nq = c * q - s * p;
    p = np;
    q = nq;
}

// Splits the velocity into a normal part d and a tangential part t, then reverses only d. The
// normal must have length 1. Velocity (3, -4) on normal (0, 1) becomes (3, 4) with normalSpeed 4.
// The sign of d is not tested, so a velocity already leaving the surface is turned back towards
// it.
bool Vec2Reflect(float& vx, float& vy, float nx, float ny, float& normalSpeed) {
    float d = vx * nx + vy * ny;
    normalSpeed = std::fabs(d);
    float t = vx * ny - vy * nx;
    float rx = -d * nx + t * ny;
    float ry = -d * ny - t * nx;
    vx = rx;
    vy = ry;
    return true;
}

void EvalBSpline(float t, const float* points, int count, float* result) {
    result[0] = result[1] = result[2] = 0.0f;
    if (!points || count <= 0) return;
    int i = (int)t;
    if (!(t > -2147483648.0f && t < 2147483647.0f)) i = 0;
    float f = t - (float)i;
    float f2 = f * f;
    float f3 = f2 * f;
    float g = 1.0f - f;
    const float sixth = 0.16666667f;
    float w[4];
    // Uniform cubic B-spline weights, which add up to 1. At f = 0 they are 1/6, 4/6, 1/6 and 0, so
    // the curve passes near the points without generally touching them.
    w[0] = g * g * g * sixth;
    w[1] = (3.0f * f3 - 6.0f * f2 + 4.0f) * sixth;
    w[2] = (-3.0f * f3 + 3.0f * f2 + 3.0f * f + 1.0f) * sixth;
    w[3] = f3 * sixth;
    for (int c = 0; c < 3; ++c) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            // Widened before adding k, since i + k could overflow an int. Indices past either end
            // then repeat the end point: with 5 points and t = 3, points 3, 4, 4, 4 are used.
            long long idx = (long long)i + k;
            int j = idx < 0 ? 0 : (idx > count - 1 ? count - 1 : (int)idx);
            float term = w[k] * points[j * 3 + c];
            sum += term;
        }
        result[c] = sum;
    }
}

void EvalBSpline(float t, const Vec3f* points, int count, Vec3f& result) {
    float r[3];
    // Relies on Vec3f being exactly three consecutive floats.
    EvalBSpline(t, reinterpret_cast<const float*>(points), count, r);
    result.x = r[0];
    result.y = r[1];
    result.z = r[2];
}
