#include "app/HorizonFile.h"

#include "components/Paths.h"
#include "components/Text.h"

namespace vantreo {

namespace {
constexpr int Sectors = 36;
constexpr int SectorWidth = 10;
// A sector's lowest elevation must be below this to be worth a line.
constexpr int HorizonThreshold = 80;
constexpr int NoSectorSample = 90;
} // namespace

std::string HorizonFileText(const TAntennaData& Antenna) {
    // A line break in the name would make a data line of the rest of it.
    std::string Text =
        "; Automatically generated horizon file for: " + PrintableText(Antenna.Name) + "\r\n" +
        "; Be sure to check and edit before use!\r\n" + ";\r\n";
    for (int S = 0; S < Sectors; ++S) {
        int M = NoSectorSample;
        // Sector s covers 10s-4 .. 10s+5, so sector 0 wraps round to 356..359.
        for (int I = -4; I <= 5; ++I) {
            int K = SectorWidth * S + I;
            if (K < 0)
                K += AzimuthCells;
            M = std::min(M, Antenna.Horizon[static_cast<std::size_t>(K)]);
        }
        if (M < HorizonThreshold)
            Text += std::to_string(SectorWidth * S) + " " + std::to_string(M) + "\r\n";
    }
    return Text;
}

void WriteHorizonFile(const TAntennaData& Antenna, const std::string& OutputFolder) {
    WriteFileAtomically(OutputFolder + Antenna.Name + "-horiz.dat", HorizonFileText(Antenna));
}

} // namespace vantreo
