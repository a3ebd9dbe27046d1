// Arena walls: straight lines (the box arena) and the circle.
#include "world/LevelGeom.h"

#include <cmath>

#include "core/Maths.h"
#include "world/Blob.h"

// Tests a mote against a straight or round wall and, unless the wall is passive, makes it bounce.
// Each Collide first decides whether the mote touches, then works out the normal on the allowed
// side and hands it to ReflectVelocity. The mode 0 line and the circle also record the depth and
// shift the mote back inside. The other line cases only turn the velocity.
LineSegment::LineSegment(float ax, float ay, float bx, float by)
    : x1(ax), y1(ay), x2(bx), y2(by)
{
    dx = bx - ax;
    dy = by - ay;
    // The call scales dx, dy to unit length as well as returning the length. SignedDistance and
    // the position along the segment are true distances only because of this.
    length = Vec2Normalize(dx, dy);
}

void LineSegment::GetNormal(float& nx, float& ny) const
{
    nx = -dy;
    ny = dx;
}

bool LineSegment::Collide(CBlob& mote, WallContact& contact)
{
    const float qx = mote.position[0] - x1;
    const float qy = mote.position[1] - y1;
    const float b = SignedDistance(mote.position[0], mote.position[1]);
    const float r = mote.radius;
    float ns = 0.0f;

    if (infinite) {
        if (mode == 0) {
            // There is no lower bound, so a mote whose centre has crossed the line is brought back
            // too: with r = 10 and b = -5 the depth is 15, the push 15.15, and b ends at 10.15.
            if (!(b < r)) return false;
            contact.depth = r - b;
            contact.nx = -dy;
            contact.ny = dx;
            contact.normalSpeed = 0.0f;
            if (passive) return true;
            mote.position[0] += 1.01f * contact.depth * -dy;
            mote.position[1] += 1.01f * contact.depth * dx;
            mote.ReflectVelocity(contact.normalSpeed, -dy, dx);
            return true;
        }
        if (mode == 1) {
            if (!(b > -r)) return false;
            if (!passive) mote.ReflectVelocity(ns, dy, -dx);
            return true;
        }
        if (mode != 2) return false;
        // Mode 2: like the middle of a finite segment.
        if (b > 0.0f && b < r) {
            if (!passive) mote.ReflectVelocity(ns, -dy, dx);
            return true;
        }
        if (b > -r && b <= 0.0f) {
            if (!passive) mote.ReflectVelocity(ns, dy, -dx);
            return true;
        }
        return false;
    }

    // Finite segment.
    const float t = qx * dx + qy * dy;
    // Beyond either end the nearer end point acts as a post, and the normal runs from it to the
    // mote's centre.
    if (t < 0.0f || t > length) {
        const float ex = t < 0.0f ? x1 : x2;
        const float ey = t < 0.0f ? y1 : y2;
        float ux = mote.position[0] - ex, uy = mote.position[1] - ey;
        if (!(ux * ux + uy * uy < r * r)) return false;
        Vec2Normalize(ux, uy);
        if (!passive) mote.ReflectVelocity(ns, ux, uy);
        return true;
    }
    if (b > 0.0f && b < r) {
        if (!passive) mote.ReflectVelocity(ns, -dy, dx);
        return true;
    }
    if (b > -r && b <= 0.0f) {
        if (!passive) mote.ReflectVelocity(ns, dy, -dx);
        return true;
    }
    return false;
}

bool Circle::Collide(CBlob& mote, WallContact& contact)
{
    if (Clear(mote.position[0], mote.position[1], mote.radius)) return false;
    const float ux0 = mote.position[0] - cx;
    const float uy0 = mote.position[1] - cy;
    const float D2 = ux0 * ux0 + uy0 * uy0;
    const float r = mote.radius;
    const float D = std::sqrt(D2);
    if (!(D > 0.0f)) return false;  // exactly at the centre: no direction to push
    const float ux = ux0 / D, uy = uy0 / D;
    contact.depth = D + r - radius;
    contact.nx = -ux;
    contact.ny = -uy;
    contact.normalSpeed = 0.0f;
    if (passive) return true;
    // Negative on contact, so the mote moves towards the centre: radius 100, D = 95 and r = 10
    // give -5.05, leaving D = 89.95, just clear of the wall.
    const float move = 1.01f * (radius - D - r);
    mote.position[0] += move * ux;
    mote.position[1] += move * uy;
    mote.ReflectVelocity(contact.normalSpeed, -ux, -uy);
    return true;
}
