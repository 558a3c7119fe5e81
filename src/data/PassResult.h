#pragma once

#include "data/AntennaData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantreo {

// What one pass pair adds to an antenna's record, kept sparse: a pass crosses
// the sky once and touches few cells. Merging results into a record gives the
// record that adding their samples one by one gives, in any order and any
// grouping, because every accumulation is a maximum (grid cells), a minimum
// (horizon) or an integer sum (everything else).
struct TPassResult {
    // A grid cell touched and the highest SNR that fell into it.
    struct TCell {
        // ElevationGrid: x * 360 + y; DistanceGrid: (x + 200) * 401 + (y + 200).
        std::uint32_t Index = 0;
        std::uint8_t Snr = 0;
        bool operator==(const TCell&) const = default;
    };
    // What the samples at one elevation index add.
    struct TElevation {
        std::uint8_t Index = 0;
        std::int64_t Weight = 0;
        std::int64_t SnrSum = 0;
        bool operator==(const TElevation&) const = default;
    };
    // What the samples at one azimuth index add; Horizon is their lowest
    // elevation index, Count and SnrSum count those at elevation 5 to 20.
    struct TAzimuth {
        std::uint16_t Index = 0;
        std::uint8_t Horizon = 0;
        std::int64_t Samples = 0;
        std::int64_t Count = 0;
        std::int64_t SnrSum = 0;
        bool operator==(const TAzimuth&) const = default;
    };

    std::int64_t SampleCount = 0;
    // Each in ascending index order, each index at most once.
    std::vector<TCell> ElevationCells;
    std::vector<TCell> DistanceCells;
    std::vector<TElevation> Elevations;
    std::vector<TAzimuth> Azimuths;

    bool operator==(const TPassResult&) const = default;
};

// Collects the effects of one pass's samples into a TPassResult. Holds dense
// tables (about 300 kB) that it resets cell by cell after each pass, so one
// accumulator serves pass after pass without clearing them whole.
class TPassAccumulator {
public:
    TPassAccumulator();
    void Add(const TSampleEffect& Effect);
    // The result of the samples added since the last Take; starts anew.
    TPassResult Take();

private:
    static constexpr std::int16_t Untouched = -1;
    std::int64_t FSamples = 0;
    std::vector<std::int16_t> FElevationGrid;
    std::vector<std::int16_t> FDistanceGrid;
    std::vector<std::uint32_t> FElevationTouched;
    std::vector<std::uint32_t> FDistanceTouched;
    std::array<TPassResult::TElevation, ElevationDegrees> FElevations{};
    std::array<TPassResult::TAzimuth, AzimuthCells> FAzimuths{};
};

// Adds a pass's result to the record, as if its samples were added there.
void MergePassResult(const TPassResult& Result, TAntennaData& Antenna);

// The statistics of a whole record, as a folder's total is kept: merged into
// an empty record it gives the record's statistics again (its name and images
// aside). The grids are held whole, not as lists of cells: a record covers
// much of the sky, and whole grids merge at memory speed. Encoded, they are
// kept whole or as lists of the cells raised, whichever is shorter.
struct TRecordTotal {
    // Cell by cell as the record holds them, column after column.
    std::vector<std::uint8_t> ElevationGrid;
    std::vector<std::uint8_t> DistanceGrid;
    // The sample count and the per-degree sums; no cells.
    TPassResult Sums;

    bool operator==(const TRecordTotal&) const = default;
};

TRecordTotal RecordTotal(const TAntennaData& Antenna);
// Adds a total to the record, as if its samples were added there.
void MergeRecordTotal(const TRecordTotal& Total, TAntennaData& Antenna);
std::string EncodeRecordTotal(const TRecordTotal& Total);
// The total, or empty when Data is not a whole, well-formed encoding.
std::optional<TRecordTotal> DecodeRecordTotal(std::string_view Data);

// A compact byte form: varints, cell indexes as gaps from the previous one.
std::string EncodePassResult(const TPassResult& Result);
// The result, or empty when Data is not a whole, well-formed encoding whose
// every index lies inside its table: such data is never merged.
std::optional<TPassResult> DecodePassResult(std::string_view Data);

} // namespace vantreo
