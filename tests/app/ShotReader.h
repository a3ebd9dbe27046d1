// Reads back a screenshot the game wrote, for the black-box tests that look
// at its pixels. The game's own TGA reader runs in a child, so that the test
// process runs no game code of its own (the games fork from it).
#pragma once

#include "GameProcess.h"

#include "core/File.h"
#include "core/Image.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gametest {

// A screenshot as read back: RGB bytes, bottom row first (as the frame
// buffer holds them).
struct Shot
{
    int width = 0, height = 0, bytesPerPixel = 0;
    std::vector<unsigned char> pixels;

    const unsigned char* At(int x, int yUp) const
    {
        return &pixels[(size_t(yUp) * width + x) * bytesPerPixel];
    }
    // Brightness: the sum of the three colour bytes.
    int Sum(int x, int yUp) const
    {
        const unsigned char* p = At(x, yUp);
        return p[0] + p[1] + p[2];
    }
};

// Reads name (under the user folder) into shot; the child hands the pixels
// over through the file rawPath. False when the image cannot be read or
// holds fewer than three bytes a pixel.
inline bool ReadShot(const std::string& userFolder, const std::string& name, const std::string& rawPath, Shot& shot)
{
    pid_t child = fork();
    if (child == 0)
    {
        GetAppEnvironment().SetUserFolder(CString::FromUTF8((userFolder + "/").c_str()).c_str());
        CImageIO_Targa reader;
        CSmartPtr<CImage> image = reader.ReadImage(CString::FromUTF8(name.c_str()).c_str());
        if (!image)
            _exit(1);
        FILE* f = std::fopen(rawPath.c_str(), "wb");
        if (!f)
            _exit(2);
        const int header[3] = {image->GetWidth(), image->GetHeight(), image->GetBytesPerPixel()};
        std::fwrite(header, sizeof header, 1, f);
        std::fwrite(image->GetPixels(), 1, size_t(image->GetDataSize()), f);
        std::fclose(f);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    std::string raw = ReadFile(rawPath);
    int header[3];
    if (raw.size() < sizeof header)
        return false;
    std::memcpy(header, raw.data(), sizeof header);
    shot.width = header[0];
    shot.height = header[1];
    shot.bytesPerPixel = header[2];
    shot.pixels.assign(raw.begin() + sizeof header, raw.end());
    return shot.bytesPerPixel >= 3 && shot.pixels.size() == size_t(shot.width) * shot.height * shot.bytesPerPixel;
}

}  // namespace gametest
