// The absorption sweep against a model of it: for each mote in x order the
// nearest neighbours to the left, then to the right, while the x gap is below
// twice its radius, absorbing every overlapping mote no larger than it. The
// step's sweep is organised differently for speed; crowded fields of every
// shape must come out bit for bit as the model says.
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/Random.h"

#include "BlobWorldFixture.h"

namespace {

struct FieldCase {
    const char* name;
    int count;
    float width, height;  // the field's extent around the origin
    float smallest, largest;  // radius range (drawn with a bias to small)
    int attractorEvery;  // every n-th mote is an attractor (0: none)
    int antimatterEvery;
    bool sameX;          // all motes on a few x values (ties in the list)
    bool nanMote;        // one mote at a y of NaN
};

const FieldCase kFields[] = {
    {"sparse wide field", 1500, 9000.0f, 7000.0f, 2.0f, 80.0f, 0, 0, false, false},
    {"dense field with attractors", 1200, 2000.0f, 1500.0f, 3.0f, 60.0f, 37, 0, false, false},
    {"tall thin column", 800, 300.0f, 8000.0f, 2.0f, 40.0f, 0, 53, false, false},
    {"few giants among dust", 1000, 4000.0f, 3000.0f, 1.0f, 400.0f, 0, 0, false, false},
    {"ties in x", 600, 1000.0f, 3000.0f, 3.0f, 30.0f, 41, 0, true, false},
    {"a mote without a place", 700, 2000.0f, 2000.0f, 3.0f, 50.0f, 0, 0, false, true},
};

void PrintTo(const FieldCase& f, std::ostream* os) { *os << f.name; }

uint32_t BitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

struct Outcome {
    int count = 0;
    std::vector<uint32_t> state;  // per slot: x, y, mass, velocity
    std::vector<int> order;       // the x list as slots
    float consumed = 0.0f;
    uint8_t dead = 0;
};

class StepSweep : public BlobWorldTest, public ::testing::WithParamInterface<FieldCase> {
public:
    // Motes that neither move nor feel forces, so the step changes the field
    // only through the sweep.
    void BuildField(const FieldCase& f)
    {
        ResetWorld();
        SRand(4321);
        for (int k = 0; k < f.count; ++k) {
            float x = ((float)Rand() / 32767.0f - 0.5f) * f.width;
            if (f.sameX) x = (float)(Rand() % 5) * 0.2f * f.width - 0.4f * f.width;
            const float y = ((float)Rand() / 32767.0f - 0.5f) * f.height;
            const float u = (float)Rand() / 32767.0f;
            const float r = f.smallest + (f.largest - f.smallest) * u * u * u;
            const int i = AddMote(x, y, r);
            CBlob& m = w.motes[i];
            m.immobile = 1;
            if (k > 0 && f.attractorEvery && k % f.attractorEvery == 0) m.attractor = 1;
            if (k > 0 && f.antimatterEvery && k % f.antimatterEvery == 0) m.antimatter = 1;
        }
        if (f.nanMote) w.motes[f.count / 2].position[1] = std::numeric_limits<float>::quiet_NaN();
    }

    Outcome Capture() const
    {
        Outcome o;
        o.count = w.moteCount;
        for (int i = 0; i < w.moteCount; ++i) {
            const CBlob& m = w.motes[i];
            for (float v : {m.position[0], m.position[1], m.mass, m.velocity[0], m.velocity[1]})
                o.state.push_back(BitsOf(v));
        }
        o.order = SortedSlots();
        o.consumed = w.playerConsumedStep;
        o.dead = w.playerDead;
        return o;
    }

    // The model: the walk over the list itself, removals as they come.
    void ModelSweep(float h)
    {
        w.playerConsumedStep = 0.0f;
        w.ResortBlobs();
        CBlob* a = sortedHead;
        while (a) {
            CBlob* nextA = a->next;
            bool aGone = false;
            for (int dir = 0; dir < 2 && !aGone; ++dir) {
                CBlob* b = dir == 0 ? a->prev : a->next;
                while (b) {
                    const float gap = dir == 0 ? a->position[0] - b->position[0] : b->position[0] - a->position[0];
                    if (!(gap < 2.0f * a->radius)) break;
                    CBlob* nextB = dir == 0 ? b->prev : b->next;
                    if (b->radius > a->radius) {
                        b = nextB;
                        continue;
                    }
                    const float dx = a->position[0] - b->position[0];
                    const float dy = a->position[1] - b->position[1];
                    const float d2 = dx * dx + dy * dy;
                    const float reach = a->radius + b->radius;
                    if (d2 < reach * reach) {
                        int result = 0;
                        w.Absorb(a, b, d2, 1.0f / h, result);
                        if (result == 3) {
                            if (nextA == b) nextA = b->next;
                            Remove(b, {&a, &nextA});
                            Remove(a, {&nextA});
                            aGone = true;
                            break;
                        }
                        if (result == 1) {
                            Remove(a, {&nextA});
                            aGone = true;
                            break;
                        }
                        if (result == 2) {
                            if (nextA == b) nextA = b->next;
                            Remove(b, {&a, &nextB, &nextA});
                        }
                    }
                    b = nextB;
                }
            }
            a = nextA;
        }
    }

private:
    // Removal moves the last mote into the freed slot: re-point what we hold.
    void Remove(CBlob* gone, std::initializer_list<CBlob**> held)
    {
        const int slot = gone->index;
        CBlob* last = &w.motes[w.moteCount - 1];
        w.RemoveBlob(slot);
        if (last == gone) return;
        for (CBlob** p : held)
            if (*p == last) *p = &w.motes[slot];
    }
};

}  // namespace

TEST_P(StepSweep, MatchesTheListWalkBitForBit)
{
    const FieldCase& f = GetParam();
    const float h = 1.0f / 60.0f;

    BuildField(f);
    ModelSweep(h);
    const Outcome model = Capture();

    BuildField(f);
    w.Step(h, true);
    const Outcome step = Capture();

    ASSERT_LT(model.count, f.count) << "the field must hold overlaps to resolve";
    EXPECT_EQ(step.count, model.count);
    EXPECT_EQ(step.order, model.order);
    EXPECT_TRUE(step.state == model.state);
    EXPECT_EQ(BitsOf(step.consumed), BitsOf(model.consumed));
    EXPECT_EQ(step.dead, model.dead);
    EXPECT_TRUE(ListIsConsistent());
}

INSTANTIATE_TEST_SUITE_P(Fields, StepSweep, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum((unsigned char)c)) c = '_';
                             return name;
                         });
