// Mote looks: the animated layer generators that the asset store builds into
// look slots, and the drawing of motes from those looks into the world
// batcher. A look is a short list of generators; each generator yields up to
// three textured, tinted, rotated squares per mote and frame.
//
// This file does not own textures (the asset store does) and keeps no
// per-mote state: a mote's sparkle layout comes from its own variation values.
#pragma once

#include <vector>

class Texture;
class CBatcher;
class CBlob;
class IBlobRenderer;
class CBlobiverse;

// One textured square of a look, as a generator hands it to the mote drawing.
struct BlobLayer {
    Texture* texture = nullptr;
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
    float rotation = 0.0f;  // degrees
    float scale = 1.0f;
};

// Filled by BlobTexture::GetLayers. Blends are RenderBlendFactor indices.
struct BlobLayerSet {
    enum { kMaxLayers = 3 };
    BlobLayer layers[kMaxLayers];
    int count = 0;
    int srcBlend = 6;
    int dstBlend = 7;
};

// The mote's per-mote random values that shape its sparkles: three seeds
// and a phase in 0..1 (copied from the mote's variation).
struct LookVariation {
    int seed[3] = {0, 0, 0};
    float phase = 0.0f;
};

// Abstract layer generator. Owned through base pointers by BlobLook, so the
// destructor is virtual.
class BlobTexture {
public:
    BlobTexture(int dstBlend, Texture* texture);
    virtual ~BlobTexture();
    BlobTexture(const BlobTexture&) = delete;
    BlobTexture& operator=(const BlobTexture&) = delete;

    // Overwrites the set's count and blends, then fills its layers.
    virtual void GetLayers(BlobLayerSet& out, float time, const LookVariation& variation) const = 0;

    int srcBlend = 6;
    int dstBlend = 7;
    Texture* texture = nullptr;  // not owned
};

// One layer with sinusoidal scale, alpha and colour and a constant spin.
class SingleBlobTexture : public BlobTexture {
public:
    SingleBlobTexture(int dstBlend, Texture* texture);
    SingleBlobTexture(Texture* texture, float rotationSpeed);
    SingleBlobTexture(int dstBlend, Texture* texture, float rotationSpeed,
                      float alphaFreq, float alphaBase, float alphaAmp);
    SingleBlobTexture(int dstBlend, Texture* texture, float rotationSpeed,
                      float alphaFreq, float alphaBase, float alphaAmp,
                      float scaleFreq, float scaleBase, float scaleAmp);

    void GetLayers(BlobLayerSet& out, float time, const LookVariation& variation) const override;

    float rotationSpeed = 0.0f;  // degrees per second
    float alphaFreq = 0.0f, alphaBase = 1.0f, alphaAmp = 1.0f;
    float colorBase[3] = {1.0f, 1.0f, 1.0f};
    float colorFreq[3] = {0.0f, 0.0f, 0.0f};
    float colorAmp[3] = {0.0f, 0.0f, 0.0f};
    float scaleFreq = 0.0f, scaleBase = 1.0f, scaleAmp = 0.0f;
};

// Three additive sparkle layers laid out by the mote's seeds and phase.
class AnimatedSparkleBlobTexture : public BlobTexture {
public:
    AnimatedSparkleBlobTexture(Texture* texture, float intensity);
    void GetLayers(BlobLayerSet& out, float time, const LookVariation& variation) const override;
    float intensity;
};

// The repulsor's sparkles: the same layers, spread wider.
class AnimatedRepulsorSparkleBlobTexture : public BlobTexture {
public:
    AnimatedRepulsorSparkleBlobTexture(Texture* texture, float intensity);
    void GetLayers(BlobLayerSet& out, float time, const LookVariation& variation) const override;
    float intensity;
};

// One look slot: owned generators plus the two factors a single mote draw
// sets and puts back to 1.
struct BlobLook {
    BlobLook() = default;
    ~BlobLook();
    BlobLook(const BlobLook&) = delete;
    BlobLook& operator=(const BlobLook&) = delete;

    void Add(BlobTexture* generator) { generators.push_back(generator); }
    void Clear();  // deletes the generators, last first

    std::vector<BlobTexture*> generators;
    float alphaFactor = 1.0f;
    float sizeFactor = 1.0f;
};

// What the mote drawing needs of the renderer for one frame.
struct BlobDrawView {
    CBatcher* batcher = nullptr;  // the world batcher
    float zoom = 1.0f;            // pixels per world unit
    float lookClock = 0.0f;       // seconds, scaled by sqrt of the time warp
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;  // view rectangle
    float worldAlpha = 1.0f;
};

// The view of the renderer's current frame (its world batcher, zoom, look
// clock, view rectangle and world alpha).
BlobDrawView MakeBlobDrawView(const IBlobRenderer& renderer);

// Draws one mote. relativeSize is its radius over the player's radius and
// alpha the world alpha (or the caller's fade).
void DrawBlob(const BlobDrawView& view, const CBlob& blob, bool isPlayer, float relativeSize, float alpha);
void DrawBlob(const CBlob& blob, IBlobRenderer* renderer, bool isPlayer, float relativeSize, float alpha);

// Draws every live mote of the world that is in view, the player's last (the
// renderer's mote pass).
void DrawAllBlobs(const BlobDrawView& view, const CBlobiverse& world);
// The same with the renderer's view and world (TheBlobiverse when it has none).
void DrawAllBlobs(IBlobRenderer* renderer);
