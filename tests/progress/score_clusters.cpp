// Score clustering: random starts drawn from the game's generator in a fixed
// order (y before x), the Lloyd passes, the farthest-pair centres, the radii
// and the best cluster, against results worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ConsoleVars.h"
#include "core/Random.h"
#include "progress/ScoreFiles.h"

namespace {

const float kMinRadius = std::sqrt(0.001f);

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
