#pragma once

#include "components/Canvas.h"
#include "components/Image32.h"

#include <cstdint>

namespace vantreo {

// Packs c0 into bits 0-7, c1 into 8-15 and c2 into 16-23. It does not know the
// representation it builds: blue comes first for a pixel value, red first for
// a canvas colour.
constexpr std::uint32_t PackColour(std::uint8_t C0, std::uint8_t C1, std::uint8_t C2) {
    return std::uint32_t{C0} | (std::uint32_t{C1} << 8) | (std::uint32_t{C2} << 16);
}

// The pixel value of a cell of Snr dB: six bands from dark blue at 15 dB to
// white at 40 to 99 dB. Below 15 and from 100 it is 0, which means "leave the
// pixel as it is"; black is never a colour of the scale.
TPixel SnrColour(std::int32_t Snr);

} // namespace vantreo
