// Textures with lazy upload and the registry that brings them back after a
// new GL context. See Texture.h.
#include "render/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

#include "core/Image.h"
#include "core/Log.h"

namespace {

// Never destroyed: textures with static storage may outlive any ordinary
// static and still unregister themselves at exit.
std::vector<Texture*>& Registry() {
    // Created at the first call, so a texture loaded from a static initializer finds the registry
    // ready in whatever order the source files are initialized.
    static std::vector<Texture*>* textures = new std::vector<Texture*>;
    return *textures;
}

void Register(Texture* t) { Registry().push_back(t); }

// 16-bit TGA pixels (little-endian words) to 8-bit RGBA, in the byte order the
// reader gives 24/32-bit images: R,G,B unless keepBGR.
unsigned char* Expand16(const CImage& img, bool keepBGR) {
    const int n = img.GetWidth() * img.GetHeight();
    const unsigned char* src = img.GetPixels();
    // The buffer comes from new[] because the CImage that receives it in MakeUploadable takes it
    // over. The cast to size_t comes before the multiplication by 4, so that step is not done in
    // int.
    unsigned char* out = new unsigned char[static_cast<size_t>(n) * 4];
    const bool a4 = img.GetFormat() == CImage::FORMAT_RGBA4444;
    for (int i = 0; i < n; ++i) {
        unsigned w = static_cast<unsigned>(src[2 * i]) | (static_cast<unsigned>(src[2 * i + 1]) << 8);
        unsigned r, g, b, a;
        if (a4) {
            // Multiplying by 17 spreads 4 bits over the full byte range: 0 stays 0, 8 becomes 136
            // and 15 becomes 255.
            b = (w & 0xF) * 17;
            g = ((w >> 4) & 0xF) * 17;
            r = ((w >> 8) & 0xF) * 17;
            a = ((w >> 12) & 0xF) * 17;
        } else {
            // Adding 15, about half of 31, rounds to the nearest value instead of down: 16 gives
            // (4080 + 15) / 31 = 132, and 31 still gives 255.
            b = ((w & 0x1F) * 255 + 15) / 31;
            g = (((w >> 5) & 0x1F) * 255 + 15) / 31;
            r = (((w >> 10) & 0x1F) * 255 + 15) / 31;
            a = (w & 0x8000) ? 255 : 0;
        }
        unsigned char* p = out + 4 * i;
        p[0] = static_cast<unsigned char>(keepBGR ? b : r);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(keepBGR ? r : b);
        p[3] = static_cast<unsigned char>(a);
    }
    return out;
}

// Makes the image one GL can take as 8-bit channels with a matching pixel
// format: 16-bit images are expanded to RGBA, float images are refused.
bool MakeUploadable(CSmartPtr<CImage>& img, bool keepBGR) {
    if (img.IsNull()) return false;
    if (img->GetWidth() <= 0 || img->GetHeight() <= 0 || !img->GetPixels()) return false;
    switch (img->GetFormat()) {
    case CImage::FORMAT_RGB:
    case CImage::FORMAT_RGBA:
    case CImage::FORMAT_GREY:
    case CImage::FORMAT_ALPHA:
    case CImage::FORMAT_GREY_ALPHA:
        return true;
    case CImage::FORMAT_RGBA4444:
    case CImage::FORMAT_RGBA5551: {
        unsigned char* rgba = Expand16(*img, keepBGR);
        // The new image reads its size from the old one before the assignment replaces it. img is
        // the caller's own pointer, so the caller goes on with the expanded image.
        img = new CImage(CImage::FORMAT_RGBA, img->GetWidth(), img->GetHeight(), rgba);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

Texture_Base::Texture_Base() : resident(false), mipMaps(false), scale(0.0f), glName(-1) {}

Texture_Base::~Texture_Base() {}

Texture::Texture() {}

Texture::~Texture() {
    if (resident) Release();
    // A texture that goes away must not stay in the registry: a later
    // release or reload of all textures would touch freed memory.
    std::vector<Texture*>& reg = Registry();
    // A texture loaded several times has several entries; std::remove takes out all of them, so
    // none is left pointing here.
    reg.erase(std::remove(reg.begin(), reg.end(), this), reg.end());
}

void Texture::Bind() {
    if (!resident) Upload();
    // Without an image the upload fails, and whatever texture was bound before stays bound.
    if (!resident) return;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(glName));
}

bool Texture::Upload() {
    Release();
    if (image.IsNull()) return false;
    // Set before the GL object is complete because Release does nothing while the flag is false:
    // the failure path of the mip map build needs it to delete the new name.
    resident = true;
    GLuint id = 0;
    glGenTextures(1, &id);
    glName = static_cast<int>(id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    const GLenum format = static_cast<GLenum>(GetGLFormat());
    // Rows of 1- and 3-byte pixels are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int w = image->GetWidth(), h = image->GetHeight();
    if (mipMaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // GLU returns 0 on success and rescales sizes that are not powers of two.
        if (gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, w, h, format, GL_UNSIGNED_BYTE, image->GetPixels()) != 0) {
            CLog::Warning(L"error building mip maps for %s", name.c_str());
            Release();
        }
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // GL's default minification filter expects mip levels. With level 0 alone the texture
        // would be incomplete and could not be sampled, so the filter has to be set here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, format, GL_UNSIGNED_BYTE, image->GetPixels());
    }
    return resident;
}

void Texture::Release() {
    // Keeps the -1 of an unloaded texture away from GL and lets a second call do nothing, as
    // happens for a texture registered twice.
    if (!resident) return;
    GLuint id = static_cast<GLuint>(glName);
    glDeleteTextures(1, &id);
    glName = -1;
    resident = false;
}

int Texture::GetGLFormat() const {
    if (image.IsNull()) return GL_RGBA;
    switch (image->GetFormat()) {
    case CImage::FORMAT_RGB: return GL_RGB;
    case CImage::FORMAT_GREY: return GL_LUMINANCE;
    case CImage::FORMAT_ALPHA: return GL_ALPHA;
    case CImage::FORMAT_GREY_ALPHA: return GL_LUMINANCE_ALPHA;
    default: return GL_RGBA;
    }
}

bool Texture::LoadTGA(const wchar_t* fileName, float newScale, bool keepBGR) {
    Release();
    // An empty name fails after the GL object is gone but leaves the earlier image, which the next
    // Bind uploads again. A failed read further down leaves no image.
    if (!fileName || !fileName[0]) return false;
    std::wstring path = L"Textures/";
    path += fileName;
    name = fileName;
    CImageIO_Targa reader;
    image = reader.ReadImage(path.c_str(), keepBGR);
    if (!image.IsNull() && !MakeUploadable(image, keepBGR)) {
        CLog::Warning(L"unsupported pixel format in %s", path.c_str());
        image = nullptr;
    }
    if (image.IsNull()) {
        CLog::Printf(L"error loading tga file %s", path.c_str());
        return false;
    }
    // Upload reads this flag, so DisableMipMaps takes effect when called between the load and the
    // first Bind.
    mipMaps = true;
    scale = newScale;
    Register(this);
    return true;
}

bool Texture::CreateFromPixels(uint8_t* pixels, int width, int height) {
    Release();
    scale = 1.0f;
    mipMaps = false;
    image = new CImage(CImage::FORMAT_GREY_ALPHA, width, height, pixels);
    Register(this);
    return true;
}

bool Texture::CreateFromImage(CImage* img, float newScale, bool mipMapped) {
    Release();
    // The check and any conversion work on a local pointer, so a refused image leaves the member
    // image as it was.
    CSmartPtr<CImage> held(img);
    if (!MakeUploadable(held, false)) return false;
    image = held;
    scale = newScale;
    mipMaps = mipMapped;
    Register(this);
    return true;
}

int Texture::GetWidth() const { return image.IsNull() ? 0 : image->GetWidth(); }
int Texture::GetHeight() const { return image.IsNull() ? 0 : image->GetHeight(); }

void ReleaseAllTextures() {
    // Only the GL objects go; the images stay in memory, and the next Bind uploads from them.
    for (Texture* t : Registry()) t->Release();
}

void ReloadAllTextures() {
    for (Texture* t : Registry())
        if (t->IsResident()) t->Upload();
}

int GetRegisteredTextureCount() { return static_cast<int>(Registry().size()); }
