// k-means clustering of one level record's score pairs, in the plane of
// normalised (mass fired / maximum, time / maximum). The random starts draw
// from the game's Rand, so clustering during play advances the sequence the
// world uses; the same seed gives the same clusters everywhere.
#include "progress/ScoreFiles.h"

#include <algorithm>
#include <cmath>

#include "core/ConsoleVars.h"
#include "core/Log.h"
#include "core/Random.h"
#include "progress/FarthestPair.h"

namespace {

const int kMaxStarts = 1000;
// Float ties can make the assignment flip back and forth for ever.
const int kMaxPasses = 1000;
const float kMinSpread = 0.001f;

inline float Distance2(const Vec3f& a, const Vec3f& b) { return ClusterDistance2(a, b); }

// The nearest centroid; only a strictly smaller distance replaces the
// choice, so ties go to the lowest index.
inline int Nearest(const Vec3f& p, const std::vector<Vec3f>& centroids)
{
    int best = 0;
    float bestD = Distance2(p, centroids[0]);
    for (size_t k = 1; k < centroids.size(); ++k)
    {
        const float d = Distance2(p, centroids[k]);
        if (d < bestD)
        {
            bestD = d;
            best = int(k);
        }
    }
    return best;
}

// Work space of the clustering, kept from record to record: a file may hold
// hundreds of thousands of small records.
struct Scratch
{
    std::vector<Vec3f> points, sums;
    std::vector<int> counts;
    std::vector<int32_t> distinct, order, start, next, byCluster;
    std::vector<char> taken;
};
Scratch& GetScratch()
{
    static thread_local Scratch scratch;
    return scratch;
}

// Every cluster with members moves to their mean; the others stay. The
// third coordinate is 0 throughout, so its sums are left out.
void MoveToMeans(const std::vector<Vec3f>& points, const std::vector<int32_t>& assignment,
                 std::vector<Vec3f>& centroids)
{
    std::vector<Vec3f>& sums = GetScratch().sums;
    std::vector<int>& counts = GetScratch().counts;
    sums.assign(centroids.size(), Vec3f{0, 0, 0});
    counts.assign(centroids.size(), 0);
    Vec3f* sum = sums.data();
    int* count = counts.data();
    for (size_t i = 0; i < points.size(); ++i)
    {
        const size_t k = size_t(assignment[i]);
        sum[k].x += points[i].x;
        sum[k].y += points[i].y;
        ++count[k];
    }
    for (size_t k = 0; k < centroids.size(); ++k)
        if (counts[k] > 0)
            centroids[k] = Vec3f{sums[k].x / counts[k], sums[k].y / counts[k], 0.0f};
}

// The nearest centroid to (px, py), the first of equal distances: the
// distances of Nearest, without the third coordinate's 0.
inline size_t NearestCentroid(float px, float py, const Vec3f* c, size_t k0)
{
    float dx = px - c[0].x, dy = py - c[0].y;
    float bestD = dx * dx + dy * dy;
    size_t best = 0;
    for (size_t k = 1; k < k0; ++k)
    {
        dx = px - c[k].x;
        dy = py - c[k].y;
        const float d = dx * dx + dy * dy;
        if (d < bestD)
        {
            bestD = d;
            best = k;
        }
    }
    return best;
}

// One Lloyd pass's assignment; true when any point changed cluster. The
// distances are those of Nearest, without the third coordinate's 0.
bool Reassign(const std::vector<Vec3f>& points, const std::vector<Vec3f>& centroids,
              std::vector<int32_t>& assignment)
{
    const Vec3f* c = centroids.data();
    const size_t k0 = centroids.size();
    bool changed = false;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const int32_t best = int32_t(NearestCentroid(points[i].x, points[i].y, c, k0));
        if (best != assignment[i])
        {
            assignment[i] = best;
            changed = true;
        }
    }
    return changed;
}

// The first point of every distinct point, in point order: equal points
// always go to the same cluster.
void DistinctPoints(const std::vector<Vec3f>& points, std::vector<int32_t>& distinct, std::vector<int32_t>& order)
{
    const auto same = [&points](int32_t i, int32_t j) {
        return points[size_t(i)].x == points[size_t(j)].x && points[size_t(i)].y == points[size_t(j)].y;
    };
    distinct.clear();
    if (points.size() <= 16)
    {
        for (int32_t i = 0; i < int32_t(points.size()); ++i)
            if (std::none_of(distinct.begin(), distinct.end(), [&](int32_t j) { return same(i, j); }))
                distinct.push_back(i);
        return;
    }
    order.resize(points.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    std::sort(order.begin(), order.end(), [&points](int32_t i, int32_t j) {
        const Vec3f& p = points[size_t(i)];
        const Vec3f& q = points[size_t(j)];
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        return i < j;
    });
    for (int32_t i : order)
        if (distinct.empty() || !same(distinct.back(), i))
            distinct.push_back(i);
    std::sort(distinct.begin(), distinct.end());
}

// Whether the start's centroids each take at least one of the points (the
// distances of Nearest, without the third coordinate's 0).
bool FillsEveryCluster(const std::vector<Vec3f>& points, const std::vector<int32_t>& distinct,
                       const std::vector<Vec3f>& centroids, std::vector<char>& taken)
{
    const Vec3f* c = centroids.data();
    const size_t k0 = centroids.size();
    uint64_t mask = 0;
    if (k0 > 64)
        taken.assign(k0, 0);
    size_t empty = k0;
    for (size_t i = 0; i < distinct.size() && empty <= distinct.size() - i; ++i)
    {
        const Vec3f& p = points[size_t(distinct[i])];
        const size_t best = NearestCentroid(p.x, p.y, c, k0);
        if (k0 <= 64)
        {
            // The usual few clusters: one bit each.
            const uint64_t bit = uint64_t(1) << best;
            if (!(mask & bit))
            {
                mask |= bit;
                if (--empty == 0)
                    return true;
            }
        }
        else if (!taken[best])
        {
            taken[best] = 1;
            if (--empty == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

void CLevelScores::ClearClusters()
{
    clusterCount = 0;
    bestCluster = -1;
    centroids.clear();
    radii.clear();
    assignment.clear();
}

void CLevelScores::ComputeClusters()
{
    ClearClusters();

    const int k0 = cv_scoreClusters.GetInt();
    const size_t n = pairs.size();
    if (k0 < 1 || n == 0 || n < size_t(k0))
        return;
    // Nothing to normalise by: the record is kept without clusters.
    if (!(maxMassFired > 0.0f) || !(maxTime > 0.0f))
        return;

    Scratch& scratch = GetScratch();
    std::vector<Vec3f>& points = scratch.points;
    points.resize(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = Vec3f{pairs[i].massFired / maxMassFired, pairs[i].time / maxTime, 0.0f};

    // Scores this far apart leave the float arithmetic of the clustering
    // (only negative scores can: the points lie within 0..1 otherwise).
    for (const Vec3f& p : points)
        if (!(std::fabs(p.x) <= kFarthestPairRange) || !(std::fabs(p.y) <= kFarthestPairRange))
        {
            CLog::Warning(L"Scores of %s lie too far apart to cluster; kept without clusters", key);
            return;
        }

    // Random starts until one leaves no cluster empty. With fewer distinct
    // points than clusters none can, but every start is still drawn, so the
    // generator moves on as it always has.
    std::vector<int32_t>& distinct = scratch.distinct;
    DistinctPoints(points, distinct, scratch.order);
    if (distinct.size() < size_t(k0))
    {
        SkipRand(2ull * unsigned(k0) * kMaxStarts);
        return;
    }
    bool started = false;
    centroids.resize(size_t(k0));
    unsigned int state = RandState();  // drawn from a copy, stored back after
    for (int attempt = 0; attempt < kMaxStarts && !started; ++attempt)
    {
        for (Vec3f& c : centroids)
        {
            c.y = float(RandNext(state)) / 32767.0f;
            c.x = float(RandNext(state)) / 32767.0f;
            c.z = 0.0f;
        }
        started = FillsEveryCluster(points, distinct, centroids, scratch.taken);
    }
    SRand(state);
    if (!started)
    {
        centroids.clear();
        return;
    }
    clusterCount = k0;
    radii.assign(size_t(k0), 0.001f);
    assignment.resize(n);
    for (size_t i = 0; i < n; ++i)
        assignment[i] = Nearest(points[i], centroids);
    MoveToMeans(points, assignment, centroids);

    // Lloyd passes until the assignment settles.
    for (int pass = 0;; ++pass)
    {
        if (pass == kMaxPasses)
        {
            CLog::Warning(L"Score clusters of %s did not settle after %d passes", key, kMaxPasses);
            break;
        }
        if (!Reassign(points, centroids, assignment))
            break;
        MoveToMeans(points, assignment, centroids);
    }

    // Each centre goes to the middle of its farthest pair of members (the
    // first of equal pairs), when that pair is more than a speck apart.
    // The members of every cluster, in point order, one cluster after another.
    std::vector<int32_t>& start = scratch.start;
    start.assign(size_t(k0) + 1, 0);
    for (size_t i = 0; i < n; ++i)
        ++start[size_t(assignment[i]) + 1];
    for (int k = 0; k < k0; ++k)
        start[size_t(k) + 1] += start[size_t(k)];
    std::vector<int32_t>& byCluster = scratch.byCluster;
    byCluster.resize(n);
    scratch.next.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i)
        byCluster[size_t(scratch.next[size_t(assignment[i])]++)] = int32_t(i);
    for (int k = 0; k < k0; ++k)
    {
        int32_t a = -1, b = -1;
        if (FindFarthestPair(points.data(), byCluster.data() + start[size_t(k)],
                             size_t(start[size_t(k) + 1] - start[size_t(k)]), kMinSpread, a, b))
            centroids[size_t(k)] = Vec3f{0.5f * (points[size_t(a)].x + points[size_t(b)].x),
                                         0.5f * (points[size_t(a)].y + points[size_t(b)].y), 0.0f};
    }

    for (int k = 0; k < k0; ++k)
    {
        float r2 = kMinSpread;
        for (int32_t m = start[size_t(k)]; m < start[size_t(k) + 1]; ++m)
            r2 = std::max(r2, Distance2(centroids[size_t(k)], points[size_t(byCluster[size_t(m)])]));
        radii[size_t(k)] = std::sqrt(r2);
    }

    // The best cluster holds the most results; of equal ones, the one
    // strictly nearer the origin.
    const Vec3f origin{0, 0, 0};
    bestCluster = 0;
    for (int k = 0; k < k0; ++k)
    {
        const int best = bestCluster;
        const int32_t members = start[size_t(k) + 1] - start[size_t(k)];
        const int32_t bestMembers = start[size_t(best) + 1] - start[size_t(best)];
        if (members > bestMembers ||
            (members == bestMembers &&
             Distance2(centroids[size_t(k)], origin) < Distance2(centroids[size_t(best)], origin)))
            bestCluster = k;
    }
}
