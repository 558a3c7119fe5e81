/*
 * Holds one constant row per chart kind, found by the kind's value, that binds each kind's title,
 * ticks, pixel mappings, read-out text and curve builder. Small helpers give the value texts and
 * curve functions the shapes the row's function pointers need, and a compile-time check keeps the
 * row order equal to TChartKind.
 */
#include "plots/ChartKinds.h"

#include "components/Text.h"
#include "plots/Readout.h"

#include <cstddef>

namespace vantreo {

namespace {

// Distance with no decimals and the unit " km".
std::string DistanceText(double Km) {
    return FixedText(Km, 0) + " km";
}

// Elevation with one decimal and the degree sign.
std::string ElevationText(double Degrees) {
    return FixedText(Degrees, 1) + DegreeSign;
}

std::string AzimuthDegreesText(double Degrees) {
    return AzimuthText(Degrees) + DegreeSign;
}

// Elevation and azimuth means are kept per degree and plotted at that same value, so their mapping
// is the identity; the distance chart uses GroundDistance instead.
double SameDegree(double Degree) {
    return Degree;
}

// These three adapters bring the curve functions to the row's common signature; distance and
// elevation have no smoothed form, so their bool is ignored.
TPolyline DistanceCurveOf(const TAntennaData& Antenna, const TChartFrame& Frame, bool,
                          int PlotMinDb, int PlotMaxDb) {
    return DistanceCurve(Antenna, Frame, PlotMinDb, PlotMaxDb);
}

TPolyline ElevationCurveOf(const TAntennaData& Antenna, const TChartFrame& Frame, bool,
                           int PlotMinDb, int PlotMaxDb) {
    return ElevationCurve(Antenna, Frame, PlotMinDb, PlotMaxDb);
}

TPolyline AzimuthCurveOf(const TAntennaData& Antenna, const TChartFrame& Frame, bool Smooth,
                         int PlotMinDb, int PlotMaxDb) {
    return AzimuthCurve(Antenna, Frame, Smooth, PlotMinDb, PlotMaxDb);
}

// In the order of TChartKind, so that a kind's row is found by its value.
// The widest label step of each axis still labels both of its ends.
constexpr std::array<TChartKindInfo, 3> Rows = {{
    {.Kind = TChartKind::ckDistance,
     .Title = "Distance",
     .BaseName = "distance-chart",
     .Ticks = {0, 500, 7},
     .LabelMultiples = {1, 2, 3, 6},
     .TickUnit = "",
     .ToX = DistanceToX,
     .FromX = XToDistance,
     .ValueText = DistanceText,
     .Source = TCurveSource::csElevation,
     .DegreeAbscissa = GroundDistance,
     .Smoothable = false,
     .Curve = DistanceCurveOf},
    {.Kind = TChartKind::ckElevation,
     .Title = "Elevation",
     .BaseName = "elevation-chart",
     .Ticks = {90, -10, 10},
     .LabelMultiples = {1, 2, 3, 9},
     .TickUnit = DegreeSign,
     .ToX = ElevationToX,
     .FromX = XToElevation,
     .ValueText = ElevationText,
     .Source = TCurveSource::csElevation,
     .DegreeAbscissa = SameDegree,
     .Smoothable = false,
     .Curve = ElevationCurveOf},
    {.Kind = TChartKind::ckAzimuth,
     .Title = "Azimuth",
     .BaseName = "azimuth-chart",
     .Ticks = {0, 45, 9},
     .LabelMultiples = {1, 2, 4, 8},
     .TickUnit = DegreeSign,
     .ToX = AzimuthToX,
     .FromX = XToAzimuth,
     .ValueText = AzimuthDegreesText,
     .Source = TCurveSource::csAzimuth,
     .DegreeAbscissa = SameDegree,
     .Smoothable = true,
     .Curve = AzimuthCurveOf},
}};

// Evaluated at compile time: each row's Kind must equal its index, since ChartKindInfo picks a row
// by the kind's numeric value.
constexpr bool InKindOrder() {
    for (std::size_t I = 0; I < Rows.size(); ++I)
        if (Rows[I].Kind != static_cast<TChartKind>(I))
            return false;
    return true;
}
static_assert(InKindOrder(), "the rows must follow the order of TChartKind");

} // namespace

const TChartKindInfo& ChartKindInfo(TChartKind Kind) {
    // A kind without its row fails here rather than reading past the table.
    return Rows.at(static_cast<std::size_t>(Kind));
}

// A view of the static table, valid for the whole run of the program.
std::span<const TChartKindInfo> ChartKinds() {
    return Rows;
}

} // namespace vantreo
