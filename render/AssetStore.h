// The one store of drawing assets: nine fonts, texture slots 0..90 and mote
// look slots 0..31, reached by slot number. Game initialisation fills it once
// (LoadTextures, LoadFonts, PrewarmBatcher); it lives until final shutdown.
//
// A slot whose file is missing keeps a texture without image: its width and
// height read 0 and drawing code that divides by them skips the draw.
#pragma once

#include "render/BlobLooks.h"

class Texture;
class CTTFont;
class CBatcher;

// One texture slot: its file below "Textures/" (null for an unused slot),
// the size factor, the reader's keep-BGR flag and whether mip maps are built.
struct TextureSlotInfo {
    const char* file;
    float scale;
    bool keepBGR;
    bool mipMaps;
};

// One font slot.
struct FontSlotInfo {
    int size;
    bool italic;
    bool marker;  // "&" highlights the next character
};

class CAssetStore {
public:
    enum { kFontCount = 9, kTextureCount = 91, kLookCount = 32 };

    // The store, created empty on first use; never null.
    static CAssetStore* Get();
    // Final shutdown: deletes the store (a later Get makes a new empty one).
    static void Destroy();

    CAssetStore();
    ~CAssetStore();
    CAssetStore(const CAssetStore&) = delete;
    CAssetStore& operator=(const CAssetStore&) = delete;

    void LoadTextures();
    void LoadFonts();
    void PrewarmBatcher(CBatcher* batcher);

    // Out-of-range slots give null.
    CTTFont* GetFont(int slot) const;
    Texture* GetTexture(int slot) const;
    BlobLook* GetLook(int slot);

    static const TextureSlotInfo& GetTextureSlotInfo(int slot);  // slot 0..90
    static const FontSlotInfo& GetFontSlotInfo(int slot);        // slot 0..8
    static const char* FontFileName() { return "FortuneCity.ttf"; }

private:
    void BuildLooks();

    CTTFont* fonts[kFontCount];
    Texture* textures[kTextureCount];
    BlobLook looks[kLookCount];
};
