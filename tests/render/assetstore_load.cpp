// The asset store headless: loading the texture slots from the installation
// folder (the tests' current folder), the looks it builds, the batcher
// prewarm that fixes the layering, and a folder without any asset files.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Image.h"
#include "core/Log.h"
#include "render/AssetStore.h"
#include "render/Batcher.h"
#include "render/BlobLooks.h"
#include "render/TTFont.h"
#include "render/Texture.h"
#include "world/Blobiverse.h"

namespace {

// Runs the body with an empty current folder, then returns to the old one.
class EmptyFolder {
public:
    // The old folder must be recorded before the switch, or the destructor could not find its way
    // back. mkdtemp writes the final name into tmpl, and dir keeps a copy that outlives that local
    // array.
    EmptyFolder()
    {
        char tmpl[] = "/tmp/vexal_assets_XXXXXX";
        dir = mkdtemp(tmpl);
        old = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
    }
    // Leaves the temporary folder before deleting it, so the process never stands in a folder that
    // is gone.
    ~EmptyFolder()
    {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    std::string dir, old;
};

// Finds the slot by pointer, not by file name. That keeps slots such as 11 and 12 apart, which
// load the same file into separate textures. A texture that belongs to another store gives -1.
int SlotOf(const CAssetStore& store, const Texture* t)
{
    for (int i = 0; i < CAssetStore::kTextureCount; ++i)
        if (store.GetTexture(i) == t)
            return i;
    // No slot number is negative, so a foreign texture shows up as a mismatch in the vectors
    // compared below.
    return -1;
}

}  // namespace

// Besides the single instance, this fixes the answer for indexes outside the tables: null rather
// than a crash. Looks run from 0 to 31, so 32 is the first one past the end, and -1 lies before
// the first font.
TEST(AssetStore, GetReturnsTheSameStore)
{
    CAssetStore* a = CAssetStore::Get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CAssetStore::Get(), a);
    EXPECT_EQ(a->GetTexture(91), nullptr);
    EXPECT_EQ(a->GetFont(-1), nullptr);
    EXPECT_EQ(a->GetLook(32), nullptr);
}

TEST(AssetStore, LoadsEverySlotWithAFileAndLeavesTheOthersEmpty)
{
    // A store local to the test, so nothing loaded here stays behind in the shared one from Get.
    CAssetStore store;
    store.LoadTextures();
    for (int slot = 0; slot < CAssetStore::kTextureCount; ++slot) {
        const TextureSlotInfo& info = CAssetStore::GetTextureSlotInfo(slot);
        Texture* t = store.GetTexture(slot);
        // A slot without a file still has a texture object, so callers get a pointer whose width
        // and height are 0 instead of null.
        ASSERT_NE(t, nullptr);
        if (info.file) {
            EXPECT_GT(t->GetWidth(), 0) << slot;
            EXPECT_FLOAT_EQ(t->GetScale(), info.scale) << slot;
        } else {
            EXPECT_EQ(t->GetWidth(), 0) << slot;
            EXPECT_EQ(t->GetHeight(), 0) << slot;
        }
    }
    // The loop compares the textures with the same table they are loaded from, so a wrong factor
    // in the table would pass there. These two are checked against literal values.
    EXPECT_FLOAT_EQ(store.GetTexture(1)->GetScale(), 1.09f);
    EXPECT_FLOAT_EQ(store.GetTexture(51)->GetScale(), 1.3f);

    // One file in two slots: two textures, the keep-BGR one exchanged.
    Texture* small = store.GetTexture(11);
    Texture* big = store.GetTexture(12);
    ASSERT_NE(small, big);
    // The pixel loop below takes its count from the first image and indexes both with it, so the
    // test must stop here if the widths differ.
    ASSERT_EQ(small->GetWidth(), big->GetWidth());
    const unsigned char* a = small->GetImage()->GetPixels();
    const unsigned char* b = big->GetImage()->GetPixels();
    const int n = small->GetWidth() * small->GetHeight();
    // Counts pixels whose first and third bytes are exchanged while the second is equal: 10, 20,
    // 30 in one image must be 30, 20, 10 in the other. Comparing the total with n gives one
    // failure message instead of one per pixel. Alpha is not compared.
    int swapped = 0;
    for (int i = 0; i < n; ++i)
        swapped += a[i * 4] == b[i * 4 + 2] && a[i * 4 + 2] == b[i * 4] && a[i * 4 + 1] == b[i * 4 + 1];
    EXPECT_EQ(swapped, n);
}

// Looks are checked on a store whose textures are loaded, first as a whole by texture slot and
// source blend, then by the properties that set single layers apart.
TEST(AssetStore, BuildsTheLookSlots)
{
    CAssetStore store;
    store.LoadTextures();
    // Generators per look, and the texture slot of each, in order.
    const std::vector<std::vector<int>> expected = {
        {1, 2, 3, 4, 5, 6, 7}, {}, {}, {}, {14, 15}, {16, 17}, {}, {18}, {19}, {20}, {11, 11}, {12, 12}, {},
        {8}, {9}, {10}, {33, 34}, {35, 36}, {37, 38}, {23, 24}, {21, 22}, {25}, {30, 31}, {28, 29}, {32},
        {41, 42}, {43, 44}, {45}, {48}, {49}, {50}, {50}};
    for (int look = 0; look < CAssetStore::kLookCount; ++look) {
        const BlobLook* l = store.GetLook(look);
        // Has to stop the test on a mismatch: the inner loop runs over the look's own generators
        // and would read past the end of a shorter expected row.
        ASSERT_EQ(l->generators.size(), expected[look].size()) << "look " << look;
        for (size_t i = 0; i < l->generators.size(); ++i) {
            EXPECT_EQ(SlotOf(store, l->generators[i]->texture), expected[look][i]) << "look " << look;
            EXPECT_EQ(l->generators[i]->srcBlend, 6);
        }
        EXPECT_FLOAT_EQ(l->alphaFactor, 1.0f);
        EXPECT_FLOAT_EQ(l->sizeFactor, 1.0f);
    }
    // Additive layers: player glows, the kind-2 glints, kind-4 coronas,
    // feeding glow and sparkles.
    EXPECT_EQ(store.GetLook(0)->generators[2]->dstBlend, 7);
    EXPECT_EQ(store.GetLook(0)->generators[3]->dstBlend, 1);
    EXPECT_EQ(store.GetLook(19)->generators[1]->dstBlend, 1);
    EXPECT_EQ(store.GetLook(25)->generators[1]->dstBlend, 1);
    EXPECT_EQ(store.GetLook(28)->generators[0]->dstBlend, 1);
    // Looks 30 and 31 both have a single layer on slot 50, so the slot table can't tell them
    // apart. The casts check that each got its own class of generator.
    EXPECT_NE(dynamic_cast<AnimatedSparkleBlobTexture*>(store.GetLook(30)->generators[0]), nullptr);
    EXPECT_NE(dynamic_cast<AnimatedRepulsorSparkleBlobTexture*>(store.GetLook(31)->generators[0]), nullptr);
    // A pulsing layer: repulsor overlay alpha 0.4 + 0.4 sin 5t.
    const auto* pulse = dynamic_cast<const SingleBlobTexture*>(store.GetLook(4)->generators[1]);
    // A failed cast gives null, and the lines below dereference it.
    ASSERT_NE(pulse, nullptr);
    EXPECT_FLOAT_EQ(pulse->rotationSpeed, -25.0f);
    EXPECT_FLOAT_EQ(pulse->alphaFreq, 5.0f);
    // Base and amplitude are equal, so the alpha swings between 0 and 0.8 and touches zero without
    // going negative.
    EXPECT_FLOAT_EQ(pulse->alphaBase, 0.4f);
    EXPECT_FLOAT_EQ(pulse->alphaAmp, 0.4f);
}

// The batches are compared as whole ordered vectors, so a batch added, dropped or moved in
// PrewarmBatcher fails here. Textures are identified by slot pointer, so this test doesn't call
// LoadTextures.
TEST(AssetStore, PrewarmFixesTheWorldLayering)
{
    CAssetStore store;
    CBatcher batcher;
    store.PrewarmBatcher(&batcher);
    // Turns a batch list into slot numbers in list order, which makes a failure readable as
    // numbers instead of pointers.
    auto slots = [&](int list) {
        std::vector<int> out;
        for (const QuadBatch* b : batcher.GetList(list))
            out.push_back(SlotOf(store, b->texture));
        return out;
    };
    // Slot 51 stands twice in a row, at positions 5 and 6: one texture with two blend pairs needs
    // two batches. The checks below use these positions, so a change in this order moves their
    // indexes as well.
    EXPECT_EQ(slots(CBatcher::kNormalList), (std::vector<int>{65, 8, 9, 10, 18, 51, 51, 1, 2, 3, 25, 21, 22, 27, 26, 33,
                                                              34, 35, 36, 37, 38, 0, 55, 56}));
    EXPECT_EQ(slots(CBatcher::kAdditiveList), (std::vector<int>{48, 49, 50, 62, 63, 54, 52, 4, 5, 6, 7, 24}));
    const std::vector<QuadBatch*>& normal = batcher.GetList(CBatcher::kNormalList);
    EXPECT_EQ(normal[5]->srcBlend, 6);
    EXPECT_EQ(normal[6]->srcBlend, 0);  // the vignette's darkening pair
    EXPECT_EQ(normal[6]->dstBlend, 6);
    // Position 1 is the batch of slot 8.
    EXPECT_EQ(normal[1]->capacity, 4792);
    // After prewarming, the current batch is the last one of the normal list, slot 56, and not one
    // from the additive list.
    EXPECT_EQ(batcher.GetCurrentBatch(), normal.back());
    EXPECT_EQ(batcher.GetCurrentBatch()->texture, store.GetTexture(56));
}

// No asset files at all: every slot stays empty, fonts stay unloaded with
// the warning, and drawing motes with the empty looks neither crashes nor
// divides by the missing sizes.
TEST(AssetStore, MissingFilesLeaveSlotsEmptyWithoutCrashing)
{
    // Drops any store an earlier test left behind. Otherwise Get could hand back one whose
    // textures were already loaded, and the empty folder would prove nothing.
    CAssetStore::Destroy();
    {
        // Must stand before the loads, since files are looked up from the current folder. Its
        // destructor restores the old folder at the closing brace, also when an ASSERT leaves the
        // test early.
        EmptyFolder empty;
        CAssetStore* store = CAssetStore::Get();
        store->LoadTextures();
        store->LoadFonts();
        for (int slot = 0; slot < CAssetStore::kTextureCount; ++slot) {
            EXPECT_EQ(store->GetTexture(slot)->GetWidth(), 0);
            EXPECT_FALSE(store->GetTexture(slot)->HasImage());
        }
        for (int slot = 0; slot < CAssetStore::kFontCount; ++slot)
            EXPECT_FALSE(store->GetFont(slot)->IsLoaded());
        // The log is searched for substrings, so other messages around the two expected ones do no
        // harm.
        const std::wstring log = CLog::Get().PendingText().c_str();
        EXPECT_NE(log.find(L"error loading font file fonts/FortuneCity.ttf"), std::wstring::npos);
        EXPECT_NE(log.find(L"error loading tga file"), std::wstring::npos);

        CBatcher batcher;
        BlobDrawView view;
        view.batcher = &batcher;
        view.zoom = 4.0f;
        CBlob mote;
        mote.radius = 10.0f;
        // The two calls cover both values of the flag, on the same mote and with the empty
        // textures.
        DrawBlob(view, mote, false, 0.5f, 1.0f);
        DrawBlob(view, mote, true, 1.0f, 1.0f);
        // Texts with unloaded fonts draw nothing.
        store->GetFont(2)->DrawText(&batcher, 0, 10, 10, L"nothing", -1);
        EXPECT_EQ(store->GetFont(2)->MeasureText(L"nothing"), 0);
        // The empty slots still got their batches, with no quad of size NaN.
        for (int list : {CBatcher::kNormalList, CBatcher::kAdditiveList})
            for (const QuadBatch* b : batcher.GetList(list))
                for (int i = 0; i < b->count; ++i)
                    EXPECT_FALSE(std::isnan(b->vertices[i].x));
        // Without this check, the loop above would also pass if nothing had been batched.
        EXPECT_FALSE(batcher.GetList(CBatcher::kNormalList).empty());
    }
    // Later users of Get must start from a new store, not from the one filled with empty slots
    // here.
    CAssetStore::Destroy();
}

// The slot tables as the game's data fixes them: file, size factor, keep-BGR
// flag and mip maps of every texture slot, size and style of every font.
TEST(AssetStore, SlotTablesHoldTheFixedNamesAndFactors)
{
    // The slot number is part of the row because the table has gaps: 33 to 45, 53 and 68 to 78 are
    // not listed.
    struct Row {
        int slot;
        const char* file;
        float scale;
        bool bgr, mip;
    };
    // Some files appear twice with different settings. Slots 11 and 12 differ in the keep-BGR
    // flag, as do 14 and 16, and 15 and 17, while 50 and 65 share a file with factors 1.1 and 1.0.
    // A slot therefore can't be replaced by another just because the file name matches.
    const Row rows[] = {
        {0, "crosshair_arrow.tga", 1.0f, false, true},    {1, "player1.tga", 1.09f, false, true},
        {2, "player2.tga", 1.09f, false, true},           {3, "player3.tga", 1.09f, false, true},
        {4, "player4.tga", 1.09f, false, true},           {5, "player5.tga", 1.09f, false, true},
        {6, "player6.tga", 1.09f, false, true},           {7, "player7.tga", 1.09f, false, true},
        {8, "simple_small.tga", 1.1f, false, true},       {9, "simple_big.tga", 1.1f, false, true},
        {10, "simple_inter.tga", 1.1f, false, true},      {11, "attractor.tga", 1.12f, true, true},
        {12, "attractor.tga", 1.12f, false, true},        {13, nullptr, 0.0f, false, false},
        {14, "repulsor_base.tga", 1.1f, true, true},      {15, "repulsor_layer.tga", 1.1f, true, true},
        {16, "repulsor_base.tga", 1.1f, false, true},     {17, "repulsor_layer.tga", 1.1f, false, true},
        {18, "target_small.tga", 1.11f, false, true},     {19, "target_big.tga", 1.11f, false, true},
        {20, "target_inter.tga", 1.11f, false, true},     {21, "ovarium_base1_big.tga", 1.0f, false, true},
        {22, "ovarium_base2_big.tga", 1.0f, false, true}, {23, "ovarium_base1_small.tga", 1.0f, false, true},
        {24, "ovarium_base2_small.tga", 1.0f, false, true}, {25, "ovarium_base1_inter.tga", 1.0f, false, true},
        {26, "ovarium_particle_big.tga", 1.0f, false, true}, {27, "ovarium_particle_small.tga", 1.0f, false, true},
        {28, "biophobe_big1.tga", 1.2f, false, true},     {29, "biophobe_big2.tga", 1.2f, false, true},
        {30, "biophobe_small1.tga", 1.2f, false, true},   {31, "biophobe_small2.tga", 1.2f, false, true},
        {32, "biophobe_inter.tga", 1.2f, false, true},    {46, nullptr, 0.0f, false, false},
        {47, nullptr, 0.0f, false, false},                {48, "BlobInnards.tga", 1.1f, false, true},
        {49, "BlobSparkles.tga", 1.11f, false, true},     {50, "anim_sparkle.tga", 1.1f, false, true},
        {51, "whiteblob.tga", 1.3f, false, true},         {52, "circle.tga", 1.3f, false, true},
        {54, "particle_atomic.tga", 1.3f, false, true},   {55, "VelmorinthLogo.tga", 1.0f, false, true},
        {56, "VexalLogo.tga", 1.0f, false, true},         {57, "button.tga", 1.2f, false, true},
        {58, "timewarp_inerts.tga", 1.0f, false, true},   {59, "timewarp_shell.tga", 1.0f, false, true},
        {60, "sizegoal_inerts.tga", 1.0f, false, true},   {61, "sizegoal_shell.tga", 1.0f, false, true},
        {62, "WallPiece.tga", 1.0f, false, true},         {63, "WallPieceRed.tga", 1.0f, false, true},
        {64, "WallPieceCorner.tga", 1.0f, false, true},   {65, "anim_sparkle.tga", 1.0f, false, true},
        {66, nullptr, 0.0f, false, false},                {67, nullptr, 0.0f, false, false},
        {79, "ambient_complete_g.tga", 1.0f, false, false}, {80, "ambient_master_g.tga", 1.0f, false, false},
        {81, "force_complete_g.tga", 1.0f, false, false}, {82, "force_master_g.tga", 1.0f, false, false},
        {83, "smart_complete_g.tga", 1.0f, false, false}, {84, "smart_master_g.tga", 1.0f, false, false},
        {85, "voyager_g.tga", 1.0f, false, false},        {86, "sun_g.tga", 1.0f, false, false},
        {87, "learn1_g.tga", 1.0f, false, false},         {88, "learn2_g.tga", 1.0f, false, false},
        {89, "learn3_g.tga", 1.0f, false, false},         {90, "unknown_g.tga", 1.0f, false, false},
    };
    for (const Row& r : rows) {
        const TextureSlotInfo& info = CAssetStore::GetTextureSlotInfo(r.slot);
        // For a slot without a file, only the missing name is checked; the zeros and flags in such
        // a row are fillers that are never compared.
        if (!r.file) {
            EXPECT_EQ(info.file, nullptr) << r.slot;
            continue;
        }
        ASSERT_NE(info.file, nullptr) << r.slot;
        EXPECT_STREQ(info.file, r.file) << r.slot;
        EXPECT_FLOAT_EQ(info.scale, r.scale) << r.slot;
        EXPECT_EQ(info.keepBGR, r.bgr) << r.slot;
        EXPECT_EQ(info.mipMaps, r.mip) << r.slot;
    }
    // Slots the project fills with art of its own are loaded like the rest:
    // mote looks with mip maps, the unlocked icons without, like the locked.
    for (int slot : {33, 38, 39, 40, 41, 45, 53}) EXPECT_TRUE(CAssetStore::GetTextureSlotInfo(slot).mipMaps) << slot;
    // Covers the eleven slots 68 to 78, for which only the mip map flag is fixed.
    for (int slot = 68; slot <= 78; ++slot) EXPECT_FALSE(CAssetStore::GetTextureSlotInfo(slot).mipMaps) << slot;

    struct FontRow {
        int size;
        bool italic, marker;
    };
    // Indexed by font slot. If the font count grew without a new row here, the extra entry would
    // be zero-filled and expect size 0.
    const FontRow fonts[CAssetStore::kFontCount] = {{8, false, false}, {10, false, true}, {12, false, true},
                                                    {11, true, true},  {14, false, true}, {15, true, false},
                                                    {16, false, true}, {22, false, true}, {30, false, false}};
    for (int slot = 0; slot < CAssetStore::kFontCount; ++slot) {
        const FontSlotInfo& info = CAssetStore::GetFontSlotInfo(slot);
        EXPECT_EQ(info.size, fonts[slot].size) << slot;
        EXPECT_EQ(info.italic, fonts[slot].italic) << slot;
        EXPECT_EQ(info.marker, fonts[slot].marker) << slot;
    }
    // The name comes without a folder, while the warning in the missing-files test shows it with
    // fonts/ in front.
    EXPECT_STREQ(CAssetStore::FontFileName(), "FortuneCity.ttf");
}
