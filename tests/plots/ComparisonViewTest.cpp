// The comparison window's pure parts: the read-out under the pointer, the
// difference colour bar at any size, and the charts' three curves.
#include "plots/ComparisonView.h"

#include "plots/ChartGeometry.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantreo {
namespace {

// Every character 7 pixels wide, lines 14 pixels tall.
TTextMetrics FixedMetrics(int Height = 14) {
    return {[](const std::string& Text) { return 7 * static_cast<int>(Text.size()); }, Height};
}

TEST(DifferenceReadout, NamesBothSidesAndTheirDifferenceAtTheCellUnderThePointer) {
    auto A = std::make_unique<TAntennaData>();
    auto B = std::make_unique<TAntennaData>();
    // Due north of the zenith, 45 degrees up: cell (180, 90).
    A->ElevationGrid[180][90] = 33;
    B->ElevationGrid[180][90] = 27;
    A->ElevationGrid[181][90] = 20;
    B->ElevationGrid[182][90] = 41;
    A->DistanceCell(0, -100) = 30;
    B->DistanceCell(0, -100) = 35;
    const TDiffGrid Elevation = ElevationDifference(*A, *B);
    const TDiffGrid Distance = DistanceDifference(*A, *B);

    struct TCase {
        const TDiffGrid* Grid;
        int X, Y, ViewSide;
        std::string Text; // empty: outside the map
    };
    const TCase Cases[] = {
        {&Elevation, 180, 90, 360, "Azimuth 0.0°, elevation 45.0°: A 33 dB, B 27 dB, A - B +6 dB"},
        // At twice the size, view pixels (360..361, 180..181) show that cell.
        {&Elevation, 361, 181, 720, "Azimuth 0.0°, elevation 45.0°: A 33 dB, B 27 dB, A - B +6 dB"},
        {&Elevation, 362, 180, 720, "Azimuth 0.6°, elevation 45.0°: A 20 dB, B no sample"},
        {&Elevation, 364, 180, 720, "Azimuth 1.3°, elevation 45.0°: A no sample, B 41 dB"},
        {&Elevation, 10, 10, 360, "Azimuth 315.0°, elevation -30.2°: no sample on either side"},
        {&Distance, 200, 100, 401, "Azimuth 0.0°, distance 1500 km: A 30 dB, B 35 dB, A - B -5 dB"},
        {&Elevation, 360, 0, 360, ""},
        {&Elevation, -1, 0, 360, ""},
        {&Elevation, 0, 0, 0, ""},
    };
    for (const TCase& C : Cases) {
        const std::optional<TDiffReadout> Readout =
            DifferenceReadoutAt(*C.Grid, C.X, C.Y, C.ViewSide);
        EXPECT_EQ(Readout ? DifferenceReadoutText(*Readout) : "", C.Text)
            << C.X << "," << C.Y << " of " << C.ViewSide;
    }
}

TEST(DifferenceBar, BandsRunFromPlusToMinusWithTicksThatStandApart) {
    struct TCase {
        int Height;
        int TextHeight;
    };
    // The design size, a large map, a small one and a large font on a small map.
    for (const TCase C : {TCase{360, 14}, TCase{900, 14}, TCase{160, 14}, TCase{200, 40}}) {
        const TDiffBarLayout Bar = DifferenceBarLayout(C.Height, FixedMetrics(C.TextHeight));
        const std::string At = std::to_string(C.Height) + "/" + std::to_string(C.TextHeight);
        ASSERT_EQ(Bar.Bands.size(), 2u * DifferenceScaleDb + 1) << At;
        EXPECT_EQ(Bar.Bands.front().Db, DifferenceScaleDb);
        EXPECT_EQ(Bar.Bands.back().Db, -DifferenceScaleDb);
        for (std::size_t I = 0; I < Bar.Bands.size(); ++I) {
            const TDiffBarBand& Band = Bar.Bands[I];
            EXPECT_EQ(Band.Colour, DifferenceColour(Band.Db)) << At;
            EXPECT_GT(Band.Box.Bottom, Band.Box.Top) << At;
            if (I > 0) {
                EXPECT_EQ(Band.Box.Top, Bar.Bands[I - 1].Box.Bottom) << At;
            }
        }
        // The caption above the first band, whose label stays whole.
        EXPECT_GE(Bar.Bands.front().Box.Top, C.TextHeight + C.TextHeight / 2) << At;

        std::vector<std::string> Labels;
        for (std::size_t I = 0; I < Bar.Ticks.size(); ++I) {
            Labels.push_back(Bar.Ticks[I].Label.Text);
            if (I > 0) {
                EXPECT_GE(Bar.Ticks[I].Label.Top - Bar.Ticks[I - 1].Label.Top, C.TextHeight) << At;
            }
            EXPECT_LE(Bar.Ticks[I].Label.Left + FixedMetrics().Width(Bar.Ticks[I].Label.Text),
                      Bar.Width)
                << At;
        }
        EXPECT_EQ(Labels, (std::vector<std::string>{"+15 dB", "+10 dB", "+5 dB", "0 dB", "-5 dB",
                                                    "-10 dB", "-15 dB"}))
            << At;
        // The zero tick on the middle of the white band.
        const TDiffBarBand& Zero = Bar.Bands[DifferenceScaleDb];
        EXPECT_GE(Bar.Ticks[3].Y, Zero.Box.Top);
        EXPECT_LT(Bar.Ticks[3].Y, Zero.Box.Bottom);

        // The swatches below the bands, one under the other, inside the bar.
        EXPECT_GT(Bar.OnlyA.Box.Top, Bar.Bands.back().Box.Bottom) << At;
        EXPECT_GE(Bar.OnlyB.Box.Top, Bar.OnlyA.Box.Bottom) << At;
        EXPECT_LE(Bar.OnlyB.Box.Bottom, Bar.Height) << At;
        EXPECT_EQ(Bar.OnlyA.Colour, OnlyAColour);
        EXPECT_EQ(Bar.OnlyB.Colour, OnlyBColour);
        EXPECT_EQ(Bar.OnlyA.Label.Text, "only A");
        EXPECT_EQ(Bar.OnlyB.Label.Text, "only B");
    }
    // Where the map leaves room, the bar stays within its height and grows with it.
    const TDiffBarLayout Design = DifferenceBarLayout(360, FixedMetrics());
    const TDiffBarLayout Large = DifferenceBarLayout(900, FixedMetrics());
    EXPECT_LE(Design.Height, 360);
    EXPECT_LE(Large.Height, 900);
    EXPECT_GT(Large.Bands[0].Box.Bottom - Large.Bands[0].Box.Top,
              Design.Bands[0].Box.Bottom - Design.Bands[0].Box.Top);
}

// A record whose weighted mean is Db at the given elevation degrees and whose
// azimuth mean is Db at the given azimuth degrees.
std::unique_ptr<TAntennaData> Curves(double Db, const std::vector<int>& Elevations,
                                     const std::vector<int>& Azimuths) {
    auto Record = std::make_unique<TAntennaData>();
    for (const int E : Elevations) {
        Record->ElevWeight[static_cast<std::size_t>(E)] = 4;
        Record->ElevSnrSum[static_cast<std::size_t>(E)] = static_cast<std::int64_t>(4 * Db);
    }
    for (const int K : Azimuths) {
        Record->AzCount[static_cast<std::size_t>(K)] = 2;
        Record->AzSnrSum[static_cast<std::size_t>(K)] = static_cast<std::int64_t>(2 * Db);
    }
    return Record;
}

TEST(CompareChart, DrawsBothSidesAndTheirDifferenceAboutTheMiddleLine) {
    const auto A = Curves(30, {10, 20, 30, 40}, {90, 180, 270});
    const auto B = Curves(24, {20, 30, 40, 50}, {180, 270, 300});
    for (const TChartKind Kind :
         {TChartKind::ckDistance, TChartKind::ckElevation, TChartKind::ckAzimuth}) {
        const TChartLayout Layout =
            CompareChartLayout(Kind, 564, 420, FixedMetrics(), "Roof", "Attic");
        const TChartFrame& Frame = Layout.Frame;
        const TCompareChart Chart = CompareChartScene(Kind, *A, *B, Layout);
        ASSERT_EQ(Chart.Scene.Series.size(), 3u);
        EXPECT_EQ(Chart.Scene.Series[0].Name, "A: Roof");
        EXPECT_EQ(Chart.Scene.Series[1].Name, "B: Attic");
        EXPECT_EQ(Chart.Scene.Series[2].Name, "A - B");
        EXPECT_EQ(Chart.Scene.Series[0].Colour, CompareColourA);
        EXPECT_EQ(Chart.Scene.Series[2].Colour, CompareColourDifference);

        // The sides on the charts' own axis, as the antenna charts draw them.
        const int RowA = DbToY(Frame.Bottom, Frame.Top, 30, 0);
        EXPECT_EQ(Chart.Scene.Series[0].Curve.back().Y, RowA);
        // A - B is +6 dB wherever both have a value, and nowhere else: 36 on the axis.
        const TPolyline& Difference = Chart.Scene.Series[2].Curve;
        ASSERT_EQ(Difference.size(), Kind == TChartKind::ckAzimuth ? 2u : 3u);
        for (const TPoint& P : Difference)
            EXPECT_EQ(P.Y, DbToY(Frame.Bottom, Frame.Top, 36, 0));
        const std::vector<int> Both = Kind == TChartKind::ckAzimuth ? std::vector<int>{180, 270}
                                      : Kind == TChartKind::ckElevation
                                          ? std::vector<int>{40, 30, 20}
                                          : std::vector<int>{};
        for (std::size_t I = 0; I < Both.size(); ++I)
            EXPECT_EQ(Difference[I].X, AbscissaToX(Kind, Frame, Both[I]));
        // From the antenna outwards on the distance chart.
        if (Kind == TChartKind::ckDistance) {
            EXPECT_LT(Difference.front().X, Difference.back().X);
        }

        // The difference's labels right of the plot, left of the legend, 0 on
        // the middle line.
        ASSERT_FALSE(Chart.DifferenceLabels.empty());
        EXPECT_EQ(Chart.DifferenceLabels.front().Text, "-30");
        EXPECT_EQ(Chart.DifferenceLabels.back().Text, "+30");
        for (const TDiffBarLabel& Label : Chart.DifferenceLabels) {
            EXPECT_GT(Label.Left, Frame.Right);
            EXPECT_LE(Label.Left + FixedMetrics().Width(Label.Text), Frame.LegendX);
            if (Label.Text == "0") {
                EXPECT_EQ(Label.Top + Frame.H / 2, DbToY(Frame.Bottom, Frame.Top, 30, 0));
            }
        }
    }
}

TEST(CompareChart, DifferencesBeyondTheAxisStayInsideThePlot) {
    const auto A = Curves(58, {45}, {});
    const auto B = Curves(2, {45}, {});
    const TChartLayout Layout =
        CompareChartLayout(TChartKind::ckElevation, 564, 420, FixedMetrics(), "A", "B");
    const TCompareChart Chart = CompareChartScene(TChartKind::ckElevation, *A, *B, Layout);
    ASSERT_EQ(Chart.Scene.Series[2].Curve.size(), 1u);
    EXPECT_GE(Chart.Scene.Series[2].Curve[0].Y, 0);
    EXPECT_LE(Chart.Scene.Series[2].Curve[0].Y, Layout.Frame.Bottom);
    const auto C = Curves(2, {45}, {});
    const TCompareChart Negative = CompareChartScene(TChartKind::ckElevation, *C, *A, Layout);
    EXPECT_EQ(Negative.Scene.Series[2].Curve[0].Y, Layout.Frame.Bottom);
}

} // namespace
} // namespace vantreo
