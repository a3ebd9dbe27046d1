// The game's mouse cursor: "Vexal.cur" (a Windows cursor file) read by our
// own parser into an SDL colour cursor, or the system arrow when the file is
// missing or cannot be read. Handles are opaque so that callers need no SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// A decoded cursor image: RGBA rows top-down and the hot spot.
struct CursorImage {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<uint8_t> rgba;   // width * height * 4
};

// Parses the bytes of a .cur file (the first image: uncompressed bitmap of
// 1, 4, 8, 24 or 32 bits with its AND mask). False for anything damaged or
// unsupported; the reason goes to error when given.
bool DecodeCursorFile(const std::vector<uint8_t>& bytes, CursorImage& image, std::string* error = nullptr);

// Loads the cursor file (UTF-8 path) as the window's cursor; the system
// arrow when that fails. The cursor stays loaded for the life of the process.
// Returns true when the file's cursor is in use.
bool LoadGameCursor(const std::string& path, std::string* error = nullptr);

// Shows or hides the system cursor over the game window.
void ShowSystemCursor(bool visible);

}  // namespace Platform
