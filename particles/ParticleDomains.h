// Random sampling domains of the array family: each fills a vector from its
// own distribution. Used by the Regen command and by the world's emitters.
#pragma once

#include "particles/ParticleVector.h"

class CDomain
{
public:
    // Owners delete domains through this base, so the destructor is virtual.
    virtual ~CDomain() {}
    // Fills out and returns it.
    virtual Vec3* Sample(Vec3* out) = 0;
};

class CDomain_Point : public CDomain
{
public:
    explicit CDomain_Point(const Vec3& v) : value(v) {}
    Vec3* Sample(Vec3* out) override;
    Vec3 value;
};

// Per axis mean + deviation * gaussian where that deviation is > 0; drawn z, y, x.
class CDomain_Normal : public CDomain
{
public:
    CDomain_Normal(const Vec3& mean, const Vec3& deviation) : mean(mean), deviation(deviation) {}
    Vec3* Sample(Vec3* out) override;
    Vec3 mean;
    Vec3 deviation;
};

// One gaussian value in all three components.
class CDomain_Normal1D : public CDomain
{
public:
    CDomain_Normal1D(float mean, float deviation) : mean(mean), deviation(deviation) {}
    Vec3* Sample(Vec3* out) override;
    float mean;
    float deviation;
};

// The basis rule shared by disc and cone for a direction n.
void DomainBasis(const Vec3& n, Vec3& u, Vec3& v);

// A ring between the inner and the outer radius, radius drawn uniformly.
class CDomain_Disc : public CDomain
{
public:
    CDomain_Disc(const Vec3& centre, const Vec3& normal, float outerRadius, float innerRadius);
    Vec3* Sample(Vec3* out) override;
    Vec3 centre;
    Vec3 normal;
    float outerRadius;
    float innerRadius;
    Vec3 u;
    Vec3 v;
};

// A cone from the apex along the axis; the axis length scales the axial
// offset. Fill the fields, then call SetDirection.
class CDomain_Cone : public CDomain
{
public:
    CDomain_Cone();
    Vec3* Sample(Vec3* out) override;
    // Rebuilds u and v from a unit copy of the current axis.
    void SetDirection();
    Vec3 apex;
    Vec3 axis;
    float outerRadius;
    float innerRadius;
    Vec3 u;
    Vec3 v;
};
