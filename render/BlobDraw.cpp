// The mote pass: chooses each mote's looks by kind and size relative to the
// player, adds sparkles, feeding glow and the small-mote halo, and turns the
// look layers into rotated squares in the world batcher.
#include <algorithm>
#include <cmath>

#include "core/ConsoleVars.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/BlobLooks.h"
#include "render/IBlobRenderer.h"
#include "render/Texture.h"
#include "world/Blobiverse.h"
#include "world/Brain.h"

namespace {

// Each mote becomes a set of textured squares queued in the world batcher, and they appear only
// once that batcher is flushed. DrawAllBlobs skips motes outside the view rectangle and hands
// DrawBlob the radius of the others relative to the player's. DrawBlob turns that ratio into a
// size band, collects look slots for the mote's kind, then queues the halo, the layers of the
// looks and the heading sprite. The looks belong to the shared asset store, so alpha and size
// factors set on them for one mote must be back at 1 before the next.
const int kWhiteblobSlot = 51;
const int kHeadingSmallSlot = 39;
const int kHeadingBigSlot = 40;
const int kSparkleLook = 30;

// Five slots are the most one mote gathers: a plain mote in the intermediate band with sparkles
// and glow takes 13, 15, 30, 28 and 29. Add ignores a slot beyond that.
struct LookList {
    int slot[5];
    int count = 0;
    void Add(int s)
    {
        if (count < 5)
            slot[count++] = s;
    }
};

// A null texture gives scale 0, which shrinks its square to a point.
float ScaleOf(const Texture* t) { return t ? t->GetScale() : 0.0f; }

}  // namespace

// Copies the frame's values but only borrows the batcher. A null worldBatcher is passed on, and
// DrawBlob then returns at once.
BlobDrawView MakeBlobDrawView(const IBlobRenderer& r)
{
    BlobDrawView v;
    v.batcher = r.worldBatcher;
    v.zoom = r.zoom;
    v.lookClock = r.lookClock;
    v.left = r.viewLeft;
    v.right = r.viewRight;
    v.top = r.viewTop;
    v.bottom = r.viewBottom;
    v.worldAlpha = r.worldAlpha;
    return v;
}

void DrawBlob(const BlobDrawView& view, const CBlob& blob, bool isPlayer, float s, float A)
{
    CBatcher* batcher = view.batcher;
    if (!batcher)
        return;
    CAssetStore* store = CAssetStore::Get();
    const float r = blob.radius;
    const float px = r * view.zoom;

    // 1. Size band.
    const bool small = s <= 0.85f;
    // A ratio of exactly 1.0 still counts as intermediate, so a mote as large as the player shows
    // the end of the blend, not the big look.
    const bool big = s > 1.0f;
    const bool inter = !small && !big;
    // f runs from 0 at ratio 0.85 to 1 at ratio 1.0; 0.925 gives 0.5.
    const float f = inter ? (s - 0.85f) / 0.15f : 0.0f;

    const CBlobBrain* brain = blob.computerControlled ? blob.brain : nullptr;
    // A computer controlled mote without a brain gets kind 0, which matches no case below and adds
    // no look.
    const int brainKind = blob.computerControlled ? (brain ? brain->kind : 0) : 0;
    const bool special = blob.repulsor || blob.attractor || blob.carrier;

    // 2. Look list: small, big and the intermediate pair of the mote's row.
    LookList list;
    float threshold = 10.0f;
    auto band = [&](int smallLook, int bigLook, int interFirst, int interSecond) {
        if (small) {
            list.Add(smallLook);
        } else if (big) {
            list.Add(bigLook);
        } else {
            list.Add(interFirst);
            if (interSecond >= 0) {
                list.Add(interSecond);
                // Cross-fade between the pair: at f = 0.5 the first look has alpha 0.8, the second
                // alpha 0.5 and half its size. At f = 1 the first is still there at 0.3.
                store->GetLook(interFirst)->alphaFactor = 1.3f - f;
                BlobLook* second = store->GetLook(interSecond);
                second->alphaFactor = f;
                second->sizeFactor = f;
            }
        }
    };
    bool sparklesBySize = false;
    bool glow = false;
    // The first matching kind wins, so a computer controlled mote that is also an attractor takes
    // its brain's looks, while the halo step still treats it as special.
    if (isPlayer) {
        list.Add(0);
        if (s >= 1.0f) {
            list.Add(kSparkleLook);
        } else {
            threshold = 2.0f;
        }
    } else if (blob.computerControlled) {
        switch (brainKind) {
        case 1: band(22, 23, 22, 24); break;
        case 2: band(19, 20, 19, 21); break;
        case 3: band(18, 16, 18, 17); break;
        case 4:
            band(26, 25, 26, 27);
            list.Add(kSparkleLook);
            break;
        default: break;
        }
    } else if (blob.repulsor) {
        band(4, 5, 4, 5);
        list.Add(31);
        threshold = 2.0f;
    } else if (blob.goalTarget) {
        band(7, 8, 7, 9);
        sparklesBySize = true;
    } else if (blob.attractor || blob.carrier) {
        band(10, 11, 10, 11);
    } else if (blob.antimatter) {
        list.Add(14);
        sparklesBySize = glow = true;
        threshold = 2.0f;
    } else {
        band(13, 14, 13, 15);
        if (inter) {
            // A bump at the middle of the band keeps the plain mote's mass of
            // colour steady while one texture fades into the other.
            const float d = s - 0.85f - 0.075f;
            // Replaces the alpha that band has just set, so it must follow that call. At ratio
            // 0.925 d is 0 and the alpha is 0.505625; at both ends of the band d * d equals
            // 0.005625 and the bump vanishes.
            store->GetLook(15)->alphaFactor = f + 0.005625f - d * d;
        }
        sparklesBySize = glow = true;
        threshold = 2.0f;
    }

    // 3. Sparkles by size.
    if (sparklesBySize && cv_drawSparkles.GetInt() != 0) {
        const float full = cv_sparkleFullSize.GetFloat();
        const float none = cv_sparkleNoneSize.GetFloat();
        if (px > full) {
            list.Add(kSparkleLook);
        } else if (px > none) {
            // Fades linearly between the two pixel sizes: with bounds 4 and 8, a radius of 5
            // pixels gives 0.25. Reaching this branch implies full > none, so the divisor is
            // positive.
            list.Add(kSparkleLook);
            store->GetLook(kSparkleLook)->alphaFactor = (px - none) / (full - none);
        }
    }

    // 4. Feeding glow (plain motes only).
    if (glow && cv_drawFeedingGlow.GetInt() != 0) {
        // Negative growth is clamped first, because a fractional power of it would be NaN.
        const float g = std::pow(std::max(blob.growthGlowSmooth, 0.0f), 0.75f);
        // The sum equals 11 * g, so h reaches 1 near g = 0.09. A smoothed growth of 0.01 gives g
        // of about 0.032 and h of about 0.35.
        float h = std::min(g / 0.1f + g, 1.0f);
        if (blob.antimatter)
            h *= 0.5f;
        if (h > 0.02f) {
            store->GetLook(28)->alphaFactor = h;
            store->GetLook(29)->alphaFactor = 0.25f * h;
            list.Add(28);
            list.Add(29);
        }
    }

    const float x = blob.position[0];
    const float y = blob.position[1];

    // 5. Halo: a fixed screen size so that small motes stay visible.
    if (px < threshold || special) {
        Texture* white = store->GetTexture(kWhiteblobSlot);
        const float wscale = ScaleOf(white);
        // Dividing by zoom cancels the later scaling to pixels: threshold 10 at zoom 2 and texture
        // scale 1 gives half = 5 world units, which is 10 pixels.
        float half = view.zoom > 0.0f ? wscale * threshold / view.zoom : 0.0f;
        // Special motes get a halo at any size; from the threshold upwards it grows with the
        // radius instead of staying fixed on screen.
        if (px >= threshold) {
            if (blob.repulsor)
                half = 1.5f * r * wscale;
            else if (blob.attractor || blob.carrier)
                half = 1.15f * r * wscale;
        }
        // This colour remains for plain motes and repulsors no larger than the player.
        float c[3] = {0.6f, 0.3f, 1.0f};
        auto set = [&c](float a, float b, float d) { c[0] = a; c[1] = b; c[2] = d; };
        if (isPlayer)
            set(0.4f, 0.8f, 1.0f);
        else if ((blob.attractor || blob.carrier) && s > 1.0f)
            set(1.0f, 0.0f, 0.1f);
        else if (blob.attractor || blob.carrier)
            set(0.0f, 0.24f, 0.75f);
        else if (blob.computerControlled)
            set(0.2f, 0.6f, 0.1f);
        else if (blob.antimatter)
            set(0.0f, 0.14f, 0.14f);
        else if (blob.goalTarget)
            set(0.24f, 0.37f, 0.64f);
        else if (s > 1.0f)
            set(1.0f, 0.0f, 0.1f);
        batcher->SelectBatchIn(white, 6, 7, 48);
        batcher->SetColor(c[0], c[1], c[2], 0.4f * A);
        batcher->AddSquare(x, y, half);
    }

    // 6. The looks' layers.
    const float spin = (brainKind == 3 || brainKind == 4) && brain ? brain->spinAngle : 0.0f;
    LookVariation variation;
    for (int k = 0; k < 3; ++k)
        variation.seed[k] = blob.variation.values[k];
    variation.phase = blob.variation.phase;
    BlobLayerSet set;
    for (int i = 0; i < list.count; ++i) {
        BlobLook* look = store->GetLook(list.slot[i]);
        // The first look keeps the mote's full size while the second one of the pair grows in over
        // it.
        const float m = (i > 0 && inter) ? look->sizeFactor : 1.0f;
        for (const BlobTexture* generator : look->generators) {
            generator->GetLayers(set, view.lookClock, variation);
            for (int k = 0; k < set.count; ++k) {
                const BlobLayer& layer = set.layers[k];
                const float a = std::min(layer.alpha * A * look->alphaFactor, 1.0f);
                // The negated test also skips a NaN alpha, which a plain a <= 0.02f would let
                // through.
                if (!(a > 0.02f) || !layer.texture)
                    continue;
                const float half = layer.scale * m * (layer.texture->GetScale() * r);
                const float angle = layer.rotation + spin + blob.position[2];
                batcher->SelectBatchIn(layer.texture, set.srcBlend, set.dstBlend, 48);
                if (blob.antimatter)
                    batcher->SetColor(0.0f, 0.8f * layer.green, 0.8f * layer.blue, a);
                else
                    batcher->SetColor(layer.red, layer.green, layer.blue, a);
                batcher->AddRotatedSquare(x, y, half, angle);
            }
        }
        // Reset only after all generators of this look have used the factors. Without it the next
        // mote sharing the slot would inherit this one's fade and size.
        look->alphaFactor = 1.0f;
        look->sizeFactor = 1.0f;
    }

    // 7. Heading sprite of brain kinds 3 and 4.
    if (brain && (brainKind == 3 || brainKind == 4)) {
        Texture* heading = store->GetTexture(big ? kHeadingBigSlot : kHeadingSmallSlot);
        // With a look vector of length 1 and texture scale 1, the sprite's centre lies 0.65 radii
        // out and its half side is 0.35 radii, so its outer edge meets the mote's rim. Alpha
        // follows the squared length, so a zero vector hides the sprite.
        const float dx = brain->look[0], dy = brain->look[1];
        batcher->SelectBatchIn(heading, 6, brainKind == 4 ? 1 : 7, 48);
        batcher->SetColor(1.0f, 1.0f, 1.0f, 0.9f * A * (dx * dx + dy * dy));
        batcher->AddSquare(x + 0.65f * r * dx, y + 0.65f * r * dy, 0.35f * r * ScaleOf(heading));
    }
}

void DrawBlob(const CBlob& blob, IBlobRenderer* renderer, bool isPlayer, float relativeSize, float alpha)
{
    if (!renderer)
        return;
    DrawBlob(MakeBlobDrawView(*renderer), blob, isPlayer, relativeSize, alpha);
}

void DrawAllBlobs(const BlobDrawView& view, const CBlobiverse& world)
{
    // Less than one step of an 8-bit alpha would not show.
    if (view.worldAlpha < 1.0f / 255.0f)
        return;
    const int count = std::min<int>(world.moteCount, CBlobiverse::MaxMotes);
    if (count <= 0)
        return;
    // Slot 0 holds the player, and the count check above ensures that it is in use. The loop
    // starts at 1 to leave it for last.
    const CBlob& player = world.motes[0];
    for (int i = 1; i < count; ++i) {
        const CBlob& mote = world.motes[i];
        const float half = (mote.attractor || mote.carrier ? 1.3f : 1.05f) * mote.radius;
        const float x = mote.position[0], y = mote.position[1];
        // Skips a mote only when it lies wholly outside: with left at 0, a mote at x = -3 with
        // half = 2 ends at -1.
        if (view.bottom > y + half || view.top < y - half || view.left > x + half || view.right < x - half)
            continue;
        DrawBlob(view, mote, false, mote.radius / player.radius, view.worldAlpha);
    }
    // The player is measured against itself, so its ratio is 1, which also gives it the sparkle
    // look.
    if (!world.playerDead && world.zoneIndex != 0)
        DrawBlob(view, player, true, 1.0f, view.worldAlpha);
}

void DrawAllBlobs(IBlobRenderer* renderer)
{
    if (!renderer)
        return;
    const CBlobiverse& world = renderer->world ? *renderer->world : TheBlobiverse;
    DrawAllBlobs(MakeBlobDrawView(*renderer), world);
}
