#pragma once

// Files for other software: a measured horizon per azimuth degree, and the
// statistics behind the curves and the polar maps as CSV. Plain text only;
// the pictures are written by the window's side.

#include "engine/HorizonFile.h"
#include "data/AntennaData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantreo {

constexpr int RecommendedPercentile = 90;

// Degree d takes HorizonAround(d), as the horizon file's sectors do at 10s.
struct THorizonDegree {
    int Azimuth = 0;
    // None when the window holds no sample below the limit.
    std::optional<int> Elevation;
    // Accepted samples at azimuth indices d-4 .. d+5, at any elevation.
    std::int64_t Samples = 0;
};

using TMeasuredHorizon = std::array<THorizonDegree, AzimuthCells>;

TMeasuredHorizon MeasuredHorizon(const TAntennaData& Antenna);

// The 90th percentile (nearest rank) of the measured degrees' elevations, for
// schedulers that take one number; none when no degree is measured. Degrees
// without a measurement are left out rather than counted as open sky.
std::optional<int> RecommendedMinimumElevation(const TMeasuredHorizon& Horizon);

// "azimuth elevation" per degree 0..359 with '#' comments; a degree without a
// measurement reads elevation 0 and says so in its comment.
std::string MeasuredHorizonText(const TAntennaData& Antenna);
// azimuth_deg,elevation_deg,samples,measured; the same values as the text.
std::string MeasuredHorizonCsv(const TAntennaData& Antenna);

// antenna,elevation_deg,mean_snr_db,weight,ground_distance_km: one row per
// antenna and elevation degree 0..90; the mean is empty without weight.
std::string ElevationCurveCsv(const std::vector<const TAntennaData*>& Antennas);
// antenna,azimuth_deg,mean_snr_db,count: one row per antenna and azimuth
// degree 0..359, from the samples at elevations 5 to 20 as the chart shows.
std::string AzimuthCurveCsv(const std::vector<const TAntennaData*>& Antennas);
// x,y,azimuth_deg,elevation_deg (or distance_km),best_snr_db: one row per
// cell with a sample, x and y the cell's pixel in the image.
std::string PolarGridCsv(const TAntennaData& Antenna, bool ByElevation);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& Text);

// The names the per-antenna files get: Name + Suffix.
constexpr const char* HorizonTextSuffix = "-horizon.txt";
constexpr const char* HorizonCsvSuffix = "-horizon.csv";
constexpr const char* ElevationCurveSuffix = "-elevation.csv";
constexpr const char* AzimuthCurveSuffix = "-azimuth.csv";
constexpr const char* ElevationGridSuffix = "-elev-grid.csv";
constexpr const char* DistanceGridSuffix = "-dist-grid.csv";

// Makes Folder (and its parents) when missing; raises EInOutError naming it.
void MakeExportFolder(const std::string& Folder);

// Writes the six text files of one antenna into Folder (ending with the
// separator), each replaced whole; returns their names in writing order.
std::vector<std::string> ExportAntennaData(const TAntennaData& Antenna, const std::string& Folder);

} // namespace vantreo
