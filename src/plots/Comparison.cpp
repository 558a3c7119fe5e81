/*
 * Compares two antenna records cell by cell and degree by degree, then turns the result into
 * summary numbers and pictures. ElevationDifference and DistanceDifference copy both sides' best
 * SNRs into a TDiffGrid and classify each cell by which side has a value above 0.
 * SummariseDifference counts those kinds and takes per-band medians of A - B over the shared
 * cells, while RenderDifferenceImage paints the same grid over the empty polar background.
 * DifferenceColour maps a difference onto the diverging scale, and DifferenceMapPicture draws that
 * scale as a bar beside the map, placed by ColourBarPlace, with the two one-side swatches below
 * it.
 */
#include "plots/Comparison.h"

#include "components/Canvas.h"
#include "plots/PolarImages.h"
#include "plots/Readout.h"

#include <algorithm>
#include <cmath>

namespace vantreo {

namespace {

// Only an SNR above 0 counts as data, so a cell that is 0 or negative on both sides keeps the
// default dkNone.
TDiffCell CellOf(std::int32_t A, std::int32_t B) {
    TDiffCell Cell;
    Cell.A = A;
    Cell.B = B;
    if (A > 0 && B > 0)
        Cell.Kind = TDiffKind::dkBoth;
    else if (A > 0)
        Cell.Kind = TDiffKind::dkOnlyA;
    else if (B > 0)
        Cell.Kind = TDiffKind::dkOnlyB;
    return Cell;
}

// An anchor of the scale: a dB value and the 0-255 channels at it. The stops lie 5 dB apart, and
// DifferenceColour blends linearly between neighbours, so blended channels stay within 0-255.
struct TRgbStop {
    int Db;
    int R;
    int G;
    int B;
};

// A red-white-blue scale that reads for the common colour-vision deficiencies.
constexpr std::array<TRgbStop, 7> ScaleStops{{{-15, 178, 24, 43},
                                              {-10, 214, 96, 77},
                                              {-5, 244, 165, 130},
                                              {0, 247, 247, 247},
                                              {5, 146, 197, 222},
                                              {10, 67, 147, 195},
                                              {15, 33, 102, 172}}};

// Packs the channels as 0xRRGGBB, with the top byte left 0.
TPixel Rgb(int R, int G, int B) {
    return TPixel{static_cast<std::uint32_t>((R << 16) | (G << 8) | B)};
}

} // namespace

TDiffGrid ElevationDifference(const TAntennaData& A, const TAntennaData& B) {
    TDiffGrid Grid(ElevationGridSize);
    for (int X = 0; X < ElevationGridSize; ++X)
        for (int Y = 0; Y < ElevationGridSize; ++Y) {
            const auto Ix = static_cast<std::size_t>(X);
            const auto Iy = static_cast<std::size_t>(Y);
            // The antenna grids are indexed column first, [X][Y], while TDiffGrid stores rows;
            // At(X, Y) puts each cell in the image's pixel order.
            Grid.At(X, Y) = CellOf(A.ElevationGrid[Ix][Iy], B.ElevationGrid[Ix][Iy]);
        }
    return Grid;
}

TDiffGrid DistanceDifference(const TAntennaData& A, const TAntennaData& B) {
    TDiffGrid Grid(DistanceGridSize);
    for (int X = 0; X < DistanceGridSize; ++X)
        for (int Y = 0; Y < DistanceGridSize; ++Y) {
            const auto Ix = static_cast<std::size_t>(X);
            const auto Iy = static_cast<std::size_t>(Y);
            Grid.At(X, Y) = CellOf(A.DistanceGrid[Ix][Iy], B.DistanceGrid[Ix][Iy]);
        }
    return Grid;
}

TDiffCurves DifferenceCurves(const TAntennaData& A, const TAntennaData& B) {
    TDiffCurves Curves;
    for (int E = 0; E < ElevationDegrees; ++E)
        Curves.Elevation[static_cast<std::size_t>(E)] = {E, A.ElevationMean(E), B.ElevationMean(E)};
    for (int K = 0; K < AzimuthCells; ++K)
        Curves.Azimuth[static_cast<std::size_t>(K)] = {K, A.AzimuthMean(K), B.AzimuthMean(K)};
    return Curves;
}

std::optional<double> Median(std::vector<std::int32_t>& Values) {
    if (Values.empty())
        return std::nullopt;
    // nth_element puts the Middle-th smallest value at Middle and only values no greater before
    // it. For an even count the lower middle value is therefore the largest of the first half: {4,
    // 1, 3, 2} gives Upper 3, Lower 2 and a median of 2.5, while odd {5, 1, 3} gives 3.
    const std::size_t Middle = Values.size() / 2;
    std::nth_element(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(Middle),
                     Values.end());
    const double Upper = Values[Middle];
    if (Values.size() % 2 == 1)
        return Upper;
    const double Lower =
        *std::max_element(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(Middle));
    return (Lower + Upper) / 2.0;
}

TComparisonSummary SummariseDifference(const TDiffGrid& ElevationCells) {
    TComparisonSummary Summary;
    // One list of A - B values per band, filled only from cells both sides saw.
    std::array<std::vector<std::int32_t>, SummaryBands.size()> Differences;
    for (int Y = 0; Y < ElevationCells.Size(); ++Y)
        for (int X = 0; X < ElevationCells.Size(); ++X) {
            const TDiffCell& Cell = ElevationCells.At(X, Y);
            // One-sided and empty cells are counted and skipped by continue, which moves on to the
            // next cell; only dkBoth breaks out to band sorting.
            switch (Cell.Kind) {
            case TDiffKind::dkNone:
                continue;
            case TDiffKind::dkOnlyA:
                ++Summary.OnlyA;
                continue;
            case TDiffKind::dkOnlyB:
                ++Summary.OnlyB;
                continue;
            case TDiffKind::dkBoth:
                ++Summary.Both;
                break;
            }
            // Bands include their low edge; the top one its high edge too.
            const double Elevation = std::clamp(ElevationCellPosition(X, Y).Elevation, 0.0, 90.0);
            std::size_t Band = 0;
            // Walks up while the elevation reaches the band's high edge, but never past the last
            // band, so 90 stays in 60-90. For example, 30.0 passes 10 and 30 and stops at 30-60,
            // and 10.0 lands in 10-30.
            while (Band + 1 < SummaryBands.size() && Elevation >= SummaryBands[Band].High)
                ++Band;
            Differences[Band].push_back(Cell.Difference());
        }
    // Every band gets its edges and count even when empty; its MedianDb is then none.
    for (std::size_t Band = 0; Band < SummaryBands.size(); ++Band) {
        Summary.Bands[Band].Band = SummaryBands[Band];
        Summary.Bands[Band].Cells = static_cast<std::int64_t>(Differences[Band].size());
        Summary.Bands[Band].MedianDb = Median(Differences[Band]);
    }
    return Summary;
}

// The value is clamped to ±15, Upper is moved to the first stop at or above it, and the channels
// are blended from the stop below with integer division. For 7 dB, the stops are 5 and 10, Step 2
// of Span 5, and R is 146 + (-79 * 2) / 5 = 115. Both -15 and 0 land exactly on a stop.
TPixel DifferenceColour(std::int32_t DifferenceDb) {
    const int Db = std::clamp(DifferenceDb, -DifferenceScaleDb, DifferenceScaleDb);
    std::size_t Upper = 1;
    while (Upper + 1 < ScaleStops.size() && ScaleStops[Upper].Db < Db)
        ++Upper;
    const TRgbStop& Low = ScaleStops[Upper - 1];
    const TRgbStop& High = ScaleStops[Upper];
    const int Span = High.Db - Low.Db;
    const int Step = Db - Low.Db;
    const auto Mix = [&](int From, int To) { return From + (To - From) * Step / Span; };
    return Rgb(Mix(Low.R, High.R), Mix(Low.G, High.G), Mix(Low.B, High.B));
}

// The grid's size picks the elevation or the distance background.
TBitmap32 RenderDifferenceImage(const TDiffGrid& Grid) {
    TBitmap32 Image = PolarGridImage(Grid.Size() == ElevationGridSize);
    for (int Y = 0; Y < Image.Height(); ++Y) {
        TPixel* const Row = Image.GetScanline(Y);
        for (int X = 0; X < Image.Width(); ++X) {
            const TDiffCell& Cell = Grid.At(X, Y);
            switch (Cell.Kind) {
            // Empty cells leave the background and the grid lines showing.
            case TDiffKind::dkNone:
                break;
            case TDiffKind::dkBoth:
                Row[X] = DifferenceColour(Cell.Difference());
                break;
            case TDiffKind::dkOnlyA:
                Row[X] = OnlyAColour;
                break;
            case TDiffKind::dkOnlyB:
                Row[X] = OnlyBColour;
                break;
            }
        }
    }
    return Image;
}

// For a 360-pixel map, RowsPerDb is (360 - 100) / 30 = 8 and Height is 241. That makes OnlyATop 20
// + 241 + 16 = 277 and OnlyBTop 277 + 20 + 8 = 305.
TColourBarPlace ColourBarPlace(int MapSize) {
    TColourBarPlace Place;
    Place.Left = MapSize + 16;
    Place.Top = 20;
    Place.Width = 20;
    // Whole rows per dB, so that each row has one value.
    const int RowsPerDb = std::max(1, (MapSize - 100) / (2 * DifferenceScaleDb));
    Place.Height = 2 * DifferenceScaleDb * RowsPerDb + 1;
    Place.SwatchSize = Place.Width;
    Place.OnlyATop = Place.Top + Place.Height + 16;
    Place.OnlyBTop = Place.OnlyATop + Place.SwatchSize + 8;
    return Place;
}

TBitmap32 DifferenceMapPicture(const TDiffGrid& Grid) {
    const TBitmap32 Map = RenderDifferenceImage(Grid);
    const TColourBarPlace Bar = ColourBarPlace(Map.Width());
    constexpr int TickLength = 5;
    // Wide enough for the bar, the long 0 dB tick and a margin; as tall as the map, so the
    // swatches are clipped to it.
    TBitmap32 Picture(Bar.Left + Bar.Width + 2 * TickLength + 8, Map.Height());
    TCanvas Canvas(Picture);
    Canvas.FillRect({0, 0, Picture.Width(), Picture.Height()}, TCanvasColour{0});
    for (int Y = 0; Y < Map.Height(); ++Y)
        std::copy_n(Map.GetScanline(Y), Map.Width(), Picture.GetScanline(Y));

    // Steps is a multiple of 30, so every whole dB falls on a whole row. With 240 steps, row 8 is
    // 14 dB, and row 4 is 14.5, which lround takes to 15.
    const int Steps = Bar.Height - 1;
    for (int Row = 0; Row < Bar.Height; ++Row) {
        // Row 0 is +15 dB, the last row -15 dB; rounded to whole dB as the cells are.
        const double Db = DifferenceScaleDb - 2.0 * DifferenceScaleDb * Row / Steps;
        const TPixel Colour = DifferenceColour(static_cast<std::int32_t>(std::lround(Db)));
        TPixel* const Line = Picture.GetScanline(Bar.Top + Row);
        std::fill_n(Line + Bar.Left, Bar.Width, Colour);
    }
    Canvas.SetPenColour(TCanvasColour{0xFFFFFF});
    for (int Db = -DifferenceScaleDb; Db <= DifferenceScaleDb; Db += 5) {
        // Exact because Steps divides by 30: 0 dB lands at Top + 15 * 240 / 30, the bar's middle
        // row.
        const int Y = Bar.Top + (DifferenceScaleDb - Db) * Steps / (2 * DifferenceScaleDb);
        const int Length = Db == 0 ? 2 * TickLength : TickLength;
        Canvas.MoveTo(Bar.Left + Bar.Width + 1, Y);
        Canvas.LineTo(Bar.Left + Bar.Width + 1 + Length, Y);
    }
    // Rows past the picture's bottom are skipped rather than written outside the bitmap.
    const auto Swatch = [&](int Top, TPixel Colour) {
        for (int Y = Top; Y < Top + Bar.SwatchSize && Y < Picture.Height(); ++Y)
            std::fill_n(Picture.GetScanline(Y) + Bar.Left, Bar.SwatchSize, Colour);
    };
    Swatch(Bar.OnlyATop, OnlyAColour);
    Swatch(Bar.OnlyBTop, OnlyBColour);
    return Picture;
}

} // namespace vantreo
