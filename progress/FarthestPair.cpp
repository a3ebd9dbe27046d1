// The farthest pair of points without comparing every pair.
//
// Members at the same point are one site, named by its first member: every
// pair between two sites has the same distance, and the first of them in
// member order is (first of one, first of the other). The sites go into a
// k-d tree; each site then looks only into the boxes that could hold a
// partner as far as the best pair found so far. A box is passed over only
// when even its farthest corner, in exact arithmetic, is nearer than the
// best distance allows for the float rounding of a distance, so every pair
// whose float distance could equal or beat the best is still compared, in
// the float arithmetic of the comparison of every pair, and equal pairs are
// settled by member order as that comparison does. On points spread in the
// plane each site looks into a few boxes; the cost stays near the number of
// members.
#include "progress/FarthestPair.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Site
{
    float x, y;
    int32_t first;  // the first member at this point
};

struct Node
{
    float minX, maxX, minY, maxY;
    uint32_t begin, end;  // sites [begin, end)
    int32_t left, right;  // children, -1 for a leaf
};

const uint32_t kLeafSites = 8;
const size_t kCompareAllBelow = 48;
// A float squared distance exceeds the exact one of its float coordinates by
// at most four roundings, about 2.4e-7 relative; the margin is wider.
const double kRoundingMargin = 1e-6;
// The exact bound on a box is itself summed in double: a few roundings of 2^-53.
const double kBoundMargin = 1e-12;

class Search
{
public:
    Search(std::vector<Site>& sites, float floor2) : sites(sites), bestD(floor2), floor2(floor2) {}

    void Run(int32_t& a, int32_t& b)
    {
        if (sites.size() < kCompareAllBelow)
        {
            for (size_t i = 0; i < sites.size(); ++i)
                for (size_t j = i + 1; j < sites.size(); ++j)
                    Consider(sites[i], sites[j]);
        }
        else
        {
            Seed();
            // A site whose farthest possible partner inside the bounding box
            // is too near takes part in no pair that matters.
            const Node box = Bounds(0, uint32_t(sites.size()));
            const double needed = Needed();
            sites.erase(std::remove_if(sites.begin(), sites.end(),
                                       [&](const Site& p) { return Far2(p, box) < needed; }),
                        sites.end());
            nodes.reserve(2 * sites.size() / kLeafSites + 2);
            if (!sites.empty())
                Build(0, uint32_t(sites.size()));
            std::vector<int32_t> stack;
            for (uint32_t i = 0; i + 1 < sites.size(); ++i)
                LookFrom(i, stack);
        }
        a = bestA;
        b = bestB;
    }

private:
    // Keeps the pair when it is farther than the best, or as far and first
    // in member order.
    void Consider(const Site& p, const Site& q)
    {
        const float d = ClusterDistance2(Vec3f{p.x, p.y, 0.0f}, Vec3f{q.x, q.y, 0.0f});
        const int32_t a = std::min(p.first, q.first), b = std::max(p.first, q.first);
        if (d > bestD || (d == bestD && bestA >= 0 && (a < bestA || (a == bestA && b < bestB))))
        {
            bestD = d;
            bestA = a;
            bestB = b;
        }
    }

    // The exact squared distance a pair must reach to matter now.
    double Needed() const { return double(std::max(bestD, floor2)) / (1.0 + kRoundingMargin); }

    static double Far2(const Site& p, const Node& n)
    {
        const double dx = std::max(std::fabs(double(p.x) - n.minX), std::fabs(double(p.x) - n.maxX));
        const double dy = std::max(std::fabs(double(p.y) - n.minY), std::fabs(double(p.y) - n.maxY));
        return (dx * dx + dy * dy) * (1.0 + kBoundMargin);
    }
    static double Exact2(const Site& p, const Site& q)
    {
        const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
        return dx * dx + dy * dy;
    }

    Node Bounds(uint32_t begin, uint32_t end) const
    {
        Node n{sites[begin].x, sites[begin].x, sites[begin].y, sites[begin].y, begin, end, -1, -1};
        for (uint32_t i = begin + 1; i < end; ++i)
        {
            n.minX = std::min(n.minX, sites[i].x);
            n.maxX = std::max(n.maxX, sites[i].x);
            n.minY = std::min(n.minY, sites[i].y);
            n.maxY = std::max(n.maxY, sites[i].y);
        }
        return n;
    }

    int32_t Build(uint32_t begin, uint32_t end)
    {
        const Node n = Bounds(begin, end);
        const int32_t index = int32_t(nodes.size());
        nodes.push_back(n);
        if (end - begin > kLeafSites)
        {
            const uint32_t middle = begin + (end - begin) / 2;
            const bool alongX = double(n.maxX) - n.minX >= double(n.maxY) - n.minY;
            std::nth_element(sites.begin() + begin, sites.begin() + middle, sites.begin() + end,
                             [alongX](const Site& p, const Site& q) { return alongX ? p.x < q.x : p.y < q.y; });
            const int32_t left = Build(begin, middle);
            const int32_t right = Build(middle, end);
            nodes[size_t(index)].left = left;
            nodes[size_t(index)].right = right;
        }
        return index;
    }

    // A pair near the diameter to start from: the farthest site from a site,
    // then the farthest from that one, a few times over.
    void Seed()
    {
        size_t from = 0;
        for (int round = 0; round < 4; ++round)
        {
            size_t far = from;
            double farD = -1.0;
            for (size_t i = 0; i < sites.size(); ++i)
            {
                const double d = Exact2(sites[from], sites[i]);
                if (d > farD)
                {
                    farD = d;
                    far = i;
                }
            }
            if (far != from)
                Consider(sites[from], sites[far]);
            from = far;
        }
    }

    // Compares the site at position i with the sites after it that could
    // still make a pair as far as needed.
    void LookFrom(uint32_t i, std::vector<int32_t>& stack)
    {
        const Site& p = sites[i];
        if (Far2(p, nodes[0]) < Needed())
            return;
        stack.clear();
        stack.push_back(0);
        while (!stack.empty())
        {
            const Node& n = nodes[size_t(stack.back())];
            stack.pop_back();
            if (n.end <= i + 1 || Far2(p, n) < Needed())
                continue;
            if (n.left < 0)
            {
                for (uint32_t j = std::max(n.begin, i + 1); j < n.end; ++j)
                    Consider(p, sites[j]);
                continue;
            }
            // The farther child last, so it is looked into first.
            const bool leftFarther = Far2(p, nodes[size_t(n.left)]) > Far2(p, nodes[size_t(n.right)]);
            stack.push_back(leftFarther ? n.right : n.left);
            stack.push_back(leftFarther ? n.left : n.right);
        }
    }

    std::vector<Site>& sites;
    std::vector<Node> nodes;
    float bestD;
    const float floor2;
    int32_t bestA = -1, bestB = -1;
};

}  // namespace

bool FindFarthestPair(const Vec3f* points, const int32_t* members, size_t count, float floor2, int32_t& a,
                      int32_t& b)
{
    a = b = -1;
    if (count < 2)
        return false;
    if (count <= kCompareAllBelow)
    {
        float far2 = floor2;
        for (size_t i = 0; i < count; ++i)
            for (size_t j = i + 1; j < count; ++j)
            {
                const float d = ClusterDistance2(points[members[i]], points[members[j]]);
                if (d > far2)
                {
                    far2 = d;
                    a = members[i];
                    b = members[j];
                }
            }
        return a >= 0;
    }
    // Members at one point become one site, named by the first of them.
    std::vector<int32_t> order(members, members + count);
    std::sort(order.begin(), order.end(), [points](int32_t i, int32_t j) {
        const Vec3f& p = points[i];
        const Vec3f& q = points[j];
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        return i < j;
    });
    std::vector<Site> sites;
    sites.reserve(count);
    for (int32_t i : order)
    {
        const Vec3f& p = points[i];
        if (sites.empty() || sites.back().x != p.x || sites.back().y != p.y)
            sites.push_back(Site{p.x, p.y, i});
    }
    if (sites.size() < 2)
        return false;
    Search(sites, floor2).Run(a, b);
    return a >= 0;
}
