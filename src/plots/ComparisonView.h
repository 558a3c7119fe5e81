#pragma once

// The comparison on screen, as plain numbers: what lies under the pointer on
// the difference map, the difference colour bar at any size, and the charts
// with both sides' curves and their difference. The window's painters draw
// what these return.

#include "components/Canvas.h"
#include "components/Image32.h"
#include "data/AntennaData.h"
#include "plots/ChartLayout.h"
#include "plots/Comparison.h"
#include "plots/Readout.h"

#include <optional>
#include <string>
#include <vector>

namespace vantreo {

// ---- Read-out ----------------------------------------------------------------

struct TDiffReadout {
    bool ByElevation = false;
    TSkyPosition Position;
    TDiffCell Cell;
};

// The cell under view pixel (X, Y) of a difference map drawn over ViewSide x
// ViewSide pixels (the mapping of the antenna maps); none outside it. The
// grid's size tells the elevation map from the distance map.
std::optional<TDiffReadout> DifferenceReadoutAt(const TDiffGrid& Grid, int X, int Y, int ViewSide);

// "Azimuth 123.4°, elevation 45.6°: A 33 dB, B 27 dB, A - B +6 dB", with
// "no sample" for a side that has none, and no difference then.
std::string DifferenceReadoutText(const TDiffReadout& Readout);

// "+6 dB", "0 dB", "-3 dB".
std::string SignedDbText(int Db);

// ---- Colour bar --------------------------------------------------------------

// One band per dB from +DifferenceScaleDb at the top to -DifferenceScaleDb.
struct TDiffBarBand {
    int Db = 0;
    TRect Box;
    TPixel Colour;
};

struct TDiffBarLabel {
    std::string Text;
    int Left = 0, Top = 0; // of the text
};

struct TDiffBarTick {
    int Y = 0;
    int Left = 0, Right = 0;
    TDiffBarLabel Label;
};

struct TDiffBarSwatch {
    TRect Box;
    TPixel Colour;
    TDiffBarLabel Label;
};

struct TDiffBarLayout {
    TDiffBarLabel Caption; // "A - B" above the bar
    std::vector<TDiffBarBand> Bands;
    std::vector<TDiffBarTick> Ticks; // every 5 dB
    TDiffBarSwatch OnlyA, OnlyB;
    int Width = 0, Height = 0;
};

// The bar beside a difference map Height pixels tall, its text TextHeight
// tall; Width(Text) measures text in the painter's font. The bands share what
// room the caption, the labels and the two swatches leave, at least one row
// per dB and a text height per label step.
TDiffBarLayout DifferenceBarLayout(int Height, const TTextMetrics& Metrics);

// ---- Charts ------------------------------------------------------------------

// The difference curve is drawn on the charts' dB axis shifted by this, so
// that a difference of 0 lies on its middle grid line; the right-hand labels
// give the difference.
constexpr int DifferenceAxisOffsetDb = TopOfDbAxis / 2;

// The colours of A, B and A - B on the charts.
constexpr TRgb CompareColourA{0, 0, 153};
constexpr TRgb CompareColourB{153, 102, 0};
constexpr TRgb CompareColourDifference{238, 51, 119};

// Legend names: "A: Roof", "B: Attic", "A - B".
std::vector<std::string> CompareLegendNames(const std::string& NameA, const std::string& NameB);

// A chart of Kind comparing A with B: the antenna charts' layout, its plot
// narrowed to leave room for the difference labels on the right.
TChartLayout CompareChartLayout(TChartKind Kind, int Width, int Height, const TTextMetrics& Metrics,
                                const std::string& NameA, const std::string& NameB);

struct TCompareChart {
    // Grid, ticks and three series: A, B and A - B, in that order.
    TChartScene Scene;
    // The difference each labelled grid line stands for ("+10", "0", "-10"),
    // right of the plot.
    std::vector<TDiffBarLabel> DifferenceLabels;
};

// The curves of the antenna charts (the azimuth curve unsmoothed) for both
// sides on the 0 to 60 dB axis, and A - B wherever both have a value.
TCompareChart CompareChartScene(TChartKind Kind, const TAntennaData& A, const TAntennaData& B,
                                const TChartLayout& Layout);

} // namespace vantreo
