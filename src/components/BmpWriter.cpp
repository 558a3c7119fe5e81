#include "components/BmpWriter.h"

#include "components/Errors.h"
#include "components/Paths.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vantreo {

namespace {

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint16_t BitsPerPixel = 32;
constexpr std::uint32_t NoCompression = 0; // BI_RGB
// 96 dots per inch, the resolution screens are assumed to have.
constexpr std::int32_t PixelsPerMetre = 3780;

// BMP fields are little-endian whatever the machine.
void Put16(std::string& Out, std::uint16_t V) {
    Out += static_cast<char>(V & 0xFF);
    Out += static_cast<char>(V >> 8);
}

void Put32(std::string& Out, std::uint32_t V) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out += static_cast<char>((V >> Shift) & 0xFF);
}

} // namespace

std::string EncodeBmp32(const TBitmap32& Bitmap) {
    const auto Width = static_cast<std::uint64_t>(Bitmap.Width());
    const auto Height = static_cast<std::uint64_t>(Bitmap.Height());
    const std::uint64_t PixelBytes = Width * Height * 4;
    const std::uint64_t FileSize = FileHeaderSize + InfoHeaderSize + PixelBytes;
    if (FileSize > std::numeric_limits<std::uint32_t>::max() ||
        Height > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("bitmap too large for a BMP file");

    std::string Out;
    Out.reserve(static_cast<std::size_t>(FileSize));
    Out += "BM";
    Put32(Out, static_cast<std::uint32_t>(FileSize));
    Put32(Out, 0); // two reserved 16-bit fields
    Put32(Out, FileHeaderSize + InfoHeaderSize);

    Put32(Out, InfoHeaderSize);
    Put32(Out, static_cast<std::uint32_t>(Width));
    Put32(Out, static_cast<std::uint32_t>(Height)); // positive: bottom-up rows
    Put16(Out, 1);                                  // planes
    Put16(Out, BitsPerPixel);
    Put32(Out, NoCompression);
    Put32(Out, static_cast<std::uint32_t>(PixelBytes));
    Put32(Out, static_cast<std::uint32_t>(PixelsPerMetre));
    Put32(Out, static_cast<std::uint32_t>(PixelsPerMetre));
    Put32(Out, 0); // colours used: no palette
    Put32(Out, 0); // important colours: all

    // Rows of 4-byte pixels need no padding. The fourth byte of every pixel is
    // 0, as the uncompressed format reserves it.
    const std::size_t PixelStart = Out.size();
    Out.resize(static_cast<std::size_t>(FileSize));
    char* Byte = Out.data() + PixelStart;
    for (int Row = Bitmap.Height() - 1; Row >= 0; --Row) {
        const TPixel* const Pixels = Bitmap.GetScanline(Row);
        for (int X = 0; X < Bitmap.Width(); ++X) {
            const std::uint32_t V = Pixels[X].Value & 0x00FFFFFF;
            if constexpr (std::endian::native == std::endian::little) {
                // The pixel as it stands in memory: one store instead of four.
                std::memcpy(Byte, &V, 4);
            } else {
                Byte[0] = static_cast<char>(V & 0xFF);
                Byte[1] = static_cast<char>((V >> 8) & 0xFF);
                Byte[2] = static_cast<char>((V >> 16) & 0xFF);
                Byte[3] = 0;
            }
            Byte += 4;
        }
    }
    return Out;
}

void SaveBmp32(const TBitmap32& Bitmap, const std::string& FileName) {
    std::string Bytes;
    try {
        Bytes = EncodeBmp32(Bitmap);
    } catch (const std::length_error& Error) {
        throw EInOutError(FileName, 0, Error.what());
    }
    ReplaceFileUnlessSame(FileName, Bytes);
}

} // namespace vantreo
