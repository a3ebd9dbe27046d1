// The farthest pair of points without comparing every pair.
//
// Members at the same point are one site, named by its first member: every
// pair between two sites has the same distance, and the first of them in
// member order is (first of one, first of the other). The sites go into a
// k-d tree; each site, taken in member order, then looks only into the boxes
// that could hold a partner farther than the best pair found so far, or as
// far and earlier in member order. A box's bound is its farthest corner in
// the float arithmetic of the distance itself, which no point of the box can
// exceed, so the pair found is exactly the one comparing every pair gives.
// On points spread in the plane each site looks into a few boxes; a ring of
// points, all on the hull, costs more, and runs of equal distances are
// passed over once the first of them is known.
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
    int32_t minFirst, maxFirst;  // of its sites
    uint32_t begin, end;         // sites [begin, end)
    int32_t left, right;         // children, -1 for a leaf
};

const uint32_t kLeafSites = 8;
const size_t kCompareAllBelow = 48;

class Search
{
public:
    Search(std::vector<Site>& sites, float floor2) : sites(sites), bestD(floor2) {}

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
            // A site that cannot reach the best distance even with the
            // farthest corner of the bounding box takes part in no pair
            // that matters.
            const Node box = Bounds(0, uint32_t(sites.size()));
            const float floor = bestD;
            sites.erase(std::remove_if(sites.begin(), sites.end(),
                                       [&](const Site& p) { return FarBound(p, box) < floor; }),
                        sites.end());
            if (!sites.empty())
            {
                nodes.reserve(2 * sites.size() / kLeafSites + 2);
                Build(0, uint32_t(sites.size()));
            }
            // Each site looks for partners whose first member comes after its
            // own, the sites taken in member order, so that the first of
            // equal pairs is met early and every later tie is passed over.
            std::vector<uint32_t> byFirst(sites.size());
            for (uint32_t i = 0; i < byFirst.size(); ++i)
                byFirst[i] = i;
            std::sort(byFirst.begin(), byFirst.end(),
                      [this](uint32_t i, uint32_t j) { return sites[i].first < sites[j].first; });
            std::vector<int32_t> stack;
            for (uint32_t i : byFirst)
                LookFrom(sites[i], stack);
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

    // The float distance from p to any point of the box is at most this:
    // each rounding step of the distance grows with the differences, so the
    // box's farthest corner, in the same float arithmetic, bounds it exactly.
    static float FarBound(const Site& p, const Node& n)
    {
        const float dx = std::max(std::fabs(p.x - n.minX), std::fabs(p.x - n.maxX));
        const float dy = std::max(std::fabs(p.y - n.minY), std::fabs(p.y - n.maxY));
        return dx * dx + dy * dy;
    }
    // Whether a pair of p with a site of the box (one whose first member
    // comes after p's) could still replace the best.
    bool CouldImprove(const Site& p, const Node& n) const
    {
        if (n.maxFirst <= p.first)
            return false;
        const float bound = FarBound(p, n);
        if (bound != bestD)
            return bound > bestD;
        // As far at most: only a pair first in member order would count.
        const int32_t b = std::max(n.minFirst, p.first + 1);
        return bestA >= 0 && (p.first < bestA || (p.first == bestA && b < bestB));
    }

    static double Exact2(const Site& p, const Site& q)
    {
        const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
        return dx * dx + dy * dy;
    }

    Node Bounds(uint32_t begin, uint32_t end) const
    {
        Node n{sites[begin].x, sites[begin].x, sites[begin].y, sites[begin].y,
               sites[begin].first, sites[begin].first, begin, end, -1, -1};
        for (uint32_t i = begin + 1; i < end; ++i)
        {
            n.minX = std::min(n.minX, sites[i].x);
            n.maxX = std::max(n.maxX, sites[i].x);
            n.minY = std::min(n.minY, sites[i].y);
            n.maxY = std::max(n.maxY, sites[i].y);
            n.minFirst = std::min(n.minFirst, sites[i].first);
            n.maxFirst = std::max(n.maxFirst, sites[i].first);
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

    // Compares p with the sites after it in member order that could still
    // replace the best pair.
    void LookFrom(const Site& p, std::vector<int32_t>& stack)
    {
        stack.clear();
        if (!nodes.empty())
            stack.push_back(0);
        while (!stack.empty())
        {
            const Node& n = nodes[size_t(stack.back())];
            stack.pop_back();
            if (!CouldImprove(p, n))
                continue;
            if (n.left < 0)
            {
                for (uint32_t j = n.begin; j < n.end; ++j)
                    if (sites[j].first > p.first)
                        Consider(p, sites[j]);
                continue;
            }
            // The farther child last, so it is looked into first.
            const bool leftFarther = FarBound(p, nodes[size_t(n.left)]) > FarBound(p, nodes[size_t(n.right)]);
            stack.push_back(leftFarther ? n.right : n.left);
            stack.push_back(leftFarther ? n.left : n.right);
        }
    }

    std::vector<Site>& sites;
    std::vector<Node> nodes;
    float bestD;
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
