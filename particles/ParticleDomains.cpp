// Random sampling domains.
#include "particles/ParticleDomains.h"

#include <cmath>

#include "particles/RandomSource.h"

// Turns random draws into vectors: a fixed value, gaussians, a ring or a cone. Ring and cone
// spread their samples along two directions across their axis, which DomainBasis computes ahead of
// sampling. Changed centres and radii therefore count from the next Sample, while a new direction
// needs the basis rebuilt.
Vec3* CDomain_Point::Sample(Vec3* out)
{
    *out = value;
    return out;
}

Vec3* CDomain_Normal::Sample(Vec3* out)
{
    // Drawn z, y, x: the order fixes which gaussian lands where.
    for (int k = 2; k >= 0; --k)
        (*out)[k] = deviation[k] > 0.0f ? mean[k] + deviation[k] * RandomGaussian() : mean[k];
    return out;
}

Vec3* CDomain_Normal1D::Sample(Vec3* out)
{
    float v = deviation > 0.0f ? mean + deviation * RandomGaussian() : mean;
    *out = Vec3{v, v, v};
    return out;
}

void DomainBasis(const Vec3& n, Vec3& u, Vec3& v)
{
    // Near +z the other formula shrinks to nothing, so a different one is used: n = (0, 0, 1)
    // gives u = (-1, 0, 0) and v = (0, -1, 0).
    if (std::fabs(n.z - 1.0f) < 0.0001f)
        u = Vec3{-n.z, 0.0f, n.x};
    else
        u = Vec3{n.y, -n.x, 0.0f};
    v = Cross(n, u);
}

CDomain_Disc::CDomain_Disc(const Vec3& centre, const Vec3& normal, float outerRadius, float innerRadius)
    : centre(centre), normal(normal), outerRadius(outerRadius), innerRadius(innerRadius)
{
    DomainBasis(normal, u, v);
}

Vec3* CDomain_Disc::Sample(Vec3* out)
{
    // A uniform radius crowds samples toward the inner edge: between 2 and 4, half of them fall
    // within 3.
    float r = innerRadius + RandomUnit() * (outerRadius - innerRadius);
    float a = RandomUnit() * 6.28318f;
    *out = centre + u * (r * std::cos(a)) + v * (r * std::sin(a));
    return out;
}

// Until SetDirection runs, u and v are zero and samples stay on the axis line.
CDomain_Cone::CDomain_Cone()
    : apex{0, 0, 0}, axis{0, 0, 1}, outerRadius(0), innerRadius(0), u{0, 0, 0}, v{0, 0, 0}
{
}

void CDomain_Cone::SetDirection()
{
    DomainBasis(Vec3Unit(axis), u, v);
}

Vec3* CDomain_Cone::Sample(Vec3* out)
{
    float t = RandomUnit();
    // The same t scales the radius and the axial offset, which forms the cone: halfway along, an
    // outer radius of 4 reaches at most 2.
    float r = (innerRadius + RandomUnit() * (outerRadius - innerRadius)) * t;
    float a = RandomUnit() * 6.28318f;
    *out = apex + axis * t + u * (r * std::cos(a)) + v * (r * std::sin(a));
    return out;
}
