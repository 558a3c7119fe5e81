/*
 * Tests EncodeBmp32 and SaveBmp32: the header fields of the 32-bit BMP, the byte order and row
 * order of its pixels, a pixel-for-pixel round trip through the test decoder, the replacing of an
 * existing file and the EInOutError raised when a file cannot be written. Pattern gives
 * neighbouring pixels different values, so a shifted row or column shows up in the round trip.
 */
#include "components/BmpWriter.h"

#include "TestSupport.h"
#include "components/BmpDecoder.h"
#include "components/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vantreo {
namespace {

using test::BmpField;

// A bitmap whose every pixel differs from its neighbours in all three colours.
TBitmap32 Pattern(int Width, int Height) {
    TBitmap32 Bitmap(Width, Height);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Bitmap.GetScanline(Y)[X] = TPixel{static_cast<std::uint32_t>(
                (X & 0xFF) | ((Y & 0xFF) << 8) | (((X * 7 + Y * 3) & 0xFF) << 16))};
    return Bitmap;
}

TEST(BmpWriter, HeaderFieldsDescribeAnUncompressed32BitBottomUpImage) {
    // Sizes include 1x1, 0x0 (header only, 54 bytes) and the odd width 401. Rows of 4-byte pixels
    // need no padding, so the file is exactly 54 + 4*W*H bytes; for 3x2 that is 78.
    const std::pair<int, int> Sizes[] = {{3, 2}, {1, 1}, {401, 401}, {360, 360}, {0, 0}};
    for (const auto& [Width, Height] : Sizes) {
        const std::string Bytes = EncodeBmp32(TBitmap32(Width, Height));
        const std::uint32_t PixelBytes = 4u * Width * Height;
        ASSERT_EQ(Bytes.size(), 54u + PixelBytes) << Width;
        EXPECT_EQ(Bytes.substr(0, 2), "BM");
        // Each field is checked by offset, width in bytes and expected little-endian value.
        const struct {
            std::size_t Offset;
            int Size;
            std::uint32_t Value;
            const char* Name;
        } Fields[] = {
            {2, 4, 54 + PixelBytes, "file size"},
            {6, 4, 0, "reserved"},
            {10, 4, 54, "pixel offset"},
            {14, 4, 40, "info header size"},
            {18, 4, std::uint32_t(Width), "width"},
            {22, 4, std::uint32_t(Height), "height"},
            {26, 2, 1, "planes"},
            {28, 2, 32, "bits per pixel"},
            {30, 4, 0, "compression"},
            {34, 4, PixelBytes, "image size"},
            {46, 4, 0, "colours used"},
            {50, 4, 0, "important colours"},
        };
        for (const auto& F : Fields)
            EXPECT_EQ(BmpField(Bytes, F.Offset, F.Size), F.Value) << F.Name << " of " << Width;
    }
}

TEST(BmpWriter, PixelsAreBlueGreenRedZeroFromTheBottomRow) {
    TBitmap32 Bitmap(2, 2);
    // Stored little-endian, the value 0x00CCCC66 becomes the bytes 66 CC CC 00.
    Bitmap.GetScanline(0)[0] = TPixel{0x00CCCC66}; // top left: dull yellow
    // The top byte FF comes out as 00 in the file, as the expected bytes below show.
    Bitmap.GetScanline(0)[1] = TPixel{0xFF123456}; // a stray top byte is not written
    Bitmap.GetScanline(1)[0] = TPixel{0x000000CC};
    Bitmap.GetScanline(1)[1] = TPixel{0x00FFFFFF};
    // Skips the 54-byte header; the bottom row (scanline 1) comes first in the file.
    const std::string Pixels = EncodeBmp32(Bitmap).substr(54);
    const std::string Expected("\xCC\x00\x00\x00" // bottom row first
                               "\xFF\xFF\xFF\x00"
                               "\x66\xCC\xCC\x00" // blue 102, green 204, red 204
                               "\x56\x34\x12\x00",
                               16);
    EXPECT_EQ(Pixels, Expected);
}

TEST(BmpWriter, SavedFileReadsBackPixelForPixel) {
    const test::TTempDir Dir;
    const TBitmap32 Original = Pattern(401, 401);
    // The file name contains a space.
    const std::string FileName = Dir.Path() + "Roof Top-dist.bmp";
    SaveBmp32(Original, FileName);
    const TBitmap32 Decoded = test::DecodeBmp32(test::ReadWholeFile(FileName));
    ASSERT_EQ(Decoded.Width(), 401);
    ASSERT_EQ(Decoded.Height(), 401);
    // ASSERT stops at the first mismatch instead of reporting up to 160,801 failures.
    for (int Y = 0; Y < 401; ++Y)
        for (int X = 0; X < 401; ++X)
            ASSERT_EQ(Decoded.Pixel(X, Y), Original.Pixel(X, Y)) << X << "," << Y;
}

TEST(BmpWriter, SaveReplacesAnEarlierFileAndLeavesNothingElse) {
    const test::TTempDir Dir;
    // The earlier file is longer than the new one, so equal contents show that it was truncated,
    // not overwritten in place.
    const std::string FileName = Dir.Write("Roof-elev.bmp", "an older and much longer file");
    SaveBmp32(Pattern(2, 3), FileName);
    EXPECT_EQ(test::ReadWholeFile(FileName), EncodeBmp32(Pattern(2, 3)));
    // A single entry shows that no temporary or extra file is left beside the target.
    int Entries = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Dir.Path()))
        ++Entries;
    EXPECT_EQ(Entries, 1);
}

TEST(BmpWriter, FileThatCannotBeWrittenRaisesInOutErrorNamingIt) {
    const test::TTempDir Dir;
    const std::string Blocker = Dir.Write("plain-file", "x");
    // One path has a missing parent folder, the other a parent that is a plain file. Both must
    // raise EInOutError carrying the exact path, a non-empty cause and the path in its message.
    for (const std::string& FileName :
         {Dir.Path() + "missing/Roof-dist.bmp", Blocker + "/Roof-dist.bmp"}) {
        try {
            SaveBmp32(Pattern(2, 2), FileName);
            // Reached only if SaveBmp32 returned without throwing.
            ADD_FAILURE() << "no error for " << FileName;
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.Path(), FileName);
            EXPECT_FALSE(Error.Cause().empty());
            EXPECT_NE(std::string(Error.what()).find(FileName), std::string::npos) << Error.what();
        }
    }
}

} // namespace
} // namespace vantreo
