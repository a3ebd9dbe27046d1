// Collects textured quads into batches keyed by (texture, source blend,
// destination blend) and draws each batch as one interleaved vertex array.
// Normal batches draw before additive ones (destination blend 1, GL_ONE);
// inside each list batches draw in the order they were first created, which
// is the layering order of the scene. No GL here: drawing goes through the
// renderer interface, so the batcher works headless.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Color.h"

class Texture;
class IBlobRenderer;

// The GL_T2F_C4UB_V3F vertex: 24 bytes.
struct BatchVertex {
    float u, v;
    uint32_t color;  // packed, little-endian: red, green, blue, alpha
    float x, y, z;
};
static_assert(sizeof(BatchVertex) == 24, "interleaved vertex layout");

struct QuadBatch {
    Texture* texture;      // null = untextured
    int srcBlend;          // RenderBlendFactor
    int dstBlend;
    BatchVertex* vertices; // owned
    int capacity;          // vertices
    int count;             // vertices, a multiple of 4
};

class CBatcher {
public:
    enum { kNormalList = 0, kAdditiveList = 1 };

    CBatcher();
    virtual ~CBatcher();

    void SetColor(float r, float g, float b, float a);
    void SetColorV(const float* rgba);
    void SetColorRGBA(const RGBAColor& c);
    void GetColor(float& r, float& g, float& b, float& a) const;
    uint32_t GetPackedColor() const { return color; }
    void SetPackedColor(uint32_t packed) { color = packed; }

    void SelectBatch(int list, Texture* tex, int src, int dst, int initialCapacity);
    void SelectBatchIn(Texture* tex, int src, int dst, int initialCapacity = 48);
    void ReserveBatch(Texture* tex, int src, int dst, int vertexCount);

    void AddQuadUV(const float* x, const float* y, const float* u, const float* v);
    void AddRect(const float* x, const float* y);
    void AddSquare(float x, float y, float h);
    void AddQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
    void AddRotatedSquare(float x, float y, float h, float angle);
    void AddRotatedRect(float x, float y, float w, float h, float angle);

    static void AppendQuad(QuadBatch* batch, const float* x, const float* y, uint32_t packed);
    static void AppendQuadUV(QuadBatch* batch, const float* x, const float* y,
                             const float* u, const float* v, uint32_t packed);

    static void DrawBatch(IBlobRenderer* renderer, QuadBatch* batch);
    void DrawAll(IBlobRenderer* renderer);
    void ResetBatches();
    void Flush(IBlobRenderer* renderer);
    void FlushCurrentBatch(IBlobRenderer* renderer);
    void FreeBatches();

    QuadBatch* GetCurrentBatch() const { return current; }
    const std::vector<QuadBatch*>& GetList(int list) const { return list == kAdditiveList ? additive : normal; }
    bool IsDirty() const { return dirty; }

private:
    CBatcher(const CBatcher&) = delete;
    CBatcher& operator=(const CBatcher&) = delete;

    float z;
    uint32_t color;
    QuadBatch* current;
    std::vector<QuadBatch*> normal;
    std::vector<QuadBatch*> additive;
    bool dirty;
    QuadBatch* initial;  // the batch made by the constructor, in neither list
};
