#pragma once

#include "data/AntennaData.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vantreo {

// The horizon at azimuth degree d is the lowest elevation with an accepted
// sample at the azimuth indices d-4 .. d+5, wrapping round 0; it counts only
// below 80 degrees. The horizon file takes it at every tenth degree.
constexpr int HorizonWindowBefore = 4;
constexpr int HorizonWindowAfter = 5;
constexpr int MeasuredHorizonLimit = 80;

// Azimuth index Degree + Offset, wrapping round 0.
constexpr std::size_t WrappedAzimuth(int Degree, int Offset) {
    return static_cast<std::size_t>((Degree + Offset + AzimuthCells) % AzimuthCells);
}

// None when the window holds no sample below the limit.
std::optional<int> HorizonAround(const TAntennaData& Antenna, int Degree);

// The horizon file's text: three comment lines, then per 10-degree azimuth
// sector with a sample below 80 degrees "azimuth elevation", CR LF line ends.
std::string HorizonFileText(const TAntennaData& Antenna);

// Writes OutputFolder + Name + "-horiz.dat", replacing any earlier file whole.
void WriteHorizonFile(const TAntennaData& Antenna, const std::string& OutputFolder);

} // namespace vantreo
