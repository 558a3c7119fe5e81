#pragma once

// The geometry of the three comparison charts (SNR versus ground distance,
// versus elevation and versus azimuth): frame, dB grid, abscissa ticks, one
// curve per antenna and the legend, as plain numbers, point lists and label
// texts. The painter supplies the text metrics and draws what it gets here.

#include "data/AntennaData.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace vantreo {

enum class TChartKind { ckDistance, ckElevation, ckAzimuth };

// The distance chart's abscissa runs from 0 to this.
constexpr double AxisKm = 3000.0;
// The smoothed azimuth curve takes the mean of this many neighbouring points.
constexpr int SmoothingWidth = 5;

// Smooths Field along Points: each point with two list neighbours on either
// side takes the mean of the five values as they were before smoothing (whole
// numbers by integer division); the two points at either end keep theirs, and
// fewer than five points stay as they are.
template <typename TItem, typename TValue>
void SmoothInner(std::vector<TItem>& Points, TValue TItem::*Field) {
    using TSum = std::conditional_t<std::is_integral_v<TValue>, std::int64_t, double>;
    if (Points.size() < SmoothingWidth)
        return;
    const std::vector<TItem> Unsmoothed = Points;
    for (std::size_t K = 0; K + SmoothingWidth <= Unsmoothed.size(); ++K) {
        TSum Sum = 0;
        for (std::size_t J = K; J < K + SmoothingWidth; ++J)
            Sum += Unsmoothed[J].*Field;
        Points[K + SmoothingWidth / 2].*Field = static_cast<TValue>(Sum / SmoothingWidth);
    }
}

// The SNR axis of the charts ends at 60 dB; it starts at 0 dB, or at 30 dB
// when only low-noise data are shown.
constexpr int TopOfDbAxis = 60;
constexpr int BottomOfDbAxis(bool LowNoiseOnly) {
    return LowNoiseOnly ? 30 : 0;
}

// Colour of a curve and its legend entry.
struct TRgb {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TRgb&) const = default;
};

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

// The first point is where the pen moves, every further one is drawn to with a
// line; a polyline of one point therefore draws nothing visible.
using TPolyline = std::vector<TPoint>;

// The pixel values of one paint, taken from the box size and the text metrics.
struct TChartFrame {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    int H = 0; // text height
    int LegendX = 0;
    int TickLabelTop = 0;
    bool operator==(const TChartFrame&) const = default;
};

// A horizontal grid line at a multiple of 10 dB with its label ("30dB").
struct TGridLine {
    int Db = 0;
    int Y = 0;
    std::string Label;
    TPoint LabelTopLeft;
    TPoint From, To;
};

// A vertical tick line of the abscissa. Its label is centred on X: the painter
// puts its left edge at CentredLeft(X, width of Label) and its top at LabelTop.
struct TTick {
    int Value = 0;
    int X = 0;
    std::string Label;
    int LabelTop = 0;
    TPoint From, To;
};

// One antenna on a chart: its curve and its legend entry, both in Colour.
struct TChartSeries {
    std::string Name;
    TRgb Colour;
    TPolyline Curve;
    TPoint LegendTopLeft;
};

// Everything one paint of a chart draws: the grid and the ticks in black,
// their labels in the window's text colour, then each series in list order.
struct TChartScene {
    TChartFrame Frame;
    std::vector<TGridLine> Grid;
    std::vector<TTick> Ticks;
    std::vector<TChartSeries> Series;
};

// Colour number N of the curves: dark blue, brown, red and green, then eight
// more that stay apart for colour-weak sight too, repeated from the fifth on.
TRgb AntennaColour(int AntennaNumber);
// The colour of an antenna's curve and legend entry: its colour number where
// the reload gave it one, else its antenna number.
TRgb CurveColour(const TAntennaData& Antenna, int AntennaNumber);

// TextWidthOf40dB is the width of "40 dB " (trailing space included), the room
// left for the dB labels; TextHeight is the height of "0123456789dB".
TChartFrame ChartFrame(int Width, int Height, int TextWidthOf40dB, int TextHeight);

// Left edge of a label of width LabelWidth centred on X.
inline int CentredLeft(int X, int LabelWidth) {
    return X - LabelWidth / 2;
}

// Pixel row of an SNR: PlotMaxDb on Top, PlotMinDb on Bottom. Rows above the
// box become 0 and rows below Bottom become Bottom, so values beyond the range
// stay inside the box; a value that is no number (an empty range) lies on Bottom.
int DbToY(int Bottom, int Top, double Snr, int PlotMinDb, int PlotMaxDb = TopOfDbAxis);

// Pixel columns of the three abscissas. Distance runs from 0 km at Left to
// 3000 km at Right, elevation from 90 degrees at Left to 0 at Right, azimuth
// from 0 at Left to 360 at Right. Nothing is clipped.
int DistanceToX(int Left, int Right, double Km);
int ElevationToX(int Left, int Right, double Degrees);
int AzimuthToX(int Left, int Right, double Degrees);

// One line per multiple of 10 dB from PlotMinDb to PlotMaxDb, bottom first.
std::vector<TGridLine> DbGrid(const TChartFrame& Frame, int PlotMinDb, int PlotMaxDb = TopOfDbAxis);

// The ticks of an abscissa in drawing order: the first value, the step to
// the next (negative where values fall from left to right) and the count.
struct TAbscissaTicks {
    int First = 0;
    int Step = 0;
    int Count = 0;
};

// The pixel column of Value on Kind's abscissa.
int AbscissaToX(TChartKind Kind, const TChartFrame& Frame, double Value);

// Every tick of Kind's abscissa, labelled where its value is a multiple of
// LabelStep; the others are drawn without a label.
std::vector<TTick> ChartTicks(TChartKind Kind, const TChartFrame& Frame, int LabelStep);

// Ticks in drawing order: 0 to 3000 km by 500; 90 down to 0 degrees by 10;
// 0 to 360 degrees by 45. Angle labels carry the degree sign.
std::vector<TTick> DistanceTicks(const TChartFrame& Frame);
std::vector<TTick> ElevationTicks(const TChartFrame& Frame);
std::vector<TTick> AzimuthTicks(const TChartFrame& Frame);

// Weighted average SNR per elevation degree, from 90 down to 0, placed at the
// ground distance or at the elevation; empty degrees are left out, so the
// curve bridges them.
TPolyline DistanceCurve(const TAntennaData& Antenna, const TChartFrame& Frame, int PlotMinDb,
                        int PlotMaxDb = TopOfDbAxis);
TPolyline ElevationCurve(const TAntennaData& Antenna, const TChartFrame& Frame, int PlotMinDb,
                         int PlotMaxDb = TopOfDbAxis);

// Average SNR per azimuth degree. Plain, the curve starts on the bottom line at
// 0 degrees and runs through every non-empty degree. Smoothed, it runs through
// the non-empty degrees only, each inner point replaced by the integer mean of
// the rows of itself and two list neighbours on each side; the two points at
// either end keep their rows, and the list does not wrap from 359 to 0.
TPolyline AzimuthCurve(const TAntennaData& Antenna, const TChartFrame& Frame, bool Smooth,
                       int PlotMinDb, int PlotMaxDb = TopOfDbAxis);

// Legend position of antenna number N: one and a half text heights apart.
TPoint LegendTopLeft(const TChartFrame& Frame, int AntennaNumber);

// The whole chart for every antenna of the list, in antenna-number order.
TChartScene DistanceChart(const TAntennaList& Antennas, const TChartFrame& Frame, int PlotMinDb,
                          int PlotMaxDb = TopOfDbAxis);
TChartScene ElevationChart(const TAntennaList& Antennas, const TChartFrame& Frame, int PlotMinDb,
                           int PlotMaxDb = TopOfDbAxis);
TChartScene AzimuthChart(const TAntennaList& Antennas, const TChartFrame& Frame, bool Smooth,
                         int PlotMinDb, int PlotMaxDb = TopOfDbAxis);

} // namespace vantreo
