#pragma once

// Where a chart's parts go in a box of any size and with any font: the frame,
// which ticks and grid lines carry a label, and the legend. The painter
// measures text; everything else is decided here, without Qt.

#include "plots/ChartGeometry.h"

#include <functional>
#include <string>
#include <vector>

namespace vantreo {

// What the painter's font says about text: the width of a string (UTF-8) and
// the height of a line.
struct TTextMetrics {
    std::function<int(const std::string& Text)> Width;
    int Height = 0;
};

// One legend entry: the text shown (the name, or its start and an ellipsis
// when the name does not fit) at its top-left corner, and the box it fills,
// where the full name is offered as a tooltip when it was shortened.
struct TLegendEntry {
    std::string Name;
    std::string Text;
    TPoint TopLeft;
    int Width = 0; // of the room the entry has
    bool Elided() const { return Text != Name; }
};

struct TChartLayout {
    TChartFrame Frame;
    // Every tick and grid line is drawn; only values that are multiples of
    // these steps carry a label, so that labels never run together.
    int TickLabelStep = 0;
    int DbLabelStep = 10;
    std::vector<TLegendEntry> Legend;
};

// The layout of a Width x Height chart of Kind with the given antenna names.
// In the box the window was designed with, and names that fit, it is the
// classic frame: labels on every tick, the legend at four fifths of the width.
TChartLayout ChartLayout(TChartKind Kind, int Width, int Height, const TTextMetrics& Metrics,
                         const std::vector<std::string>& Names, int PlotMinDb,
                         int PlotMaxDb = TopOfDbAxis);

// The longest start of Text, cut between whole characters, that with a
// trailing ellipsis fits in Room pixels; Text itself when it fits, empty when
// not even the ellipsis does.
std::string ElideRight(const std::string& Text, int Room, const TTextMetrics& Metrics);

// The whole chart as laid out: grid and ticks labelled at the layout's steps,
// and each series with its legend entry (the series' Name is the text shown).
TChartScene ChartScene(TChartKind Kind, const TAntennaList& Antennas, const TChartLayout& Layout,
                       bool Smooth, int PlotMinDb, int PlotMaxDb = TopOfDbAxis);

} // namespace vantreo
