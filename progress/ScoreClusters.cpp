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

namespace {

const int kMaxStarts = 1000;
// Float ties can make the assignment flip back and forth for ever.
const int kMaxPasses = 1000;
const float kMinSpread = 0.001f;

float Distance2(const Vec3f& a, const Vec3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The nearest centroid; only a strictly smaller distance replaces the
// choice, so ties go to the lowest index.
int Nearest(const Vec3f& p, const std::vector<Vec3f>& centroids)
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

// Every cluster with members moves to their mean; the others stay.
void MoveToMeans(const std::vector<Vec3f>& points, const std::vector<int32_t>& assignment,
                 std::vector<Vec3f>& centroids)
{
    std::vector<Vec3f> sums(centroids.size(), Vec3f{0, 0, 0});
    std::vector<int> counts(centroids.size(), 0);
    for (size_t i = 0; i < points.size(); ++i)
    {
        Vec3f& s = sums[size_t(assignment[i])];
        s.x += points[i].x;
        s.y += points[i].y;
        s.z += points[i].z;
        ++counts[size_t(assignment[i])];
    }
    for (size_t k = 0; k < centroids.size(); ++k)
        if (counts[k] > 0)
            centroids[k] = Vec3f{sums[k].x / counts[k], sums[k].y / counts[k], sums[k].z / counts[k]};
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

    std::vector<Vec3f> points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = Vec3f{pairs[i].massFired / maxMassFired, pairs[i].time / maxTime, 0.0f};

    // Random starts until one leaves no cluster empty.
    bool started = false;
    for (int attempt = 0; attempt < kMaxStarts && !started; ++attempt)
    {
        clusterCount = k0;
        for (int k = 0; k < k0; ++k)
        {
            const float y = float(Rand()) / 32767.0f;
            const float x = float(Rand()) / 32767.0f;
            centroids.push_back(Vec3f{x, y, 0.0f});
            radii.push_back(0.001f);
        }
        std::vector<int> members(size_t(k0), 0);
        for (size_t i = 0; i < n; ++i)
        {
            assignment.push_back(Nearest(points[i], centroids));
            ++members[size_t(assignment.back())];
        }
        started = true;
        for (int count : members)
            started = started && count > 0;
        if (!started)
        {
            clusterCount = 0;
            centroids.clear();
            radii.clear();
            assignment.clear();
        }
    }
    if (!started)
        return;
    MoveToMeans(points, assignment, centroids);

    // Lloyd passes until the assignment settles.
    for (int pass = 0;; ++pass)
    {
        if (pass == kMaxPasses)
        {
            CLog::Warning(L"Score clusters of %s did not settle after %d passes", key, kMaxPasses);
            break;
        }
        bool changed = false;
        for (size_t i = 0; i < n; ++i)
        {
            const int k = Nearest(points[i], centroids);
            if (k != assignment[i])
            {
                assignment[i] = k;
                changed = true;
            }
        }
        if (!changed)
            break;
        MoveToMeans(points, assignment, centroids);
    }

    // Each centre goes to the middle of its farthest pair of members (the
    // first of equal pairs), when that pair is more than a speck apart.
    for (int k = 0; k < k0; ++k)
    {
        float far2 = kMinSpread;
        int a = -1, b = -1;
        for (size_t i = 0; i < n; ++i)
        {
            if (assignment[i] != k)
                continue;
            for (size_t j = i + 1; j < n; ++j)
            {
                if (assignment[j] != k)
                    continue;
                const float d = Distance2(points[i], points[j]);
                if (d > far2)
                {
                    far2 = d;
                    a = int(i);
                    b = int(j);
                }
            }
        }
        if (a >= 0)
            centroids[size_t(k)] = Vec3f{0.5f * (points[size_t(a)].x + points[size_t(b)].x),
                                         0.5f * (points[size_t(a)].y + points[size_t(b)].y), 0.0f};
    }

    std::vector<int> members(size_t(k0), 0);
    for (int k = 0; k < k0; ++k)
    {
        float r2 = kMinSpread;
        for (size_t i = 0; i < n; ++i)
            if (assignment[i] == k)
            {
                r2 = std::max(r2, Distance2(centroids[size_t(k)], points[i]));
                ++members[size_t(k)];
            }
        radii[size_t(k)] = std::sqrt(r2);
    }

    // The best cluster holds the most results; of equal ones, the one
    // strictly nearer the origin.
    const Vec3f origin{0, 0, 0};
    bestCluster = 0;
    for (int k = 0; k < k0; ++k)
    {
        const int best = bestCluster;
        if (members[size_t(k)] > members[size_t(best)] ||
            (members[size_t(k)] == members[size_t(best)] &&
             Distance2(centroids[size_t(k)], origin) < Distance2(centroids[size_t(best)], origin)))
            bestCluster = k;
    }
}
