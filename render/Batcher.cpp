// Quad batches by texture and blend; see Batcher.h.
#include "render/Batcher.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "render/IBlobRenderer.h"
#include "render/Texture.h"

namespace {

// Quads are stored as four interleaved vertices each in the current batch and drawn batch by batch
// on a flush. Callers select a batch and set a colour first, because the Add methods use whatever
// is current and copy the packed colour into the vertices. They all end in AppendQuadUV, where the
// array also grows. Flush draws both lists and then zeroes the counts but keeps the batches and
// their memory, so draw order and capacity carry over to the next frame.
const float kDefaultU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
const float kDefaultV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// A failed allocation still yields a usable batch: capacity stays 0 and the first append tries
// again through Resize. Capacity counts vertices, so 48 holds 12 quads.
QuadBatch* NewBatch(Texture* tex, int src, int dst, int capacity) {
    QuadBatch* b = new QuadBatch;
    b->texture = tex;
    b->srcBlend = src;
    b->dstBlend = dst;
    b->vertices = nullptr;
    b->capacity = 0;
    b->count = 0;
    if (capacity > 0) {
        b->vertices = static_cast<BatchVertex*>(std::malloc(sizeof(BatchVertex) * capacity));
        if (b->vertices) b->capacity = capacity;
    }
    return b;
}

void DeleteBatch(QuadBatch* b) {
    if (!b) return;
    std::free(b->vertices);
    delete b;
}

// Reallocates to exactly newCapacity; on failure the batch keeps its array.
bool Resize(QuadBatch* b, int newCapacity) {
    // The result goes to a temporary, since storing a null straight into vertices would lose the
    // old array. realloc also accepts the null array of a batch made with capacity 0. Success may
    // move the array, so older vertex pointers become invalid.
    void* p = std::realloc(b->vertices, sizeof(BatchVertex) * newCapacity);
    if (!p) return false;
    b->vertices = static_cast<BatchVertex*>(p);
    b->capacity = newCapacity;
    return true;
}

// Rotation by degrees with the conversion factor the whole game uses.
void RotateCorners(float x, float y, const float* cx, const float* cy, float angle, float* ox, float* oy) {
    // An angle of 90 gives about 1.5708 radians, which takes the corner offset (-3, -1) to (x + 1,
    // y - 3).
    float rad = angle * 6.28318f / 360.0f;
    float c = std::cos(rad), s = std::sin(rad);
    for (int k = 0; k < 4; ++k) {
        ox[k] = x + cx[k] * c - cy[k] * s;
        oy[k] = y + cx[k] * s + cy[k] * c;
    }
}

}  // namespace

CBatcher::CBatcher() : z(0.0f), color(0), current(nullptr), dirty(false), initial(nullptr) {
    // Gives current a target from the start, so an Add call made before any selection has
    // somewhere to write.
    initial = NewBatch(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 4);
    current = initial;
}

CBatcher::~CBatcher() {
    FreeBatches();
    DeleteBatch(initial);
}

void CBatcher::SetColor(float r, float g, float b, float a) { color = PackColorRGBA(r, g, b, a); }
void CBatcher::SetColorV(const float* c) { color = PackColorRGBA(c[0], c[1], c[2], c[3]); }
void CBatcher::SetColorRGBA(const RGBAColor& c) { color = PackColorRGBA(c); }

void CBatcher::GetColor(float& r, float& g, float& b, float& a) const {
    RGBAColor c = UnpackColorRGBA(color);
    r = c.r;
    g = c.g;
    b = c.b;
    a = c.a;
}

// Searches only the chosen list, and initialCapacity counts only when a new batch is made. A new
// batch goes to the end of its list, and that position fixes when it is drawn.
void CBatcher::SelectBatch(int list, Texture* tex, int src, int dst, int initialCapacity) {
    std::vector<QuadBatch*>& batches = list == kAdditiveList ? additive : normal;
    for (QuadBatch* b : batches) {
        if (b->texture == tex && b->srcBlend == src && b->dstBlend == dst) {
            current = b;
            return;
        }
    }
    QuadBatch* b = NewBatch(tex, src, dst, initialCapacity);
    batches.push_back(b);
    current = b;
}

void CBatcher::SelectBatchIn(Texture* tex, int src, int dst, int initialCapacity) {
    // Repeated calls with the same three keys skip the list search.
    if (current && current->texture == tex && current->srcBlend == src && current->dstBlend == dst) return;
    SelectBatch(dst == RB_ONE ? kAdditiveList : kNormalList, tex, src, dst, initialCapacity);
}

void CBatcher::ReserveBatch(Texture* tex, int src, int dst, int vertexCount) {
    SelectBatchIn(tex, src, dst, vertexCount);
    // A batch found by its keys may have been created smaller than this request. It is only
    // enlarged here, and its queued vertices are kept.
    if (current->capacity < vertexCount) Resize(current, vertexCount);
}

void CBatcher::AppendQuad(QuadBatch* batch, const float* x, const float* y, uint32_t packed) {
    AppendQuadUV(batch, x, y, kDefaultU, kDefaultV, packed);
}

void CBatcher::AppendQuadUV(QuadBatch* batch, const float* x, const float* y, const float* u,
                            const float* v, uint32_t packed) {
    if (batch->count + 4 > batch->capacity) {
        // Growing by 256 vertices, or 64 quads, keeps reallocations rare: a full batch of 48 goes
        // to 304.
        int grown = batch->capacity + 256;
        if (grown < batch->count + 4) grown = batch->count + 4;
        if (!Resize(batch, grown)) return;  // out of memory: the quad is lost, nothing else
    }
    BatchVertex* out = batch->vertices + batch->count;
    for (int k = 0; k < 4; ++k) {
        out[k].u = u[k];
        out[k].v = v[k];
        out[k].color = packed;
        out[k].x = x[k];
        out[k].y = y[k];
        out[k].z = 0.0f;
    }
    // Steps of exactly four keep count a multiple of 4, which RP_QUADS needs to form whole quads.
    batch->count += 4;
}

void CBatcher::AddQuadUV(const float* x, const float* y, const float* u, const float* v) {
    AppendQuadUV(current, x, y, u, v, color);
    dirty = true;
}

void CBatcher::AddRect(const float* x, const float* y) {
    AppendQuad(current, x, y, color);
    dirty = true;
}

// h is half the side: x = 10 and h = 2 span 8 to 12. The corners run in the order of kDefaultU and
// kDefaultV, so texture corner (0, 0) falls on (x - h, y - h).
void CBatcher::AddSquare(float x, float y, float h) {
    const float xs[4] = {x - h, x + h, x + h, x - h};
    const float ys[4] = {y - h, y - h, y + h, y + h};
    AddRect(xs, ys);
}

void CBatcher::AddQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    const float xs[4] = {x0, x1, x2, x3};
    const float ys[4] = {y0, y1, y2, y3};
    AddRect(xs, ys);
}

void CBatcher::AddRotatedSquare(float x, float y, float h, float angle) { AddRotatedRect(x, y, h, h, angle); }

void CBatcher::AddRotatedRect(float x, float y, float w, float h, float angle) {
    const float cx[4] = {-w, w, w, -w};
    const float cy[4] = {-h, -h, h, h};
    float xs[4], ys[4];
    RotateCorners(x, y, cx, cy, angle, xs, ys);
    AddRect(xs, ys);
}

// Expects texturing to be enabled on entry and leaves it so: an untextured batch turns it off for
// its own draw and on again for the next one. The count is not touched here; the flush methods
// reset it.
void CBatcher::DrawBatch(IBlobRenderer* renderer, QuadBatch* batch) {
    if (!batch || batch->count <= 0 || !batch->vertices) return;
    // A texture without an image would draw with whatever was bound last.
    if (batch->texture && !batch->texture->HasImage()) return;
    renderer->SetBlendFunc(batch->srcBlend, batch->dstBlend);
    if (batch->texture)
        batch->texture->Bind();
    else
        renderer->DisableTexturing();
    renderer->InterleavedArrays(RV_T2F_C4UB_V3F, 0, batch->vertices);
    renderer->DrawArrays(RP_QUADS, 0, batch->count);
    if (!batch->texture) renderer->EnableTexturing();
}

void CBatcher::DrawAll(IBlobRenderer* renderer) {
    for (QuadBatch* b : normal)
        if (b->count > 0) DrawBatch(renderer, b);
    for (QuadBatch* b : additive)
        if (b->count > 0) DrawBatch(renderer, b);
}

void CBatcher::ResetBatches() {
    for (QuadBatch* b : normal) b->count = 0;
    for (QuadBatch* b : additive) b->count = 0;
    // Quads added before any batch was selected went to the initial one:
    // they must not pile up from frame to frame.
    if (initial) initial->count = 0;
    dirty = false;
}

void CBatcher::Flush(IBlobRenderer* renderer) {
    // The Add methods set dirty, but the static Append functions do not, so quads added through
    // those alone do not trigger a draw here.
    if (!dirty) return;
    renderer->EnableTexturing();
    DrawAll(renderer);
    renderer->DisableTexturing();
    ResetBatches();
}

void CBatcher::FlushCurrentBatch(IBlobRenderer* renderer) {
    if (!current || current->count <= 0) return;
    renderer->EnableTexturing();
    DrawBatch(renderer, current);
    renderer->DisableTexturing();
    // Only this batch is emptied. dirty is left as it is, because other batches may still hold
    // quads for a later Flush.
    current->count = 0;
}

// Pointers to listed batches that were taken earlier from GetCurrentBatch or GetList are invalid
// after this call.
void CBatcher::FreeBatches() {
    for (QuadBatch* b : normal) DeleteBatch(b);
    for (QuadBatch* b : additive) DeleteBatch(b);
    normal.clear();
    additive.clear();
    // Never leave the current batch pointing at a freed one.
    current = initial;
    if (initial) initial->count = 0;
    dirty = false;
}
