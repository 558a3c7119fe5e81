#pragma once

#include "components/Image32.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantreo::test {

// Little-endian field of a BMP header.
inline std::uint32_t BmpField(std::string_view Bytes, std::size_t Offset, int Size) {
    if (Offset + static_cast<std::size_t>(Size) > Bytes.size())
        throw std::runtime_error("BMP too short for its header");
    std::uint32_t V = 0;
    for (int I = Size - 1; I >= 0; --I)
        V = (V << 8) | static_cast<unsigned char>(Bytes[Offset + static_cast<std::size_t>(I)]);
    return V;
}

// Reads back an uncompressed 32-bit BMP, rows bottom-up or top-down, as pixel
// values; anything else is rejected, so a test sees a wrong format at once.
inline TBitmap32 DecodeBmp32(std::string_view Bytes) {
    if (Bytes.substr(0, 2) != "BM")
        throw std::runtime_error("not a BMP file");
    const std::uint32_t Offset = BmpField(Bytes, 10, 4);
    const auto Width = static_cast<std::int32_t>(BmpField(Bytes, 18, 4));
    const auto RawHeight = static_cast<std::int32_t>(BmpField(Bytes, 22, 4));
    if (BmpField(Bytes, 28, 2) != 32 || BmpField(Bytes, 30, 4) != 0 || Width < 0)
        throw std::runtime_error("not an uncompressed 32-bit BMP");
    const bool BottomUp = RawHeight > 0;
    const int Height = BottomUp ? RawHeight : -RawHeight;
    if (Offset + std::uint64_t{4} * static_cast<std::uint64_t>(Width) * Height > Bytes.size())
        throw std::runtime_error("BMP pixel data cut short");
    TBitmap32 Bitmap(Width, Height);
    for (int Y = 0; Y < Height; ++Y) {
        const int Row = BottomUp ? Height - 1 - Y : Y;
        for (int X = 0; X < Width; ++X)
            Bitmap.GetScanline(Row)[X] =
                TPixel{BmpField(Bytes, Offset + 4 * (static_cast<std::size_t>(Y) * Width + X), 4)};
    }
    return Bitmap;
}

} // namespace vantreo::test
