// Arena walls: the objects that keep motes inside the arena.
//
// A wall reports contact with a mote, pushes the mote back out by a little
// more than its penetration and reflects its velocity. A passive (absorbing)
// wall only reports; the world step then eats into the mote. The world keeps
// up to 100 walls; the renderer draws the same objects. No drawing here.
#pragma once

#include <cstdint>

class CBlob;

// What ILevelGeom::Collide reports about one contact.
struct WallContact {
    float depth = 0.0f;        // penetration
    float normalSpeed = 0.0f;  // |velocity . normal| before reflection
    float nx = 0.0f;           // unit normal pointing to the allowed side
    float ny = 0.0f;
};

class ILevelGeom {
public:
    virtual ~ILevelGeom() {}
    // 0 base, 1 LineSegment, 2 Circle.
    virtual int GetType() const { return 0; }
    // Whether the mote touches the wall; on contact fills `contact` and,
    // unless the wall is passive, corrects the mote's position and velocity.
    virtual bool Collide(CBlob& mote, WallContact& contact) = 0;

    uint8_t passive = 0;  // absorbing: reports contact only
};

class LineSegment : public ILevelGeom {
public:
    LineSegment(float x1, float y1, float x2, float y2);
    int GetType() const override { return 1; }
    bool Collide(CBlob& mote, WallContact& contact) override;
    // Left-hand normal of the direction: (-dy, dx).
    virtual void GetNormal(float& nx, float& ny) const;
    // Signed distance of a point from the line, positive on the left.
    float SignedDistance(float px, float py) const { return (py - y1) * dx - (px - x1) * dy; }

    int32_t mode = 0;
    float x1 = 0.0f, y1 = 0.0f;
    float x2 = 0.0f, y2 = 0.0f;
    uint8_t infinite = 1;
    float dx = 0.0f, dy = 0.0f;  // unit direction start -> end
    float length = 0.0f;
};

// A circle. As a wall it keeps motes inside; the world also uses one as the
// goal region of the circle goal.
class Circle : public ILevelGeom {
public:
    Circle() {}
    Circle(float cx, float cy, float r) : cx(cx), cy(cy), radius(r) {}
    int GetType() const override { return 2; }
    bool Collide(CBlob& mote, WallContact& contact) override;
    // Whether a disc of radius r at (px, py) lies clear inside the circle
    // (the no-contact test of Collide).
    bool Clear(float px, float py, float r) const
    {
        const float ux = px - cx, uy = py - cy;
        const float inner = radius - r;
        return inner * inner > ux * ux + uy * uy;
    }

    int32_t reserved = 0;
    float cx = 0.0f, cy = 0.0f;
    float radius = 0.0f;
};
