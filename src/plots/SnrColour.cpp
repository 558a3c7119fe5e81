#include "plots/SnrColour.h"

#include <array>

namespace vantreo {

namespace {

struct TSnrBand {
    std::int32_t Lowest;
    std::int32_t Highest;
    TPixel Pixel;
};

// Blue, green, red: brighter is a better signal, yellow and white almost free
// of noise.
constexpr std::array<TSnrBand, 6> SnrBands{{
    {15, 19, TPixel{PackColour(0xCC, 0x00, 0x00)}},
    {20, 24, TPixel{PackColour(0x99, 0x66, 0x00)}},
    {25, 29, TPixel{PackColour(0x00, 0x99, 0x00)}},
    {30, 34, TPixel{PackColour(0x66, 0xCC, 0xCC)}},
    {35, 39, TPixel{PackColour(0x99, 0xFF, 0xFF)}},
    {40, 99, TPixel{PackColour(0xFF, 0xFF, 0xFF)}},
}};

} // namespace

TPixel SnrColour(std::int32_t Snr) {
    for (const TSnrBand& Band : SnrBands)
        if (Snr >= Band.Lowest && Snr <= Band.Highest)
            return Band.Pixel;
    return TPixel{};
}

} // namespace vantreo
