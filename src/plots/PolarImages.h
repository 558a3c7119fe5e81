#pragma once

// The two polar images of an antenna, drawn from its grids: a black ground,
// the grey rings and spokes, and one pixel per cell in its SNR colour.

#include "components/Image32.h"
#include "data/AntennaData.h"

namespace vantreo {

// The black ground with the grey rings and spokes of the elevation image
// (360 pixels) or of the distance image (401 pixels), without data.
TBitmap32 PolarGridImage(bool ByElevation);

// With LowNoiseOnly only cells of 35 dB and more are drawn.
TBitmap32 RenderDistanceImage(const TAntennaData& Antenna, bool LowNoiseOnly);
TBitmap32 RenderElevationImage(const TAntennaData& Antenna, bool LowNoiseOnly);

struct TPolarImages {
    TBitmap32 Distance;
    TBitmap32 Elevation;

    const TBitmap32& Shown(bool ByElevation) const { return ByElevation ? Elevation : Distance; }
};

TPolarImages RenderPolarImages(const TAntennaData& Antenna, bool LowNoiseOnly);

} // namespace vantreo
