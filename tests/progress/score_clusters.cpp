// Score clustering: random starts drawn from the game's generator in a fixed
// order (y before x), the Lloyd passes, the farthest-pair centres, the radii
// and the best cluster, against results worked out by hand and against the
// plain way of computing it (every pair compared for the farthest pair).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/ConsoleVars.h"
#include "core/Log.h"
#include "core/Random.h"
#include "progress/ScoreFiles.h"

namespace {

const float kMinRadius = std::sqrt(0.001f);

// The clustering computed the plain way, each step as it reads: what the
// game's clustering must give bit for bit.
struct PlainClusters
{
    int32_t k = 0, best = -1;
    std::vector<Vec3f> centroids;
    std::vector<float> radii;
    std::vector<int32_t> assignment;

    static float D2(const Vec3f& a, const Vec3f& b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz;
    }
    int Nearest(const Vec3f& p) const
    {
        int n = 0;
        for (size_t c = 1; c < centroids.size(); ++c)
            if (D2(p, centroids[c]) < D2(p, centroids[size_t(n)]))
                n = int(c);
        return n;
    }
    void Means(const std::vector<Vec3f>& points)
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
        for (size_t c = 0; c < centroids.size(); ++c)
            if (counts[c] > 0)
                centroids[c] = Vec3f{sums[c].x / counts[c], sums[c].y / counts[c], sums[c].z / counts[c]};
    }

    PlainClusters(const CLevelScores& record, int k0)
    {
        const size_t n = record.pairs.size();
        if (n == 0 || n < size_t(k0))
            return;
        std::vector<Vec3f> points;
        for (const ScorePair& p : record.pairs)
            points.push_back(Vec3f{p.massFired / record.maxMassFired, p.time / record.maxTime, 0.0f});
        bool started = false;
        for (int attempt = 0; attempt < 1000 && !started; ++attempt)
        {
            centroids.clear();
            for (int c = 0; c < k0; ++c)
            {
                const float y = float(Rand()) / 32767.0f;
                const float x = float(Rand()) / 32767.0f;
                centroids.push_back(Vec3f{x, y, 0.0f});
            }
            assignment.clear();
            std::vector<int> members(size_t(k0), 0);
            for (const Vec3f& p : points)
            {
                assignment.push_back(Nearest(p));
                ++members[size_t(assignment.back())];
            }
            started = std::find(members.begin(), members.end(), 0) == members.end();
        }
        if (!started)
        {
            centroids.clear();
            assignment.clear();
            return;
        }
        k = k0;
        Means(points);
        for (bool changed = true; changed;)
        {
            changed = false;
            for (size_t i = 0; i < n; ++i)
            {
                const int c = Nearest(points[i]);
                changed = changed || c != assignment[i];
                assignment[i] = c;
            }
            if (changed)
                Means(points);
        }
        for (int c = 0; c < k0; ++c)
        {
            float far2 = 0.001f;
            int a = -1, b = -1;
            for (size_t i = 0; i < n; ++i)
                for (size_t j = i + 1; j < n; ++j)
                    if (assignment[i] == c && assignment[j] == c && D2(points[i], points[j]) > far2)
                    {
                        far2 = D2(points[i], points[j]);
                        a = int(i);
                        b = int(j);
                    }
            if (a >= 0)
                centroids[size_t(c)] = Vec3f{0.5f * (points[size_t(a)].x + points[size_t(b)].x),
                                             0.5f * (points[size_t(a)].y + points[size_t(b)].y), 0.0f};
        }
        std::vector<int> members(size_t(k0), 0);
        for (int c = 0; c < k0; ++c)
        {
            float r2 = 0.001f;
            for (size_t i = 0; i < n; ++i)
                if (assignment[i] == c)
                {
                    r2 = std::max(r2, D2(centroids[size_t(c)], points[i]));
                    ++members[size_t(c)];
                }
            radii.push_back(std::sqrt(r2));
        }
        best = 0;
        const Vec3f origin{0, 0, 0};
        for (int c = 0; c < k0; ++c)
            if (members[size_t(c)] > members[size_t(best)] ||
                (members[size_t(c)] == members[size_t(best)] &&
                 D2(centroids[size_t(c)], origin) < D2(centroids[size_t(best)], origin)))
                best = c;
    }
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ClusterTest : ::testing::Test
{
    void TearDown() override { cv_scoreClusters.SetInt(3); }

    // A record of the pairs, clustered with k0 clusters from a seed.
    void Cluster(CLevelScores& record, const std::vector<ScorePair>& pairs, int k0, unsigned seed)
    {
        cv_scoreClusters.SetInt(k0);
        for (const ScorePair& p : pairs)
            record.AddScore(p);
        SRand(seed);
        record.Update();
    }
    // How many draws the clustering took: the generator's next three values
    // are found that many draws after the seed.
    int DrawsTaken(unsigned seed)
    {
        const int next[3] = {Rand(), Rand(), Rand()};
        SRand(seed);
        std::vector<int> sequence;
        for (int n = 0; n < 10003; ++n)
            sequence.push_back(Rand());
        for (size_t n = 0; n + 2 < sequence.size(); ++n)
            if (sequence[n] == next[0] && sequence[n + 1] == next[1] && sequence[n + 2] == next[2])
                return int(n);
        return -1;
    }
};

}  // namespace

TEST_F(ClusterTest, StartsDrawYBeforeXAndRetryWhileAClusterIsEmpty)
{
    // Normalised points P (0.2, 1) and Q (1, 0). From seed 1 the first start
    // is c0 (18467, 41) / 32767, c1 (26500, 6334) / 32767: both points are
    // nearest c1, so it is retried; the second, c0 (0.480, 0.585) and c1
    // (0.896, 0.350), takes P into 0 and Q into 1 (drawn x first, the same
    // numbers would give P to 1 and Q to 0). From seed 2 the first start
    // holds, with P in cluster 1.
    struct Case
    {
        unsigned seed;
        std::vector<int32_t> assignment;
        int draws;
        int best;  // equal members: Q's cluster, nearer the origin
    } cases[] = {{1, {0, 1}, 8, 1}, {2, {1, 0}, 4, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        CLevelScores record(L"A1-1");
        Cluster(record, {{0.2f, 1.0f}, {1.0f, 0.0f}}, 2, c.seed);
        EXPECT_EQ(DrawsTaken(c.seed), c.draws);
        ASSERT_EQ(record.clusterCount, 2);
        EXPECT_EQ(record.assignment, c.assignment);
        const Vec3f& p = record.centroids[size_t(c.assignment[0])];
        const Vec3f& q = record.centroids[size_t(c.assignment[1])];
        EXPECT_FLOAT_EQ(p.x, 0.2f);
        EXPECT_FLOAT_EQ(p.y, 1.0f);
        EXPECT_FLOAT_EQ(q.x, 1.0f);
        EXPECT_FLOAT_EQ(q.y, 0.0f);
        EXPECT_FLOAT_EQ(record.radii[0], kMinRadius);
        EXPECT_FLOAT_EQ(record.radii[1], kMinRadius);
        EXPECT_EQ(record.bestCluster, c.best);
    }
}

TEST_F(ClusterTest, CentresSitMidwayBetweenTheFarthestMembers)
{
    // Points (0, .5), (.1, .5), (.5, .5) and (.95, 1), (1, 1): every start
    // settles on these two groups. The first group's centre is the midpoint
    // of its outer members (0.25, 0.5), not its mean (0.2, 0.5), radius 0.25;
    // the second's (0.975, 1), its members within sqrt(0.001) of it. The
    // bigger group is best.
    const std::vector<ScorePair> pairs = {{0.0f, 0.5f}, {0.1f, 0.5f}, {0.5f, 0.5f}, {0.95f, 1.0f}, {1.0f, 1.0f}};
    for (unsigned seed : {1u, 2u, 3u, 5u})
    {
        SCOPED_TRACE(seed);
        CLevelScores record(L"F2-3");
        Cluster(record, pairs, 2, seed);
        ASSERT_EQ(record.clusterCount, 2);
        const int a = record.assignment[0], b = record.assignment[4];
        EXPECT_NE(a, b);
        EXPECT_EQ(record.assignment, (std::vector<int32_t>{a, a, a, b, b}));
        EXPECT_FLOAT_EQ(record.centroids[size_t(a)].x, 0.25f);
        EXPECT_FLOAT_EQ(record.centroids[size_t(a)].y, 0.5f);
        EXPECT_FLOAT_EQ(record.centroids[size_t(b)].x, 0.975f);
        EXPECT_FLOAT_EQ(record.centroids[size_t(b)].y, 1.0f);
        EXPECT_FLOAT_EQ(record.radii[size_t(a)], 0.25f);
        EXPECT_FLOAT_EQ(record.radii[size_t(b)], kMinRadius);
        EXPECT_EQ(record.bestCluster, a);
    }
}

TEST_F(ClusterTest, RecordsThatCannotBeClustered)
{
    struct Case
    {
        const char* name;
        std::vector<ScorePair> pairs;
        int k0;
        int clusters;
        int draws;
    } cases[] = {
        {"fewer pairs than clusters", {{1, 1}, {2, 2}}, 3, 0, 0},
        {"no mass fired at all", {{0, 5}, {0, 7}, {0, 9}}, 1, 0, 0},
        {"no time at all", {{1, 0}, {2, 0}}, 1, 0, 0},
        // Every start leaves a cluster empty: a thousand of them.
        {"identical pairs", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 2, 0, 4000},
        {"one pair per cluster", {{1, 3}, {2, 1}, {3, 2}}, 3, 3, -1},
        {"one cluster", {{1, 3}, {2, 1}, {3, 2}}, 1, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLevelScores record(L"S1-1");
        Cluster(record, c.pairs, c.k0, 7);
        if (c.draws >= 0)
        {
            EXPECT_EQ(DrawsTaken(7), c.draws);
        }
        EXPECT_EQ(record.clusterCount, c.clusters);
        EXPECT_EQ(record.centroids.size(), size_t(c.clusters));
        EXPECT_EQ(record.radii.size(), size_t(c.clusters));
        if (c.clusters == 0)
        {
            EXPECT_EQ(record.bestCluster, -1);
            EXPECT_TRUE(record.assignment.empty());
            EXPECT_EQ(record.pairs.size(), c.pairs.size());  // the record keeps its pairs
        }
    }
}

TEST_F(ClusterTest, OnePairPerClusterCentresOnThePoints)
{
    CLevelScores record(L"S1-1");
    Cluster(record, {{1, 3}, {2, 1}, {3, 2}}, 3, 7);
    ASSERT_EQ(record.clusterCount, 3);
    const float points[3][2] = {{1.0f / 3, 1.0f}, {2.0f / 3, 1.0f / 3}, {1.0f, 2.0f / 3}};
    for (int i = 0; i < 3; ++i)
    {
        const size_t k = size_t(record.assignment[size_t(i)]);
        EXPECT_FLOAT_EQ(record.centroids[k].x, points[i][0]);
        EXPECT_FLOAT_EQ(record.centroids[k].y, points[i][1]);
        EXPECT_FLOAT_EQ(record.radii[k], kMinRadius);
    }
    // Equal members everywhere: the centre nearest the origin, pair 1's.
    EXPECT_EQ(record.bestCluster, record.assignment[1]);
}

TEST_F(ClusterTest, RecordsClusterBitForBitAsThePlainWayDoes)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE(round);
        // A few rounds with many clusters, past the usual few.
        const int k0 = round == 58 ? 64 : round == 59 ? 70 : 1 + round % 4;
        const int kind = round % 5;
        const size_t n = size_t(3 + (round * 53) % 500);
        std::vector<ScorePair> pairs;
        for (size_t i = 0; i < n; ++i)
        {
            float m = 1.0f + 40.0f * unit(random), t = 5.0f + 300.0f * unit(random);
            if (kind == 1)  // rounded scores: repeats and equal distances
            {
                m = std::floor(m / 8);
                t = std::floor(t / 60);
            }
            else if (kind == 2 && i % 3)  // many copies of a few results
            {
                m = float(i % 7);
                t = float(i % 5 + 1);
            }
            else if (kind == 3)  // equal masses: the times on a line
                m = 3.0f;
            pairs.push_back(ScorePair{m, t});
        }
        CLevelScores record(L"A1-1");
        for (const ScorePair& p : pairs)
            record.AddScore(p);
        const unsigned seed = 100u + unsigned(round);
        cv_scoreClusters.SetInt(k0);
        SRand(seed);
        record.Update();
        const int after[2] = {Rand(), Rand()};

        SRand(seed);
        const PlainClusters plain(record, k0);
        EXPECT_EQ(Rand(), after[0]);  // the same draws taken
        EXPECT_EQ(Rand(), after[1]);
        ASSERT_EQ(record.clusterCount, plain.k);
        EXPECT_EQ(record.bestCluster, plain.best);
        EXPECT_EQ(record.assignment, plain.assignment);
        ASSERT_EQ(record.centroids.size(), plain.centroids.size());
        for (size_t c = 0; c < plain.centroids.size(); ++c)
        {
            EXPECT_TRUE(SameBits(record.centroids[c].x, plain.centroids[c].x)) << c;
            EXPECT_TRUE(SameBits(record.centroids[c].y, plain.centroids[c].y)) << c;
            EXPECT_TRUE(SameBits(record.centroids[c].z, plain.centroids[c].z)) << c;
            EXPECT_TRUE(SameBits(record.radii[c], plain.radii[c])) << c;
        }
    }
}

TEST_F(ClusterTest, FewerDistinctResultsThanClustersStillTakeEveryStart)
{
    // Two distinct points for three clusters: no start can fill them all,
    // and the generator moves on by all thousand starts of six draws.
    CLevelScores record(L"S1-1");
    Cluster(record, {{1, 1}, {2, 2}, {1, 1}}, 3, 7);
    EXPECT_EQ(record.clusterCount, 0);
    EXPECT_EQ(record.bestCluster, -1);
    EXPECT_TRUE(record.assignment.empty());
    EXPECT_EQ(DrawsTaken(7), 6000);
}

TEST_F(ClusterTest, ScoresTooFarApartForTheArithmeticAreKeptWithoutClusters)
{
    // Only a negative score can lie this far from the others once divided
    // by the largest; the sums of the clustering would overflow.
    const int mark = CLog::Get().PendingText().GetLength();
    CLevelScores record(L"F1-2");
    Cluster(record, {{-1e30f, 5}, {1, 7}, {2, 9}}, 1, 7);
    EXPECT_EQ(record.clusterCount, 0);
    EXPECT_EQ(record.bestCluster, -1);
    EXPECT_EQ(record.pairs.size(), 3u);
    EXPECT_EQ(DrawsTaken(7), 0);
    const std::wstring log = CLog::Get().PendingText().c_str() + mark;
    EXPECT_NE(log.find(L"Scores of F1-2 lie too far apart to cluster; kept without clusters"), std::wstring::npos)
        << std::string(log.begin(), log.end());
}
