// Images and the TGA reader/writer.
#include "core/Image.h"

#include <cstring>
#include <new>

#include "core/File.h"
#include "core/Log.h"

namespace {
// Both tables are indexed by the FORMAT_ values of CImage, so a new format needs an entry in each
// at the same position. FORMAT_GREY_ALPHA, index 6, takes 2 bytes with 8 alpha bits.
const int kBytesPerPixel[CImage::FORMAT_COUNT] = {2, 3, 2, 4, 1, 1, 2, 12, 24};
const int kAlphaBits[CImage::FORMAT_COUNT] = {4, 0, 1, 8, 0, 8, 8, 0, 0};
}  // namespace

// An unknown format yields 0 instead of reading past the table, which also makes GetDataSize
// return 0 for such an image.
int CImage::BytesPerPixel(int format) {
    return (format >= 0 && format < FORMAT_COUNT) ? kBytesPerPixel[format] : 0;
}

int CImage::AlphaBits(int format) { return (format >= 0 && format < FORMAT_COUNT) ? kAlphaBits[format] : 0; }

// Negative sizes become 0 before GetDataSize uses them. A buffer passed in is not checked, so it
// must hold at least GetDataSize() bytes.
CImage::CImage(int format, int width, int height, unsigned char* pixels)
    : m_format(format), m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height), m_pixels(pixels) {
    if (!m_pixels) {
        long long n = GetDataSize();
        // An empty image still gets one byte, so the array exists even when there are no pixels.
        m_pixels = new unsigned char[n > 0 ? (size_t)n : 1]();
    }
}

CImage::~CImage() { delete[] m_pixels; }

// The cast makes the whole product 64-bit: 65535 x 65535 x 4 is 17179344900, far beyond an int.
long long CImage::GetDataSize() const { return (long long)m_width * m_height * GetBytesPerPixel(); }

CSmartPtr<CImage> CropImage(const CImage& image, int width, int height) {
    width = width < 0 ? 0 : (width > image.GetWidth() ? image.GetWidth() : width);
    height = height < 0 ? 0 : (height > image.GetHeight() ? image.GetHeight() : height);
    CSmartPtr<CImage> cropped(new CImage(image.GetFormat(), width, height));
    const size_t bpp = (size_t)image.GetBytesPerPixel();
    // Source and target rows have different strides. Cropping a 100 pixel wide RGB image to 64
    // copies 192 bytes from every 300.
    const size_t rowIn = (size_t)image.GetWidth() * bpp, rowOut = (size_t)width * bpp;
    for (int y = 0; y < height && rowOut > 0; ++y)
        std::memcpy(cropped->GetPixels() + y * rowOut, image.GetPixels() + y * rowIn, rowOut);
    return cropped;
}

// The exchange is its own inverse, so reading and writing share it. Other pixel sizes return
// untouched, which lets callers pass 16-bit and greyscale data without a test of their own.
void SwapRedBlue(unsigned char* pixels, int pixelsPerRow, int bytesPerPixel, int rows) {
    if (!pixels || (bytesPerPixel != 3 && bytesPerPixel != 4)) return;
    long long n = (long long)pixelsPerRow * rows;
    for (long long i = 0; i < n; ++i) {
        unsigned char* p = pixels + i * bytesPerPixel;
        unsigned char t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}

namespace {

// Reads width x height x bytes per pixel from the file's position. The size
// is computed in 64 bits, so a header that claims more than the file holds
// is refused instead of wrapping to a small count.
unsigned char* ReadPixels(CFile& file, bool positionOk, int width, int height, int bytesPerPixel, long long& size) {
    size = (long long)width * height * bytesPerPixel;
    if (!positionOk || size > file.GetRemaining()) return nullptr;
    // One byte is allocated for an empty image, so a null result means failure and not zero
    // pixels.
    unsigned char* pixels = new (std::nothrow) unsigned char[size > 0 ? (size_t)size : 1];
    if (!pixels) return nullptr;
    if (!file.Read(pixels, (int)size)) {
        delete[] pixels;
        return nullptr;
    }
    return pixels;
}

}  // namespace

CSmartPtr<CImage> CImageIO_Targa::ReadImage(const wchar_t* name, bool keepBGR) {
    CFile file;
    if (!file.OpenRead(name, nullptr) || file.GetSize() < 18) return CSmartPtr<CImage>();
    unsigned char h[18];
    // The size check above guarantees that these 18 header bytes exist.
    file.Read(h, 18);
    int idLength = h[0];
    int type = h[2];
    // Sizes are stored low byte first: 0x40 followed by 0x01 gives 320.
    int width = h[12] | (h[13] << 8);
    int height = h[14] | (h[15] << 8);
    int depth = h[16];
    // Only the low four bits count alpha bits. The origin flags above them are dropped, so rows
    // keep the order of the file.
    int alphaBits = h[17] & 0x0F;
    // An id that runs past the end leaves no pixels to read.
    bool positionOk = idLength == 0 || file.Seek(18 + idLength);

    // Depth and alpha bits must match as a pair; 32 bits with 0 alpha bits is refused, for
    // example.
    if (type == 2) {
        int format;
        if (depth == 16 && alphaBits == 1) format = CImage::FORMAT_RGBA5551;
        else if (depth == 16 && alphaBits == 4) format = CImage::FORMAT_RGBA4444;
        else if (depth == 24 && alphaBits == 0) format = CImage::FORMAT_RGB;
        else if (depth == 32 && alphaBits == 8) format = CImage::FORMAT_RGBA;
        else {
            CLog::Error(L"ReadRGB : unsupported .tga format: (%i bpp, %i alphaBits)", depth, alphaBits);
            ReportError(L"ReadRGB : unsupported .tga format: (%i bpp, %i alphaBits)", depth, alphaBits);
            return CSmartPtr<CImage>();  // only when the fatal hook returns
        }
        int bpp = depth / 8;
        long long size;
        unsigned char* pixels = ReadPixels(file, positionOk, width, height, bpp, size);
        if (!pixels) {
            CLog::Printf(L"ReadRGB : error reading targa.");
            return CSmartPtr<CImage>();
        }
        // TGA stores blue first, so the bytes are exchanged unless the caller wants them as
        // stored.
        if (!keepBGR) SwapRedBlue(pixels, width, bpp, height);
        // The image takes over the buffer here, so it must not be deleted in this method.
        return CSmartPtr<CImage>(new CImage(format, width, height, pixels));
    }
    if (type == 3) {
        if (depth != 8 || alphaBits != 0) {
            CLog::Error(L"ReadGreyscale : unsupported .tga format: (%i bpp, %i alphaBits)", depth, alphaBits);
            ReportError(L"ReadGreyscale : unsupported .tga format: (%i bpp, %i alphaBits)", depth, alphaBits);
            return CSmartPtr<CImage>();
        }
        long long size;
        unsigned char* pixels = ReadPixels(file, positionOk, width, height, 1, size);
        if (!pixels) {
            CLog::Printf(L"ReadGreyscale : error reading targa.");
            return CSmartPtr<CImage>();
        }
        return CSmartPtr<CImage>(new CImage(CImage::FORMAT_GREY, width, height, pixels));
    }
    CLog::Printf(L"CImageIO_Targa::ReadImage : unsupported .tga format (%i)", type);
    return CSmartPtr<CImage>();
}

bool CImageIO_Targa::WriteImage(const wchar_t* name, CImage* image) {
    if (!name || !name[0] || !image) return false;
    int bpp = image->GetBytesPerPixel();
    int depth = bpp * 8;
    unsigned char type, descriptor;
    // The layout is settled before the file is opened, so an unsupported format leaves an existing
    // file alone. FORMAT_GREY and FORMAT_ALPHA both become type 3 and read back as FORMAT_GREY.
    if (depth == 32) {
        type = 2;
        descriptor = (unsigned char)image->GetAlphaBits();
    } else if (depth == 24) {
        type = 2;
        descriptor = 0;
    } else if (depth == 8) {
        type = 3;
        descriptor = 0;
    } else {
        return false;
    }
    int width = image->GetWidth(), height = image->GetHeight();
    if (width > 65535 || height > 65535) return false;  // the header cannot say it
    CFile file;
    // Binary mode matters: text mode would expand each byte of value 10 into two.
    if (!file.OpenWriteMode(name, false, false)) return false;
    unsigned char h[18];
    std::memset(h, 0, sizeof h);
    h[2] = type;
    h[12] = (unsigned char)(width & 0xFF);
    h[13] = (unsigned char)(width >> 8);
    h[14] = (unsigned char)(height & 0xFF);
    h[15] = (unsigned char)(height >> 8);
    h[16] = (unsigned char)depth;
    h[17] = descriptor;
    long long size = image->GetDataSize();
    // The exchange runs on a copy, so the caller's image keeps its red-first order.
    unsigned char* copy = new (std::nothrow) unsigned char[size > 0 ? (size_t)size : 1];
    if (!copy) {
        file.Close();
        return false;
    }
    if (size > 0) std::memcpy(copy, image->GetPixels(), (size_t)size);
    SwapRedBlue(copy, width, bpp, height);
    // A short write or a failed close (full disk) is reported, never taken
    // for a saved file.
    bool ok = file.Write(18, h) && file.Write((int)size, copy);
    delete[] copy;
    if (!file.Close()) ok = false;
    return ok;
}
