// Computer-controlled motes: scheduling, bites, hunting, flight, steering.
#include <cmath>

#include "BlobWorldFixture.h"

class BlobBrain : public BlobWorldTest {
public:
    // A brain of the kind on slot i, due to plan now.
    CBlobBrain& Brain(int i, int kind)
    {
        CBlob& m = w.motes[i];
        m.computerControlled = 1;
        m.brain = new CBlobBrain(kind);
        if (gameClock == 0.0f) gameClock = 1.0f;  // 0 would mean "not yet scheduled"
        m.brain->nextThinkTime = gameClock;       // due
        return *m.brain;
    }

    BrainThrust Think(int i, float h = 0.01f)
    {
        CBlobBrain& b = *w.motes[i].brain;
        b.motes = w.motes;
        b.moteCount = w.moteCount;
        b.ownIndex = i;
        b.trialApplied = 0;
        b.candidateCount = 0;
        BrainThrust t;
        b.Think(t, h);
        return t;
    }
};

TEST_F(BlobBrain, TuningTableAndUnknownKinds)
{
    ASSERT_NE(GetBrainTuning(1), nullptr);
    EXPECT_EQ(GetBrainTuning(1)->w0, 0);
    EXPECT_FLOAT_EQ(GetBrainTuning(2)->w5, 1.5f);
    EXPECT_FLOAT_EQ(GetBrainTuning(3)->w10, 0.75f);
    EXPECT_FLOAT_EQ(GetBrainTuning(4)->w11, 800.0f);
    EXPECT_EQ(GetBrainTuning(0), nullptr);
    EXPECT_EQ(GetBrainTuning(5), nullptr);
    CBlobBrain odd(7);
    EXPECT_EQ(odd.tuning, nullptr);
    EXPECT_EQ(odd.threatIndex, -1);
}

TEST_F(BlobBrain, FirstCallOnlySchedules)
{
    AddMote(-5000, 0, 50);
    const int i = AddMote(0, 0, 10);
    AddMote(40, 0, 3);
    CBlobBrain& b = Brain(i, 1);
    b.nextThinkTime = 0.0f;
    gameClock = 5.0f;
    BrainThrust t = Think(i);
    EXPECT_FLOAT_EQ(t.amount, 0.0f);
    EXPECT_GE(b.nextThinkTime, 5.03f);
    EXPECT_LE(b.nextThinkTime, 5.1f);
    EXPECT_EQ(b.candidateCount, 0);
    // Not yet due: nothing but the spin.
    b.spinSpeed = 100.0f;
    t = Think(i, 0.01f);
    EXPECT_FLOAT_EQ(t.amount, 0.0f);
    EXPECT_FLOAT_EQ(b.spinSpeed, 98.0f);
    EXPECT_FLOAT_EQ(b.spinAngle, 0.98f);
}

TEST_F(BlobBrain, BittenMoteSkipsOnePlan)
{
    AddMote(-5000, 0, 50);
    const int i = AddMote(0, 0, 10);
    AddMote(60, 0, 3);
    CBlobBrain& b = Brain(i, 2);
    w.motes[i].bitten = 1;
    const float due = b.nextThinkTime;
    BrainThrust t = Think(i);
    EXPECT_FLOAT_EQ(t.amount, 0.0f);
    EXPECT_EQ(w.motes[i].bitten, 0);
    EXPECT_FLOAT_EQ(b.spinSpeed, 300.0f);
    EXPECT_FLOAT_EQ(b.nextThinkTime, due);  // still due: plans in the next step
    Think(i);
    EXPECT_GT(b.nextThinkTime, due);
}

TEST_F(BlobBrain, HuntsReachablePreyWithoutFleeing)
{
    AddMote(-5000, 0, 50);
    const int i = AddMote(0, 0, 20);
    const int prey = AddMote(300, 0, 5);
    CBlobBrain& b = Brain(i, 2);
    BrainThrust t = Think(i);
    ASSERT_GT(b.candidateCount, 0);
    EXPECT_EQ(b.candidates[0].target, prey);
    ASSERT_GT(t.amount, 0.0f);
    EXPECT_LT(t.amount, 1.0f);
    EXPECT_LT(t.dx, 0.0f);  // mass leaves away from the prey
    EXPECT_EQ(b.hasPrey, 1);
    EXPECT_EQ(b.preyIndex, prey);
    EXPECT_EQ(b.threatIndex, -1);
    EXPECT_EQ(b.fleeingPredicted, 0);
    for (int k = 1; k < b.candidateCount; ++k) EXPECT_GE(b.candidates[k - 1].score, b.candidates[k].score);
    EXPECT_EQ(b.trialApplied, 0);
    EXPECT_FLOAT_EQ(w.motes[i].position[0], 0.0f);  // trial states undone
}

TEST_F(BlobBrain, LargeKindOneOnlyDriftsOrFlees)
{
    AddMote(-5000, 0, 20);  // player radius 20: 0.4 x 20 = 8
    const int i = AddMote(0, 0, 10);
    AddMote(300, 0, 3);
    CBlobBrain& b = Brain(i, 1);
    BrainThrust t = Think(i);
    EXPECT_EQ(b.candidateCount, 0);
    EXPECT_FLOAT_EQ(t.amount, 0.0f);
}

TEST_F(BlobBrain, NoThreatNoFlight)
{
    // Nothing heavier anywhere and nothing to eat: no thrust at all.
    AddMote(-5000, 0, 5);
    const int i = AddMote(0, 0, 20);
    AddMote(0, 3000, 0.5f);  // too small to be worth it (ratio below 0.01)
    CBlobBrain& b = Brain(i, 2);
    BrainThrust t = Think(i);
    EXPECT_FLOAT_EQ(t.amount, 0.0f);
    EXPECT_EQ(b.threatIndex, -1);
    EXPECT_EQ(b.firstThreatIndex, -1);
    EXPECT_EQ(b.fleeingPredicted, 0);
}

TEST_F(BlobBrain, FleesFromAHeavierMote)
{
    AddMote(-5000, 0, 5);
    const int i = AddMote(0, 0, 10);
    const int big = AddMote(35, 0, 20, -20.0f, 0.0f);  // rim 5 from own centre, closing
    CBlobBrain& b = Brain(i, 1);
    BrainThrust t = Think(i);
    EXPECT_EQ(b.threatIndex, big);
    EXPECT_EQ(b.threatNear, 1);
    EXPECT_FLOAT_EQ(t.amount, 0.04f);  // w2
    EXPECT_FLOAT_EQ(b.spinSpeed, 1200.0f);
    EXPECT_NEAR(t.dx * t.dx + t.dy * t.dy, 1.0f, 1e-4f);
    EXPECT_GT(t.dx, 0.0f);  // ejects towards the threat, so it recoils away

    // A heavier mote predicted to arrive soon, nothing to eat: flight too.
    ResetWorld();
    AddMote(-5000, 0, 5);
    const int j = AddMote(0, 0, 10);
    const int coming = AddMote(200, 0, 20, -400.0f, 0.0f);
    CBlobBrain& c = Brain(j, 1);
    t = Think(j);
    EXPECT_EQ(c.threatIndex, -1);
    EXPECT_EQ(c.firstThreatIndex, coming);
    EXPECT_EQ(c.fleeingPredicted, 1);
    EXPECT_FLOAT_EQ(t.amount, 0.04f);
}

TEST_F(BlobBrain, SteerHalvesTheGapEveryTimeConstant)
{
    AddMote(-5000, 0, 5);
    const int i = AddMote(0, 0, 10);
    const int target = AddMote(100, 0, 3);
    CBlobBrain& b = Brain(i, 1);
    b.motes = w.motes;
    b.moteCount = w.moteCount;
    b.ownIndex = i;
    b.hasPrey = 1;
    b.preyIndex = target;
    b.look[0] = 0.0f;
    b.look[1] = 1.0f;
    b.Steer(0.08f);  // w13 of kind 1
    EXPECT_NEAR(b.look[0], 0.5f, 1e-5f);
    EXPECT_NEAR(b.look[1], 0.5f, 1e-5f);
    // A stale target (removed since) counts as none: the look relaxes to zero.
    b.preyIndex = 57;
    b.Steer(0.24f);
    EXPECT_NEAR(b.look[0], 0.25f, 1e-5f);
}

TEST_F(BlobBrain, StepTurnsAPlanIntoAnEjection)
{
    AddMote(-5000, 0, 50);
    const int i = AddMote(0, 0, 20);
    AddMote(300, 0, 5);
    CBlobBrain& b = Brain(i, 2);
    b.nextThinkTime = 0.0f;
    const float mass = w.motes[i].mass;
    int steps = 0;
    while (w.moteCount == 3 && steps < 100) {
        w.Step(0.02f, true);
        ++steps;
    }
    ASSERT_EQ(w.moteCount, 4);
    EXPECT_GT(steps, 1);  // the first step only scheduled
    EXPECT_LT(w.motes[i].mass, mass);
    EXPECT_GT(w.motes[i].velocity[0], 0.0f);  // recoiled towards the prey
    EXPECT_EQ(w.specialsPresent, 1);
}
