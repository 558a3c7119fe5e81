/*
 * Tests the exports built from one TAntennaData filled through AddSample(azimuth, elevation, third
 * value): its measured horizon per degree, the text and CSV forms of that horizon, the recommended
 * minimum elevation, the elevation and azimuth curve CSVs, the polar grid CSVs and
 * ExportAntennaData writing its files. ParseCsv turns each CSV export back into rows of unquoted
 * fields, so the checks compare exact field text. TSmallHorizon gives the horizon tests one shared
 * sample set, rebuilt for each test by SetUp.
 */
#include "engine/DataExport.h"
#include "TestSupport.h"
#include "components/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace vantreo {
namespace {

// Splits CSV text into rows of fields, quotes and doubled quotes undone.
std::vector<std::vector<std::string>> ParseCsv(const std::string& Text) {
    // A small state machine: Quoted is set by an opening quote and cleared by a lone closing
    // quote, so commas and line ends inside quotes stay in the field. A row ends only at '\n', and
    // a '\r' would stay in the last field.
    std::vector<std::vector<std::string>> Rows;
    std::vector<std::string> Row;
    std::string Field;
    bool Quoted = false;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (Quoted) {
            // Inside quotes a doubled quote stands for one literal quote; the index skips its
            // second half.
            if (C == '"' && I + 1 < Text.size() && Text[I + 1] == '"')
                Field += Text[++I];
            else if (C == '"')
                Quoted = false;
            else
                Field += C;
        } else if (C == '"') {
            Quoted = true;
        } else if (C == ',') {
            Row.push_back(std::move(Field));
            Field.clear();
        } else if (C == '\n') {
            Row.push_back(std::move(Field));
            Field.clear();
            Rows.push_back(std::move(Row));
            Row.clear();
        } else {
            Field += C;
        }
    }
    // A text without a final line end leaves its last row unflushed here, so that row would be
    // missing from Rows; this check makes that a failure.
    EXPECT_TRUE(Field.empty() && Row.empty()) << "the last line lacks its line end";
    return Rows;
}

// A few samples near north, one high one in the south: windows that wrap,
// overlap, stay empty and hold only samples above the limit.
class TSmallHorizon : public ::testing::Test {
protected:
    // All six samples share the third value 350. The samples at 359 and 0.4 lie on either side of
    // north, and the two at 200 are above the 80 degree limit the horizon uses.
    void SetUp() override {
        for (const auto& [Az, El] : std::vector<std::pair<double, double>>{
                 {10, 20}, {12, 5}, {359, 30}, {0.4, 40}, {200, 85}, {200, 86}})
            Antenna.AddSample(Az, El, 350);
        Antenna.Name = "Roof";
    }
    TAntennaData Antenna;
};

// The cases show that degree D takes samples from D-4 to D+5, wrapping at 360. Degree 7 covers
// 3..12, where (10, 20) and (12, 5) lie, so it reports 5 from 2 samples. Degree 195 covers
// 191..200 and counts the two samples at 200, but both are above 80 degrees, so no elevation is
// set.
TEST_F(TSmallHorizon, EachDegreeTakesTheLowestElevationOfItsWindowAndCountsItsSamples) {
    EXPECT_EQ(Antenna.AzSampleCount[200], 2);
    // The sample at 0.4 counts in cell 0 only; the one at 359 has its own cell.
    EXPECT_EQ(Antenna.AzSampleCount[0], 1);
    const TMeasuredHorizon Horizon = MeasuredHorizon(Antenna);
    struct TCase {
        int Degree;
        std::optional<int> Elevation;
        std::int64_t Samples;
    };
    const TCase Cases[] = {
        {0, 30, 2},            // 356..5 wraps round to 359 and 0
        {4, 40, 1},            // 0..9: only the sample at 0
        {5, 20, 1},            // 1..10
        {7, 5, 2},             // 3..12: both, the lower wins
        {16, 5, 1},            // 12..21
        {17, std::nullopt, 0}, // 13..22: no pass crossed it
        {354, 30, 1},          // 350..359
        {353, std::nullopt, 0},
        {195, std::nullopt, 2}, // samples, but only above 80 degrees
        {204, std::nullopt, 2},
        {205, std::nullopt, 0},
    };
    for (const TCase& C : Cases) {
        const THorizonDegree& D = Horizon[static_cast<std::size_t>(C.Degree)];
        EXPECT_EQ(D.Azimuth, C.Degree);
        EXPECT_EQ(D.Elevation, C.Elevation) << "degree " << C.Degree;
        EXPECT_EQ(D.Samples, C.Samples) << "degree " << C.Degree;
    }
    // After Reset no degree keeps a sample count.
    Antenna.Reset();
    EXPECT_EQ(MeasuredHorizon(Antenna)[7].Samples, 0);
}

// Lines starting with '#' are header and comment lines; every other line must read "azimuth
// elevation # N sample...", in order from 0 to 359.
TEST_F(TSmallHorizon, TextHasOneSortedLinePerDegreeWithItsSupport) {
    const std::string Text = MeasuredHorizonText(Antenna);
    const TMeasuredHorizon Horizon = MeasuredHorizon(Antenna);
    std::istringstream In(Text);
    std::string Line;
    int Expected = 0;
    bool Recommendation = false;
    while (std::getline(In, Line)) {
        if (Line.starts_with("#")) {
            // 23 degrees are measured here, so the nearest rank of the 90th percentile is ceil(0.9
            // * 23) = 21, and the 21st lowest of their elevations is 30.
            Recommendation |=
                Line.find("Recommended single minimum elevation: 30 degrees (the 90th "
                          "percentile, nearest rank, of the 23 measured degrees)") !=
                std::string::npos;
            continue;
        }
        std::istringstream Fields(Line);
        int Azimuth = -1, Elevation = -1;
        std::string Hash, Comment;
        Fields >> Azimuth >> Elevation >> Hash;
        std::getline(Fields, Comment);
        ASSERT_EQ(Azimuth, Expected) << Line;
        const THorizonDegree& D = Horizon[static_cast<std::size_t>(Azimuth)];
        // An unmeasured degree is written with elevation 0 and marked by a ", not measured" ending
        // instead.
        EXPECT_EQ(Elevation, D.Elevation.value_or(0)) << Line;
        EXPECT_EQ(Hash, "#");
        EXPECT_TRUE(Comment.starts_with(" " + std::to_string(D.Samples) + " sample")) << Line;
        EXPECT_EQ(Comment.ends_with(", not measured"), !D.Elevation) << Line;
        ++Expected;
    }
    EXPECT_EQ(Expected, 360);
    EXPECT_TRUE(Recommendation);
    EXPECT_TRUE(Text.starts_with("# Measured horizon of antenna: Roof\n"));
}

TEST_F(TSmallHorizon, CsvCarriesTheSameValues) {
    const auto Rows = ParseCsv(MeasuredHorizonCsv(Antenna));
    // One header row plus one row per degree; the measured column tells a real 0 from a missing
    // value.
    ASSERT_EQ(Rows.size(), 361u);
    EXPECT_EQ(Rows[0],
              (std::vector<std::string>{"azimuth_deg", "elevation_deg", "samples", "measured"}));
    const TMeasuredHorizon Horizon = MeasuredHorizon(Antenna);
    for (int D = 0; D < 360; ++D) {
        const THorizonDegree& H = Horizon[static_cast<std::size_t>(D)];
        EXPECT_EQ(
            Rows[static_cast<std::size_t>(D) + 1],
            (std::vector<std::string>{std::to_string(D), std::to_string(H.Elevation.value_or(0)),
                                      std::to_string(H.Samples), H.Elevation ? "1" : "0"}));
    }
}

TEST(RecommendedMinimumElevation, IsTheNearestRankNinetiethPercentileOfMeasuredDegrees) {
    struct TCase {
        std::vector<int> Values;
        std::optional<int> Expected;
    };
    const TCase Cases[] = {
        {{}, std::nullopt},
        {{7}, 7},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9},      // rank 9 of 10
        {{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 10}, // rank ceil(9.9) = 10, order irrelevant
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 70, 70}, 0},
    };
    for (const TCase& C : Cases) {
        // Value-initialised, so every degree starts unmeasured; values go every 7th degree (at
        // most index 133 here) to show unmeasured gaps are ignored.
        TMeasuredHorizon Horizon{};
        for (std::size_t I = 0; I < C.Values.size(); ++I)
            Horizon[I * 7].Elevation = C.Values[I]; // unmeasured degrees in between
        // The last case has 20 values: rank ceil(0.9 * 20) = 18, which is still one of the 18
        // zeros, so the two 70s do not raise the result.
        EXPECT_EQ(RecommendedMinimumElevation(Horizon), C.Expected) << C.Values.size() << " values";
    }
}

// The name holds a comma and quotes, so the CSV writer must quote it; ParseCsv gives back the raw
// name.
TEST(CurveCsv, RowsPerDegreeWithEmptyMeansAndQuotedNames) {
    TAntennaData A;
    A.Name = "Roof, \"east\"";
    A.AddSample(100, 10, 350); // 33 dB, weight 3
    A.AddSample(100, 10, 20);  // 58 dB, weight 4
    TAntennaData B;
    B.Name = "Mast";
    B.AddSample(5, 60, 350);
    const auto Elev = ParseCsv(ElevationCurveCsv({&A, &B}));
    // Each antenna gets 91 rows, one per whole elevation from 0 to 90, after the single header
    // row.
    ASSERT_EQ(Elev.size(), 1u + 2 * 91);
    EXPECT_EQ(Elev[0], (std::vector<std::string>{"antenna", "elevation_deg", "mean_snr_db",
                                                 "weight", "ground_distance_km"}));
    // Elevation 10 mixes both samples by weight: (33 * 3 + 58 * 4) / 7 = 331 / 7 = 47.29, weight
    // 7.
    EXPECT_EQ(Elev[1 + 10],
              (std::vector<std::string>{"Roof, \"east\"", "10", "47.29", "7", "2180.5"}));
    // An elevation with no sample gets an empty mean and weight 0, not a mean of 0.
    EXPECT_EQ(Elev[1 + 11][2], "");
    EXPECT_EQ(Elev[1 + 11][3], "0");
    EXPECT_EQ(Elev[1 + 91 + 60], (std::vector<std::string>{"Mast", "60", "33.00", "3", "423.0"}));
    EXPECT_EQ(Elev[1 + 90][4], "0.0");

    const auto Az = ParseCsv(AzimuthCurveCsv({&A, &B}));
    ASSERT_EQ(Az.size(), 1u + 2 * 360);
    EXPECT_EQ(Az[0], (std::vector<std::string>{"antenna", "azimuth_deg", "mean_snr_db", "count"}));
    // The azimuth mean is unweighted: (33 + 58) / 2 = 45.50 from 2 samples.
    EXPECT_EQ(Az[1 + 100], (std::vector<std::string>{"Roof, \"east\"", "100", "45.50", "2"}));
    // Elevation 60 is outside the 5..20 band the azimuth statistics use.
    EXPECT_EQ(Az[1 + 360 + 5], (std::vector<std::string>{"Mast", "5", "", "0"}));
}

TEST(PolarGridCsv, ListsTheCellsWithASampleAndWhereTheyLie) {
    TAntennaData A;
    A.AddSample(90, 45, 350);
    A.AddSample(0, 90, 20);
    // Only cells holding a sample get a row, one row each; the zenith sample sits at the centre
    // (180, 180) and comes first.
    const auto Elev = ParseCsv(PolarGridCsv(A, true));
    ASSERT_EQ(Elev.size(), 3u);
    EXPECT_EQ(Elev[0],
              (std::vector<std::string>{"x", "y", "azimuth_deg", "elevation_deg", "best_snr_db"}));
    EXPECT_EQ(Elev[1], (std::vector<std::string>{"180", "180", "0.00", "90.00", "58"}));
    // A sample at azimuth 90 and elevation 45 lies 90 units along +x from the centre; best_snr_db
    // is 33 for third value 350 and 58 for 20.
    EXPECT_EQ(Elev[2], (std::vector<std::string>{"270", "180", "90.00", "45.00", "33"}));

    const auto Dist = ParseCsv(PolarGridCsv(A, false));
    ASSERT_EQ(Dist.size(), 3u);
    EXPECT_EQ(Dist[0][3], "distance_km");
    // The distance grid is centred at 200; the cell offset comes from the ground distance at 45
    // degrees, and the distance column is that cell count times 15 km.
    const int Cells = static_cast<int>(std::lround(GroundDistance(45) / KmPerDistanceCell));
    EXPECT_EQ(Dist[2], (std::vector<std::string>{std::to_string(200 + Cells), "200", "90.00",
                                                 std::to_string(Cells * 15) + ".0", "33"}));
}

TEST(ExportAntennaData, MakesTheFolderAndWritesTheSixFiles) {
    test::TTempDir Dir;
    TAntennaData A;
    A.Name = "Roof";
    A.AddSample(10, 10, 350);
    const std::string Folder = Dir.Path() + "a/b/";
    // MakeExportFolder creates both nested levels a/ and b/.
    MakeExportFolder(Folder);
    const auto Names = ExportAntennaData(A, Folder);
    // ExportAntennaData returns the names of the files it wrote, in this order.
    EXPECT_EQ(Names, (std::vector<std::string>{"Roof-horizon.txt", "Roof-horizon.csv",
                                               "Roof-elevation.csv", "Roof-azimuth.csv",
                                               "Roof-elev-grid.csv", "Roof-dist-grid.csv"}));
    for (const std::string& Name : Names)
        EXPECT_FALSE(test::ReadWholeFile(Folder + Name).empty()) << Name;
    EXPECT_EQ(test::ReadWholeFile(Folder + "Roof-horizon.csv"), MeasuredHorizonCsv(A));
}

TEST(ExportAntennaData, AFolderThatCannotBeMadeIsNamed) {
    test::TTempDir Dir;
    // A regular file stands where a parent folder is needed, so the folder cannot be made.
    const std::string Blocker = Dir.Write("file", "x");
    try {
        MakeExportFolder(Blocker + "/sub");
        FAIL() << "no error";
    } catch (const EInOutError& E) {
        // The error carries the exact path that was asked for.
        EXPECT_EQ(E.Path(), Blocker + "/sub");
    }
}

} // namespace
} // namespace vantreo
