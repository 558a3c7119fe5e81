#include "plots/AntennaTab.h"

#include "components/Text.h"
#include "plots/PolarImages.h"
#include "plots/SnrColour.h"

namespace vantreo {

namespace {
constexpr int PixelsPerDb = 3;
constexpr int LabelLeft = 40;
} // namespace

TAntennaTabLayout AntennaTabLayout(bool PolarByElevation) {
    const int Size = PolarByElevation ? ElevationViewSize : DistanceViewSize;
    return {Size, PolarViewLeft + Size + ScaleGap};
}

std::string PolarHint(bool PolarByElevation) {
    const std::string Last = "Brighter is better, and yellow/white is \"noise free\".";
    if (PolarByElevation)
        return "Plot of SNR as colour versus azimuth angle and elevation. \n"
               "Radial grid lines are at 10" +
               std::string(DegreeSign) + " intervals.\n" + Last;
    return "Plot of SNR as colour versus azimuth angle and distance. \n"
           "Radial grid lines are at 500km intervals.\n" +
           Last;
}

std::array<TColourBarStroke, ColourBarLastDb - ColourBarFirstDb + 1> ColourBarStrokes() {
    std::array<TColourBarStroke, ColourBarLastDb - ColourBarFirstDb + 1> Strokes{};
    for (int D = ColourBarFirstDb; D <= ColourBarLastDb; ++D)
        Strokes[static_cast<std::size_t>(D - ColourBarFirstDb)] = {
            D, PixelsPerDb * D, PixelsPerDb * D + PixelsPerDb, SwapRedBlue(SnrColour(D)).Value};
    return Strokes;
}

std::array<TScaleTick, 6> ScaleTicks(int DigitHeight) {
    const int Half = DigitHeight / 2;
    std::array<TScaleTick, 6> Ticks{};
    std::size_t I = 0;
    for (int D = ColourBarFirstDb; D <= ColourBarLastDb; ++D) {
        if (D % 5 != 0)
            continue;
        const int Y = PixelsPerDb * D + 1;
        Ticks[I++] = {Y, LabelLeft, Y - Half, std::to_string(D) + " dB"};
    }
    return Ticks;
}

} // namespace vantreo
