// The reader of Windows cursor files: hot spot, colours, the AND mask, and
// damaged files refused without reading past their end.
#include "platform/Cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }

// A 4 x 2 cursor of the given depth; pixel (0, 0) (top left) is transparent
// through the AND mask, hot spot (1, 1).
std::vector<uint8_t> MakeCursor(int bits)
{
    const int w = 4, h = 2;
    std::vector<uint8_t> image;
    Put32(image, 40);
    Put32(image, w);
    Put32(image, h * 2);
    Put16(image, 1);
    Put16(image, bits);
    for (int i = 0; i < 6; ++i)
        Put32(image, 0);   // compression, size, resolution, colours used, important
    if (bits == 1)
    {
        Put32(image, 0x00000000);   // black
        Put32(image, 0x00FF8000);   // index 1: (255, 128, 0)
    }
    // XOR rows bottom-up: bottom row, then top row.
    for (int row = 0; row < h; ++row)
    {
        if (bits == 32)
            for (int x = 0; x < w; ++x)
            {
                image.push_back(uint8_t(x * 10));   // blue
                image.push_back(uint8_t(row * 100)); // green
                image.push_back(200);                // red
                image.push_back(0);                  // no alpha: the mask decides
            }
        else
            Put32(image, 0x000000F0);   // 4 pixels of index 1 (first pixel in the top bit)
    }
    // AND mask rows bottom-up: top row has its first pixel transparent.
    Put32(image, 0x00000000);
    Put32(image, 0x00000080);

    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 2);
    Put16(file, 1);
    file.push_back(w);
    file.push_back(h);
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);   // hot spot x
    Put16(file, 1);   // hot spot y
    Put32(file, uint32_t(image.size()));
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(CursorFile, DecodesTrueColourAndPalettedImages)
{
    Platform::CursorImage img;
    ASSERT_TRUE(Platform::DecodeCursorFile(MakeCursor(32), img));
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.hotX, 1);
    EXPECT_EQ(img.hotY, 1);
    const uint8_t* topLeft = &img.rgba[0];
    EXPECT_EQ(topLeft[3], 0);   // masked out
    const uint8_t* topSecond = &img.rgba[4];
    EXPECT_EQ(topSecond[0], 200);
    EXPECT_EQ(topSecond[1], 100);   // the top row is the second stored row
    EXPECT_EQ(topSecond[2], 10);
    EXPECT_EQ(topSecond[3], 255);

    ASSERT_TRUE(Platform::DecodeCursorFile(MakeCursor(1), img));
    const uint8_t* p = &img.rgba[(1 * 4 + 2) * 4];   // bottom row, third pixel
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(img.rgba[3], 0);
}

TEST(CursorFile, DamagedFilesAreRefused)
{
    std::vector<uint8_t> good = MakeCursor(32);
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    std::vector<uint8_t> wrongType = good;
    wrongType[2] = 1;   // an icon, not a cursor
    std::vector<uint8_t> hugeOffset = good;
    hugeOffset[18] = 0xFF;
    hugeOffset[19] = 0xFF;
    hugeOffset[20] = 0xFF;
    std::vector<uint8_t> hugeWidth = good;
    hugeWidth[22 + 5] = 0x7F;
    std::vector<uint8_t> png = good;
    png[22] = 0x89;
    png[23] = 'P';
    for (const std::vector<uint8_t>* bytes : {&cut, &wrongType, &hugeOffset, &hugeWidth, &png})
    {
        Platform::CursorImage img;
        std::string why;
        EXPECT_FALSE(Platform::DecodeCursorFile(*bytes, img, &why));
        EXPECT_FALSE(why.empty());
    }
    Platform::CursorImage img;
    EXPECT_FALSE(Platform::DecodeCursorFile({}, img));
}

}  // namespace
