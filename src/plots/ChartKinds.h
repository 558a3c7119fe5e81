#pragma once

// The chart kinds and what sets each one apart: its name, its abscissa and
// its curves. Code that treats the charts alike looks the kind up here or
// runs over the list, so a new chart is a row here plus its own functions.

#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"

#include <array>
#include <span>
#include <string>

namespace vantreo {

// The record's means per degree that a chart's curves run through.
enum class TCurveSource { csElevation, csAzimuth };

struct TChartKindInfo {
    TChartKind Kind;
    // The abscissa's name, the first word of the chart's read-outs.
    const char* Title;
    // The exported picture's file name without its extension.
    const char* BaseName;

    // The abscissa's ticks, the label steps tried as multiples of the tick
    // step (fewest labels last), and the unit the tick labels carry.
    TAbscissaTicks Ticks;
    std::array<int, 4> LabelMultiples;
    const char* TickUnit;
    // Value to pixel column between Left and Right, and back without rounding.
    int (*ToX)(int Left, int Right, double Value);
    double (*FromX)(int Left, int Right, int X);
    // A value of the abscissa with its unit, as the read-outs show it.
    std::string (*ValueText)(double Value);

    TCurveSource Source;
    // Where degree D of the source's means lies on the abscissa.
    double (*DegreeAbscissa)(double Degree);
    // The window's smoothing applies to this chart's curves.
    bool Smoothable;
    // One antenna's curve in Frame; Smooth is ignored unless Smoothable.
    TPolyline (*Curve)(const TAntennaData& Antenna, const TChartFrame& Frame, bool Smooth,
                       int PlotMinDb, int PlotMaxDb);
};

// The row of Kind.
const TChartKindInfo& ChartKindInfo(TChartKind Kind);
// Every row, in the order of TChartKind, which the exports follow.
std::span<const TChartKindInfo> ChartKinds();

} // namespace vantreo
