#include "plots/PolarLabels.h"

#include "components/Text.h"
#include "data/AntennaData.h"

#include <cmath>
#include <numbers>

namespace vantreo {

namespace {
// The images' own rings, in image pixels from the centre pixel.
constexpr int DistanceRings = 6; // 500 km to 3000 km; the seventh is off the grid
constexpr double RingStepKm = 500;
constexpr int ElevationRings = 9; // 0 (the horizon) to 80 degrees
constexpr int ElevationRingStep = 10;
constexpr double HorizonRadius = ElevationGridSize / 2.0;
// Ring values sit between the north spoke and the next, 30 degrees on.
constexpr double RingLabelAzimuth = 15 * std::numbers::pi / 180;
// Labels closer than this, in text heights, would run together.
constexpr double LabelSpacingInLines = 1.5;
// UTF-8 of U+00B0.
constexpr const char* Degree = "\xC2\xB0";

struct TRing {
    double Radius; // image pixels
    std::string Text;
};

std::vector<TRing> Rings(bool ByElevation) {
    std::vector<TRing> Result;
    if (ByElevation) {
        for (int I = 0; I < ElevationRings; ++I)
            Result.push_back({RoundHalfEven((1 - I / 9.0) * HorizonRadius),
                              std::to_string(I * ElevationRingStep) + Degree});
    } else {
        // Rim first, as the elevation rings come.
        for (int I = DistanceRings; I >= 1; --I)
            Result.push_back({RoundHalfEven(I * RingStepKm / KmPerDistanceCell),
                              std::to_string(static_cast<int>(I * RingStepKm)) + " km"});
    }
    return Result;
}
} // namespace

TMapCircle MapCircle(bool ByElevation, double Side) {
    const int ImageSize = ByElevation ? ElevationGridSize : DistanceGridSize;
    const double CentrePixel = ByElevation ? HorizonRadius : DistanceGridRadius;
    const double Zoom = Side / ImageSize;
    // A ring through pixel C + R covers that pixel's middle.
    const double Centre = (CentrePixel + 0.5) * Zoom;
    const double Radius = (ByElevation ? HorizonRadius : DistanceGridRadius) * Zoom;
    return {Centre, Centre, Radius};
}

std::vector<TMapLabel> PolarMapLabels(bool ByElevation, double Side, int TextHeight) {
    const TMapCircle Circle = MapCircle(ByElevation, Side);
    const double Zoom = Side / (ByElevation ? ElevationGridSize : DistanceGridSize);
    std::vector<TMapLabel> Labels;
    const double Inset = Circle.Radius - 0.75 * TextHeight;
    Labels.push_back({"N", Circle.CentreX, Circle.CentreY - Inset});
    Labels.push_back({"E", Circle.CentreX + Inset, Circle.CentreY});
    Labels.push_back({"S", Circle.CentreX, Circle.CentreY + Inset});
    Labels.push_back({"W", Circle.CentreX - Inset, Circle.CentreY});

    const std::vector<TRing> All = Rings(ByElevation);
    const double Spacing = (All[0].Radius - All[1].Radius) * Zoom;
    const double Needed = LabelSpacingInLines * TextHeight;
    const std::size_t Step = Spacing >= Needed || Spacing <= 0
                                 ? 1
                                 : static_cast<std::size_t>(std::ceil(Needed / Spacing));
    for (std::size_t I = 0; I < All.size(); I += Step) {
        const double R = All[I].Radius * Zoom;
        Labels.push_back({All[I].Text, Circle.CentreX + R * std::sin(RingLabelAzimuth),
                          Circle.CentreY - R * std::cos(RingLabelAzimuth)});
    }
    return Labels;
}

} // namespace vantreo
