// TGA reading and writing: round trips of every writable format, the pixel
// formats the reader accepts, and refusal of malformed files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/File.h"
#include "core/Image.h"
#include "core/Log.h"
#include "core/TestFolders.h"

namespace {

// Files stay here from one test to the next, and a user file hides an installed one of the same
// name, so a new test should pick a name of its own.
TestFolders g_folders;

// Builds the 18-byte TGA header; bytes not set here are zero. Width and height are stored low byte
// first: 21846 is 0x5556 and becomes 56 55. The id length counts the bytes between header and
// pixels. The descriptor holds the number of alpha bits in its low four bits and the top-left
// origin in 0x20.
std::string Header(int type, int width, int height, int depth, int descriptor, int idLength = 0) {
    std::string h(18, '\0');
    h[0] = (char)idLength;
    h[2] = (char)type;
    h[12] = (char)(width & 0xFF);
    h[13] = (char)(width >> 8);
    h[14] = (char)(height & 0xFF);
    h[15] = (char)(height >> 8);
    h[16] = (char)depth;
    h[17] = (char)descriptor;
    return h;
}

// A copy of the pixel bytes, so that gtest can compare whole images and print the difference.
std::vector<unsigned char> Pixels(const CImage& image) {
    const unsigned char* p = image.GetPixels();
    return std::vector<unsigned char>(p, p + image.GetDataSize());
}

// The argument is the length of the pending log text before the call being tested. The result is
// what was added since, empty if nothing was logged.
std::wstring LoggedSince(int before) { return CLog::Get().PendingText().c_str() + before; }

TEST(Targa, RoundTripOfEveryWritableFormat) {
    struct Case {
        int format;
        int depth;
        int type;
        int descriptor;
    } cases[] = {{CImage::FORMAT_RGB, 24, 2, 0}, {CImage::FORMAT_RGBA, 32, 2, 8}, {CImage::FORMAT_GREY, 8, 3, 0}};
    for (const Case& c : cases) {
        // Width and height differ, so swapping them would show.
        CSmartPtr<CImage> image(new CImage(c.format, 3, 2));
        // The largest image has 24 bytes, so the values reach 23 * 7 + 1 = 162 and never wrap. As
        // they all differ, a byte in the wrong place is noticed.
        for (long long i = 0; i < image->GetDataSize(); ++i) image->GetPixels()[i] = (unsigned char)(i * 7 + 1);
        CImageIO_Targa io;
        ASSERT_TRUE(io.WriteImage(L"shot.tga", image.Get()));
        std::string file = TestFolders::ReadBytes(g_folders.user + "shot.tga");
        // Header and pixels with nothing after them: 18 + 18 = 36 bytes for the RGB image.
        ASSERT_EQ(file.size(), 18u + image->GetDataSize());
        EXPECT_EQ(file.substr(0, 18), Header(c.type, 3, 2, c.depth, c.descriptor));
        int bpp = image->GetBytesPerPixel();
        if (bpp >= 3) {  // stored blue, green, red
            EXPECT_EQ((unsigned char)file[18], image->GetPixels()[2]);
            EXPECT_EQ((unsigned char)file[20], image->GetPixels()[0]);
        }
        // False asks for red first, so the reader undoes the order in the file and the pixels must
        // match the original.
        CSmartPtr<CImage> back = io.ReadImage(L"shot.tga", false);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetFormat(), c.format);
        EXPECT_EQ(back->GetWidth(), 3);
        EXPECT_EQ(back->GetHeight(), 2);
        EXPECT_EQ(Pixels(*back), Pixels(*image));
    }
}

TEST(Targa, ReaderFormatsAndByteOrder) {
    std::string bgra = "\x01\x02\x03\x04\x05\x06\x07\x08";
    g_folders.Install("a.tga", Header(2, 2, 1, 32, 8 | 0x20) + bgra);  // origin top-left: no flip
    // The five id bytes stand between header and pixels. If they were not skipped, "IDENT" would
    // be read as colour.
    g_folders.Install("id.tga", Header(2, 2, 1, 32, 8, 5) + "IDENT" + bgra);
    CImageIO_Targa io;
    for (const wchar_t* name : {L"a.tga", L"id.tga"}) {
        CSmartPtr<CImage> rgba = io.ReadImage(name, false);
        ASSERT_TRUE(rgba);
        EXPECT_EQ(rgba->GetFormat(), CImage::FORMAT_RGBA);
        // Red and blue change places within each pixel while green and alpha stay: 1 2 3 4 becomes
        // 3 2 1 4.
        EXPECT_EQ(Pixels(*rgba), (std::vector<unsigned char>{3, 2, 1, 4, 7, 6, 5, 8}));
    }
    // With true the pixels keep the order of the file.
    CSmartPtr<CImage> kept = io.ReadImage(L"a.tga", true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(Pixels(*kept), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Both have 16 bits per pixel, so the alpha bits in the descriptor decide: 1 gives 5551 and 4
    // gives 4444.
    struct Case {
        int depth, alpha, format;
    } sixteen[] = {{16, 1, CImage::FORMAT_RGBA5551}, {16, 4, CImage::FORMAT_RGBA4444}};
    for (const Case& c : sixteen) {
        g_folders.Install("s.tga", Header(2, 1, 2, c.depth, c.alpha) + "\x11\x22\x33\x44");
        CSmartPtr<CImage> img = io.ReadImage(L"s.tga", false);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->GetFormat(), c.format);
        EXPECT_EQ(Pixels(*img), (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44}));  // left as stored
    }
}

TEST(Targa, MalformedFilesAreRefused) {
    CImageIO_Targa io;
    // Each file is short in its own way: 17 bytes where the header needs 18, 11 where 2 x 2 x 3 =
    // 12 are needed, 3 where 16 are. In huge24.tga the size is 4295032830, which in 32 bits would
    // wrap to just 65534. A file without a full header is refused silently; the others log a line.
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* logged;
    } cases[] = {
        {"short.tga", std::string(17, '\0'), L""},
        {"rle.tga", Header(10, 1, 1, 24, 0) + "abc", L"CImageIO_Targa::ReadImage : unsupported .tga format (10)\n"},
        {"cut.tga", Header(2, 2, 2, 24, 0) + "abcdefghijk", L"ReadRGB : error reading targa.\n"},
        {"grey.tga", Header(3, 4, 4, 8, 0) + "abc", L"ReadGreyscale : error reading targa.\n"},
        // 65535 x 65535 x 4 bytes would wrap in 32 bits; refused as short.
        {"huge.tga", Header(2, 65535, 65535, 32, 8) + "abcd", L"ReadRGB : error reading targa.\n"},
        {"huge24.tga", Header(2, 65535, 21846, 24, 0) + "abcd", L"ReadRGB : error reading targa.\n"},
        // An image id that runs past the end leaves no pixels.
        {"id.tga", Header(2, 1, 1, 24, 0, 200) + "abc", L"ReadRGB : error reading targa.\n"},
    };
    for (const Case& c : cases) {
        g_folders.User(c.name, c.bytes);
        // Measured again for each file, so that the comparison covers this read alone.
        int before = CLog::Get().PendingText().Length();
        CSmartPtr<CImage> img = io.ReadImage(CString::FromUTF8(c.name).c_str(), false);
        EXPECT_FALSE(img) << c.name;
        EXPECT_EQ(LoggedSince(before), c.logged) << c.name;
    }
    EXPECT_FALSE(io.ReadImage(L"missing.tga", false));
    EXPECT_FALSE(io.ReadImage(nullptr, false));
}

// An unsupported depth is fatal, unlike a damaged file. Each read runs in a child process that
// must exit with code 1 and print the message. The pattern is a regular expression, hence the
// escaped brackets.
TEST(TargaDeathTest, UnsupportedDepthsEndTheProgram) {
    g_folders.User("d16.tga", Header(2, 1, 1, 16, 0) + "ab");
    g_folders.User("d32.tga", Header(2, 1, 1, 32, 0) + "abcd");
    g_folders.User("g16.tga", Header(3, 1, 1, 16, 0) + "ab");
    CImageIO_Targa io;
    EXPECT_EXIT(io.ReadImage(L"d16.tga", false), ::testing::ExitedWithCode(1),
                "ReadRGB : unsupported .tga format: \\(16 bpp, 0 alphaBits\\)");
    EXPECT_EXIT(io.ReadImage(L"d32.tga", false), ::testing::ExitedWithCode(1),
                "ReadRGB : unsupported .tga format: \\(32 bpp, 0 alphaBits\\)");
    EXPECT_EXIT(io.ReadImage(L"g16.tga", false), ::testing::ExitedWithCode(1),
                "ReadGreyscale : unsupported .tga format: \\(16 bpp, 0 alphaBits\\)");
}

TEST(Targa, WriterRefusals) {
    CImageIO_Targa io;
    // The reader accepts the first two of these formats, but the writer refuses them too.
    for (int format : {CImage::FORMAT_RGBA4444, CImage::FORMAT_RGBA5551, CImage::FORMAT_GREY_ALPHA,
                       CImage::FORMAT_RGB_FLOAT, CImage::FORMAT_RGB_DOUBLE}) {
        CSmartPtr<CImage> img(new CImage(format, 2, 2));
        EXPECT_FALSE(io.WriteImage(L"no.tga", img.Get())) << format;
    }
    CSmartPtr<CImage> ok(new CImage(CImage::FORMAT_RGB, 64, 64));
    EXPECT_FALSE(io.WriteImage(L"", ok.Get()));
    EXPECT_FALSE(io.WriteImage(L"x.tga", nullptr));
    // The writer does not create missing folders.
    EXPECT_FALSE(io.WriteImage(L"nofolder/x.tga", ok.Get()));
    // A device that takes no data: the short write is reported.
    CString saved = GetAppEnvironment().GetUserFolder();
    GetAppEnvironment().SetUserFolder(L"/dev/");
    EXPECT_FALSE(io.WriteImage(L"full", ok.Get()));
    GetAppEnvironment().SetUserFolder(saved.c_str());
}

TEST(Image, CropKeepsTheLowerLeftCornerOfEachFormat) {
    struct Case {
        int format, width, height, toWidth, toHeight, wantWidth, wantHeight;
    } cases[] = {
        {CImage::FORMAT_RGB, 6, 4, 4, 2, 4, 2},
        {CImage::FORMAT_RGBA, 5, 3, 3, 3, 3, 3},
        {CImage::FORMAT_GREY, 8, 4, 6, 2, 6, 2},
        {CImage::FORMAT_RGB, 4, 2, 9, 9, 4, 2},   // never larger than the image
        {CImage::FORMAT_RGB, 4, 2, 0, 2, 0, 2},
    };
    // The result is the smaller of the asked and the present size on each side: 9 x 9 from 4 x 2
    // stays 4 x 2, and a width of 0 gives an image without pixels.
    for (const Case& c : cases) {
        CImage image(c.format, c.width, c.height);
        const int bpp = image.GetBytesPerPixel();
        // Every byte tells its row, column and channel.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < bpp; ++k)
                    image.GetPixels()[(y * c.width + x) * bpp + k] = (unsigned char)(y * 64 + x * 4 + k);
        CSmartPtr<CImage> cut = CropImage(image, c.toWidth, c.toHeight);
        ASSERT_EQ(cut->GetFormat(), c.format);
        ASSERT_EQ(cut->GetWidth(), c.wantWidth);
        ASSERT_EQ(cut->GetHeight(), c.wantHeight);
        // The expected bytes use the same formula over the smaller size. Cutting 6 columns to 4 in
        // RGB, the fifth pixel must be row 1, column 0, starting with 64. Copying without regard
        // to the row width would give 16, from row 0, column 4.
        std::vector<unsigned char> want;
        for (int y = 0; y < c.wantHeight; ++y)
            for (int x = 0; x < c.wantWidth; ++x)
                for (int k = 0; k < bpp; ++k)
                    want.push_back((unsigned char)(y * 64 + x * 4 + k));
        EXPECT_EQ(Pixels(*cut), want) << c.format << " " << c.width << "x" << c.height;
    }
}

TEST(Targa, SwapRedBlue) {
    unsigned char px[] = {1, 2, 3, 4, 5, 6};
    // The arguments after the pixels are the width, then the bytes per pixel. Two pixels of three
    // bytes have their outer bytes exchanged in place.
    SwapRedBlue(px, 2, 3, 1);
    EXPECT_EQ(std::vector<unsigned char>(px, px + 6), (std::vector<unsigned char>{3, 2, 1, 6, 5, 4}));
    SwapRedBlue(px, 3, 2, 1);  // 2-byte pixels are left alone
    EXPECT_EQ(px[0], 3);
    // The format numbers are written out here, so renumbering the constants would show.
    EXPECT_EQ(CImage::BytesPerPixel(8), 24);
    EXPECT_EQ(CImage::AlphaBits(0), 4);
}

}  // namespace
