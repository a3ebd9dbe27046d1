// Windows cursor file reader and the SDL cursor made from it.
#include "platform/Cursor.h"

#include <SDL.h>

#include <cstdio>

namespace Platform {

namespace {
// Reads a Windows cursor file into top-down RGBA pixels and makes it the SDL mouse cursor.
// DecodeCursorFile checks the header, bounds and bitmap sizes before it reads pixels, because the
// small integer readers check nothing themselves. LoadGameCursor keeps the cursor and its surface
// in statics, falls back to the system arrow, and reports whether the file's own image is in use.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

bool Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}
}  // namespace

bool DecodeCursorFile(const std::vector<uint8_t>& b, CursorImage& image, std::string* error)
{
    // The 6-byte file header plus one 16-byte directory entry; only the first image is used.
    if (b.size() < 6 + 16)
        return Fail(error, "file too short");
    if (U16(b, 0) != 0 || U16(b, 2) != 2 || U16(b, 4) == 0)
        return Fail(error, "not a cursor file");
    size_t entry = 6;
    uint32_t hotX = U16(b, entry + 4), hotY = U16(b, entry + 6);
    uint32_t size = U32(b, entry + 8), offset = U32(b, entry + 12);
    // Comparing size with the remaining bytes avoids adding two 32-bit values that could wrap. The
    // minimum of 40 covers the bitmap header fields read below.
    if (offset >= b.size() || size > b.size() - offset || size < 40)
        return Fail(error, "image outside the file");
    size_t at = offset;
    if (b[at] == 0x89 && b[at + 1] == 'P')
        return Fail(error, "PNG cursor images are not supported");
    uint32_t headerSize = U32(b, at);
    int32_t width = int32_t(U32(b, at + 4));
    int32_t doubledHeight = int32_t(U32(b, at + 8));
    uint32_t bits = U16(b, at + 14);
    uint32_t compression = U32(b, at + 16);
    uint32_t coloursUsed = U32(b, at + 32);
    if (headerSize < 40 || headerSize > size)
        return Fail(error, "bad bitmap header");
    if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512 || doubledHeight % 2)
        return Fail(error, "bad cursor size");
    if (compression != 0)
        return Fail(error, "compressed cursor bitmaps are not supported");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Fail(error, "unsupported colour depth");
    // The stored height counts the colour rows and the mask rows together, so 64 means a cursor 32
    // high.
    int height = doubledHeight / 2;
    uint32_t paletteSize = 0;
    if (bits <= 8)
    {
        // Zero colours used means a full palette, such as 16 entries at 4 bits.
        paletteSize = coloursUsed ? coloursUsed : (1u << bits);
        if (paletteSize > (1u << bits))
            return Fail(error, "bad palette size");
    }
    size_t palette = at + headerSize;
    // Rows are padded to 4 bytes: 20 pixels at 4 bits are 80 bits, which take 12 bytes, and their
    // mask row takes 4.
    size_t xorRow = ((size_t(width) * bits + 31) / 32) * 4;
    size_t andRow = ((size_t(width) + 31) / 32) * 4;
    size_t xorStart = palette + paletteSize * 4;
    size_t andStart = xorStart + xorRow * height;
    size_t end = andStart + andRow * height;
    if (end > size_t(offset) + size)
        return Fail(error, "bitmap data truncated");

    image.width = width;
    image.height = height;
    // A hot spot outside the image falls back to 0 on that axis.
    image.hotX = int(hotX < uint32_t(width) ? hotX : 0);
    image.hotY = int(hotY < uint32_t(height) ? hotY : 0);
    image.rgba.assign(size_t(width) * height * 4, 0);
    bool anyAlpha = false;
    // If every alpha byte is zero, the alpha channel is taken as unused and the mask alone decides
    // transparency; otherwise the cursor would be invisible.
    if (bits == 32)
        for (int y = 0; y < height && !anyAlpha; ++y)
            for (int x = 0; x < width; ++x)
                if (b[xorStart + y * xorRow + x * 4 + 3] != 0)
                {
                    anyAlpha = true;
                    break;
                }
    for (int y = 0; y < height; ++y)
    {
        size_t row = xorStart + size_t(height - 1 - y) * xorRow;   // rows are stored bottom-up
        size_t mask = andStart + size_t(height - 1 - y) * andRow;
        for (int x = 0; x < width; ++x)
        {
            uint8_t r, g, bl, a;
            if (bits == 32 || bits == 24)
            {
                size_t p = row + size_t(x) * (bits / 8);
                bl = b[p];
                g = b[p + 1];
                r = b[p + 2];
                a = (bits == 32 && anyAlpha) ? b[p + 3] : 255;
            }
            else
            {
                uint32_t index;
                if (bits == 8)
                    index = b[row + x];
                else if (bits == 4)
                    index = (b[row + x / 2] >> ((x % 2) ? 0 : 4)) & 15;
                else
                    index = (b[row + x / 8] >> (7 - x % 8)) & 1;
                // A palette may be shorter than the bit depth allows; such indices take the first
                // entry.
                if (index >= paletteSize)
                    index = 0;
                size_t p = palette + index * 4;
                bl = b[p];
                g = b[p + 1];
                r = b[p + 2];
                a = 255;
            }
            bool transparent = (b[mask + x / 8] >> (7 - x % 8)) & 1;
            if (transparent && !(bits == 32 && anyAlpha))
                a = 0;
            uint8_t* out = &image.rgba[(size_t(y) * width + x) * 4];
            out[0] = r;
            out[1] = g;
            out[2] = bl;
            out[3] = a;
        }
    }
    return true;
}

bool LoadGameCursor(const std::string& path, std::string* error)
{
    static SDL_Cursor* cursor = nullptr;   // kept for the life of the process
    static SDL_Surface* surface = nullptr;
    // Later calls reuse the first result, whatever path they pass.
    if (cursor)
    {
        SDL_SetCursor(cursor);
        return surface != nullptr;
    }
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[4096];
        size_t n;
        // Stops gathering at 1 MiB, so a huge file is cut off rather than loaded whole.
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() < (1u << 20))
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    else if (error)
        *error = "file not found";
    CursorImage image;
    if (!bytes.empty() && DecodeCursorFile(bytes, image, error))
    {
        // The surface refers to these pixels without copying them, so they must live as long as it
        // does.
        static std::vector<uint8_t> pixels;
        pixels = image.rgba;
        surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32, image.width * 4,
                                                     SDL_PIXELFORMAT_RGBA32);
        if (surface)
            cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
        if (!cursor && surface)
        {
            // Clearing the surface makes the return value false once the arrow has taken over.
            SDL_FreeSurface(surface);
            surface = nullptr;
            if (error)
                *error = SDL_GetError();
        }
    }
    if (!cursor)
        cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (cursor)
        SDL_SetCursor(cursor);
    return surface != nullptr;
}

void ShowSystemCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace Platform
