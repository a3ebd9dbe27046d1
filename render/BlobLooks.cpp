// Layer generators of the mote looks (see BlobLooks.h). Pure arithmetic on
// the look clock and the mote's variation; nothing here touches GL.
#include "render/BlobLooks.h"

#include <cmath>

namespace {

// Generators turn the look clock, and for sparkles also the mote's seeds and phase, into the
// layers of a BlobLayerSet. They keep no state between calls, so equal inputs give equal layers
// and the clock alone drives the animation. Single layers swing around a base value in a sine
// wave; a frequency of 0 means the plain base, whatever the amplitude. The two sparkle generators
// differ in their scales and share the rest. BlobLook owns its generators and deletes them.
float Modulate(float freq, float base, float amp, float time)
{
    return freq != 0.0f ? base + std::sin(freq * time) * amp : base;
}

// The three sparkle layers share rotations and alphas; only the scales
// differ between the plain and the repulsor sparkles.
void SparkleLayers(BlobLayerSet& out, Texture* texture, float time, const LookVariation& v,
                   float intensity, const float scales[3])
{
    out.count = 3;
    out.srcBlend = 6;
    out.dstBlend = 1;
    const float p = v.phase;
    // The phase shifts brightness between the outer layers: p = 0.25 with intensity 0.8 gives 0.2,
    // 0.8 and 0.6.
    const float alphas[3] = {p * intensity, intensity, (1.0f - p) * intensity};
    for (int k = 0; k < 3; ++k) {
        // Unsigned remainders, as the seeds are bit patterns.
        const unsigned seed = static_cast<unsigned>(v.seed[k]);
        BlobLayer& layer = out.layers[k];
        layer.texture = texture;
        layer.red = layer.green = layer.blue = 1.0f;
        layer.alpha = alphas[k];
        // The seed sets both start angle and speed. Seed 400 starts at 40 degrees and turns by
        // 3.75 degrees per second, while a remainder of 25 by 50 makes the layer stand still.
        layer.rotation = static_cast<float>(seed % 360u) -
                         0.15f * time * (static_cast<float>(seed % 50u) - 25.0f);
        layer.scale = scales[k];
    }
}

}  // namespace

BlobTexture::BlobTexture(int dst, Texture* tex) : srcBlend(6), dstBlend(dst), texture(tex) {}

BlobTexture::~BlobTexture() = default;

SingleBlobTexture::SingleBlobTexture(int dst, Texture* tex) : BlobTexture(dst, tex) {}

SingleBlobTexture::SingleBlobTexture(Texture* tex, float rotSpeed) : BlobTexture(7, tex), rotationSpeed(rotSpeed) {}

SingleBlobTexture::SingleBlobTexture(int dst, Texture* tex, float rotSpeed, float aFreq, float aBase, float aAmp)
    : BlobTexture(dst, tex), rotationSpeed(rotSpeed), alphaFreq(aFreq), alphaBase(aBase), alphaAmp(aAmp)
{
}

SingleBlobTexture::SingleBlobTexture(int dst, Texture* tex, float rotSpeed, float aFreq, float aBase, float aAmp,
                                     float sFreq, float sBase, float sAmp)
    : BlobTexture(dst, tex), rotationSpeed(rotSpeed), alphaFreq(aFreq), alphaBase(aBase), alphaAmp(aAmp),
      scaleFreq(sFreq), scaleBase(sBase), scaleAmp(sAmp)
{
}

// The variation is ignored, so motes that share this generator animate in step.
void SingleBlobTexture::GetLayers(BlobLayerSet& out, float time, const LookVariation&) const
{
    out.count = 1;
    out.srcBlend = srcBlend;
    out.dstBlend = dstBlend;
    BlobLayer& layer = out.layers[0];
    layer.texture = texture;
    layer.scale = Modulate(scaleFreq, scaleBase, scaleAmp, time);
    layer.alpha = Modulate(alphaFreq, alphaBase, alphaAmp, time);
    layer.rotation = rotationSpeed * time;
    // At alpha 0 or below the colours keep whatever the set held before. DrawBlob skips such a
    // layer, so they are not used.
    if (layer.alpha > 0.0f) {
        layer.red = Modulate(colorFreq[0], colorBase[0], colorAmp[0], time);
        layer.green = Modulate(colorFreq[1], colorBase[1], colorAmp[1], time);
        layer.blue = Modulate(colorFreq[2], colorBase[2], colorAmp[2], time);
    }
}

AnimatedSparkleBlobTexture::AnimatedSparkleBlobTexture(Texture* tex, float i) : BlobTexture(1, tex), intensity(i) {}

void AnimatedSparkleBlobTexture::GetLayers(BlobLayerSet& out, float time, const LookVariation& v) const
{
    const float p = v.phase;
    // With a phase in 0..1 the scales stay between 0.8 and 0.95.
    const float scales[3] = {0.8f + 0.05f * p, 0.85f + 0.05f * p, 0.9f + 0.05f * p};
    SparkleLayers(out, texture, time, v, intensity, scales);
}

AnimatedRepulsorSparkleBlobTexture::AnimatedRepulsorSparkleBlobTexture(Texture* tex, float i)
    : BlobTexture(1, tex), intensity(i)
{
}

void AnimatedRepulsorSparkleBlobTexture::GetLayers(BlobLayerSet& out, float time, const LookVariation& v) const
{
    const float p = v.phase;
    // The layers lie 0.5 apart: a phase of 0.5 gives 0.25, 0.75 and 1.25.
    const float scales[3] = {0.5f * p, 0.5f * p + 0.5f, 0.5f * p + 1.0f};
    SparkleLayers(out, texture, time, v, intensity, scales);
}

BlobLook::~BlobLook() { Clear(); }

// A generator must come from new and belong to one look only, since it is deleted here. Its
// texture is left alone.
void BlobLook::Clear()
{
    while (!generators.empty()) {
        delete generators.back();
        generators.pop_back();
    }
    alphaFactor = 1.0f;
    sizeFactor = 1.0f;
}
