/*
 * Tests the comparison of two antenna records, A and B. ElevationDifference and DistanceDifference
 * pair the two records' grids cell by cell and mark each cell as seen by both, by one or by
 * neither; a cell left unset reads 0 and counts as unseen. SummariseDifference groups the cells
 * seen by both into elevation bands with each band's median of A - B, and counts the one-sided
 * cells apart. DifferenceCurves does the same per degree on the mean curves, and DifferenceColour,
 * RenderDifferenceImage and DifferenceMapPicture turn a grid into a picture with a colour bar
 * beside it.
 */
#include "plots/Comparison.h"

#include "plots/PolarImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vantreo {
namespace {

// The elevation grid cell due north of the zenith at Elevation degrees.
int NorthRow(double Elevation) {
    // Row of the cell due north of the zenith: 90 degrees gives the centre row
    // ElevationGridRadius, 0 degrees row 0, and 45 degrees R minus round(R / 2).
    return ElevationGridRadius -
           static_cast<int>(std::lround((1 - Elevation / 90) * ElevationGridRadius));
}

TEST(DifferenceGrid, MarksCellsOnlyOneSideSawApart) {
    auto A = std::make_unique<TAntennaData>();
    auto B = std::make_unique<TAntennaData>();
    // Cell (10,20) is seen by both, (11,20) only by A, (12,20) only by B and (20,10) by neither;
    // the unseen side's value reads 0.
    A->ElevationGrid[10][20] = 30;
    B->ElevationGrid[10][20] = 36;
    A->ElevationGrid[11][20] = 25;
    B->ElevationGrid[12][20] = 17;
    A->DistanceCell(-200, 200) = 40;
    B->DistanceCell(-200, 200) = 20;

    const TDiffGrid Elevation = ElevationDifference(*A, *B);
    ASSERT_EQ(Elevation.Size(), ElevationGridSize);
    struct TCase {
        int X;
        int Y;
        TDiffKind Kind;
        std::int32_t A;
        std::int32_t B;
    };
    const TCase Cases[] = {{10, 20, TDiffKind::dkBoth, 30, 36},
                           {11, 20, TDiffKind::dkOnlyA, 25, 0},
                           {12, 20, TDiffKind::dkOnlyB, 0, 17},
                           {20, 10, TDiffKind::dkNone, 0, 0}};
    for (const TCase& C : Cases) {
        const TDiffCell& Cell = Elevation.At(C.X, C.Y);
        EXPECT_EQ(Cell.Kind, C.Kind) << C.X << "," << C.Y;
        EXPECT_EQ(Cell.A, C.A);
        EXPECT_EQ(Cell.B, C.B);
    }
    // Difference is A minus B: 30 - 36 = -6.
    EXPECT_EQ(Elevation.At(10, 20).Difference(), -6);

    // The distance grid in image pixels: cell (-200, 200) is the bottom-left pixel.
    const TDiffGrid Distance = DistanceDifference(*A, *B);
    ASSERT_EQ(Distance.Size(), DistanceGridSize);
    // Cell (-200, 200) lands on pixel (0, 400), so X is shifted by 200 and +200 is the bottom row;
    // its difference is 40 - 20 = 20, while the corner (400, 0) stays empty.
    EXPECT_EQ(Distance.At(0, 400).Kind, TDiffKind::dkBoth);
    EXPECT_EQ(Distance.At(0, 400).Difference(), 20);
    EXPECT_EQ(Distance.At(400, 0).Kind, TDiffKind::dkNone);
}

TEST(Median, TakesTheMiddleOrTheMeanOfTheTwoMiddles) {
    struct TCase {
        std::vector<std::int32_t> Values;
        std::optional<double> Median;
    };
    // Empty gives no median; an odd count takes the middle after sorting (9, -3, 4 gives 4); an
    // even count averages the two middles, so -1, -4, -2, -3 sorts to -4, -3, -2, -1 and gives
    // -2.5, and 6, 6, 6, 5, 40, 6 gives 6 despite the 40.
    const TCase Cases[] = {
        {{}, std::nullopt},       {{4}, 4.0},
        {{9, -3, 4}, 4.0},        {{1, 2}, 1.5},
        {{7, 7, -7, -7}, 0.0},    {{6, 6, 6, 5, 40, 6}, 6.0},
        {{-1, -4, -2, -3}, -2.5},
    };
    for (TCase C : Cases)
        EXPECT_EQ(Median(C.Values), C.Median);
}

TEST(SummariseDifference, MediansPerElevationBandAndOneSidedCounts) {
    auto A = std::make_unique<TAntennaData>();
    auto B = std::make_unique<TAntennaData>();
    // Sets the same cell on both sides, so it counts toward Both and toward its band.
    const auto Both = [&](int X, int Y, int SnrA, int SnrB) {
        A->ElevationGrid[static_cast<std::size_t>(X)][static_cast<std::size_t>(Y)] = SnrA;
        B->ElevationGrid[static_cast<std::size_t>(X)][static_cast<std::size_t>(Y)] = SnrB;
    };
    const int C = ElevationGridRadius;
    // 0-10: three cells near the horizon.
    Both(C, NorthRow(2), 30, 24);
    Both(C + 1, NorthRow(2), 30, 20);
    Both(C + 2, NorthRow(2), 30, 26);
    // 40 - 41 = -1 at 12 degrees, alone in the 10-30 band.
    Both(C, NorthRow(12), 40, 41);
    // 30-60: none; 60-90 takes the zenith.
    Both(C, C, 50, 44);
    Both(C, NorthRow(70), 44, 50);
    // Cells only one side saw count apart and in no median.
    A->ElevationGrid[5][C] = 33;
    B->ElevationGrid[C][350] = 33;
    B->ElevationGrid[C][351] = 33;

    const TComparisonSummary Summary = SummariseDifference(ElevationDifference(*A, *B));
    ASSERT_EQ(Summary.Bands.size(), 4u);
    // Four fixed bands; 30-60 has no cells, so its median is absent rather than 0.
    const std::array<std::pair<int, int>, 4> Edges{{{0, 10}, {10, 30}, {30, 60}, {60, 90}}};
    const std::array<std::int64_t, 4> Cells{3, 1, 0, 2};
    const std::array<std::optional<double>, 4> Medians{6.0, -1.0, std::nullopt, 0.0};
    for (std::size_t I = 0; I < 4; ++I) {
        EXPECT_EQ(Summary.Bands[I].Band.Low, Edges[I].first);
        EXPECT_EQ(Summary.Bands[I].Band.High, Edges[I].second);
        EXPECT_EQ(Summary.Bands[I].Cells, Cells[I]) << I;
        EXPECT_EQ(Summary.Bands[I].MedianDb, Medians[I]) << I;
    }
    // Both counts the six cells seen by both sides across all bands.
    EXPECT_EQ(Summary.Both, 6);
    EXPECT_EQ(Summary.OnlyA, 1);
    EXPECT_EQ(Summary.OnlyB, 2);
}

TEST(DifferenceCurves, DifferOnlyWhereBothSidesHaveAMean) {
    auto A = std::make_unique<TAntennaData>();
    auto B = std::make_unique<TAntennaData>();
    // A's mean at 30 degrees is 120 / 3 = 40 and B's is 50 / 2 = 25, a difference of 15; at 31
    // only A has a mean (40), and at azimuth 359 only B (30 / 2 = 15), so neither has a
    // difference.
    A->ElevSnrSum[30] = std::int64_t{3} * 40;
    A->ElevWeight[30] = 3;
    B->ElevSnrSum[30] = std::int64_t{2} * 25;
    B->ElevWeight[30] = 2;
    A->ElevSnrSum[31] = 40;
    A->ElevWeight[31] = 1;
    B->AzSnrSum[359] = 30;
    B->AzCount[359] = 2;
    const TDiffCurves Curves = DifferenceCurves(*A, *B);
    // Curves are indexed by degree; a side's value is empty where it has no weight, and
    // Difference() is empty unless both sides have one.
    EXPECT_EQ(Curves.Elevation[30].Degree, 30);
    EXPECT_EQ(Curves.Elevation[30].Difference(), 15.0);
    EXPECT_EQ(Curves.Elevation[31].A, 40.0);
    EXPECT_FALSE(Curves.Elevation[31].Difference());
    EXPECT_FALSE(Curves.Elevation[0].A);
    EXPECT_EQ(Curves.Azimuth[359].B, 15.0);
    EXPECT_FALSE(Curves.Azimuth[359].Difference());
}

TEST(DifferenceColour, DivergesFromAPaleZeroToRedBelowAndBlueAbove) {
    // Take the red, green and blue bytes from bits 16-23, 8-15 and 0-7 of the pixel value.
    const auto Red = [](TPixel P) { return static_cast<int>((P.Value >> 16) & 0xFF); };
    const auto Green = [](TPixel P) { return static_cast<int>((P.Value >> 8) & 0xFF); };
    const auto Blue = [](TPixel P) { return static_cast<int>(P.Value & 0xFF); };
    EXPECT_EQ(DifferenceColour(0).Value, 0x00F7F7F7u);
    // For each whole dB on the scale, negatives lean red and positives blue, and each step outward
    // moves away from the pale zero: less green below zero, less red above.
    for (int Db = 1; Db <= DifferenceScaleDb; ++Db) {
        const TPixel Weaker = DifferenceColour(-Db);
        const TPixel Stronger = DifferenceColour(Db);
        EXPECT_GT(Red(Weaker), Blue(Weaker)) << -Db;
        EXPECT_GT(Blue(Stronger), Red(Stronger)) << Db;
        // Farther from 0, farther from the pale middle.
        EXPECT_LT(Green(Weaker), Green(DifferenceColour(-Db + 1))) << -Db;
        EXPECT_LT(Red(Stronger), Red(DifferenceColour(Db - 1))) << Db;
    }
    // Values past the scale take its end colours: -40 shows as -DifferenceScaleDb and 99 as
    // +DifferenceScaleDb.
    EXPECT_EQ(DifferenceColour(-40), DifferenceColour(-DifferenceScaleDb));
    EXPECT_EQ(DifferenceColour(99), DifferenceColour(DifferenceScaleDb));
    // None of the scale's colours is one of the one-sided marks or black.
    for (int Db = -DifferenceScaleDb; Db <= DifferenceScaleDb; ++Db) {
        // No scale colour may equal either one-sided mark or the black ground.
        EXPECT_NE(DifferenceColour(Db), OnlyAColour);
        EXPECT_NE(DifferenceColour(Db), OnlyBColour);
        EXPECT_NE(DifferenceColour(Db).Value, 0u);
    }
}

TEST(DifferenceImage, PaintsEachKindOverTheGrid) {
    auto A = std::make_unique<TAntennaData>();
    auto B = std::make_unique<TAntennaData>();
    // A - B is 30 - 40 = -10 at (100,100); (101,100) is seen only by A and (102,100) only by B.
    A->ElevationGrid[100][100] = 30;
    B->ElevationGrid[100][100] = 40;
    A->ElevationGrid[101][100] = 30;
    B->ElevationGrid[102][100] = 30;
    const TDiffGrid Grid = ElevationDifference(*A, *B);
    const TBitmap32 Image = RenderDifferenceImage(Grid);
    const TBitmap32 Empty = PolarGridImage(true);
    EXPECT_EQ(Image.Pixel(100, 100), DifferenceColour(-10));
    EXPECT_EQ(Image.Pixel(101, 100), OnlyAColour);
    EXPECT_EQ(Image.Pixel(102, 100), OnlyBColour);
    // Elsewhere the black ground and grey grid of a polar image.
    int Differing = 0;
    // Only those three pixels may differ from the empty polar image.
    for (int Y = 0; Y < Image.Height(); ++Y)
        for (int X = 0; X < Image.Width(); ++X)
            Differing += Image.Pixel(X, Y) == Empty.Pixel(X, Y) ? 0 : 1;
    EXPECT_EQ(Differing, 3);

    const TBitmap32 Picture = DifferenceMapPicture(Grid);
    // ColourBarPlace places the bar for an image of the given width; the picture must reach past
    // the bar's right end and down to the only-B swatch's bottom.
    const TColourBarPlace Bar = ColourBarPlace(Image.Width());
    EXPECT_GT(Picture.Width(), Bar.Left + Bar.Width);
    EXPECT_GE(Picture.Height(), Bar.OnlyBTop + Bar.SwatchSize);
    EXPECT_EQ(Picture.Pixel(100, 100), DifferenceColour(-10));
    // The bar runs from +DifferenceScaleDb on its top row through 0 at half its height to
    // -DifferenceScaleDb on its last row.
    EXPECT_EQ(Picture.Pixel(Bar.Left + 1, Bar.Top), DifferenceColour(DifferenceScaleDb));
    EXPECT_EQ(Picture.Pixel(Bar.Left + 1, Bar.Top + Bar.Height / 2), DifferenceColour(0));
    EXPECT_EQ(Picture.Pixel(Bar.Left + 1, Bar.Top + Bar.Height - 1),
              DifferenceColour(-DifferenceScaleDb));
    // The one-sided swatches are read one pixel in from their tops.
    EXPECT_EQ(Picture.Pixel(Bar.Left + 1, Bar.OnlyATop + 1), OnlyAColour);
    EXPECT_EQ(Picture.Pixel(Bar.Left + 1, Bar.OnlyBTop + 1), OnlyBColour);
    // The distance map has its own size; its bar fits too.
    const TBitmap32 DistancePicture = DifferenceMapPicture(DistanceDifference(*A, *B));
    // The distance picture is exactly as tall as the distance grid, so its bar is placed from that
    // size.
    EXPECT_EQ(DistancePicture.Height(), DistanceGridSize);
    EXPECT_GE(DistancePicture.Height(), ColourBarPlace(DistanceGridSize).OnlyBTop +
                                            ColourBarPlace(DistanceGridSize).SwatchSize);
}

} // namespace
} // namespace vantreo
