/*
 * Turns a comparison into positions, colours and text for the window's painters.
 * DifferenceReadoutAt maps a view pixel back to a grid cell, and DifferenceReadoutText words it.
 * DifferenceBarLayout sizes the colour bar from the font's metrics, one band per dB.
 * CompareChartLayout reuses the antenna charts' layout and narrows the plot, and CompareChartScene
 * takes its frame and legend places from the layout it is passed. It draws both sides' curves and
 * the A - B curve, shifted by DifferenceAxisOffsetDb, with its own labels right of the plot.
 */
#include "plots/ComparisonView.h"

#include "plots/ChartKinds.h"
#include "plots/PolarLayout.h"

#include <algorithm>
#include <array>

namespace vantreo {

namespace {

// Only positive values get a '+'; to_string already writes the '-', and 0 stays bare.
std::string SignedNumber(int Value) {
    std::string Text = std::to_string(Value);
    if (Value > 0)
        Text.insert(Text.begin(), '+');
    return Text;
}

// The same rule as the cell kinds: only an SNR above 0 is a sample.
std::string SideText(std::int32_t Snr) {
    return Snr > 0 ? std::to_string(Snr) + " dB" : std::string("no sample");
}

// One band per whole dB from -15 to +15: 31.
constexpr int BandCount = 2 * DifferenceScaleDb + 1;
constexpr int LabelEveryDb = 5;

} // namespace

std::string SignedDbText(int Db) {
    return SignedNumber(Db) + " dB";
}

std::optional<TDiffReadout> DifferenceReadoutAt(const TDiffGrid& Grid, int X, int Y, int ViewSide) {
    // Each axis is mapped on its own; either being none means the pointer is off the map.
    const std::optional<int> Ix = PolarViewToImage(X, ViewSide, Grid.Size());
    const std::optional<int> Iy = PolarViewToImage(Y, ViewSide, Grid.Size());
    if (!Ix || !Iy)
        return std::nullopt;
    TDiffReadout Readout;
    Readout.ByElevation = Grid.Size() == ElevationGridSize;
    Readout.Position =
        Readout.ByElevation ? ElevationCellPosition(*Ix, *Iy) : DistanceCellPosition(*Ix, *Iy);
    Readout.Cell = Grid.At(*Ix, *Iy);
    return Readout;
}

std::string DifferenceReadoutText(const TDiffReadout& Readout) {
    const std::string Text = SkyPositionText(Readout.Position, Readout.ByElevation);
    const TDiffCell& Cell = Readout.Cell;
    // Only cells both sides saw get a difference; one-sided cells leave the switch and show "no
    // sample" for the missing side.
    switch (Cell.Kind) {
    case TDiffKind::dkNone:
        return Text + ": no sample on either side";
    case TDiffKind::dkBoth:
        return Text + ": A " + SideText(Cell.A) + ", B " + SideText(Cell.B) + ", A - B " +
               SignedDbText(Cell.Difference());
    case TDiffKind::dkOnlyA:
    case TDiffKind::dkOnlyB:
        break;
    }
    return Text + ": A " + SideText(Cell.A) + ", B " + SideText(Cell.B);
}

// Everything scales with the text height H. For H 16 and Height 360: Gap 4, BarWidth 16, LabelLeft
// 25, BandsTop 24 and Below 52, so BandHeight is 284 / 31 = 9. The bands end at 303, the swatches
// run 319-335 and 339-355, and the bar height is 359.
TDiffBarLayout DifferenceBarLayout(int Height, const TTextMetrics& Metrics) {
    const int H = std::max(1, Metrics.Height);
    const int Gap = std::max(2, H / 4);
    const int BarWidth = std::max(12, H);
    const int TickLength = std::max(3, H / 3);
    const int LabelLeft = BarWidth + TickLength + Gap;
    TDiffBarLayout Bar;
    Bar.Caption = {"A - B", 0, 0};
    // Half a text height above the first band, so that its label stays whole.
    const int BandsTop = H + H / 2;
    const int Below = H / 2 + 3 * Gap + 2 * H;
    // The middle term is H / 5 rounded up, so labels five bands apart stay at least a text height
    // apart.
    const int BandHeight = std::max(
        {1, (H + LabelEveryDb - 1) / LabelEveryDb, (Height - BandsTop - Below) / BandCount});
    // Tracks the rightmost text edge; the bar's width is this plus a gap.
    int Widest = Metrics.Width(Bar.Caption.Text);
    for (int Db = DifferenceScaleDb; Db >= -DifferenceScaleDb; --Db) {
        const int Top = BandsTop + (DifferenceScaleDb - Db) * BandHeight;
        Bar.Bands.push_back({Db, {0, Top, BarWidth, Top + BandHeight}, DifferenceColour(Db)});
        // A negative multiple of 5 also leaves remainder 0, giving seven ticks from +15 to -15.
        if (Db % LabelEveryDb != 0)
            continue;
        const int Y = Top + BandHeight / 2;
        // The tick sits at the band's middle, and its label starts half a text height above it.
        TDiffBarTick Tick{
            Y, BarWidth, BarWidth + TickLength, {SignedDbText(Db), LabelLeft, Y - H / 2}};
        Widest = std::max(Widest, LabelLeft + Metrics.Width(Tick.Label.Text));
        Bar.Ticks.push_back(std::move(Tick));
    }
    const int BandsBottom = BandsTop + BandCount * BandHeight;
    // Each swatch is as wide as the bar and a text height tall, with its label level with its top.
    const auto Swatch = [&](int Top, TPixel Colour, const char* Text) {
        TDiffBarSwatch S{{0, Top, BarWidth, Top + H}, Colour, {Text, LabelLeft, Top}};
        Widest = std::max(Widest, LabelLeft + Metrics.Width(S.Label.Text));
        return S;
    };
    Bar.OnlyA = Swatch(BandsBottom + H / 2 + 2 * Gap, OnlyAColour, "only A");
    Bar.OnlyB = Swatch(Bar.OnlyA.Box.Bottom + Gap, OnlyBColour, "only B");
    Bar.Width = Widest + Gap;
    Bar.Height = Bar.OnlyB.Box.Bottom + Gap;
    return Bar;
}

std::vector<std::string> CompareLegendNames(const std::string& NameA, const std::string& NameB) {
    return {"A: " + NameA, "B: " + NameB, "A - B"};
}

TChartLayout CompareChartLayout(TChartKind Kind, int Width, int Height, const TTextMetrics& Metrics,
                                const std::string& NameA, const std::string& NameB) {
    TChartLayout Layout =
        ChartLayout(Kind, Width, Height, Metrics, CompareLegendNames(NameA, NameB), 0, TopOfDbAxis);
    TChartFrame& Frame = Layout.Frame;
    // The gap to the legend must hold a padded " +30 " label and a gap. The outer max keeps the
    // plot at least one pixel wide when the legend leaves no room.
    const int Room = Metrics.Width(" +30 ") + std::max(2, Metrics.Height / 4);
    Frame.Right = std::max(Frame.Left + 1, std::min(Frame.Right, Frame.LegendX - Room));
    return Layout;
}

TCompareChart CompareChartScene(TChartKind Kind, const TAntennaData& A, const TAntennaData& B,
                                const TChartLayout& Layout) {
    const TChartFrame& Frame = Layout.Frame;
    TCompareChart Chart;
    TChartScene& Scene = Chart.Scene;
    Scene.Frame = Frame;
    Scene.Grid = DbGrid(Frame, 0, TopOfDbAxis);
    const int LabelGap = std::max(2, Frame.H / 4);
    for (TGridLine& Line : Scene.Grid) {
        // A step of 0 or less means no labels, and it skips the modulo so there is no division by
        // zero. Unlabelled lines lose their own dB text.
        if (Layout.DbLabelStep <= 0 || Line.Db % Layout.DbLabelStep != 0) {
            Line.Label.clear();
            continue;
        }
        // Each labelled line also reads as a difference: with an offset of 30, the 40 dB line
        // reads "+10".
        Chart.DifferenceLabels.push_back({SignedNumber(Line.Db - DifferenceAxisOffsetDb),
                                          Frame.Right + LabelGap, Line.Y - Frame.H / 2});
    }
    Scene.Ticks = ChartTicks(Kind, Frame, Layout.TickLabelStep);

    const TChartKindInfo& Info = ChartKindInfo(Kind);
    const auto CurveOf = [&](const TAntennaData& Side) {
        return Info.Curve(Side, Frame, false, 0, TopOfDbAxis);
    };
    const TDiffCurves Curves = DifferenceCurves(A, B);
    TPolyline Difference;
    // Degrees where either side has no mean are left out, so the line joins the points on either
    // side of such a gap. D is raised by the offset so that 0 lands on the middle grid line.
    const auto AddDifference = [&](const TDiffPoint& Point) {
        if (const std::optional<double> D = Point.Difference())
            Difference.push_back({AbscissaToX(Kind, Frame, Info.DegreeAbscissa(Point.Degree)),
                                  DbToY(Frame.Bottom, Frame.Top, *D + DifferenceAxisOffsetDb, 0)});
    };
    if (Info.Source == TCurveSource::csAzimuth) {
        for (const TDiffPoint& Point : Curves.Azimuth)
            AddDifference(Point);
    } else {
        // From the zenith down, as the antenna curves run.
        for (auto Point = Curves.Elevation.rbegin(); Point != Curves.Elevation.rend(); ++Point)
            AddDifference(*Point);
    }
    const std::array<TRgb, 3> Colours = {CompareColourA, CompareColourB, CompareColourDifference};
    std::array<TPolyline, 3> Lines = {CurveOf(A), CurveOf(B), std::move(Difference)};
    // The order A, B, difference matches the colours and CompareLegendNames. A series beyond the
    // layout's legend gets no name and a place from LegendTopLeft.
    for (std::size_t N = 0; N < Lines.size(); ++N) {
        TChartSeries Series;
        Series.Colour = Colours[N];
        Series.Curve = std::move(Lines[N]);
        if (N < Layout.Legend.size()) {
            Series.Name = Layout.Legend[N].Text;
            Series.LegendTopLeft = Layout.Legend[N].TopLeft;
        } else {
            Series.LegendTopLeft = LegendTopLeft(Frame, static_cast<int>(N));
        }
        Scene.Series.push_back(std::move(Series));
    }
    return Chart;
}

} // namespace vantreo
