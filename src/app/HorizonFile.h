#pragma once

#include "data/AntennaData.h"

#include <string>

namespace vantreo {

// The horizon file's text: three comment lines, then per 10-degree azimuth
// sector with a sample below 80 degrees "azimuth elevation", CR LF line ends.
std::string HorizonFileText(const TAntennaData& Antenna);

// Writes OutputFolder + Name + "-horiz.dat", replacing any earlier file whole.
void WriteHorizonFile(const TAntennaData& Antenna, const std::string& OutputFolder);

} // namespace vantreo
