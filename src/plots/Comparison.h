#pragma once

// Two records side by side, A against B: per cell the difference of the best
// SNRs, the curves' differences per degree and a summary by elevation band.
// A may be one antenna and B another, or the same antenna in two time ranges.

#include "components/Image32.h"
#include "data/AntennaData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vantreo {

enum class TDiffKind : std::uint8_t { dkNone, dkBoth, dkOnlyA, dkOnlyB };

struct TDiffCell {
    TDiffKind Kind = TDiffKind::dkNone;
    // Best SNR of each side, 0 where it has none.
    std::int32_t A = 0;
    std::int32_t B = 0;
    // A - B; meaningful only where both sides have data.
    std::int32_t Difference() const { return A - B; }
};

// Cells in the images' pixel order: column X growing east, row Y growing
// south, the zenith or the antenna at the centre. A cell holds data where its
// best SNR is above 0, as the images show it.
class TDiffGrid {
public:
    explicit TDiffGrid(int Size) : FSize(Size), FCells(static_cast<std::size_t>(Size) * Size) {}
    int Size() const { return FSize; }
    const TDiffCell& At(int X, int Y) const {
        return FCells[static_cast<std::size_t>(Y) * FSize + static_cast<std::size_t>(X)];
    }
    TDiffCell& At(int X, int Y) {
        return FCells[static_cast<std::size_t>(Y) * FSize + static_cast<std::size_t>(X)];
    }

private:
    int FSize;
    std::vector<TDiffCell> FCells;
};

TDiffGrid ElevationDifference(const TAntennaData& A, const TAntennaData& B);
TDiffGrid DistanceDifference(const TAntennaData& A, const TAntennaData& B);

// One degree of a curve: each side's mean where it has one.
struct TDiffPoint {
    int Degree = 0;
    std::optional<double> A;
    std::optional<double> B;
    std::optional<double> Difference() const {
        return A && B ? std::optional<double>(*A - *B) : std::nullopt;
    }
};

// The charts' curves of both sides: weighted mean SNR per elevation degree
// (the distance chart draws the same means at GroundDistance of the degree)
// and mean SNR per azimuth degree at elevations 5 to 20.
struct TDiffCurves {
    std::array<TDiffPoint, ElevationDegrees> Elevation;
    std::array<TDiffPoint, AzimuthCells> Azimuth;
};

TDiffCurves DifferenceCurves(const TAntennaData& A, const TAntennaData& B);

// Elevation bands of the summary, from the horizon up; the last includes 90.
struct TElevationBand {
    int Low = 0;
    int High = 0;
};
constexpr std::array<TElevationBand, 4> SummaryBands{{{0, 10}, {10, 30}, {30, 60}, {60, 90}}};

struct TBandSummary {
    TElevationBand Band;
    // Sky cells of the band seen by both sides, and the median of their differences.
    std::int64_t Cells = 0;
    std::optional<double> MedianDb;
};

struct TComparisonSummary {
    std::array<TBandSummary, SummaryBands.size()> Bands;
    std::int64_t Both = 0;
    std::int64_t OnlyA = 0;
    std::int64_t OnlyB = 0;
};

// From the elevation grid's cells: the sky as both sides saw it.
TComparisonSummary SummariseDifference(const TDiffGrid& ElevationCells);

// The median of the values (the mean of the two middle ones for an even
// count); none for none. Reorders Values.
std::optional<double> Median(std::vector<std::int32_t>& Values);

// ---- Drawing ---------------------------------------------------------------

// The diverging scale runs from -DifferenceScaleDb (red: A weaker) through
// white at 0 to +DifferenceScaleDb (blue: A stronger); beyond, its ends.
constexpr int DifferenceScaleDb = 15;
TPixel DifferenceColour(std::int32_t DifferenceDb);
// Cells that only one side saw.
constexpr TPixel OnlyAColour{0x00006428};
constexpr TPixel OnlyBColour{0x006E006E};

// The difference map: the polar grid of the elevation (Size 360) or distance
// (Size 401) image, and each cell with data in its colour.
TBitmap32 RenderDifferenceImage(const TDiffGrid& Grid);

// The map with its colour bar to the right: the scale from +15 dB at the top
// to -15 dB at the bottom, ticks every 5 dB (longer at 0), and a swatch each
// for "only A" and "only B" below.
TBitmap32 DifferenceMapPicture(const TDiffGrid& Grid);
// Where the colour bar lies in the picture, for its readers.
struct TColourBarPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0; // one row per step, top row +DifferenceScaleDb
    int OnlyATop = 0;
    int OnlyBTop = 0;
    int SwatchSize = 0;
};
TColourBarPlace ColourBarPlace(int MapSize);

} // namespace vantreo
