// Motes: the mass law, the x-sorted list, removal, predictions and copies.
#include <cmath>
#include <utility>
#include <vector>

#include "BlobWorldFixture.h"

using BlobModel = BlobWorldTest;

TEST_F(BlobModel, RadiusAndMassLawRoundTrips)
{
    CBlob m;
    m.SetRadius(50.0f, 2.0f);
    const float mass = 3.14159f * 50.0f * 50.0f;
    EXPECT_FLOAT_EQ(m.mass, mass);
    EXPECT_FLOAT_EQ(m.ejectSpeed, (std::sqrt(mass) / (std::sqrt(mass) + 2000.0f) + 1.0f) * 200.0f);
    CBlob n;
    n.SetMass(mass, 2.0f);
    EXPECT_NEAR(n.radius, 50.0f, 1e-4f);
    EXPECT_FLOAT_EQ(n.ejectSpeed, m.ejectSpeed);
    // The ejection speed runs from K2 for tiny motes towards 2 K2.
    n.SetMass(1e-6f, 2.0f);
    EXPECT_NEAR(n.ejectSpeed, 200.0f, 0.01f);
    n.SetMass(1e12f, 2.0f);
    EXPECT_NEAR(n.ejectSpeed, 400.0f, 1.0f);
}

TEST_F(BlobModel, MoteBuiltOutsideTheWorldHasNoBrainAndCopiesAreDetached)
{
    CBlob* loose = new CBlob();
    EXPECT_EQ(loose->brain, nullptr);
    EXPECT_EQ(loose->index, -1);
    delete loose;

    const int i = AddMote(0, 0, 10);
    AddMote(5, 0, 10);
    w.motes[i].brain = new CBlobBrain(1);
    CBlob copy(w.motes[i]);
    EXPECT_EQ(copy.brain, nullptr);
    EXPECT_EQ(copy.next, nullptr);
    EXPECT_FLOAT_EQ(copy.mass, w.motes[i].mass);
    // Destroying the copy must leave the original's brain alone.
    { CBlob other(w.motes[i]); }
    EXPECT_NE(w.motes[i].brain, nullptr);
}

TEST_F(BlobModel, InsertSortedKeepsEqualXInInsertionOrder)
{
    AddMote(5, 0, 1);
    AddMote(1, 0, 1);
    AddMote(5, 1, 1);
    AddMote(9, 0, 1);
    AddMote(5, 2, 1);
    EXPECT_EQ(SortedSlots(), (std::vector<int>{1, 0, 2, 4, 3}));
    EXPECT_TRUE(ListIsConsistent());
}

TEST_F(BlobModel, ResortRestoresOrderAfterMotion)
{
    for (int k = 0; k < 6; ++k) AddMote((float)k * 10.0f, 0, 1);
    w.motes[0].position[0] = 45.0f;  // head jumps forward
    w.motes[5].position[0] = -1.0f;  // tail becomes the head
    w.motes[3].position[0] = 20.0f;  // ties with slot 2: stays behind it
    w.ResortBlobs();
    EXPECT_EQ(SortedSlots(), (std::vector<int>{5, 1, 2, 3, 4, 0}));
    EXPECT_TRUE(ListIsConsistent());
}

// The resort against the insertion sort it must equal, over rounds of motion,
// removals, insertions and lists rebuilt from outside (the resort keeps its
// own copy of the order between calls and must notice every such change).
TEST_F(BlobModel, ResortEqualsAnInsertionSortOfTheListRoundAfterRound)
{
    SRand(77);
    for (int k = 0; k < 400; ++k) AddMote((float)(Rand() % 2000), 0, 1);
    auto model = [&]() {
        std::vector<CBlob*> seq;
        for (CBlob* m = sortedHead; m; m = m->next) seq.push_back(m);
        for (size_t k = 1; k < seq.size(); ++k) {
            CBlob* m = seq[k];
            size_t j = k;
            while (j > 0 && seq[j - 1]->position[0] > m->position[0]) {
                seq[j] = seq[j - 1];
                --j;
            }
            seq[j] = m;
        }
        std::vector<int> slots;
        for (CBlob* m : seq) slots.push_back(m->index);
        return slots;
    };
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < w.moteCount; ++k)
            if (Rand() % 4 == 0) w.motes[k].position[0] += (float)(Rand() % 201 - 100);
        if (round % 3 == 1) w.motes[Rand() % w.moteCount].position[0] = w.motes[0].position[0];  // a tie
        switch (round % 5) {
        case 1:  // removals, some of them the last slot
            for (int k = 0; k < 7; ++k) w.RemoveBlob(k == 0 ? w.moteCount - 1 : Rand() % w.moteCount);
            break;
        case 2:  // insertions
            for (int k = 0; k < 5; ++k) AddMote((float)(Rand() % 2000), 0, 1);
            break;
        case 3: {  // the list reversed by hand, without the world's operations
            std::vector<CBlob*> seq;
            for (CBlob* m = sortedHead; m; m = m->next) seq.push_back(m);
            std::swap(sortedHead, sortedTail);
            for (CBlob* m : seq) std::swap(m->prev, m->next);
            break;
        }
        default:
            break;
        }
        const std::vector<int> expected = model();
        w.ResortBlobs();
        ASSERT_EQ(SortedSlots(), expected) << "round " << round;
        ASSERT_TRUE(ListIsConsistent()) << "round " << round;
    }
}

TEST_F(BlobModel, RemovingTheLastOnlyShrinks)
{
    AddMote(0, 0, 1);
    AddMote(10, 0, 1);
    AddMote(5, 0, 1);
    w.RemoveBlob(2);
    EXPECT_EQ(w.moteCount, 2);
    EXPECT_EQ(SortedSlots(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(ListIsConsistent());
}

TEST_F(BlobModel, RemovalMovesTheLastMoteWithBrainListPlaceAndSystems)
{
    AddMote(0, 0, 10);
    AddMote(30, 0, 3);
    AddMote(20, 0, 4);
    const int last = AddMote(10, 0, 5);
    CBlobBrain* brain = new CBlobBrain(2);
    w.motes[last].computerControlled = 1;
    w.motes[last].brain = brain;
    CAtomicParticleSystem* sys = new CAtomicParticleSystem(&w.motes[last]);
    w.particleManager->Add(sys);
    w.motes[last].particleSystems.push_back(sys);
    CBlobBrain* goneBrain = new CBlobBrain(1);
    w.motes[1].brain = goneBrain;  // deleted with its mote

    w.RemoveBlob(1);
    ASSERT_EQ(w.moteCount, 3);
    CBlob& moved = w.motes[1];
    EXPECT_EQ(moved.index, 1);
    EXPECT_FLOAT_EQ(moved.radius, 5.0f);
    EXPECT_EQ(moved.brain, brain);
    EXPECT_EQ(w.motes[last].brain, nullptr);
    EXPECT_TRUE(w.motes[last].particleSystems.empty());
    ASSERT_EQ(moved.particleSystems.size(), 1u);
    EXPECT_EQ(sys->blob, &moved);
    EXPECT_EQ(SortedSlots(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(ListIsConsistent());
}

TEST_F(BlobModel, PredictionsOnStraightLines)
{
    CBlob a, b;
    a.SetRadius(5, 2);
    b.SetRadius(5, 2);
    a.position[0] = 100.0f;
    a.velocity[0] = 3.0f;
    b.velocity[0] = 3.0f;
    // Equal velocities: never closer; the horizon is used.
    EXPECT_FLOAT_EQ(TimeOfClosestApproach(a, b), 1e10f);
    EXPECT_FLOAT_EQ(ClosestApproachDistance(4.0f, a, b), 100.0f);
    float t = 0.0f;
    EXPECT_FALSE(TimeOfContact(10.0f, a, b, t));

    // Head-on: a comes back towards b at 10 per second.
    a.velocity[0] = -7.0f;
    EXPECT_FLOAT_EQ(TimeOfClosestApproach(a, b), 10.0f);
    ASSERT_TRUE(TimeOfContact(10.0f, a, b, t));
    EXPECT_FLOAT_EQ(t, 9.0f);
    float ox, oy;
    EXPECT_FLOAT_EQ(DistanceAtTime(a, b, 5.0f, ox, oy), 50.0f);
    EXPECT_FLOAT_EQ(ox, 50.0f);

    // Already overlapping and still approaching: contact "now".
    a.position[0] = 6.0f;
    ASSERT_TRUE(TimeOfContact(10.0f, a, b, t));
    EXPECT_FLOAT_EQ(t, -1.0f);
    // Moving apart once past: no contact ahead.
    a.position[0] = -20.0f;
    EXPECT_FALSE(TimeOfContact(10.0f, a, b, t));

    // b needs dp / t + dv to meet a after t.
    a.position[0] = 100.0f;
    a.position[1] = 50.0f;
    float x, y;
    EXPECT_FLOAT_EQ(InterceptSpeed(a, b, 10.0f, x, y), std::sqrt(0.0f * 0.0f + 25.0f));
    EXPECT_FLOAT_EQ(x, 10.0f - 10.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
}

TEST_F(BlobModel, TimeToWallInABox)
{
    arenaKind = ArenaBox;
    arenaBounds = ArenaBounds{-100, 100, -50, 50};
    CBlob m;
    m.SetRadius(10, 2);
    m.velocity[0] = 30.0f;  // x wall after 3 s
    m.velocity[1] = -10.0f; // y wall after 3 s too: x is kept on a tie
    WallPrediction p;
    EXPECT_FLOAT_EQ(m.TimeToWall(p), 3.0f);
    EXPECT_FLOAT_EQ(p.nx, -1.0f);
    EXPECT_FLOAT_EQ(p.px, 2.0f * 90.0f - 0.0f);
    EXPECT_FLOAT_EQ(p.vx, -30.0f);
    EXPECT_FLOAT_EQ(p.vy, -10.0f);
    m.velocity[1] = -20.0f;  // now the floor is first
    EXPECT_FLOAT_EQ(m.TimeToWall(p), 2.0f);
    EXPECT_FLOAT_EQ(p.ny, 1.0f);
    EXPECT_FLOAT_EQ(p.py, 2.0f * (-50.0f + 10.0f));
    EXPECT_FLOAT_EQ(p.vy, 20.0f);
    m.velocity[0] = m.velocity[1] = 0.0f;
    EXPECT_FLOAT_EQ(m.TimeToWall(p), 1e30f);
    // A wall-less arena uses the same rule on the bounds.
    arenaKind = ArenaNone;
    m.velocity[0] = -9.0f;
    EXPECT_FLOAT_EQ(m.TimeToWall(p), 10.0f);
}

TEST_F(BlobModel, TimeToWallInACircle)
{
    arenaKind = ArenaCircle;
    arenaBounds = ArenaBounds{-100, 100, -100, 100};
    CBlob m;
    m.SetRadius(10, 2);
    WallPrediction p;
    // At rest: never (not NaN).
    m.position[0] = 30.0f;
    EXPECT_FLOAT_EQ(m.TimeToWall(p), 1e30f);
    m.position[0] = 0.0f;
    m.velocity[0] = 45.0f;
    EXPECT_FLOAT_EQ(m.TimeToWall(p), 2.0f);
    EXPECT_FLOAT_EQ(p.nx, -1.0f);
    EXPECT_NEAR(p.ny, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.vx, -45.0f);
    EXPECT_FLOAT_EQ(p.px, 180.0f);  // mirrored about the tangent at x = 90
    // Outside the reachable radius and coming in: the later root.
    m.position[0] = -120.0f;
    EXPECT_FLOAT_EQ(m.TimeToWall(p), 210.0f / 45.0f);
}

TEST_F(BlobModel, EdgeDistanceIsTheRimGapInOwnRadii)
{
    AddMote(0, 0, 10);
    AddMote(40, 0, 5);
    AddMote(12, 0, 5);
    EXPECT_FLOAT_EQ(w.EdgeDistance(1), 25.0f / 5.0f);
    EXPECT_FLOAT_EQ(w.EdgeDistance(2), 0.0f);
}

TEST_F(BlobModel, DelayedMassLagsAboutOneSecond)
{
    AddMote(0, 0, 10);
    for (float& s : w.delayedMassRing) s = w.motes[0].mass;
    w.delayedMassIndex = 0;
    w.delayedMassLastTime = 0.0f;
    const float start = w.motes[0].mass;
    w.motes[0].SetMass(2.0f * start, 2.0f);
    // 0.5 s later the delayed value still shows the old mass.
    for (int k = 0; k < 30; ++k) {
        w.UpdateSmoothedValue(1.0f / 60.0f);
        w.levelClock += 1.0f / 60.0f;
    }
    EXPECT_FLOAT_EQ(w.delayedPlayerMass, start);
    for (int k = 0; k < 90; ++k) {
        w.UpdateSmoothedValue(1.0f / 60.0f);
        w.levelClock += 1.0f / 60.0f;
    }
    EXPECT_NEAR(w.delayedPlayerMass, 2.0f * start, 1e-3f * start);
}
