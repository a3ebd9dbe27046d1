// The asset store (see AssetStore.h): slot tables, loading, the look slots
// and the world batcher's prewarm that fixes the scene's layering.
#include "render/AssetStore.h"

#include "core/CString.h"
#include "core/Log.h"
#include "render/Batcher.h"
#include "render/TTFont.h"
#include "render/Texture.h"

namespace {

// Slots 33-45, 53 and 68-78 carry art of this project (brain kinds 3 and 4,
// their heading sprites, the drifting-noise particle, the unlocked icons), so
// that no mote or icon is drawn with an empty texture.
const TextureSlotInfo kTextureSlots[CAssetStore::kTextureCount] = {
    /*  0 */ {"crosshair_arrow.tga", 1.0f, false, true},
    /*  1 */ {"player1.tga", 1.09f, false, true},
    /*  2 */ {"player2.tga", 1.09f, false, true},
    /*  3 */ {"player3.tga", 1.09f, false, true},
    /*  4 */ {"player4.tga", 1.09f, false, true},
    /*  5 */ {"player5.tga", 1.09f, false, true},
    /*  6 */ {"player6.tga", 1.09f, false, true},
    /*  7 */ {"player7.tga", 1.09f, false, true},
    /*  8 */ {"simple_small.tga", 1.1f, false, true},
    /*  9 */ {"simple_big.tga", 1.1f, false, true},
    /* 10 */ {"simple_inter.tga", 1.1f, false, true},
    /* 11 */ {"attractor.tga", 1.12f, true, true},
    /* 12 */ {"attractor.tga", 1.12f, false, true},
    /* 13 */ {nullptr, 0.0f, false, false},
    /* 14 */ {"repulsor_base.tga", 1.1f, true, true},
    /* 15 */ {"repulsor_layer.tga", 1.1f, true, true},
    /* 16 */ {"repulsor_base.tga", 1.1f, false, true},
    /* 17 */ {"repulsor_layer.tga", 1.1f, false, true},
    /* 18 */ {"target_small.tga", 1.11f, false, true},
    /* 19 */ {"target_big.tga", 1.11f, false, true},
    /* 20 */ {"target_inter.tga", 1.11f, false, true},
    /* 21 */ {"ovarium_base1_big.tga", 1.0f, false, true},
    /* 22 */ {"ovarium_base2_big.tga", 1.0f, false, true},
    /* 23 */ {"ovarium_base1_small.tga", 1.0f, false, true},
    /* 24 */ {"ovarium_base2_small.tga", 1.0f, false, true},
    /* 25 */ {"ovarium_base1_inter.tga", 1.0f, false, true},
    /* 26 */ {"ovarium_particle_big.tga", 1.0f, false, true},
    /* 27 */ {"ovarium_particle_small.tga", 1.0f, false, true},
    /* 28 */ {"biophobe_big1.tga", 1.2f, false, true},
    /* 29 */ {"biophobe_big2.tga", 1.2f, false, true},
    /* 30 */ {"biophobe_small1.tga", 1.2f, false, true},
    /* 31 */ {"biophobe_small2.tga", 1.2f, false, true},
    /* 32 */ {"biophobe_inter.tga", 1.2f, false, true},
    /* 33 */ {"drifter_big1.tga", 1.15f, false, true},
    /* 34 */ {"drifter_big2.tga", 1.15f, false, true},
    /* 35 */ {"drifter_inter1.tga", 1.15f, false, true},
    /* 36 */ {"drifter_inter2.tga", 1.15f, false, true},
    /* 37 */ {"drifter_small1.tga", 1.15f, false, true},
    /* 38 */ {"drifter_small2.tga", 1.15f, false, true},
    /* 39 */ {"heading_small.tga", 1.0f, false, true},
    /* 40 */ {"heading_big.tga", 1.0f, false, true},
    /* 41 */ {"swirler_big1.tga", 1.1f, false, true},
    /* 42 */ {"swirler_big2.tga", 1.1f, false, true},
    /* 43 */ {"swirler_small1.tga", 1.1f, false, true},
    /* 44 */ {"swirler_small2.tga", 1.1f, false, true},
    /* 45 */ {"swirler_inter.tga", 1.1f, false, true},
    /* 46 */ {nullptr, 0.0f, false, false},
    /* 47 */ {nullptr, 0.0f, false, false},
    /* 48 */ {"BlobInnards.tga", 1.1f, false, true},
    /* 49 */ {"BlobSparkles.tga", 1.11f, false, true},
    /* 50 */ {"anim_sparkle.tga", 1.1f, false, true},
    /* 51 */ {"whiteblob.tga", 1.3f, false, true},
    /* 52 */ {"circle.tga", 1.3f, false, true},
    /* 53 */ {"particle_noise.tga", 1.3f, false, true},
    /* 54 */ {"particle_atomic.tga", 1.3f, false, true},
    /* 55 */ {"VelmorinthLogo.tga", 1.0f, false, true},
    /* 56 */ {"VexalLogo.tga", 1.0f, false, true},
    /* 57 */ {"button.tga", 1.2f, false, true},
    /* 58 */ {"timewarp_inerts.tga", 1.0f, false, true},
    /* 59 */ {"timewarp_shell.tga", 1.0f, false, true},
    /* 60 */ {"sizegoal_inerts.tga", 1.0f, false, true},
    /* 61 */ {"sizegoal_shell.tga", 1.0f, false, true},
    /* 62 */ {"WallPiece.tga", 1.0f, false, true},
    /* 63 */ {"WallPieceRed.tga", 1.0f, false, true},
    /* 64 */ {"WallPieceCorner.tga", 1.0f, false, true},
    /* 65 */ {"anim_sparkle.tga", 1.0f, false, true},
    /* 66 */ {nullptr, 0.0f, false, false},
    /* 67 */ {nullptr, 0.0f, false, false},
    /* 68 */ {"ambient_complete.tga", 1.0f, false, false},
    /* 69 */ {"ambient_master.tga", 1.0f, false, false},
    /* 70 */ {"force_complete.tga", 1.0f, false, false},
    /* 71 */ {"force_master.tga", 1.0f, false, false},
    /* 72 */ {"smart_complete.tga", 1.0f, false, false},
    /* 73 */ {"smart_master.tga", 1.0f, false, false},
    /* 74 */ {"voyager.tga", 1.0f, false, false},
    /* 75 */ {"sun.tga", 1.0f, false, false},
    /* 76 */ {"learn1.tga", 1.0f, false, false},
    /* 77 */ {"learn2.tga", 1.0f, false, false},
    /* 78 */ {"learn3.tga", 1.0f, false, false},
    /* 79 */ {"ambient_complete_g.tga", 1.0f, false, false},
    /* 80 */ {"ambient_master_g.tga", 1.0f, false, false},
    /* 81 */ {"force_complete_g.tga", 1.0f, false, false},
    /* 82 */ {"force_master_g.tga", 1.0f, false, false},
    /* 83 */ {"smart_complete_g.tga", 1.0f, false, false},
    /* 84 */ {"smart_master_g.tga", 1.0f, false, false},
    /* 85 */ {"voyager_g.tga", 1.0f, false, false},
    /* 86 */ {"sun_g.tga", 1.0f, false, false},
    /* 87 */ {"learn1_g.tga", 1.0f, false, false},
    /* 88 */ {"learn2_g.tga", 1.0f, false, false},
    /* 89 */ {"learn3_g.tga", 1.0f, false, false},
    /* 90 */ {"unknown_g.tga", 1.0f, false, false},
};

const FontSlotInfo kFontSlots[CAssetStore::kFontCount] = {
    {8, false, false}, {10, false, true}, {12, false, true}, {11, true, true}, {14, false, true},
    {15, true, false}, {16, false, true}, {22, false, true}, {30, false, false},
};

// Load order: slot order, except the repulsor parts and the icons.
const int kLoadOrder[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16, 14, 17, 15, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71,
    72, 73, 74, 75, 76, 77, 78, 79, 81, 83, 85, 86, 87, 88, 80, 82, 84, 89, 90,
};
static_assert(sizeof(kLoadOrder) / sizeof(kLoadOrder[0]) == CAssetStore::kTextureCount, "every slot once");

// Batcher prewarm: texture slot, blends, vertex capacity.
struct PrewarmStep {
    int slot, src, dst, vertices;
};
const PrewarmStep kPrewarm[] = {
    {48, 6, 1, 768},  {49, 6, 1, 512},  {50, 6, 1, 1520}, {65, 6, 7, 1280}, {8, 6, 7, 4792},
    {9, 6, 7, 4864},  {10, 6, 7, 384},  {18, 6, 7, 32},   {62, 6, 1, 720},  {63, 6, 1, 720},
    {54, 6, 1, 2096}, {52, 6, 1, 2608}, {51, 6, 7, 3840}, {51, 0, 6, 4},    {1, 6, 7, 4},
    {2, 6, 7, 4},     {3, 6, 7, 4},     {4, 6, 1, 4},     {5, 6, 1, 4},     {6, 6, 1, 4},
    {7, 6, 1, 4},     {24, 6, 1, 80},   {25, 6, 7, 80},   {21, 6, 7, 80},   {22, 6, 7, 80},
    {27, 6, 7, 80},   {26, 6, 7, 80},   {33, 6, 7, 4},    {34, 6, 7, 4},    {35, 6, 7, 4},
    {36, 6, 7, 4},    {37, 6, 7, 4},    {38, 6, 7, 4},    {0, 6, 7, 4},     {55, 6, 7, 4},
    {56, 6, 7, 4},
};

CAssetStore* g_store = nullptr;

}  // namespace

CAssetStore* CAssetStore::Get()
{
    if (!g_store)
        g_store = new CAssetStore();
    return g_store;
}

void CAssetStore::Destroy()
{
    delete g_store;
    g_store = nullptr;
}

const TextureSlotInfo& CAssetStore::GetTextureSlotInfo(int slot) { return kTextureSlots[slot]; }

const FontSlotInfo& CAssetStore::GetFontSlotInfo(int slot) { return kFontSlots[slot]; }

CAssetStore::CAssetStore()
{
    for (CTTFont*& f : fonts)
        f = new CTTFont();
    for (Texture*& t : textures)
        t = new Texture();
}

CAssetStore::~CAssetStore()
{
    for (int i = kLookCount - 1; i >= 0; --i)
        looks[i].Clear();
    for (int i = kTextureCount - 1; i >= 0; --i) {
        delete textures[i];
        textures[i] = nullptr;
    }
    for (int i = kFontCount - 1; i >= 0; --i) {
        delete fonts[i];
        fonts[i] = nullptr;
    }
}

CTTFont* CAssetStore::GetFont(int slot) const
{
    return (slot >= 0 && slot < kFontCount) ? fonts[slot] : nullptr;
}

Texture* CAssetStore::GetTexture(int slot) const
{
    return (slot >= 0 && slot < kTextureCount) ? textures[slot] : nullptr;
}

BlobLook* CAssetStore::GetLook(int slot)
{
    return (slot >= 0 && slot < kLookCount) ? &looks[slot] : nullptr;
}

void CAssetStore::LoadTextures()
{
    CLog::Printf(L"Loading textures");
    for (int slot : kLoadOrder) {
        const TextureSlotInfo& info = kTextureSlots[slot];
        if (!info.file)
            continue;
        const CString name(info.file, -1);
        textures[slot]->LoadTGA(name.c_str(), info.scale, info.keepBGR);
        if (!info.mipMaps)
            textures[slot]->DisableMipMaps();
    }
    BuildLooks();
}

void CAssetStore::BuildLooks()
{
    for (BlobLook& look : looks)
        look.Clear();
    Texture* const* t = textures;
    BlobLook* l = looks;

    // Player.
    l[0].Add(new SingleBlobTexture(7, t[1], 15.0f, 0.0f, 1.0f, 1.0f, 2.0f, 1.05f, 0.06f));
    l[0].Add(new SingleBlobTexture(7, t[2], -15.0f, 0.0f, 1.0f, 1.0f, 2.0f, 1.05f, 0.06f));
    l[0].Add(new SingleBlobTexture(7, t[3]));
    l[0].Add(new SingleBlobTexture(1, t[4], 0.0f, 2.0f, 0.4f, 0.15f, 2.0f, 1.0f, 0.1f));
    l[0].Add(new SingleBlobTexture(1, t[5], 0.0f, 0.0f, 0.7f, 1.0f));
    l[0].Add(new SingleBlobTexture(1, t[6], 10.0f, 0.0f, 0.7f, 1.0f, 2.0f, 0.98f, 0.02f));
    l[0].Add(new SingleBlobTexture(1, t[7], -10.0f, 0.0f, 0.6f, 1.0f));

    // Repulsors.
    l[4].Add(new SingleBlobTexture(t[14], 25.0f));
    l[4].Add(new SingleBlobTexture(7, t[15], -25.0f, 5.0f, 0.4f, 0.4f));
    l[5].Add(new SingleBlobTexture(t[16], 25.0f));
    l[5].Add(new SingleBlobTexture(7, t[17], 25.0f, 5.0f, 0.4f, 0.4f));

    // Goal motes.
    l[7].Add(new SingleBlobTexture(7, t[18]));
    l[8].Add(new SingleBlobTexture(7, t[19]));
    l[9].Add(new SingleBlobTexture(7, t[20]));

    // Attractors.
    l[10].Add(new SingleBlobTexture(t[11], -15.0f));
    l[10].Add(new SingleBlobTexture(7, t[11], 30.0f, 0.0f, 0.6f, 1.0f));
    l[11].Add(new SingleBlobTexture(t[12], -15.0f));
    l[11].Add(new SingleBlobTexture(7, t[12], 30.0f, 0.0f, 0.6f, 1.0f));

    // Plain motes.
    l[13].Add(new SingleBlobTexture(7, t[8]));
    l[14].Add(new SingleBlobTexture(7, t[9], 0.0f, 0.0f, 0.8f, 1.0f));
    l[15].Add(new SingleBlobTexture(7, t[10], 0.0f, 0.0f, 0.8f, 1.0f));

    // Brain kind 3.
    l[16].Add(new SingleBlobTexture(7, t[33]));
    l[16].Add(new SingleBlobTexture(7, t[34], 8.0f, 4.0f, 0.75f, 0.25f));
    l[17].Add(new SingleBlobTexture(7, t[35]));
    l[17].Add(new SingleBlobTexture(7, t[36], 8.0f, 4.0f, 0.75f, 0.25f));
    l[18].Add(new SingleBlobTexture(7, t[37]));
    l[18].Add(new SingleBlobTexture(7, t[38], 8.0f, 4.0f, 0.75f, 0.25f));

    // Brain kind 2.
    l[19].Add(new SingleBlobTexture(7, t[23]));
    l[19].Add(new SingleBlobTexture(1, t[24], 20.0f, 0.0f, 0.7f, 1.0f));
    l[20].Add(new SingleBlobTexture(7, t[21]));
    l[20].Add(new SingleBlobTexture(7, t[22], 0.0f, 2.0f, 0.4f, 0.4f, 2.0f, 1.04f, 0.02f));
    l[21].Add(new SingleBlobTexture(7, t[25], 0.0f, 0.0f, 0.8f, 1.0f));

    // Brain kind 1.
    l[22].Add(new SingleBlobTexture(t[30], 8.0f));
    l[22].Add(new SingleBlobTexture(7, t[31], -8.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.95f, 0.0f));
    l[23].Add(new SingleBlobTexture(t[28], 8.0f));
    l[23].Add(new SingleBlobTexture(7, t[29], -8.0f, 0.0f, 0.6f, 1.0f, 0.0f, 0.95f, 0.0f));
    l[24].Add(new SingleBlobTexture(7, t[32]));

    // Brain kind 4.
    l[25].Add(new SingleBlobTexture(t[41], 40.0f));
    l[25].Add(new SingleBlobTexture(1, t[42], 0.0f, 2.6f, 0.9f, 0.1f, 2.6f, 1.4f, 0.2f));
    l[26].Add(new SingleBlobTexture(t[43], 40.0f));
    l[26].Add(new SingleBlobTexture(1, t[44], 0.0f, 2.6f, 0.9f, 0.1f, 2.6f, 1.4f, 0.2f));
    l[27].Add(new SingleBlobTexture(7, t[45]));

    // Feeding glow and sparkles.
    l[28].Add(new SingleBlobTexture(1, t[48]));
    l[29].Add(new SingleBlobTexture(1, t[49]));
    l[30].Add(new AnimatedSparkleBlobTexture(t[50], 1.0f));
    l[31].Add(new AnimatedRepulsorSparkleBlobTexture(t[50], 1.0f));
}

void CAssetStore::LoadFonts()
{
    CLog::Printf(L"Loading fonts");
    const CString file(FontFileName(), -1);
    for (int slot = 0; slot < kFontCount; ++slot) {
        const FontSlotInfo& info = kFontSlots[slot];
        fonts[slot]->Load(file.c_str(), info.size, info.italic);
        if (info.marker)
            fonts[slot]->SetDefaultMarker();
    }
}

void CAssetStore::PrewarmBatcher(CBatcher* batcher)
{
    if (!batcher)
        return;
    for (const PrewarmStep& step : kPrewarm)
        batcher->ReserveBatch(textures[step.slot], step.src, step.dst, step.vertices);
}
