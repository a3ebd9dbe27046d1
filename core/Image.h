// In-memory images and the TGA reader/writer (uncompressed true-colour and
// greyscale). Rows stay in file order (no flipping).
#pragma once

#include "core/CString.h"
#include "core/RefCount.h"

class CImage : public CRefCountBase {
public:
    enum {
        FORMAT_RGBA4444 = 0,  // 2 bytes, 4 alpha bits
        FORMAT_RGB = 1,       // 3 bytes
        FORMAT_RGBA5551 = 2,  // 2 bytes, 1 alpha bit
        FORMAT_RGBA = 3,      // 4 bytes, 8 alpha bits
        FORMAT_GREY = 4,      // 1 byte
        FORMAT_ALPHA = 5,     // 1 byte, 8 alpha bits
        FORMAT_GREY_ALPHA = 6,
        FORMAT_RGB_FLOAT = 7,   // 12 bytes
        FORMAT_RGB_DOUBLE = 8,  // 24 bytes
        FORMAT_COUNT = 9
    };

    // Takes ownership of pixels (new[]); null allocates a zeroed array.
    CImage(int format, int width, int height, unsigned char* pixels = nullptr);
    ~CImage() override;

    int GetFormat() const { return m_format; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    unsigned char* GetPixels() { return m_pixels; }
    const unsigned char* GetPixels() const { return m_pixels; }
    int GetBytesPerPixel() const { return BytesPerPixel(m_format); }
    int GetAlphaBits() const { return AlphaBits(m_format); }
    long long GetDataSize() const;

    static int BytesPerPixel(int format);
    static int AlphaBits(int format);

private:
    int m_format;
    int m_width;
    int m_height;
    unsigned char* m_pixels;
};

class IImageIO {
public:
    virtual ~IImageIO() {}
    virtual CSmartPtr<CImage> ReadImage(const wchar_t* name, bool keepBGR) = 0;
    virtual bool WriteImage(const wchar_t* name, CImage* image) = 0;
};

class CImageIO_Targa : public IImageIO {
public:
    CSmartPtr<CImage> ReadImage(const wchar_t* name, bool keepBGR = false) override;
    bool WriteImage(const wchar_t* name, CImage* image) override;
};

// A new image of the first `height` rows of the image, each cut to its first
// `width` pixels: the lower-left corner of an image whose rows run bottom
// first. The size is held to the image's own.
CSmartPtr<CImage> CropImage(const CImage& image, int width, int height);

// Exchanges bytes 0 and 2 of every pixel of 3 or 4 bytes.
void SwapRedBlue(unsigned char* pixels, int pixelsPerRow, int bytesPerPixel, int rows);
