/*
 * Tests the PNG encoder and its checksums by reading the output back. DecodeStoredPng walks the
 * chunks, joins the IDAT data into one zlib stream, and unpacks its stored deflate blocks,
 * checking each length, CRC and the Adler-32 on the way. The EncodePng test fills bitmaps with
 * colours derived from each pixel's position, then checks the header, the row layout and sampled
 * pixels. The WritePng test only requires the file to equal EncodePng's bytes.
 */
#include "components/PngWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// Reads four bytes from Pos, most significant first; bytes 00 00 01 2C give 300. at() throws if
// the string ends before Pos + 3.
std::uint32_t BigEndian(const std::string& S, std::size_t Pos) {
    return (std::uint32_t{static_cast<unsigned char>(S.at(Pos))} << 24) |
           (std::uint32_t{static_cast<unsigned char>(S.at(Pos + 1))} << 16) |
           (std::uint32_t{static_cast<unsigned char>(S.at(Pos + 2))} << 8) |
           std::uint32_t{static_cast<unsigned char>(S.at(Pos + 3))};
}

struct TDecodedPng {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::string Header; // IHDR's data
    std::string Raw;    // the inflated rows, each with its filter byte
    // The chunk types in file order.
    std::vector<std::string> Chunks;
};

// Reads back what EncodePng writes, checking every CRC, the zlib header, the
// stored blocks' lengths and the Adler-32; fails the test on any fault.
TDecodedPng DecodeStoredPng(const std::string& File) {
    TDecodedPng Png;
    EXPECT_EQ(File.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string Zlib;
    // A chunk is a four-byte length, a four-byte type, the data and a four-byte CRC, so each step
    // skips 12 bytes plus the data.
    for (std::size_t Pos = 8; Pos < File.size();) {
        const std::uint32_t Length = BigEndian(File, Pos);
        const std::string Type = File.substr(Pos + 4, 4);
        const std::string Data = File.substr(Pos + 8, Length);
        // The CRC covers the type and the data but not the length.
        EXPECT_EQ(BigEndian(File, Pos + 8 + Length), Crc32(File.substr(Pos + 4, 4 + Length)))
            << Type;
        Png.Chunks.push_back(Type);
        if (Type == "IHDR")
            Png.Header = Data;
        if (Type == "IDAT")
            Zlib += Data;
        Pos += 12 + Length;
    }
    // IHDR starts with the width, then the height.
    Png.Width = BigEndian(Png.Header, 0);
    Png.Height = BigEndian(Png.Header, 4);
    // The first two zlib bytes, read as one big-endian number, must be a multiple of 31.
    EXPECT_EQ(
        (static_cast<unsigned char>(Zlib.at(0)) * 256 + static_cast<unsigned char>(Zlib.at(1))) %
            31,
        0);
    std::size_t Pos = 2;
    bool Final = false;
    // Each block starts with a byte whose low bit marks the last block and whose other bits must
    // be zero for a stored block. LEN and NLEN follow, little-endian, and NLEN is LEN with every
    // bit flipped: LEN 5 gives NLEN 0xFFFA.
    while (!Final) {
        const auto Byte = static_cast<unsigned char>(Zlib.at(Pos));
        Final = (Byte & 1) != 0;
        EXPECT_EQ(Byte >> 1, 0) << "a stored block";
        const std::uint32_t Len = static_cast<unsigned char>(Zlib.at(Pos + 1)) |
                                  static_cast<unsigned char>(Zlib.at(Pos + 2)) << 8;
        const std::uint32_t NLen = static_cast<unsigned char>(Zlib.at(Pos + 3)) |
                                   static_cast<unsigned char>(Zlib.at(Pos + 4)) << 8;
        EXPECT_EQ(Len ^ 0xFFFFu, NLen);
        Png.Raw += Zlib.substr(Pos + 5, Len);
        Pos += 5 + Len;
    }
    // After the last block comes the Adler-32 of the raw rows, big-endian, and nothing else.
    EXPECT_EQ(BigEndian(Zlib, Pos), Adler32(Png.Raw));
    EXPECT_EQ(Pos + 4, Zlib.size());
    return Png;
}

TEST(Checksums, MatchTheirPublishedCheckValues) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32(""), 0u);
    // Continued in pieces, the same as at once.
    EXPECT_EQ(Crc32("6789", Crc32("12345")), 0xCBF43926u);
    EXPECT_EQ(Adler32("Wikipedia"), 0x11E60398u);
    EXPECT_EQ(Adler32(""), 1u);
    // Long runs of 0xFF: the sums must be reduced before they overflow.
    EXPECT_EQ(Adler32(std::string(100000, '\xFF')), 0x149A302Cu);
}

TEST(EncodePng, WritesEveryPixelAsRgbRows) {
    struct TCase {
        int Width;
        int Height;
        std::size_t Blocks;
    };
    // One stored block holds up to 65535 bytes: 200 x 200 needs two.
    const TCase Cases[] = {{1, 1, 1}, {3, 2, 1}, {200, 200, 2}, {401, 401, 8}};
    for (const TCase& C : Cases) {
        // Red is X times 7 and green Y times 3, both taken mod 256, and blue is always 0x5A, so
        // any misplaced byte shows.
        TBitmap32 Bitmap(C.Width, C.Height);
        for (int Y = 0; Y < C.Height; ++Y)
            for (int X = 0; X < C.Width; ++X)
                Bitmap.GetScanline(Y)[X] =
                    TPixel{static_cast<std::uint32_t>((X * 7) & 0xFF) << 16 |
                           static_cast<std::uint32_t>((Y * 3) & 0xFF) << 8 | 0x5Au};
        const TDecodedPng Png = DecodeStoredPng(EncodePng(Bitmap));
        EXPECT_EQ(Png.Chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(Png.Width, static_cast<std::uint32_t>(C.Width));
        EXPECT_EQ(Png.Height, static_cast<std::uint32_t>(C.Height));
        // Bit depth 8, colour type 2 (RGB), then zero compression, filter and interlace bytes.
        EXPECT_EQ(Png.Header.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
        // One filter byte plus three bytes per pixel. Width 200 gives 601 bytes per row and 120200
        // in all, which needs two blocks. Width 401 gives 482804 bytes, which needs eight.
        const std::size_t Stride = 1 + 3 * static_cast<std::size_t>(C.Width);
        ASSERT_EQ(Png.Raw.size(), Stride * static_cast<std::size_t>(C.Height));
        EXPECT_EQ((Png.Raw.size() + 65534) / 65535, C.Blocks);
        for (int Y = 0; Y < C.Height; ++Y) {
            const std::size_t Row = Stride * static_cast<std::size_t>(Y);
            EXPECT_EQ(Png.Raw[Row], '\0');
            // Samples about seven columns per row; for width 401 the step is 57.
            for (int X = 0; X < C.Width; X += std::max(1, C.Width / 7)) {
                const std::size_t P = Row + 1 + 3 * static_cast<std::size_t>(X);
                EXPECT_EQ(static_cast<unsigned char>(Png.Raw[P]), (X * 7) & 0xFF);
                EXPECT_EQ(static_cast<unsigned char>(Png.Raw[P + 1]), (Y * 3) & 0xFF);
                EXPECT_EQ(static_cast<unsigned char>(Png.Raw[P + 2]), 0x5A);
            }
        }
    }
}

// The old, longer contents must not survive in any part of the file.
TEST(WritePng, ReplacesTheFileWhole) {
    const test::TTempDir Dir;
    const std::string File = Dir.Write("map.png", "old contents");
    const TBitmap32 Bitmap(4, 4);
    WritePng(Bitmap, File);
    EXPECT_EQ(test::ReadWholeFile(File), EncodePng(Bitmap));
}

} // namespace
} // namespace vantreo
