#include "engine/HorizonFile.h"

#include "engine/OutputFiles.h"
#include "components/Paths.h"
#include "components/Text.h"

#include <algorithm>

namespace vantreo {

namespace {
constexpr int Sectors = 36;
constexpr int SectorWidth = 10;
} // namespace

std::optional<int> HorizonAround(const TAntennaData& Antenna, int Degree) {
    int Lowest = NoHorizon;
    for (int I = -HorizonWindowBefore; I <= HorizonWindowAfter; ++I)
        Lowest = std::min(Lowest, Antenna.Horizon[WrappedAzimuth(Degree, I)]);
    if (Lowest < MeasuredHorizonLimit)
        return Lowest;
    return std::nullopt;
}

std::string HorizonFileText(const TAntennaData& Antenna) {
    // A line break in the name would make a data line of the rest of it.
    std::string Text =
        "; Automatically generated horizon file for: " + PrintableText(Antenna.Name) + "\r\n" +
        "; Be sure to check and edit before use!\r\n" + ";\r\n";
    // Sector s covers 10s-4 .. 10s+5, so sector 0 wraps round to 356..359.
    for (int S = 0; S < Sectors; ++S)
        if (const std::optional<int> Lowest = HorizonAround(Antenna, SectorWidth * S))
            Text += std::to_string(SectorWidth * S) + " " + std::to_string(*Lowest) + "\r\n";
    return Text;
}

void WriteHorizonFile(const TAntennaData& Antenna, const std::string& OutputFolder) {
    ReplaceFileUnlessSame(OutputFolder + Antenna.Name + HorizonFileSuffix, HorizonFileText(Antenna));
}

} // namespace vantreo
