#pragma once

#include <cstdint>
#include <vector>

namespace vantreo {

// A pixel value as stored in a 32-bit bitmap row: blue in bits 0-7, green in
// 8-15, red in 16-23, zero above. Kept apart from canvas colours by its type.
struct TPixel {
    std::uint32_t Value = 0;
    friend bool operator==(TPixel, TPixel) = default;
};

// A 32-bit raster with direct access to each row, row 0 at the top.
class TBitmap32 {
public:
    TBitmap32(int Width, int Height)
        : FWidth(Width), FHeight(Height),
          FPixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height)) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TPixel* GetScanline(int Row) { return FPixels.data() + static_cast<std::size_t>(Row) * FWidth; }
    const TPixel* GetScanline(int Row) const {
        return FPixels.data() + static_cast<std::size_t>(Row) * FWidth;
    }
    TPixel Pixel(int X, int Y) const { return GetScanline(Y)[X]; }

private:
    int FWidth;
    int FHeight;
    std::vector<TPixel> FPixels;
};

} // namespace vantreo
