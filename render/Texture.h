// 2D textures made from images, uploaded to OpenGL lazily at their first bind
// and kept in one registry so that a new GL context can get them back.
// Loading reads the image only; nothing touches GL before Bind. An image GL
// cannot take as it stands (16-bit, ...) is converted at load or refused.
#pragma once

#include <cstdint>
#include <string>

#include "core/RefCount.h"

class CImage;

class Texture_Base {
public:
    Texture_Base();
    virtual ~Texture_Base();

    virtual void Bind() = 0;
    virtual bool Upload() = 0;
    virtual void Release() = 0;
    virtual int GetGLFormat() const = 0;

    bool IsResident() const { return resident; }
    bool HasImage() const { return !image.IsNull(); }
    float GetScale() const { return scale; }
    const wchar_t* GetName() const { return name.c_str(); }
    CImage* GetImage() const { return image.Get(); }
    int GetGLName() const { return glName; }

protected:
    bool resident;
    bool mipMaps;
    float scale;
    std::wstring name;
    CSmartPtr<CImage> image;
    int glName;
};

class Texture : public Texture_Base {
public:
    Texture();
    ~Texture() override;

    // Uploads first when not resident; binds nothing when still not resident.
    void Bind() override;
    // Releases, then creates the GL object from the image. Returns resident.
    bool Upload() override;
    // Deletes the GL object when resident.
    void Release() override;
    // GL pixel format of the image as uploaded.
    int GetGLFormat() const override;

    // Reads "Textures/<name>" (per-user folder first); registers on success.
    bool LoadTGA(const wchar_t* fileName, float scale, bool keepBGR);
    // Takes ownership of width x height luminance-alpha pixels (2 bytes each,
    // allocated with new[]); no mip maps, scale 1. Always true.
    bool CreateFromPixels(uint8_t* pixels, int width, int height);
    // Takes an image as it stands (tools, tests). False for a null image or
    // one that cannot be made uploadable; registers on success.
    bool CreateFromImage(CImage* img, float scale, bool mipMapped);

    // 0 without an image.
    int GetWidth() const;
    int GetHeight() const;
    void DisableMipMaps() { mipMaps = false; }
};

// Release on every registered texture (before the GL context goes away).
void ReleaseAllTextures();
// Upload on every registered texture whose resident flag is set.
void ReloadAllTextures();
// Number of registry entries (a texture appears once per successful load).
int GetRegisteredTextureCount();
