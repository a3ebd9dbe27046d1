// The farthest pair of a cluster's members against the comparison of every
// pair in member order (the rule the clustering has always followed): the
// same pair, the first of equal ones, on small sets made to tie, repeat and
// line up, and on larger random, rounded, lined-up and ringed sets that take
// the searched path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "progress/FarthestPair.h"

namespace {

const float kFloor = 0.001f;

// Every pair, in member order; only a strictly farther pair replaces the choice.
bool CompareEveryPair(const std::vector<Vec3f>& points, const std::vector<int32_t>& members, int32_t& a,
                      int32_t& b)
{
    a = b = -1;
    float far2 = kFloor;
    for (size_t i = 0; i < members.size(); ++i)
        for (size_t j = i + 1; j < members.size(); ++j)
        {
            const Vec3f& p = points[size_t(members[i])];
            const Vec3f& q = points[size_t(members[j])];
            const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d > far2)
            {
                far2 = d;
                a = members[i];
                b = members[j];
            }
        }
    return a >= 0;
}

std::vector<int32_t> All(size_t n)
{
    std::vector<int32_t> members(n);
    for (size_t i = 0; i < n; ++i)
        members[i] = int32_t(i);
    return members;
}

// The fast search gives exactly the pair of the comparison of every pair.
void ExpectSamePair(const std::vector<Vec3f>& points, const std::vector<int32_t>& members)
{
    int32_t a0, b0, a1, b1;
    const bool found0 = CompareEveryPair(points, members, a0, b0);
    const bool found1 = FindFarthestPair(points.data(), members.data(), members.size(), kFloor, a1, b1);
    ASSERT_EQ(found1, found0);
    EXPECT_EQ(a1, a0);
    EXPECT_EQ(b1, b0);
}

std::vector<Vec3f> Points(std::initializer_list<std::pair<float, float>> xy)
{
    std::vector<Vec3f> points;
    for (const auto& p : xy)
        points.push_back(Vec3f{p.first, p.second, 0.0f});
    return points;
}

// Repeats a small set until it is long enough to be searched rather than
// compared pair by pair: the copies tie with the originals, so the first
// of them must still win.
std::vector<Vec3f> Repeated(const std::vector<Vec3f>& points, size_t copies)
{
    std::vector<Vec3f> out;
    for (size_t c = 0; c < copies; ++c)
        out.insert(out.end(), points.begin(), points.end());
    return out;
}

}  // namespace

TEST(FarthestPair, SmallSetsWithTiesRepeatsAndLines)
{
    const float big = 1.0f - 1.0f / 16777216.0f;  // the float below 1
    struct Case
    {
        const char* name;
        std::vector<Vec3f> points;
        int32_t a, b;  // -1: no pair above the floor
    } cases[] = {
        {"one member", Points({{0.5f, 0.5f}}), -1, -1},
        {"two apart", Points({{0, 0}, {1, 1}}), 0, 1},
        {"within the floor", Points({{0, 0}, {0.01f, 0.01f}, {0.02f, 0.0f}}), -1, -1},
        {"all at one point", Points({{0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.3f}}), -1, -1},
        {"a line: the ends", Points({{0, 0.5f}, {0.1f, 0.5f}, {0.5f, 0.5f}}), 0, 2},
        {"a line out of order", Points({{0.5f, 0.5f}, {0, 0.5f}, {0.9f, 0.5f}, {0.2f, 0.5f}}), 1, 2},
        {"square: both diagonals tie", Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 0, 2},
        {"square, other order", Points({{1, 0}, {0, 1}, {0, 0}, {1, 1}}), 0, 1},
        {"repeated end", Points({{0, 0}, {1, 1}, {0, 0}, {1, 1}}), 0, 1},
        {"repeat first in order", Points({{0.5f, 0.5f}, {1, 1}, {0, 0}, {1, 1}, {0, 0}}), 1, 2},
        {"near the end of a line", Points({{0, 0}, {big, 0}, {1, 0}}), 0, 2},
        {"equal after rounding", Points({{0, 0}, {1e-9f, 1}, {0, 1}}), 0, 1},
        {"negative zero", Points({{-0.0f, 0}, {1, 1}, {0.0f, 0}}), 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t a, b;
        const std::vector<int32_t> members = All(c.points.size());
        EXPECT_EQ(FindFarthestPair(c.points.data(), members.data(), members.size(), kFloor, a, b), c.a >= 0);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        ExpectSamePair(c.points, members);
        // The same points many times over take the searched path.
        const std::vector<Vec3f> many = Repeated(c.points, 40);
        ExpectSamePair(many, All(many.size()));
    }
}

TEST(FarthestPair, OnlyTheGivenMembersInTheirOrder)
{
    // The farthest pair of all points (0 and 5) is not a pair of members.
    std::vector<Vec3f> points = Points({{0, 0}, {0.4f, 0.4f}, {0.2f, 0.9f}, {0.6f, 0.1f}, {0.5f, 0.5f}, {1, 1}});
    const std::vector<int32_t> members = {1, 2, 3, 4};
    int32_t a, b;
    ASSERT_TRUE(FindFarthestPair(points.data(), members.data(), members.size(), kFloor, a, b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    ExpectSamePair(points, members);
}

TEST(FarthestPair, RandomSetsGiveThePairOfEveryComparison)
{
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float kPi = 3.14159265f;
    for (int round = 0; round < 160; ++round)
    {
        SCOPED_TRACE(round);
        const int kind = round % 8;
        const size_t n = size_t(2 + (round * 37) % 700);
        std::vector<Vec3f> points;
        for (size_t i = 0; i < n; ++i)
        {
            float x = unit(random), y = unit(random);
            switch (kind)
            {
            case 1:  // a coarse grid: many equal distances and repeats
                x = std::floor(x * 6) / 6;
                y = std::floor(y * 6) / 6;
                break;
            case 2:  // a line
                y = 0.25f + 0.5f * x;
                break;
            case 3:  // a ring: every point on the hull
                y = 0.5f + 0.5f * std::sin(2 * kPi * x);
                x = 0.5f + 0.5f * std::cos(2 * kPi * x);
                break;
            case 4:  // two tight bunches far apart
                x = (i % 2 ? 0.9f : 0.0f) + x * 1e-3f;
                y = (i % 2 ? 0.8f : 0.0f) + y * 1e-3f;
                break;
            case 5:  // a narrow column: distances equal after rounding
                x = x * 1e-6f;
                break;
            case 6:  // few distinct values
                x = std::floor(x * 3) / 2;
                y = std::floor(y * 2);
                break;
            case 7:  // a square's corners and its inside
                if (i % 5 == 0)
                {
                    x = float((i / 5) % 2);
                    y = float((i / 10) % 2);
                }
                break;
            }
            points.push_back(Vec3f{x, y, 0.0f});
        }
        ExpectSamePair(points, All(n));
        // A random subset of members, as one cluster of several.
        std::vector<int32_t> members;
        for (size_t i = 0; i < n; ++i)
            if (random() % 3 != 0)
                members.push_back(int32_t(i));
        ExpectSamePair(points, members);
    }
}
