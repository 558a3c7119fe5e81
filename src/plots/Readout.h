#pragma once

// What lies under the pointer: the inverse of the polar images' and the
// charts' mappings, and the status texts made from it. Plain numbers only,
// so that the window merely forwards mouse positions.

#include "components/Text.h"
#include "data/AntennaData.h"
#include "plots/ChartGeometry.h"

#include <optional>
#include <string>
#include <vector>

namespace vantreo {

// The sky position of a polar image pixel. Azimuth is 0..360 clockwise from
// north (0 at the centre itself); elevation may be negative outside the
// horizon ring, where clamped samples of negative elevations land.
struct TSkyPosition {
    double Azimuth = 0;
    double Elevation = 0;  // elevation image
    double DistanceKm = 0; // distance image
};

// Image pixel (X, Y) of the elevation image, which is also its grid cell.
TSkyPosition ElevationCellPosition(int X, int Y);
// Image pixel (X, Y) of the distance image; cell [X][Y] of its grid.
TSkyPosition DistanceCellPosition(int X, int Y);
// "Azimuth 123.4°, elevation 45.6°", or with "distance 1500 km" when not by
// elevation: where a read-out points.
std::string SkyPositionText(const TSkyPosition& Position, bool ByElevation);

struct TPolarReadout {
    bool ByElevation = false;
    TSkyPosition Position;
    // The cell's best SNR; 0 reads as no sample, as the grids cannot tell a
    // sample of 0 dB from none.
    std::int32_t BestSnr = 0;
};

// The read-out at view pixel (X, Y) of an antenna's polar view in the given
// mode, the image drawn over ViewSide x ViewSide pixels; none outside it.
std::optional<TPolarReadout> PolarReadoutAt(const TAntennaData& Antenna, bool PolarByElevation,
                                            int X, int Y, int ViewSide);
// "Azimuth 123.4°, elevation 45.6°: best SNR 33 dB", or with
// "distance 1500 km" in the distance mode, or ending in "no sample".
std::string PolarReadoutText(const TPolarReadout& Readout);

// An azimuth in degrees to one decimal, without the degree sign; one that
// rounds to 360 reads "0.0", as the circle closes there.
std::string AzimuthText(double Azimuth);

// The abscissa of pixel column X: the inverse of DistanceToX, ElevationToX
// and AzimuthToX, without rounding. Right must differ from Left.
double XToDistance(int Left, int Right, int X);
double XToElevation(int Left, int Right, int X);
double XToAzimuth(int Left, int Right, int X);

// One data point of a curve: its abscissa (km or degrees) and SNR in dB.
struct TCurvePoint {
    double Abscissa = 0;
    double Snr = 0;
};

// The values a chart's curve runs through, sorted by abscissa: the weighted
// average per elevation degree, or the average per azimuth degree (smoothed
// in dB as the drawn curve is smoothed in rows). The plain azimuth curve's
// start on the bottom line is drawing, not data, and is left out.
std::vector<TCurvePoint> CurveValues(const TAntennaData& Antenna, TChartKind Kind, bool Smooth);

// The curve's value at Abscissa, linear between its points as the drawn
// curve bridges empty degrees; none outside its first and last point.
std::optional<double> CurveValueAt(const std::vector<TCurvePoint>& Curve, double Abscissa);

struct TChartReadout {
    TChartKind Kind = TChartKind::ckDistance;
    double Abscissa = 0;
    // The curve nearest the pointer at that abscissa; none when no curve
    // reaches it.
    std::optional<int> Antenna;
    std::string Name;
    double Snr = 0;
};

// The read-out at pixel (X, Y) of a chart; none outside the plot box. The
// nearest curve is the one whose row at X is closest to Y; on a tie, the
// lower antenna number.
std::optional<TChartReadout> ChartReadoutAt(TChartKind Kind, const TAntennaList& Antennas,
                                            const TChartFrame& Frame, bool Smooth, int PlotMinDb,
                                            int PlotMaxDb, int X, int Y);
// "Elevation 45.3°: Roof 33.2 dB"; just "Distance 1520 km" without a curve.
std::string ChartReadoutText(const TChartReadout& Readout);

// One antenna's value at the pointer's abscissa, in its curve's colour; none
// where its curve does not reach.
struct TCurveReading {
    int Antenna = 0;
    std::string Name;
    TRgb Colour;
    std::optional<double> Snr;
};

struct TChartValues {
    TChartKind Kind = TChartKind::ckDistance;
    double Abscissa = 0;
    // Every shown antenna in antenna-number order, those whose curve does not
    // reach the abscissa included.
    std::vector<TCurveReading> Readings;
};

// Every antenna's value at pixel column X of a chart; none outside the plot
// box (the same box as ChartReadoutAt's). Antenna N is left out when
// Hidden[N] is set.
std::optional<TChartValues> ChartValuesAt(TChartKind Kind, const TAntennaList& Antennas,
                                          const TChartFrame& Frame, bool Smooth, int X, int Y,
                                          const std::vector<bool>& Hidden = {});
// "Distance 1520 km", the heading of the list.
std::string ChartValuesHeading(const TChartValues& Values);
// "Roof QFH: 33.2 dB", or "Roof QFH: no data here".
std::string CurveReadingText(const TCurveReading& Reading);

} // namespace vantreo
