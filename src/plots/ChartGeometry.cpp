#include "plots/ChartGeometry.h"

#include "components/Text.h"
#include "plots/ChartKinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

namespace vantreo {

namespace {

// The first four are the colours stations have always known their antennas
// by; the rest are a qualitative set chosen to stay apart from each other and
// from the first four for normal sight and for red- and green-weak sight, and
// dark enough for a thin line on white paper. Past the last, the set repeats
// from the fifth.
constexpr std::array<TRgb, 12> AntennaColours = {{
    {0, 0, 153},     // dark blue
    {153, 102, 0},   // brown
    {255, 0, 0},     // red
    {0, 102, 0},     // green
    {238, 51, 119},  // magenta
    {0, 153, 204},   // cyan
    {170, 136, 68},  // ochre
    {136, 68, 204},  // violet
    {119, 119, 119}, // grey
    {0, 114, 178},   // blue
    {204, 121, 167}, // mauve
    {136, 34, 85},   // wine
}};
constexpr int ClassicColours = 4;

// Origin + Round(Offset) without leaving the range of int: the mappings take
// any double, and a pixel far outside the box is harmless where an overflow
// is not. Halves go to the even neighbour before the origin is added.
int OffsetPixel(int Origin, double Offset) {
    const double X = Origin + RoundHalfEven(Offset);
    if (std::isnan(X))
        return Origin;
    if (X <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (X >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(X);
}

// Frame values are small fractions of the box size; 64 bits keep the
// products exact for any int size.
int ScaledDiv(int Value, int Numerator, int Denominator) {
    return static_cast<int>(static_cast<std::int64_t>(Value) * Numerator / Denominator);
}

TTick MakeTick(const TChartFrame& Frame, int Value, int X, std::string Label) {
    return {Value, X, std::move(Label), Frame.TickLabelTop, {X, Frame.Bottom}, {X, Frame.Top}};
}

template <typename TMapping>
TPolyline ElevationDegreeCurve(const TAntennaData& Antenna, const TChartFrame& Frame, int PlotMinDb,
                               int PlotMaxDb, TMapping ToX) {
    TPolyline Curve;
    for (int E = ElevationDegrees - 1; E >= 0; --E) {
        if (const std::optional<double> Snr = Antenna.ElevationMean(E))
            Curve.push_back({ToX(E), DbToY(Frame.Bottom, Frame.Top, *Snr, PlotMinDb, PlotMaxDb)});
    }
    return Curve;
}

template <typename TCurveOf>
TChartScene BuildScene(const TAntennaList& Antennas, const TChartFrame& Frame, int PlotMinDb,
                       int PlotMaxDb, std::vector<TTick> Ticks, TCurveOf CurveOf) {
    TChartScene Scene;
    Scene.Frame = Frame;
    Scene.Grid = DbGrid(Frame, PlotMinDb, PlotMaxDb);
    Scene.Ticks = std::move(Ticks);
    Scene.Series.reserve(static_cast<std::size_t>(Antennas.Count()));
    for (int N = 0; N < Antennas.Count(); ++N) {
        const TAntennaData& Antenna = Antennas.Items(N);
        Scene.Series.push_back({PrintableText(Antenna.Name), CurveColour(Antenna, N),
                                CurveOf(Antenna), LegendTopLeft(Frame, N)});
    }
    return Scene;
}

} // namespace

TRgb AntennaColour(int AntennaNumber) {
    constexpr int Count = static_cast<int>(AntennaColours.size());
    if (AntennaNumber >= Count)
        AntennaNumber =
            ClassicColours + (AntennaNumber - ClassicColours) % (Count - ClassicColours);
    return AntennaColours[static_cast<std::size_t>(std::max(AntennaNumber, 0))];
}

TRgb CurveColour(const TAntennaData& Antenna, int AntennaNumber) {
    return AntennaColour(Antenna.ColourNumber >= 0 ? Antenna.ColourNumber : AntennaNumber);
}

TChartFrame ChartFrame(int Width, int Height, int TextWidthOf40dB, int TextHeight) {
    TChartFrame F;
    F.Left = TextWidthOf40dB;
    F.H = TextHeight;
    F.Right = ScaledDiv(Width, 15, 20);
    F.Top = Height / 20;
    F.Bottom = Height - ScaledDiv(TextHeight, 3, 2);
    F.LegendX = ScaledDiv(Width, 16, 20);
    F.TickLabelTop = Height - TextHeight;
    return F;
}

int DbToY(int Bottom, int Top, double Snr, int PlotMinDb, int PlotMaxDb) {
    // The top is added before rounding, so that halves resolve on the row itself.
    double Y = RoundHalfEven((PlotMaxDb - Snr) * (double(Bottom) - double(Top)) /
                                 (double(PlotMaxDb) - double(PlotMinDb)) +
                             Top);
    if (std::isnan(Y))
        return Bottom;
    if (Y < 0)
        Y = 0;
    if (Y > Bottom)
        return Bottom;
    return static_cast<int>(Y);
}

int DistanceToX(int Left, int Right, double Km) {
    return OffsetPixel(Left, (double(Right) - double(Left)) * Km / AxisKm);
}

int ElevationToX(int Left, int Right, double Degrees) {
    return OffsetPixel(Left, (90 - Degrees) * (double(Right) - double(Left)) / 90);
}

int AzimuthToX(int Left, int Right, double Degrees) {
    return OffsetPixel(Left, (double(Right) - double(Left)) * Degrees / 360);
}

std::vector<TGridLine> DbGrid(const TChartFrame& Frame, int PlotMinDb, int PlotMaxDb) {
    std::vector<TGridLine> Grid;
    for (int K = PlotMinDb / 10; K <= PlotMaxDb / 10; ++K) {
        const int Db = 10 * K;
        const int Y = DbToY(Frame.Bottom, Frame.Top, Db, PlotMinDb, PlotMaxDb);
        Grid.push_back({Db,
                        Y,
                        std::to_string(Db) + "dB",
                        {0, Y - Frame.H / 2},
                        {Frame.Left, Y},
                        {Frame.Right, Y}});
    }
    return Grid;
}

int AbscissaToX(TChartKind Kind, const TChartFrame& Frame, double Value) {
    return ChartKindInfo(Kind).ToX(Frame.Left, Frame.Right, Value);
}

std::vector<TTick> ChartTicks(TChartKind Kind, const TChartFrame& Frame, int LabelStep) {
    const TChartKindInfo& Info = ChartKindInfo(Kind);
    const TAbscissaTicks& Axis = Info.Ticks;
    const std::string Unit = Info.TickUnit;
    std::vector<TTick> Ticks;
    for (int I = 0; I < Axis.Count; ++I) {
        const int Value = Axis.First + Axis.Step * I;
        const bool Labelled = LabelStep > 0 && Value % LabelStep == 0;
        Ticks.push_back(MakeTick(Frame, Value, AbscissaToX(Kind, Frame, Value),
                                 Labelled ? std::to_string(Value) + Unit : ""));
    }
    return Ticks;
}

std::vector<TTick> DistanceTicks(const TChartFrame& Frame) {
    return ChartTicks(TChartKind::ckDistance, Frame, 1);
}

std::vector<TTick> ElevationTicks(const TChartFrame& Frame) {
    return ChartTicks(TChartKind::ckElevation, Frame, 1);
}

std::vector<TTick> AzimuthTicks(const TChartFrame& Frame) {
    return ChartTicks(TChartKind::ckAzimuth, Frame, 1);
}

TPolyline DistanceCurve(const TAntennaData& Antenna, const TChartFrame& Frame, int PlotMinDb,
                        int PlotMaxDb) {
    return ElevationDegreeCurve(Antenna, Frame, PlotMinDb, PlotMaxDb, [&Frame](int E) {
        return DistanceToX(Frame.Left, Frame.Right, GroundDistance(E));
    });
}

TPolyline ElevationCurve(const TAntennaData& Antenna, const TChartFrame& Frame, int PlotMinDb,
                         int PlotMaxDb) {
    return ElevationDegreeCurve(Antenna, Frame, PlotMinDb, PlotMaxDb, [&Frame](int E) {
        return ElevationToX(Frame.Left, Frame.Right, E);
    });
}

TPolyline AzimuthCurve(const TAntennaData& Antenna, const TChartFrame& Frame, bool Smooth,
                       int PlotMinDb, int PlotMaxDb) {
    TPolyline Curve;
    // Unsmoothed, the curve rises from the bottom line at 0 degrees, whatever the data.
    if (!Smooth)
        Curve.push_back({AzimuthToX(Frame.Left, Frame.Right, 0), Frame.Bottom});
    for (int A = 0; A < AzimuthCells; ++A) {
        if (const std::optional<double> Snr = Antenna.AzimuthMean(A))
            Curve.push_back({AzimuthToX(Frame.Left, Frame.Right, A),
                             DbToY(Frame.Bottom, Frame.Top, *Snr, PlotMinDb, PlotMaxDb)});
    }
    // The means are taken of the rows, already clamped to the box.
    if (Smooth)
        SmoothInner(Curve, &TPoint::Y);
    return Curve;
}

TPoint LegendTopLeft(const TChartFrame& Frame, int AntennaNumber) {
    return {Frame.LegendX,
            static_cast<int>((3 * static_cast<std::int64_t>(AntennaNumber) + 2) * Frame.H / 2)};
}

TChartScene DistanceChart(const TAntennaList& Antennas, const TChartFrame& Frame, int PlotMinDb,
                          int PlotMaxDb) {
    return BuildScene(
        Antennas, Frame, PlotMinDb, PlotMaxDb, DistanceTicks(Frame),
        [&](const TAntennaData& A) { return DistanceCurve(A, Frame, PlotMinDb, PlotMaxDb); });
}

TChartScene ElevationChart(const TAntennaList& Antennas, const TChartFrame& Frame, int PlotMinDb,
                           int PlotMaxDb) {
    return BuildScene(
        Antennas, Frame, PlotMinDb, PlotMaxDb, ElevationTicks(Frame),
        [&](const TAntennaData& A) { return ElevationCurve(A, Frame, PlotMinDb, PlotMaxDb); });
}

TChartScene AzimuthChart(const TAntennaList& Antennas, const TChartFrame& Frame, bool Smooth,
                         int PlotMinDb, int PlotMaxDb) {
    return BuildScene(Antennas, Frame, PlotMinDb, PlotMaxDb, AzimuthTicks(Frame),
                      [&](const TAntennaData& A) {
                          return AzimuthCurve(A, Frame, Smooth, PlotMinDb, PlotMaxDb);
                      });
}

} // namespace vantreo
