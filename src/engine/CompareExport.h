#pragma once

// Comparing two antennas, or one antenna in two time ranges, as files: the
// difference maps, grids, curves and a summary, and the passes each side took.

#include "engine/RangedReading.h"
#include "data/AntennaData.h"
#include "data/RecordingTime.h"
#include "plots/Comparison.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vantreo {

// One side of a comparison as chosen: an antenna, in a range.
struct TCompareChoice {
    std::string Antenna;
    TTimeRange Range;
};

// One side of a comparison and what reading it gave.
struct TCompareSide : TCompareChoice {
    int PassPairs = 0;
    std::int64_t Samples = 0;
    std::vector<TTimedPass> Passes;
};

// A comparison as chosen: the comparison window fills it from its fields,
// the batch mode from --compare and its dates.
struct TCompareSettings {
    // The tree both sides are read from, ending with the separator.
    std::string RootFolder;
    TCompareChoice A;
    TCompareChoice B;
    // Unchanged pairs are merged from it instead of read; none reads every
    // pair and touches no cache.
    const TPassCache* Cache = nullptr;
};

// Both sides read, each with its one record.
struct TComparedSides {
    TCompareSide A;
    TCompareSide B;
    std::unique_ptr<TAntennaList> ListA;
    std::unique_ptr<TAntennaList> ListB;

    const TAntennaData& RecordA() const { return ListA->Items(0); }
    const TAntennaData& RecordB() const { return ListB->Items(0); }
};

// The names the files get: ComparePrefix + suffix.
constexpr const char* ComparePrefix = "compare";
constexpr const char* CompareSummarySuffix = "-summary.txt";
constexpr const char* ComparePassesSuffix = "-passes.csv";
constexpr const char* CompareDistanceCurveSuffix = "-distance.csv";
constexpr const char* CompareElevationCurveSuffix = "-elevation.csv";
constexpr const char* CompareAzimuthCurveSuffix = "-azimuth.csv";
constexpr const char* CompareElevationGridSuffix = "-elev-grid.csv";
constexpr const char* CompareDistanceGridSuffix = "-dist-grid.csv";
constexpr const char* CompareElevationMapSuffix = "-elev.png";
constexpr const char* CompareDistanceMapSuffix = "-dist.png";

// x,y,azimuth_deg,elevation_deg (or distance_km),a_db,b_db,difference_db,seen_by:
// a row per cell either side saw; seen_by is "both", "a" or "b", and the
// difference is empty unless both saw the cell.
std::string DifferenceGridCsv(const TDiffGrid& Grid, bool ByElevation);
// The curves with A, B and A - B per degree; a value is empty where its side
// has none. The distance curve runs from the antenna outwards (elevation 90
// down to 0), with the ground distance of each degree.
std::string DistanceDifferenceCsv(const TDiffCurves& Curves);
std::string ElevationDifferenceCsv(const TDiffCurves& Curves);
std::string AzimuthDifferenceCsv(const TDiffCurves& Curves);
// "A: NAME, RANGE - N pass pairs, M samples", a side as the reports name it.
std::string SideLine(const std::string& Label, const TCompareSide& Side);
// side,antenna,pass_file,recorded_utc,time_source,taken for both sides.
std::string ComparePassesCsv(const TCompareSide& A, const TCompareSide& B);
// Both sides, the median difference per elevation band and the sky cells
// only one side saw, as a person reads it.
std::string ComparisonSummaryText(const TCompareSide& A, const TCompareSide& B,
                                  const TComparisonSummary& Summary);

// Reads side A, then side B: each its antenna's folder and the passes of its
// range, nothing written into the tree. A side that has no such antenna, no
// accepted sample in its range or more than one folder of that name raises
// EVantreoError naming the root; so does a reading cancelled on the way
// (Cancel, when given, set).
TComparedSides ReadComparison(const TCompareSettings& Settings,
                              const std::atomic<bool>* Cancel = nullptr);

// Writes every file of the comparison of the sides into Folder (ending with
// the separator, made when missing); returns the names written.
std::vector<std::string> ExportComparison(const TComparedSides& Sides, const std::string& Folder);

} // namespace vantreo
