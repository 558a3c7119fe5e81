/*
 * Turns a pointer position into what lies under it on a polar map or a chart, and builds the
 * status and tooltip texts from that. For a polar view, PolarViewToImage maps each view coordinate
 * to an image pixel; the cell's sky position comes from its offset from the grid centre, and its
 * best SNR from the antenna's grid read as [column][row]. For a chart, the pixel column becomes an
 * abscissa through the kind's FromX, and each antenna's curve is rebuilt by CurveValues and
 * interpolated by CurveValueAt. ChartReadoutAt keeps the one curve nearest the pointer's row,
 * while ChartValuesAt keeps every shown one.
 */
#include "plots/Readout.h"

#include "plots/ChartKinds.h"
#include "plots/PolarImages.h"
#include "plots/PolarLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace vantreo {

namespace {

// Azimuth clockwise from north of an offset east and north of the centre.
double AzimuthOf(double East, double North) {
    // The arguments are (East, North), not (y, x), so the angle runs clockwise from north: East 1,
    // North 0 gives 90, East -1, North 0 gives -90 and so 270, and the centre itself gives 0.
    const double A = std::atan2(East, North) * 180 / std::numbers::pi;
    return A < 0 ? A + 360 : A;
}

std::string AbscissaText(TChartKind Kind, double Abscissa) {
    const TChartKindInfo& Info = ChartKindInfo(Kind);
    return std::string(Info.Title) + " " + Info.ValueText(Abscissa);
}

double ChartAbscissa(TChartKind Kind, const TChartFrame& Frame, int X) {
    return ChartKindInfo(Kind).FromX(Frame.Left, Frame.Right, X);
}
} // namespace

std::string AzimuthText(double Azimuth) {
    // Rounding to one decimal can reach the full circle: 359.96 reads "360.0", which is then shown
    // as "0.0".
    const std::string Text = FixedText(Azimuth, 1);
    return Text == "360.0" ? "0.0" : Text;
}

TSkyPosition ElevationCellPosition(int X, int Y) {
    const double East = X - ElevationGridRadius;
    // Image rows grow downward, so north is the radius minus Y; a pixel half the radius from the
    // centre reads 45°, and one beyond the radius reads below 0°.
    const double North = ElevationGridRadius - Y;
    // The grid places elevation e at (1 - e / 90) * 180 pixels from the zenith.
    return {AzimuthOf(East, North), 90 * (1 - std::hypot(East, North) / ElevationGridRadius), 0};
}

TSkyPosition DistanceCellPosition(int X, int Y) {
    const double East = X - DistanceGridRadius;
    const double North = DistanceGridRadius - Y;
    // Distance grows linearly with the pixel distance from the centre, KmPerDistanceCell per
    // pixel; elevation stays 0 in this mode.
    return {AzimuthOf(East, North), 0, std::hypot(East, North) * KmPerDistanceCell};
}

std::optional<TPolarReadout> PolarReadoutAt(const TAntennaData& Antenna, bool PolarByElevation,
                                            int X, int Y, int ViewSide) {
    // The map is square, so both coordinates are mapped over the same ViewSide onto the grid of
    // the current mode; either falling outside the view gives no read-out.
    const int ImageSize = PolarByElevation ? ElevationGridSize : DistanceGridSize;
    const std::optional<int> Ix = PolarViewToImage(X, ViewSide, ImageSize);
    const std::optional<int> Iy = PolarViewToImage(Y, ViewSide, ImageSize);
    if (!Ix || !Iy)
        return std::nullopt;
    const auto Column = static_cast<std::size_t>(*Ix);
    const auto Row = static_cast<std::size_t>(*Iy);
    TPolarReadout Readout;
    Readout.ByElevation = PolarByElevation;
    if (PolarByElevation) {
        Readout.Position = ElevationCellPosition(*Ix, *Iy);
        // The grids are indexed column first, the same [X][Y] order the position functions take.
        Readout.BestSnr = Antenna.ElevationGrid[Column][Row];
    } else {
        Readout.Position = DistanceCellPosition(*Ix, *Iy);
        Readout.BestSnr = Antenna.DistanceGrid[Column][Row];
    }
    return Readout;
}

std::string SkyPositionText(const TSkyPosition& Position, bool ByElevation) {
    std::string Text = "Azimuth " + AzimuthText(Position.Azimuth) + DegreeSign + ", ";
    if (ByElevation)
        Text += "elevation " + FixedText(Position.Elevation, 1) + DegreeSign;
    else
        Text += "distance " + FixedText(Position.DistanceKm, 0) + " km";
    return Text;
}

std::string PolarReadoutText(const TPolarReadout& Readout) {
    const std::string Text = SkyPositionText(Readout.Position, Readout.ByElevation);
    // Any BestSnr of 0 or below reads as no sample.
    if (Readout.BestSnr > 0)
        return Text + ": best SNR " + std::to_string(Readout.BestSnr) + " dB";
    return Text + ": no sample";
}

double XToDistance(int Left, int Right, int X) {
    // Linear in X with no clamping, so columns outside Left..Right give values beyond the axis.
    return (double(X) - Left) * AxisKm / (double(Right) - Left);
}

double XToElevation(int Left, int Right, int X) {
    // The elevation axis runs from 90 at Left to 0 at Right: Left 50, Right 450, X 250 gives 90 -
    // 200 * 90 / 400 = 45.
    return 90 - (double(X) - Left) * 90 / (double(Right) - Left);
}

double XToAzimuth(int Left, int Right, int X) {
    return (double(X) - Left) * 360 / (double(Right) - Left);
}

std::vector<TCurvePoint> CurveValues(const TAntennaData& Antenna, TChartKind Kind, bool Smooth) {
    const TChartKindInfo& Info = ChartKindInfo(Kind);
    const bool ByAzimuth = Info.Source == TCurveSource::csAzimuth;
    std::vector<TCurvePoint> Curve;
    // Only degrees that have a mean add a point, so a curve can have gaps and may be empty.
    for (int D = 0; D < (ByAzimuth ? AzimuthCells : ElevationDegrees); ++D) {
        if (const std::optional<double> Snr =
                ByAzimuth ? Antenna.AzimuthMean(D) : Antenna.ElevationMean(D))
            Curve.push_back({Info.DegreeAbscissa(D), *Snr});
    }
    // Ground distance falls as elevation rises.
    std::sort(Curve.begin(), Curve.end(),
              [](const TCurvePoint& A, const TCurvePoint& B) { return A.Abscissa < B.Abscissa; });
    // Smoothing runs after the sort, so it works on neighbours along the abscissa; CurveValueAt's
    // binary search also needs this ascending order.
    if (Smooth && Info.Smoothable)
        SmoothInner(Curve, &TCurvePoint::Snr);
    return Curve;
}

std::optional<double> CurveValueAt(const std::vector<TCurvePoint>& Curve, double Abscissa) {
    if (Curve.empty() || Abscissa < Curve.front().Abscissa || Abscissa > Curve.back().Abscissa)
        return std::nullopt;
    // The range check above leaves at least one point at or after Abscissa, so After is never the
    // end.
    const auto After =
        std::lower_bound(Curve.begin(), Curve.end(), Abscissa,
                         [](const TCurvePoint& P, double Value) { return P.Abscissa < Value; });
    if (After->Abscissa == Abscissa || After == Curve.begin())
        return After->Snr;
    const TCurvePoint& Before = *(After - 1);
    // Points (10, 20) and (20, 30) at Abscissa 15: After is the second, T = 0.5, and the result is
    // 25.
    const double T = (Abscissa - Before.Abscissa) / (After->Abscissa - Before.Abscissa);
    return Before.Snr + T * (After->Snr - Before.Snr);
}

std::optional<TChartReadout> ChartReadoutAt(TChartKind Kind, const TAntennaList& Antennas,
                                            const TChartFrame& Frame, bool Smooth, int PlotMinDb,
                                            int PlotMaxDb, int X, int Y) {
    // Curves above the range are drawn between row 0 and the top line.
    if (Frame.Right <= Frame.Left || X < Frame.Left || X > Frame.Right || Y < 0 || Y > Frame.Bottom)
        return std::nullopt;
    TChartReadout Readout;
    Readout.Kind = Kind;
    Readout.Abscissa = ChartAbscissa(Kind, Frame, X);
    // BestDistance is only read once an antenna has been chosen.
    int BestDistance = 0;
    for (int N = 0; N < Antennas.Count(); ++N) {
        const TAntennaData& Antenna = Antennas.Items(N);
        // Every antenna's curve is rebuilt and smoothed anew on each call.
        const std::optional<double> Snr =
            CurveValueAt(CurveValues(Antenna, Kind, Smooth), Readout.Abscissa);
        if (!Snr)
            continue;
        const int Distance =
            std::abs(DbToY(Frame.Bottom, Frame.Top, *Snr, PlotMinDb, PlotMaxDb) - Y);
        // The comparison is >=, so on equal row distances the earlier, lower-numbered antenna
        // stays.
        if (Readout.Antenna && Distance >= BestDistance)
            continue;
        BestDistance = Distance;
        Readout.Antenna = N;
        Readout.Name = Antenna.Name;
        Readout.Snr = *Snr;
    }
    // Inside the box a read-out is returned even when no curve reaches the abscissa, with Antenna
    // left empty.
    return Readout;
}

std::string ChartReadoutText(const TChartReadout& Readout) {
    std::string Text = AbscissaText(Readout.Kind, Readout.Abscissa);
    if (Readout.Antenna)
        Text += ": " + Readout.Name + " " + FixedText(Readout.Snr, 1) + " dB";
    return Text;
}

} // namespace vantreo

namespace vantreo {

std::optional<TChartValues> ChartValuesAt(TChartKind Kind, const TAntennaList& Antennas,
                                          const TChartFrame& Frame, bool Smooth, int X, int Y,
                                          const std::vector<bool>& Hidden) {
    // Y only decides whether the pointer is inside the box; the values depend on X alone.
    if (Frame.Right <= Frame.Left || X < Frame.Left || X > Frame.Right || Y < 0 || Y > Frame.Bottom)
        return std::nullopt;
    TChartValues Values;
    Values.Kind = Kind;
    Values.Abscissa = ChartAbscissa(Kind, Frame, X);
    for (int N = 0; N < Antennas.Count(); ++N) {
        // A Hidden list shorter than the antenna list leaves the remaining antennas shown.
        if (static_cast<std::size_t>(N) < Hidden.size() && Hidden[static_cast<std::size_t>(N)])
            continue;
        const TAntennaData& Antenna = Antennas.Items(N);
        Values.Readings.push_back(
            {N, Antenna.Name, CurveColour(Antenna, N),
             CurveValueAt(CurveValues(Antenna, Kind, Smooth), Values.Abscissa)});
    }
    return Values;
}

std::string ChartValuesHeading(const TChartValues& Values) {
    return AbscissaText(Values.Kind, Values.Abscissa);
}

std::string CurveReadingText(const TCurveReading& Reading) {
    return Reading.Name + ": " +
           (Reading.Snr ? FixedText(*Reading.Snr, 1) + " dB" : "no data here");
}

} // namespace vantreo
