// The quad batcher without GL: colour packing, batch keys and draw order,
// growth, immediate flushes, and batches whose texture has no image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/RecordingRenderer.h"
#include "render/Batcher.h"
#include "render/Texture.h"

namespace {

struct Draw {
    int src, dst, count;
    const void* vertices;
};

// Records each batch drawn: its blend pair and vertex count.
class DrawRecorder : public RecordingRenderer {
public:
    std::vector<Draw> draws;
    int src = -1, dst = -1;
    const void* vertices = nullptr;
    void SetBlendFunc(int s, int d) override { src = s; dst = d; }
    void InterleavedArrays(int format, int stride, const void* data) override {
        EXPECT_EQ(format, RV_T2F_C4UB_V3F);
        EXPECT_EQ(stride, 0);
        vertices = data;
    }
    void DrawArrays(int primitive, int first, int count) override {
        EXPECT_EQ(primitive, RP_QUADS);
        EXPECT_EQ(first, 0);
        draws.push_back(Draw{src, dst, count, vertices});
    }
};

uint8_t Byte(uint32_t packed, int i) { return static_cast<uint8_t>((packed >> (8 * i)) & 0xFF); }

}  // namespace

TEST(Batcher, PacksChannelsTruncatedLowBitsRedLowest) {
    struct Case {
        float r, g, b, a;
        uint8_t expect[4];
    };
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 1.0f, {255, 127, 0, 255}},
        {1.5f, 0.0f, 0.0f, 0.0f, {126, 0, 0, 0}},      // 382 mod 256: no clamping
        {-0.5f, 0.0f, 0.0f, 0.0f, {129, 0, 0, 0}},     // -127 keeps its low 8 bits
        {0.999f, 0.004f, 2.0f, 1.0f, {254, 1, 254, 255}},
        {NAN, INFINITY, 0.0f, 1.0f, {0, 0, 0, 255}},   // defined, no undefined conversion
    };
    for (const Case& c : cases) {
        uint32_t p = PackColorRGBA(c.r, c.g, c.b, c.a);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Byte(p, i), c.expect[i]) << "channel " << i << " of " << c.r;
    }
    RGBAColor u = UnpackColorRGBA(PackColorRGBA(1.0f, 0.0f, 51.0f / 255.0f, 1.0f));
    EXPECT_FLOAT_EQ(u.r, 1.0f);
    EXPECT_FLOAT_EQ(u.b, 0.2f);
    RGBAColor c{1.5f, -0.2f, 0.5f, 2.0f};
    ClampColor(c);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.5f);
    EXPECT_EQ(c.a, 1.0f);
}

TEST(Batcher, AdditiveBatchesDrawAfterNormalOnesInCreationOrder) {
    CBatcher b;
    // Untextured batches so that nothing needs an image.
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE);            // additive, made first
    b.AddSquare(0, 0, 1);
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);  // normal
    b.AddSquare(0, 0, 1);
    b.AddSquare(0, 0, 1);
    b.SelectBatchIn(nullptr, RB_ZERO, RB_SRC_ALPHA);           // normal, made later
    b.AddSquare(0, 0, 1);
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);  // found again, not new
    b.AddSquare(0, 0, 1);
    EXPECT_EQ(b.GetList(CBatcher::kNormalList).size(), 2u);
    EXPECT_EQ(b.GetList(CBatcher::kAdditiveList).size(), 1u);

    DrawRecorder r;
    b.Flush(&r);
    ASSERT_EQ(r.draws.size(), 3u);
    EXPECT_EQ(r.draws[0].dst, RB_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(r.draws[0].count, 12);
    EXPECT_EQ(r.draws[1].src, RB_ZERO);
    EXPECT_EQ(r.draws[2].dst, RB_ONE);
    // Flush is bracketed by texturing on/off and resets the batches.
    EXPECT_EQ(r.calls.front(), "EnableTexturing");
    EXPECT_EQ(r.calls.back(), "DisableTexturing");
    EXPECT_FALSE(b.IsDirty());
    r.draws.clear();
    b.Flush(&r);
    EXPECT_TRUE(r.draws.empty());
}

TEST(Batcher, VerticesCarryCornersColourAndRotation) {
    CBatcher b;
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    b.SetColor(1.0f, 0.5f, 0.0f, 1.0f);
    b.AddRotatedRect(10.0f, 20.0f, 2.0f, 1.0f, 90.0f);
    const QuadBatch* q = b.GetCurrentBatch();
    ASSERT_EQ(q->count, 4);
    // (-w, -h) turned a quarter counter-clockwise about (10, 20).
    EXPECT_NEAR(q->vertices[0].x, 11.0f, 1e-4);
    EXPECT_NEAR(q->vertices[0].y, 18.0f, 1e-4);
    EXPECT_NEAR(q->vertices[2].x, 9.0f, 1e-4);
    EXPECT_NEAR(q->vertices[2].y, 22.0f, 1e-4);
    const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q->vertices[k].u, u[k]);
        EXPECT_EQ(q->vertices[k].v, v[k]);
        EXPECT_EQ(q->vertices[k].z, 0.0f);
        EXPECT_EQ(q->vertices[k].color, PackColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    }
    float r, g, bl, a;
    b.GetColor(r, g, bl, a);
    EXPECT_NEAR(g, 127.0f / 255.0f, 1e-6);
}

TEST(Batcher, GrowsByWholeStepsAndReservesExactly) {
    CBatcher b;
    b.ReserveBatch(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 4);
    QuadBatch* q = b.GetCurrentBatch();
    EXPECT_EQ(q->capacity, 4);
    b.AddSquare(0, 0, 1);
    EXPECT_EQ(q->capacity, 4);
    b.AddSquare(0, 0, 1);
    EXPECT_EQ(q->capacity, 260);
    EXPECT_EQ(q->count, 8);
    b.ReserveBatch(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 1000);
    EXPECT_EQ(q->capacity, 1000);
    EXPECT_EQ(q->count, 8);
}

TEST(Batcher, ImmediateFlushDrawsOnlyTheCurrentBatch) {
    CBatcher b;
    // Quads before any selection go to the initial batch, in neither list.
    b.AddSquare(0, 0, 1);
    EXPECT_TRUE(b.GetList(0).empty());
    DrawRecorder r;
    b.Flush(&r);  // dirty, but the lists are empty: nothing drawn, and the reset empties it
    EXPECT_TRUE(r.draws.empty());
    EXPECT_EQ(b.GetCurrentBatch()->count, 0);
    b.AddSquare(0, 0, 1);
    b.AddSquare(0, 0, 1);
    b.FlushCurrentBatch(&r);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].count, 8);
    EXPECT_EQ(b.GetCurrentBatch()->count, 0);

    // An untextured batch turns texturing off for itself and on again.
    r.calls.clear();
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE);
    b.AddSquare(0, 0, 1);
    b.FlushCurrentBatch(&r);
    const std::vector<std::string> expect = {"EnableTexturing", "DisableTexturing", "EnableTexturing",
                                             "DisableTexturing"};
    EXPECT_EQ(r.calls, expect);
}

TEST(Batcher, BatchWhoseTextureHasNoImageDrawsNothing) {
    Texture empty;  // never loaded: binding it would leave the last texture bound
    CBatcher b;
    b.SelectBatchIn(&empty, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    b.AddSquare(0, 0, 1);
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    b.AddSquare(0, 0, 1);
    DrawRecorder r;
    b.Flush(&r);
    ASSERT_EQ(r.draws.size(), 1u);  // only the untextured one
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetHeight(), 0);
}

TEST(Batcher, ResetEmptiesEveryBatchTheInitialOneToo) {
    CBatcher b;
    QuadBatch* initial = b.GetCurrentBatch();
    b.AddSquare(0, 0, 1);  // before any selection: into the initial batch
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE);
    b.AddSquare(0, 0, 1);
    b.ResetBatches();
    EXPECT_EQ(initial->count, 0);
    EXPECT_EQ(b.GetList(1)[0]->count, 0);
    EXPECT_FALSE(b.IsDirty());
}

TEST(Batcher, FreeBatchesLeavesAUsableCurrentBatch) {
    CBatcher b;
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE);
    b.AddSquare(0, 0, 1);
    b.FreeBatches();
    EXPECT_TRUE(b.GetList(1).empty());
    EXPECT_FALSE(b.IsDirty());
    b.AddSquare(0, 0, 1);  // must not write into the freed batch
    EXPECT_EQ(b.GetCurrentBatch()->count, 4);
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE);
    EXPECT_EQ(b.GetList(1).size(), 1u);
}
