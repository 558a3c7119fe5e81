/*
 * Checks the per-antenna record: how a sample's noise value becomes an SNR and a weight, how
 * angles become clamped table indexes and grid cells, and how AddSample updates the grids, sums,
 * counts and horizon. Each case builds a fresh record, adds one or two samples and reads the
 * public tables back. Copying and the list that owns the records are checked last.
 */
#include "data/AntennaData.h"
#include "data/RecordSupport.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// Noise of 20 or less, zero and negative values all give SNR 58. Larger noise gives lower SNR, and
// from 16383 up to the largest int32 it stays at 0, so neither end of the range goes outside the
// SNR scale.
TEST(AntennaData, SampleSnrAndWeight) {
    const struct {
        std::int32_t Noise, Snr, Weight;
    } Cases[] = {
        {20, 58, 4},   {5, 58, 4},    {0, 58, 4},     {-7, 58, 4},
        {164, 40, 4},  {350, 33, 3},  {1638, 20, 2},  {1639, 20, 2},
        {16383, 0, 1}, {16384, 0, 1}, {100000, 0, 1}, {2147483647, 0, 1},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(SampleSnr(C.Noise), C.Snr) << C.Noise;
        EXPECT_EQ(SnrWeight(SampleSnr(C.Noise)), C.Weight) << C.Noise;
    }
    // Each pair sits at a band edge: SNR 0 to 19 weighs 1, 20 to 29 weighs 2, 30 to 39 weighs 3,
    // and 40 or more weighs 4.
    const std::pair<int, int> Weights[] = {{0, 1},  {19, 1}, {20, 2}, {29, 2},
                                           {30, 3}, {39, 3}, {40, 4}, {99, 4}};
    for (const auto& [Snr, W] : Weights)
        EXPECT_EQ(SnrWeight(Snr), W) << Snr;
}

TEST(AntennaData, GroundDistance) {
    // Distance is zero straight overhead and grows as elevation falls, reaching about 3116 km at 0
    // degrees, within 0.05 km.
    const std::pair<double, double> Cases[] = {{90, 0.0},   {45, 708.3}, {30, 1126.4}, {20, 1550.2},
                                               {5, 2604.8}, {1, 3006.5}, {0, 3116.0}};
    for (const auto& [E, Km] : Cases)
        EXPECT_NEAR(GroundDistance(E), Km, 0.05) << E;
}

TEST(AntennaData, IndexesRoundHalfToEvenAndClampWithoutWrap) {
    // Ties go to the even index (0.5 gives 0, 2.5 gives 2). 359.6 and 1e30 stay at 359 and -3
    // stays at 0, rather than wrapping round the circle.
    const std::pair<double, int> Azimuths[] = {{359.6, 359}, {-3, 0},  {0.5, 0},
                                               {1.5, 2},     {2.5, 2}, {1e30, 359}};
    for (const auto& [A, K] : Azimuths)
        EXPECT_EQ(AzimuthIndex(A), K) << A;
    const std::pair<double, int> Elevations[] = {
        {4.5, 4}, {4.51, 5}, {20.5, 20}, {20.51, 21}, {95, 90}};
    for (const auto& [E, K] : Elevations)
        EXPECT_EQ(ElevationIndex(E), K) << E;
}

TEST(AntennaData, AddSampleFindsTheGridCells) {
    // Ex and Ey index ElevationGrid, while Dx and Dy are the offsets passed to DistanceCell.
    // Straight overhead lands at [180][180] and (0, 0). Azimuths 0 and 180 at 45 degrees land 90
    // cells either side of the centre on the second index.
    const struct {
        double Az, El;
        int Ex, Ey, Dx, Dy;
    } Cases[] = {
        {0, 90, 180, 180, 0, 0},
        {0, 45, 180, 90, 0, -47},
        {180, 45, 180, 270, 0, 47},
        {90, 1, 358, 180, 200, 0},
        {90, 0.61, 359, 180, 200, 0},
        {270, 30, 60, 180, -75, 0},
        {45, 10, 293, 67, 103, -103},
        // Beyond the zenith the cell is clamped: nothing is written outside the grid.
        {0, 400, 180, 359, 0, 0},
        {90, 1e9, 0, 180, 0, 0},
    };
    for (const auto& C : Cases) {
        auto A = std::make_unique<TAntennaData>();
        A->AddSample(C.Az, C.El, 100); // SNR 44
        EXPECT_EQ(A->ElevationGrid[C.Ex][C.Ey], 44) << C.Az << " " << C.El;
        // Above 90 degrees only the clamped elevation cell is checked.
        if (C.El <= 90) {
            EXPECT_EQ(A->DistanceCell(C.Dx, C.Dy), 44) << C.Az << " " << C.El;
        }
        EXPECT_EQ(A->SampleCount, 1);
    }
}

TEST(AntennaData, AzimuthTablesTakeElevationIndexesFiveToTwenty) {
    const std::pair<double, bool> Cases[] = {
        {4.5, false}, {4.51, true}, {20.5, true}, {20.51, false}};
    for (const auto& [E, Counted] : Cases) {
        auto A = std::make_unique<TAntennaData>();
        // Noise 1638 gives SNR 20. Only elevations that round to indexes 5 through 20 add to
        // AzCount and AzSnrSum, so 4.5 (index 4) and 20.51 (index 21) leave both at zero.
        A->AddSample(10, E, 1638);
        EXPECT_EQ(A->AzCount[10], Counted ? 1 : 0) << E;
        EXPECT_EQ(A->AzSnrSum[10], Counted ? 20 : 0) << E;
    }
}

TEST(AntennaData, HorizonSumsAndCellMaxima) {
    auto A = std::make_unique<TAntennaData>();
    EXPECT_EQ(A->Horizon[33], 100);
    A->AddSample(33, 12.4, 16384); // SNR 0 still counts
    A->AddSample(33, 7.6, 164);    // SNR 40
    // Horizon keeps the lowest elevation index seen: 12.4 rounds to 12 and 7.6 to 8, leaving 8.
    EXPECT_EQ(A->Horizon[33], 8);
    EXPECT_EQ(A->ElevWeight[12], 1);
    EXPECT_EQ(A->ElevSnrSum[12], 0);
    EXPECT_EQ(A->ElevWeight[8], 4);
    // ElevSnrSum is weighted: SNR 40 at weight 4 adds 160, while SNR 0 adds its weight of 1 but
    // nothing to the sum. AzSnrSum is not weighted: 0 + 40 = 40.
    EXPECT_EQ(A->ElevSnrSum[8], 160);
    EXPECT_EQ(A->AzCount[33], 2);
    EXPECT_EQ(A->AzSnrSum[33], 40);
    EXPECT_EQ(A->ElevWeight[0], 0);

    // Both orders leave 31, so a cell keeps the higher SNR rather than the later one.
    for (const bool StrongFirst : {true, false}) {
        auto B = std::make_unique<TAntennaData>();
        const std::int32_t First = StrongFirst ? 460 : 919; // SNR 31 and 25
        const std::int32_t Second = StrongFirst ? 919 : 460;
        B->AddSample(0, 90, First);
        B->AddSample(0, 90, Second);
        EXPECT_EQ(B->ElevationGrid[180][180], 31);
        EXPECT_EQ(B->DistanceCell(0, 0), 31);
    }
}

// A copy is whole and independent: the window shows it while the reload
// thread goes on with the original, and a record whose grids were let go
// copies without them.
TEST(AntennaData, CopyIsWholeAndIndependent) {
    // When Released is set, ReleaseGrids drops the grids before copying. The copy then holds no
    // grids but still carries the count, the horizon and the elevation sums.
    for (const bool Released : {false, true}) {
        TAntennaData Original;
        Original.Name = "Roof";
        Original.ColourNumber = 3;
        Original.AddSample(45, 30, 12000);
        Original.AddSample(200, 12, 9000);
        if (Released)
            Original.ReleaseGrids();
        const std::unique_ptr<TAntennaData> Copy = Original.Copy();
        EXPECT_EQ(Copy->Name, "Roof");
        EXPECT_EQ(Copy->ColourNumber, 3);
        EXPECT_EQ(Copy->HoldsGrids(), !Released);
        EXPECT_EQ(Copy->SampleCount, 2);
        EXPECT_EQ(Copy->Horizon, Original.Horizon);
        EXPECT_EQ(Copy->ElevSnrSum, Original.ElevSnrSum);
        if (Released)
            continue;
        test::ExpectSameRecord(*Copy, Original, "copy");
        Original.AddSample(90, 60, 15000);
        EXPECT_NE(Copy->SampleCount, Original.SampleCount);
        EXPECT_FALSE(Copy->ElevationGrid == Original.ElevationGrid);
    }
}

TEST(AntennaList, OwnsItsRecordsInOrder) {
    TAntennaList List;
    for (const char* Name : {"a", "b"})
        List.Add(std::make_unique<TAntennaData>()).Name.assign(Name);
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(List.Last().Name, "b");
    List.Delete(1);
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Items(0).Name, "a");
}

} // namespace
} // namespace vantreo
