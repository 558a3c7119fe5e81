#include "plots/ChartGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vantreo {
namespace {

// The window as laid out: a 505 x 257 box, 13-pixel text, "40 dB " 33 pixels wide.
const TChartFrame Window = ChartFrame(505, 257, 33, 13);

// A frame where pixels read directly: x is the azimuth in degrees, y = 60 - SNR
// (with the range 0 to 60) and y = 2 * (60 - SNR) (with 30 to 60).
const TChartFrame Rows{0, 360, 0, 60, 13, 400, 70};
// x is 90 minus the elevation in degrees, y as above.
const TChartFrame ElevRows{0, 90, 0, 60, 13, 100, 70};

std::unique_ptr<TAntennaData> MakeAntenna(const std::string& Name = "Roof") {
    auto A = std::make_unique<TAntennaData>();
    A->Name = Name;
    return A;
}

void SetAz(TAntennaData& A, int Degree, std::int64_t Sum, std::int64_t Count) {
    A.AzSnrSum[static_cast<std::size_t>(Degree)] = Sum;
    A.AzCount[static_cast<std::size_t>(Degree)] = Count;
}

void SetElev(TAntennaData& A, int Degree, std::int64_t Sum, std::int64_t Weight) {
    A.ElevSnrSum[static_cast<std::size_t>(Degree)] = Sum;
    A.ElevWeight[static_cast<std::size_t>(Degree)] = Weight;
}

TEST(ChartGeometry, FrameFollowsBoxSizeAndTextMetrics) {
    const struct {
        int Width, Height, TextWidth, H;
        TChartFrame Expected;
    } Cases[] = {
        {505, 257, 33, 13, {33, 378, 12, 238, 13, 404, 244}},
        // Every division truncates: 1515/20, 39/20, 21/2, 1616/20.
        {101, 39, 20, 7, {20, 75, 1, 29, 7, 80, 32}},
        {0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ChartFrame(C.Width, C.Height, C.TextWidth, C.H), C.Expected)
            << C.Width << "x" << C.Height;
}

TEST(ChartGeometry, DbToYMapsRangeOntoFrameAndClamps) {
    const struct {
        int Bottom, Top;
        double Snr;
        int Min, Max, Y;
    } Cases[] = {
        {238, 12, 0, 0, 60, 238},
        {238, 12, 10, 0, 60, 200},
        {238, 12, 60, 0, 60, 12},
        {238, 12, 45, 30, 60, 125},
        // Above the range: above the top line, up to the box's upper edge.
        {238, 12, 61, 0, 60, 8},
        {238, 12, 100, 0, 60, 0},
        {238, 12, 1e300, 0, 60, 0},
        // Below the range: on the bottom line.
        {238, 12, 20, 30, 60, 238},
        {238, 12, -5, 0, 60, 238},
        {238, 12, -1e300, 0, 60, 238},
        // Halves go to the even row, and the top is added before rounding.
        {120, 0, 59.75, 0, 60, 0},
        {120, 0, 59.25, 0, 60, 2},
        {121, 1, 59.75, 0, 60, 2},
        // An empty range gives no number for the SNR at its bound; that lies on
        // the bottom line, values either side are clamped as usual.
        {238, 12, 60, 60, 60, 238},
        {238, 12, 61, 60, 60, 0},
        {238, 12, 59, 60, 60, 238},
        {238, 12, std::numeric_limits<double>::quiet_NaN(), 0, 60, 238},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(DbToY(C.Bottom, C.Top, C.Snr, C.Min, C.Max), C.Y)
            << C.Snr << " dB on " << C.Top << ".." << C.Bottom << " range " << C.Min;
}

TEST(ChartGeometry, DbGridRowsLabelsAndLines) {
    const struct {
        int Min;
        std::vector<int> Ys;
        std::vector<std::string> Labels;
    } Cases[] = {
        {0,
         {238, 200, 163, 125, 87, 50, 12},
         {"0dB", "10dB", "20dB", "30dB", "40dB", "50dB", "60dB"}},
        {30, {238, 163, 87, 12}, {"30dB", "40dB", "50dB", "60dB"}},
        {70, {}, {}},
    };
    for (const auto& C : Cases) {
        const auto Grid = DbGrid(Window, C.Min, 60);
        ASSERT_EQ(Grid.size(), C.Ys.size()) << C.Min;
        for (std::size_t I = 0; I < Grid.size(); ++I) {
            const TGridLine& L = Grid[I];
            EXPECT_EQ(L.Y, C.Ys[I]) << C.Min << " #" << I;
            EXPECT_EQ(L.Label, C.Labels[I]);
            EXPECT_EQ(L.LabelTopLeft, (TPoint{0, C.Ys[I] - 6}));
            EXPECT_EQ(L.From, (TPoint{33, C.Ys[I]}));
            EXPECT_EQ(L.To, (TPoint{378, C.Ys[I]}));
        }
    }
}

TEST(ChartGeometry, TicksOfTheThreeAxes) {
    const struct {
        const char* Axis;
        std::vector<TTick> Ticks;
        std::vector<int> Values, Xs;
        std::vector<std::string> Labels;
    } Cases[] = {
        {"distance",
         DistanceTicks(Window),
         {0, 500, 1000, 1500, 2000, 2500, 3000},
         {33, 91, 148, 205, 263, 321, 378},
         {"0", "500", "1000", "1500", "2000", "2500", "3000"}},
        {"elevation",
         ElevationTicks(Window),
         {90, 80, 70, 60, 50, 40, 30, 20, 10, 0},
         {33, 71, 110, 148, 186, 225, 263, 301, 340, 378},
         {"90\u00B0", "80\u00B0", "70\u00B0", "60\u00B0", "50\u00B0", "40\u00B0", "30\u00B0",
          "20\u00B0", "10\u00B0", "0\u00B0"}},
        {"azimuth",
         AzimuthTicks(Window),
         {0, 45, 90, 135, 180, 225, 270, 315, 360},
         {33, 76, 119, 162, 205, 249, 292, 335, 378},
         {"0\u00B0", "45\u00B0", "90\u00B0", "135\u00B0", "180\u00B0", "225\u00B0", "270\u00B0",
          "315\u00B0", "360\u00B0"}},
    };
    for (const auto& C : Cases) {
        ASSERT_EQ(C.Ticks.size(), C.Values.size()) << C.Axis;
        for (std::size_t I = 0; I < C.Ticks.size(); ++I) {
            const TTick& T = C.Ticks[I];
            EXPECT_EQ(T.Value, C.Values[I]) << C.Axis << " #" << I;
            EXPECT_EQ(T.X, C.Xs[I]) << C.Axis << " " << T.Value;
            EXPECT_EQ(T.Label, C.Labels[I]);
            EXPECT_EQ(T.LabelTop, 244);
            EXPECT_EQ(T.From, (TPoint{C.Xs[I], 238}));
            EXPECT_EQ(T.To, (TPoint{C.Xs[I], 12}));
        }
    }
    // The degree sign is the two bytes of U+00B0 in UTF-8.
    EXPECT_EQ(AzimuthTicks(Window)[1].Label, "45\xC2\xB0");
    // A label is centred on its tick with the painter's text width.
    EXPECT_EQ(CentredLeft(91, 21), 81);
    EXPECT_EQ(CentredLeft(33, 7), 30);
}

TEST(ChartGeometry, MappingsTakeAnyNumberWithoutOverflow) {
    EXPECT_EQ(DistanceToX(33, 378, 6000), 723);
    EXPECT_EQ(ElevationToX(33, 378, -90), 723);
    EXPECT_EQ(AzimuthToX(33, 378, -360), -312);
    EXPECT_EQ(AzimuthToX(33, 378, 1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(DistanceToX(33, 378, -1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(ElevationToX(33, 378, std::nan("")), 33);
}

TEST(ChartGeometry, DistanceCurvePlacesDegreesByGroundDistance) {
    auto A = MakeAntenna();
    const int Degrees[] = {90, 60, 45, 20, 5, 2, 1, 0};
    for (int E : Degrees)
        SetElev(*A, E, 40, 1);
    // From the zenith down; elevations 1 and 0 lie right of the 3000 km tick (378).
    const TPolyline Expected = {{33, 87},  {82, 87},  {114, 87}, {211, 87},
                                {333, 87}, {367, 87}, {379, 87}, {391, 87}};
    EXPECT_EQ(DistanceCurve(*A, Window, 0, 60), Expected);
}

TEST(ChartGeometry, ElevationDegreeCurves) {
    const struct {
        const char* Case;
        std::vector<std::array<std::int64_t, 3>> Data; // degree, sum, weight
        TPolyline Expected;
    } Cases[] = {
        {"no data", {}, {}},
        // One point: the pen only moves.
        {"one degree", {{30, 80, 2}}, {{60, 20}}},
        // Empty degrees between are bridged; the walk runs from 90 down to 0.
        {"gap bridged", {{0, 10, 1}, {45, 20, 1}, {90, 30, 1}}, {{0, 30}, {45, 40}, {90, 50}}},
        // The weighted average is not truncated: 7 / 2 = 3.5 dB, row 56.5, even 56.
        {"fractional average", {{10, 7, 2}}, {{80, 56}}},
        {"above the top", {{10, 700, 10}}, {{80, 0}}},
    };
    for (const auto& C : Cases) {
        auto A = MakeAntenna();
        for (const auto& [E, Sum, Weight] : C.Data)
            SetElev(*A, static_cast<int>(E), Sum, Weight);
        EXPECT_EQ(ElevationCurve(*A, ElevRows, 0, 60), C.Expected) << C.Case;
    }
    // Low-noise range: 20 dB lies on the bottom line.
    auto A = MakeAntenna();
    SetElev(*A, 10, 20, 1);
    SetElev(*A, 20, 45, 1);
    EXPECT_EQ(ElevationCurve(*A, ElevRows, 30, 60), (TPolyline{{70, 30}, {80, 60}}));
}

TEST(ChartGeometry, PlainAzimuthCurveRisesFromTheBottomLineAtZero) {
    const struct {
        const char* Case;
        std::vector<std::array<std::int64_t, 3>> Data; // degree, sum, count
        TPolyline Expected;
    } Cases[] = {
        // Without azimuth data the pen only moves: no curve.
        {"no data", {}, {{0, 60}}},
        {"first at 90", {{90, 30, 1}}, {{0, 60}, {90, 30}}},
        {"data at 0", {{0, 50, 1}, {359, 10, 1}}, {{0, 60}, {0, 10}, {359, 50}}},
        {"gaps bridged",
         {{10, 20, 2}, {200, 45, 3}, {90, 3, 1}},
         {{0, 60}, {10, 50}, {90, 57}, {200, 45}}},
        {"fractional average", {{7, 7, 2}}, {{0, 60}, {7, 56}}},
    };
    for (const auto& C : Cases) {
        auto A = MakeAntenna();
        for (const auto& [Az, Sum, Count] : C.Data)
            SetAz(*A, static_cast<int>(Az), Sum, Count);
        EXPECT_EQ(AzimuthCurve(*A, Rows, false, 0, 60), C.Expected) << C.Case;
    }
}

TEST(ChartGeometry, SmoothedAzimuthCurve) {
    // Data as (degree, SNR) with a count of 1; rows are 60 - SNR, or 2 * (60 - SNR)
    // from 30 dB on, clamped to 0..60.
    const struct {
        const char* Case;
        int Min;
        std::vector<std::pair<int, int>> Data;
        std::vector<int> Ys;
    } Cases[] = {
        {"no data", 0, {}, {}},
        {"one point, no bottom segment", 0, {{90, 30}}, {30}},
        {"two unaveraged", 0, {{1, 10}, {2, 50}}, {50, 10}},
        {"three unaveraged", 0, {{1, 10}, {2, 50}, {3, 10}}, {50, 10, 50}},
        {"four unaveraged", 0, {{1, 10}, {2, 50}, {3, 10}, {4, 50}}, {50, 10, 50, 10}},
        {"five: only the middle",
         0,
         {{1, 10}, {2, 20}, {3, 50}, {4, 20}, {5, 10}},
         {50, 40, 38, 40, 50}},
        // 191 / 5 truncates to 38.
        {"integer mean", 0, {{1, 10}, {2, 20}, {3, 49}, {4, 20}, {5, 10}}, {50, 40, 38, 40, 50}},
        {"straight line unchanged",
         0,
         {{1, 10}, {2, 12}, {3, 14}, {4, 16}, {5, 18}, {6, 20}, {7, 22}},
         {50, 48, 46, 44, 42, 40, 38}},
        // Means come from the unsmoothed rows, not from rows already replaced.
        {"from the unsmoothed copy",
         0,
         {{1, 60}, {2, 60}, {3, 10}, {4, 60}, {5, 60}, {6, 60}},
         {0, 0, 10, 10, 0, 0}},
        // 100 dB clamps to row 0 (not -40) before it is averaged.
        {"clamped rows, above",
         0,
         {{1, 10}, {2, 10}, {3, 100}, {4, 10}, {5, 10}},
         {50, 50, 40, 50, 50}},
        // With the range 30 to 60, 10 dB clamps to the bottom row 60 (not 100).
        {"clamped rows, below",
         30,
         {{1, 55}, {2, 55}, {3, 10}, {4, 55}, {5, 55}},
         {10, 10, 20, 10, 10}},
        // List neighbours, however far apart; 359 and 0 are not neighbours.
        {"no wrap",
         0,
         {{0, 60}, {1, 10}, {2, 10}, {357, 10}, {358, 10}, {359, 10}},
         {0, 50, 40, 50, 50, 50}},
    };
    for (const auto& C : Cases) {
        auto A = MakeAntenna();
        TPolyline Expected;
        for (std::size_t I = 0; I < C.Data.size(); ++I) {
            SetAz(*A, C.Data[I].first, C.Data[I].second, 1);
            Expected.push_back({C.Data[I].first, C.Ys[I]});
        }
        EXPECT_EQ(AzimuthCurve(*A, Rows, true, C.Min, 60), Expected) << C.Case;
    }
}

// CIE L*a*b* of a colour as seen with normal sight, or with a protan or a
// deutan deficiency (the dichromat simulation of Vienot, Brettel and Mollon).
enum class TSight { sNormal, sProtan, sDeutan };

std::array<double, 3> SeenLab(TRgb Colour, TSight Sight) {
    const auto Linear = [](std::uint8_t C) {
        const double V = C / 255.0;
        return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    double R = Linear(Colour.R), G = Linear(Colour.G), B = Linear(Colour.B);
    if (Sight != TSight::sNormal) {
        const double W = Sight == TSight::sProtan ? 0.11238 : 0.29275;
        const double Blue = Sight == TSight::sProtan ? 0.00401 : -0.02234;
        const double RG = W * R + (1 - W) * G;
        B = Blue * R - Blue * G + B;
        R = G = RG;
    }
    const double X = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    const double Y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double Z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    const auto F = [](double T) { return T > 0.008856 ? std::cbrt(T) : 7.787 * T + 16.0 / 116; };
    return {116 * F(Y) - 16, 500 * (F(X) - F(Y)), 200 * (F(Y) - F(Z))};
}

// Contrast of a colour against white paper, 1 (none) to 21.
double ContrastOnWhite(TRgb Colour) {
    const std::array<double, 3> Lab = SeenLab(Colour, TSight::sNormal);
    const double Fy = (Lab[0] + 16) / 116;
    const double Luminance = Fy > 0.2069 ? Fy * Fy * Fy : (Fy - 16.0 / 116) / 7.787;
    return 1.05 / (Luminance + 0.05);
}

TEST(ChartGeometry, AntennaColoursKeepTheFirstFourAndStayApartAfter) {
    const std::pair<int, TRgb> Classic[] = {
        {0, {0, 0, 153}}, {1, {153, 102, 0}}, {2, {255, 0, 0}}, {3, {0, 102, 0}}};
    for (const auto& [N, Colour] : Classic)
        EXPECT_EQ(AntennaColour(N), Colour) << N;

    constexpr int Palette = 12;
    for (int N = 4; N < Palette; ++N) {
        const TRgb C = AntennaColour(N);
        EXPECT_NE(C, (TRgb{0, 0, 0})) << N;
        // A thin line on white stays visible.
        EXPECT_GE(ContrastOnWhite(C), 2.5) << N;
        for (int M = 0; M < N; ++M) {
            EXPECT_NE(AntennaColour(M), C) << M << " and " << N;
            // Apart for every sight; the first four among themselves are as
            // they always were (red and green meet for the colour-weak).
            for (const TSight Sight : {TSight::sNormal, TSight::sProtan, TSight::sDeutan}) {
                const auto A = SeenLab(AntennaColour(M), Sight), B = SeenLab(C, Sight);
                const double Difference = std::hypot(A[0] - B[0], A[1] - B[1], A[2] - B[2]);
                EXPECT_GE(Difference, 12.0)
                    << M << " and " << N << " sight " << static_cast<int>(Sight);
            }
        }
    }
    // Past the palette the colours repeat from the fifth; never the classic four.
    for (int N = Palette; N < 3 * Palette; ++N)
        EXPECT_EQ(AntennaColour(N), AntennaColour(4 + (N - 4) % (Palette - 4))) << N;
    EXPECT_EQ(AntennaColour(-1), AntennaColour(0));
}

TEST(ChartGeometry, CurveColourFollowsTheColourNumber) {
    TAntennaData A;
    EXPECT_EQ(CurveColour(A, 5), AntennaColour(5));
    A.ColourNumber = 3;
    EXPECT_EQ(CurveColour(A, 2), AntennaColour(3));
}

TEST(ChartGeometry, LegendPositions) {
    // ((3i + 2) h) div 2 with h = 13.
    const std::pair<int, int> Cases[] = {{0, 13}, {1, 32}, {2, 52}, {3, 71}, {10, 208}, {11, 227}};
    for (const auto& [N, Y] : Cases)
        EXPECT_EQ(LegendTopLeft(Window, N), (TPoint{404, Y})) << N;
}

TEST(ChartGeometry, EmptyListDrawsGridAndTicksOnly) {
    const TAntennaList Antennas;
    const TChartScene Scenes[] = {DistanceChart(Antennas, Window, 0),
                                  ElevationChart(Antennas, Window, 30),
                                  AzimuthChart(Antennas, Window, true, 0)};
    const std::size_t GridLines[] = {7, 4, 7};
    const std::size_t Ticks[] = {7, 10, 9};
    for (std::size_t I = 0; I < 3; ++I) {
        EXPECT_EQ(Scenes[I].Frame, Window);
        EXPECT_EQ(Scenes[I].Grid.size(), GridLines[I]) << I;
        EXPECT_EQ(Scenes[I].Ticks.size(), Ticks[I]) << I;
        EXPECT_TRUE(Scenes[I].Series.empty()) << I;
    }
}

TEST(ChartGeometry, SceneHasOneSeriesPerAntennaInListOrder) {
    TAntennaList Antennas;
    for (int N = 0; N < 12; ++N) {
        auto& A = Antennas.Add(MakeAntenna("Ant" + std::to_string(N)));
        // Antenna 2 has no data at low elevations, hence no azimuth curve.
        SetElev(A, 45, 30, 1);
        SetElev(A, 90, 40, 1);
        if (N != 2)
            SetAz(A, 90, 45, 1);
    }
    const TChartScene Distance = DistanceChart(Antennas, Window, 0);
    const TChartScene Elevation = ElevationChart(Antennas, Window, 0);
    const TChartScene Plain = AzimuthChart(Antennas, Window, false, 0);
    const TChartScene Smoothed = AzimuthChart(Antennas, Window, true, 0);
    for (const TChartScene* S : {&Distance, &Elevation, &Plain, &Smoothed})
        ASSERT_EQ(S->Series.size(), 12u);
    for (int N = 0; N < 12; ++N) {
        const auto I = static_cast<std::size_t>(N);
        for (const TChartScene* S : {&Distance, &Elevation, &Plain, &Smoothed}) {
            EXPECT_EQ(S->Series[I].Name, "Ant" + std::to_string(N));
            EXPECT_EQ(S->Series[I].Colour, AntennaColour(N));
            EXPECT_EQ(S->Series[I].LegendTopLeft, LegendTopLeft(Window, N));
        }
        EXPECT_EQ(Distance.Series[I].Curve, (TPolyline{{33, 87}, {114, 125}})) << N;
        EXPECT_EQ(Elevation.Series[I].Curve, (TPolyline{{33, 87}, {205, 125}})) << N;
        if (N == 2) {
            EXPECT_EQ(Plain.Series[I].Curve, (TPolyline{{33, 238}}));
            EXPECT_TRUE(Smoothed.Series[I].Curve.empty());
        } else {
            EXPECT_EQ(Plain.Series[I].Curve, (TPolyline{{33, 238}, {119, 68}})) << N;
            EXPECT_EQ(Smoothed.Series[I].Curve, (TPolyline{{119, 68}})) << N;
        }
    }
    EXPECT_EQ(Distance.Series[11].Colour, (TRgb{136, 34, 85}));
}

} // namespace
} // namespace vantreo
