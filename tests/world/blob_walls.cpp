// Arena walls: contact, push-out, reflection, passive walls, the box layout.
#include "BlobWorldFixture.h"

namespace {

// Builds a mote that is in neither the world's array nor the sorted list, which is enough because
// a wall's Collide takes just the mote and a contact record.
CBlob MoteAt(float x, float y, float r, float vx, float vy)
{
    CBlob m;
    m.SetRadius(r, 2.0f);
    m.position[0] = x;
    m.position[1] = y;
    m.velocity[0] = vx;
    m.velocity[1] = vy;
    return m;
}

}  // namespace

TEST(BlobWalls, LineContactTable)
{
    // The floor of a box: runs rightwards, its left normal points up (0, 1).
    struct Case {
        // The depth is the radius minus the signed height above the floor: 10 - 4 = 6, and 10 + 30
        // = 40 for a mote wholly behind it, which is therefore brought back. The push is 1.01
        // times the depth (6.06 and 40.4), so the mote ends slightly clear of the wall. A height
        // equal to the radius is no contact.
        const char* name;
        bool passive;
        float y, vy;
        bool contact;
        float depth, yAfter, vyAfter, normalSpeed;
    } cases[] = {
        {"penetrating, moving in", false, 4.0f, -3.0f, true, 6.0f, 4.0f + 6.06f, 3.0f, 3.0f},
        {"passive reports only", true, 4.0f, -3.0f, true, 6.0f, 4.0f, -3.0f, 0.0f},
        {"moving away is still reflected", false, 4.0f, 2.0f, true, 6.0f, 4.0f + 6.06f, -2.0f, 2.0f},
        {"clear of the wall", false, 10.0f, -3.0f, false, 0, 10.0f, -3.0f, 0},
        {"behind the wall", false, -30.0f, -3.0f, true, 40.0f, -30.0f + 40.4f, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineSegment floor(-100.0f, 0.0f, 100.0f, 0.0f);
        // A passive wall still reports contact, depth and normal, but leaves the mote alone and
        // gives a normal speed of 0.
        floor.passive = c.passive ? 1 : 0;
        CBlob m = MoteAt(7.0f, c.y, 10.0f, 5.0f, c.vy);
        WallContact wc;
        ASSERT_EQ(floor.Collide(m, wc), c.contact);
        EXPECT_NEAR(m.position[1], c.yAfter, 1e-4f);
        EXPECT_FLOAT_EQ(m.position[0], 7.0f);
        EXPECT_FLOAT_EQ(m.velocity[1], c.vyAfter);
        EXPECT_FLOAT_EQ(m.velocity[0], 5.0f);  // tangential kept
        if (c.contact) {
            EXPECT_NEAR(wc.depth, c.depth, 1e-5f);
            EXPECT_FLOAT_EQ(wc.nx, 0.0f);
            EXPECT_FLOAT_EQ(wc.ny, 1.0f);
            // The speed is reported as a magnitude: moving in at -3 gives 3, and moving away at 2
            // gives 2.
            EXPECT_FLOAT_EQ(wc.normalSpeed, c.normalSpeed);
        }
    }
}

TEST(BlobWalls, CircleContactTable)
{
    struct Case {
        // The depth is how far the mote's far rim passes the circle: 95 + 10 - 100 = 5. The push
        // is again 1.01 times that, 5.05 towards the centre, leaving the mote at 89.95. At the
        // centre the distance is 0, so there is no direction to divide out, and the result must
        // not be NaN.
        const char* name;
        bool passive;
        float x;
        bool contact;
        float depth, xAfter, vxAfter;
    } cases[] = {
        {"rim overlap pushed inwards", false, 95.0f, true, 5.0f, 95.0f - 5.05f, -4.0f},
        {"passive reports only", true, 95.0f, true, 5.0f, 95.0f, 4.0f},
        {"inside, clear", false, 50.0f, false, 0, 50.0f, 4.0f},
        {"exactly at the centre", false, 0.0f, false, 0, 0.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Circle wall(0.0f, 0.0f, 100.0f);
        wall.passive = c.passive ? 1 : 0;
        CBlob m = MoteAt(c.x, 0.0f, 10.0f, 4.0f, 0.0f);
        WallContact wc;
        ASSERT_EQ(wall.Collide(m, wc), c.contact);
        EXPECT_NEAR(m.position[0], c.xAfter, 1e-4f);
        EXPECT_FLOAT_EQ(m.velocity[0], c.vxAfter);
        if (c.contact) {
            EXPECT_NEAR(wc.depth, c.depth, 1e-5f);
            // The normal points from the wall to the circle's centre, so for a mote on the +x side
            // it is (-1, 0).
            EXPECT_FLOAT_EQ(wc.nx, -1.0f);
            EXPECT_FLOAT_EQ(wc.normalSpeed, c.passive ? 0.0f : 4.0f);
        }
    }
    // A mote at the centre of a circle smaller than itself is not pushed.
    Circle tiny(0.0f, 0.0f, 5.0f);
    // The rim does reach 5 past the wall here, but with the centres coinciding no normal exists,
    // so no contact is reported.
    CBlob big = MoteAt(0.0f, 0.0f, 10.0f, 0.0f, 0.0f);
    WallContact wc;
    EXPECT_FALSE(tiny.Collide(big, wc));
}

using BlobBox = BlobWorldTest;

TEST_F(BlobBox, BoxNormalsPointInwards)
{
    BoxArena(100.0f);
    ASSERT_EQ(w.wallCount, 4);
    for (int k = 0; k < 4; ++k) {
        // The cast holds because BoxArena adds nothing but line segments.
        LineSegment* line = static_cast<LineSegment*>(w.walls[k]);
        float nx, ny;
        line->GetNormal(nx, ny);
        // The vector from an edge's middle to the origin is (-mx, -my), so a positive dot product
        // means the normal points inwards. For the right edge: middle (100, 0), normal (-1, 0),
        // product 100.
        const float mx = 0.5f * (line->x1 + line->x2), my = 0.5f * (line->y1 + line->y2);
        // The normal at the edge's middle points towards the origin.
        EXPECT_GT(nx * -mx + ny * -my, 0.0f) << k;
        EXPECT_FLOAT_EQ(line->length, 200.0f);
    }
    // A mote in the middle touches none of them.
    CBlob m = MoteAt(0, 0, 10, 0, 0);
    WallContact wc;
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(w.walls[k]->Collide(m, wc)) << k;
}

TEST(BlobWalls, WallListIsBounded)
{
    CBlobiverse& w = TheBlobiverse;
    // This test runs without the fixture, so it empties the shared world's wall list itself, both
    // before filling it and at the end.
    w.ClearWalls();
    for (int k = 0; k < CBlobiverse::MaxWalls; ++k) ASSERT_TRUE(w.AddWall(new Circle(0, 0, 1)));
    EXPECT_FALSE(w.AddWall(new Circle(0, 0, 1)));
    EXPECT_EQ(w.wallCount, CBlobiverse::MaxWalls);
    w.ClearWalls();
    EXPECT_EQ(w.wallCount, 0);
}

TEST(BlobWalls, OtherLineFormsOnlyReflect)
{
    // Mode 1 and 2 rows have the mote on or off the line's left side. The finite rows work from
    // either side: below the line, an upward 3 becomes -3. Past the end the nearest point is the
    // end point (100, 0): at x = 105 it is 5 away, within the radius of 10, and the velocity turns
    // back along x; at x = 120 it is 20 away and nothing happens.
    struct Case {
        const char* name;
        int mode;
        bool infinite;
        float x, y, vx, vy;
        bool contact;
        float vxAfter, vyAfter;
    } cases[] = {
        // The line runs from (0, 0) to (100, 0); its left side is y > 0.
        {"mode 1: anywhere on the left", 1, true, 50, 5, 0, 3, true, 0, -3},
        {"mode 1: far on the right", 1, true, 50, -20, 0, 3, false, 0, 3},
        {"mode 2: left half-plane reflects about the left normal", 2, true, 50, 5, 0, -3, true, 0, 3},
        {"mode 7 never touches", 7, true, 50, 1, 0, -3, false, 0, -3},
        {"finite: middle, right side", 0, false, 50, -5, 0, 3, true, 0, -3},
        {"finite: past the end, near the end point", 0, false, 105, 0, -2, 0, true, 2, 0},
        {"finite: past the end, out of reach", 0, false, 120, 0, -2, 0, false, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineSegment line(0, 0, 100, 0);
        line.mode = c.mode;
        line.infinite = c.infinite ? 1 : 0;
        CBlob m = MoteAt(c.x, c.y, 10.0f, c.vx, c.vy);
        WallContact wc;
        EXPECT_EQ(line.Collide(m, wc), c.contact);
        // As the mote is not moved out, it may still overlap the line after its velocity has been
        // reversed.
        EXPECT_FLOAT_EQ(m.position[0], c.x);  // these forms never push out
        EXPECT_FLOAT_EQ(m.position[1], c.y);
        EXPECT_FLOAT_EQ(m.velocity[0], c.vxAfter);
        EXPECT_FLOAT_EQ(m.velocity[1], c.vyAfter);
    }
}
