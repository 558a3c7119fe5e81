#pragma once

// The names of the files written for each antenna: Name + suffix. A reload
// writes the polar images and the horizon file into the output folder; the
// exports add the polar maps as PNG.

#include "plots/PolarImages.h"

#include <string>

namespace vantreo {

constexpr const char* DistanceImageSuffix = "-dist.bmp";
constexpr const char* ElevationImageSuffix = "-elev.bmp";
constexpr const char* HorizonFileSuffix = "-horiz.dat";
constexpr const char* DistanceMapPngSuffix = "-dist.png";
constexpr const char* ElevationMapPngSuffix = "-elev.png";

constexpr const char* MapPngSuffix(bool ByElevation) {
    return ByElevation ? ElevationMapPngSuffix : DistanceMapPngSuffix;
}

// Writes OutputFolder + Name + "-dist.bmp" and then "-elev.bmp", each
// replacing any earlier file whole. OutputFolder ends with the separator.
void WritePolarImages(const TPolarImages& Images, const std::string& Name,
                      const std::string& OutputFolder);

} // namespace vantreo
