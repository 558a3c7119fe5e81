// Time ranges and comparisons through the batch mode: the command line, which
// passes a range takes, the files a comparison writes, and the comparison
// against simulated stations whose difference is known.
#include "Simulator.h"
#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"
#include "engine/CompareExport.h"
#include "engine/RangedReading.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>

namespace vantreo {
namespace {

using test::WritePassPair;

// Turns YYYY-MM-DD text into a day number. The result is dereferenced without a check, so only
// dates that parse are passed in.
std::int64_t Day(const char* Iso) {
    return *IsoDateDays(Iso);
}

// Each case runs ParseCommandLine. An error case must give exactly the listed message. Any other
// case must give the listed shared range and, under --compare, the listed range of each side.
TEST(RangeOptions, ParseDatesPerSideAndRefuseWhatCannotWork) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Error;
        // Value-initialised ranges leave both ends open; the shared Range and the per-side RangeA
        // and RangeB are checked separately.
        TTimeRange Range{};
        TTimeRange RangeA{};
        TTimeRange RangeB{};
    };
    const std::int64_t D1 = Day("2026-01-01");
    const std::int64_t D2 = Day("2026-06-30");
    const std::vector<std::string> Export{"--batch", "--export", "out"};
    // Prepends "--batch --export out", which the range and compare options need; the last cases,
    // built without it, show what is refused otherwise.
    const auto With = [&](std::vector<std::string> More) {
        More.insert(More.begin(), Export.begin(), Export.end());
        return More;
    };
    // The order of --since and --until does not matter. A range of a single day, with both ends on
    // that day, is allowed. A per-side date wins over a shared one for that side only.
    const TCase Cases[] = {
        {With({"--since", "2026-01-01"}), "", {D1, {}}, {D1, {}}, {D1, {}}},
        {With({"--until", "2026-06-30", "--since", "2026-01-01"}),
         "",
         {D1, D2},
         {D1, D2},
         {D1, D2}},
        {With({"--since", "2026-01-01", "--until", "2026-01-01"}),
         "",
         {D1, D1},
         {D1, D1},
         {D1, D1}},
        {With({"--compare", "Old", "New", "--until-a", "2026-01-01", "--since-b", "2026-06-30"}),
         "",
         {},
         {{}, D1},
         {D2, {}}},
        // A side's own date overrides the shared one.
        {With({"--compare", "A", "A", "--since", "2026-01-01", "--since-b", "2026-06-30"}),
         "",
         {D1, {}},
         {D1, {}},
         {D2, {}}},
        {With({"--since", "2026-06-30", "--until", "2026-01-01"}),
         "a range ends before it starts (2026-06-30 to 2026-01-01)"},
        {With({"--compare", "A", "A", "--since-a", "2026-06-30", "--until-a", "2026-01-01"}),
         "a range ends before it starts (2026-06-30 to 2026-01-01)"},
        {With({"--since", "2026-02-30"}), "--since: '2026-02-30' is not a date YYYY-MM-DD"},
        {With({"--until", "20260101"}), "--until: '20260101' is not a date YYYY-MM-DD"},
        {With({"--since"}), "--since needs a date, YYYY-MM-DD"},
        {With({"--since-a", "2026-01-01"}),
         "--since-a, --until-a, --since-b and --until-b work with --compare only"},
        {With({"--compare", "A"}), "--compare needs two antenna names, A and B"},
        {With({"--compare", "A", ""}), "--compare needs two antenna names, A and B"},
        {{"--batch", "--since", "2026-01-01"},
         "--since and --until limit the exports: use them with --batch --export DIR"},
        {{"--until", "2026-01-01"},
         "--since and --until limit the exports: use them with --batch --export DIR"},
        {{"--batch", "--compare", "A", "B"}, "--compare works with --batch --export DIR"},
        {With({"--watch", "--compare", "A", "B"}), "--watch does not work with --compare"},
    };
    for (const TCase& C : Cases) {
        const TParsedCommandLine Parsed = ParseCommandLine(C.Arguments);
        // The last argument is printed on failure to identify which case broke.
        EXPECT_EQ(Parsed.Error, C.Error) << C.Arguments.back();
        // Error cases stop after the message; no parsed line is inspected.
        if (!C.Error.empty())
            continue;
        ASSERT_TRUE(Parsed.Line);
        EXPECT_EQ(Parsed.Line->Range.SinceDay, C.Range.SinceDay);
        EXPECT_EQ(Parsed.Line->Range.UntilDay, C.Range.UntilDay);
        // The per-side columns are checked only when the parse turned comparison on.
        if (Parsed.Line->Compare) {
            EXPECT_EQ(Parsed.Line->RangeA.SinceDay, C.RangeA.SinceDay);
            EXPECT_EQ(Parsed.Line->RangeA.UntilDay, C.RangeA.UntilDay);
            EXPECT_EQ(Parsed.Line->RangeB.SinceDay, C.RangeB.SinceDay);
            EXPECT_EQ(Parsed.Line->RangeB.UntilDay, C.RangeB.UntilDay);
        }
    }
    // An antenna name with a space stays one argument.
    const TParsedCommandLine Compare = ParseCommandLine(With({"--compare", "Old QFH", "New QFH"}));
    ASSERT_TRUE(Compare.Line);
    EXPECT_TRUE(Compare.Line->Compare);
    EXPECT_EQ(Compare.Line->CompareA, "Old QFH");
    EXPECT_EQ(Compare.Line->CompareB, "New QFH");
    // The usage text must mention each of the new options.
    const std::string Usage = UsageText("vantreo");
    for (const char* Option : {"--since DATE", "--until DATE", "--compare A B", "--since-a"})
        EXPECT_NE(Usage.find(Option), std::string::npos) << Option;
}

// An antenna with a pass on each of three days, at its own azimuth, and one
// pass without a date in its name, modified on the middle day.
class TRangedTree : public ::testing::Test {
protected:
    // Each pass lies at its own azimuth (10, 100, 200, 300), so the azimuths a read keeps name the
    // passes it took. Three date styles in file names are tried, and "recorded-" carries none, so
    // its date has to come from the file's modification time.
    void SetUp() override {
        WritePassPair(Root, "Roof/NOAA19-20260101-2359", {{10, 30}, {10, 31}});
        WritePassPair(Root, "Roof/NOAA19-2026-01-02T000000", {{100, 30}, {100, 31}});
        WritePassPair(Root, "Roof/NOAA19_20260103_1200", {{200, 30}, {200, 31}});
        WritePassPair(Root, "Roof/recorded-", {{300, 30}, {300, 31}});
        WritePassPair(Root, "Attic/20260103", {{50, 45}});
        // 18:00 on 2026-01-02 in system time, so the undated pass falls on the middle day.
        const auto Modified =
            std::chrono::sys_days{std::chrono::year{2026} / 1 / 2} + std::chrono::hours{18};
        // The path adds "pass.dat" to the name given to WritePassPair; the passes CSV below shows
        // the same file names.
        std::filesystem::last_write_time(
            ToFsPath(Root.Path() + "Roof/recorded-pass.dat"),
            std::chrono::file_clock::from_sys(
                std::chrono::time_point_cast<std::chrono::system_clock::duration>(Modified)));
    }

    // The azimuths of the passes the range takes, from the record.
    std::vector<int> Taken(const TTimeRange& Range) const {
        // Reads only the Roof antenna within Range. An empty reading gives an empty list.
        const TRangedReading Reading = ReadRange({Root.Path(), Range, "Roof"});
        std::vector<int> Azimuths;
        if (Reading.Antennas->Count() == 0)
            return Azimuths;
        const TAntennaData& Roof = Reading.Antennas->Items(0);
        // Index K is read as an azimuth, as the expected lists 10, 100, 200, 300 show; every cell
        // that got a horizon value marks a pass taken.
        for (int K = 0; K < AzimuthCells; ++K)
            if (Roof.Horizon[static_cast<std::size_t>(K)] != NoHorizon)
                Azimuths.push_back(K);
        return Azimuths;
    }

    test::TTempDir Root;
};

// Both ends are whole days and inclusive: the pass at 23:59 on 2026-01-01 is in a range ending
// that day, and the undated pass counts on 2026-01-02 through its modification time.
TEST_F(TRangedTree, BoundariesAreWholeDaysAndInclusive) {
    struct TCase {
        const char* Since;
        const char* Until;
        std::vector<int> Azimuths;
    };
    const TCase Cases[] = {
        {nullptr, nullptr, {10, 100, 200, 300}},
        {"2026-01-01", "2026-01-01", {10}},
        {"2026-01-02", "2026-01-02", {100, 300}},
        {"2026-01-02", nullptr, {100, 200, 300}},
        {nullptr, "2026-01-02", {10, 100, 300}},
        {"2026-01-03", "2026-01-03", {200}},
        {"2026-01-04", nullptr, {}},
        {nullptr, "2025-12-31", {}},
    };
    for (const TCase& C : Cases) {
        TTimeRange Range;
        if (C.Since)
            Range.SinceDay = Day(C.Since);
        if (C.Until)
            Range.UntilDay = Day(C.Until);
        // Range.Text() names the failing range.
        EXPECT_EQ(Taken(Range), C.Azimuths) << Range.Text();
    }
}

TEST_F(TRangedTree, RangedExportsLeaveTheRootFilesDescribingAllPasses) {
    const test::TTempDir Out;
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Root.Path();
    std::ostringstream Text;
    std::ostringstream Err;
    // A first run without an export folder writes the root files from all passes; they are kept to
    // compare against after the ranged run.
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line), Text, Err), 0) << Err.str();
    const std::string AllHorizon = test::ReadWholeFile(Root.Path() + "Roof-horiz.dat");
    const std::string AllImage = test::ReadWholeFile(Root.Path() + "Roof-elev.bmp");

    Line.ExportFolder = Out.Path();
    // A single day, which keeps one Roof pass and the Attic pass.
    Line.Range = {Day("2026-01-03"), Day("2026-01-03")};
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line), Text, Err), 0) << Err.str();
    // The ranged export must leave the root files as the full run wrote them.
    EXPECT_EQ(test::ReadWholeFile(Root.Path() + "Roof-horiz.dat"), AllHorizon);
    EXPECT_EQ(test::ReadWholeFile(Root.Path() + "Roof-elev.bmp"), AllImage);
    // 2 of 5: the Roof and Attic passes of 2026-01-03, out of four Roof files and one Attic file.
    EXPECT_NE(Text.str().find("Exports cover 2026-01-03 to 2026-01-03: 2 of 5 pass files"),
              std::string::npos)
        << Text.str();

    // The exported grid holds the two samples of the one Roof pass of that day.
    std::istringstream Grid(test::ReadWholeFile(Out.Path() + "Roof-elev-grid.csv"));
    std::string Row;
    // Skips the header row.
    std::getline(Grid, Row);
    int Cells = 0;
    while (std::getline(Grid, Row)) {
        ++Cells;
        // The azimuth is the third field, which starts after the second comma.
        const std::size_t Azimuth = Row.find(',', Row.find(',') + 1) + 1;
        EXPECT_NEAR(std::stod(Row.substr(Azimuth)), 200.0, 1.0) << Row;
    }
    // Two rows, one for each of the two samples of the single Roof pass of that day.
    EXPECT_EQ(Cells, 2);

    // Every pass file with its time and where that came from.
    const std::string Passes = test::ReadWholeFile(Out.Path() + PassesCsvName);
    const std::string Folder = Root.Path() + "Roof/";
    for (const std::string& Row :
         {"Roof," + Folder + "NOAA19-20260101-2359pass.dat,2026-01-01 23:59:00,file name,no",
          "Roof," + Folder + "NOAA19-2026-01-02T000000pass.dat,2026-01-02 00:00:00,file name,no",
          "Roof," + Folder + "NOAA19_20260103_1200pass.dat,2026-01-03 12:00:00,file name,yes",
          "Roof," + Folder + "recorded-pass.dat,2026-01-02 18:00:00,modification time,no",
          "Attic," + Root.Path() + "Attic/20260103pass.dat,2026-01-03 00:00:00,file name,yes"})
        EXPECT_NE(Passes.find(Row + "\n"), std::string::npos) << Row << "\n" << Passes;
    EXPECT_EQ(Passes.substr(0, Passes.find('\n') + 1), TimedPassesHeader);
}

// Both sides read Roof. Side A starts on 2026-01-02 and gets 3 passes with 6 samples; side B ends
// on 2026-01-01 and gets the one pass with 2 samples.
TEST_F(TRangedTree, ComparisonWritesItsFilesAndNothingIntoTheRoot) {
    const test::TTempDir Out;
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Root.Path();
    // The "cmp" folder does not exist before the run, so the comparison must create it.
    Line.ExportFolder = Out.Path() + "cmp";
    Line.Compare = true;
    Line.CompareA = "Roof";
    Line.CompareB = "Roof";
    Line.RangeA = {Day("2026-01-02"), {}};
    Line.RangeB = {{}, Day("2026-01-01")};
    std::ostringstream Text;
    std::ostringstream Err;
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line), Text, Err), 0) << Err.str();
    // A comparison run writes no root files.
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(Root.Path() + "Roof-elev.bmp")));
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(Root.Path() + "Roof-horiz.dat")));
    // All nine comparison outputs exist, each named with ComparePrefix and its suffix.
    for (const char* Suffix :
         {CompareSummarySuffix, ComparePassesSuffix, CompareDistanceCurveSuffix,
          CompareElevationCurveSuffix, CompareAzimuthCurveSuffix, CompareElevationGridSuffix,
          CompareDistanceGridSuffix, CompareElevationMapSuffix, CompareDistanceMapSuffix})
        EXPECT_TRUE(std::filesystem::exists(ToFsPath(Out.Path() + "cmp/" + ComparePrefix + Suffix)))
            << Suffix;

    const std::string Summary =
        test::ReadWholeFile(Out.Path() + "cmp/" + ComparePrefix + CompareSummarySuffix);
    EXPECT_NE(Summary.find("A: Roof, from 2026-01-02 - 3 pass pairs, 6 samples"), std::string::npos)
        << Summary;
    EXPECT_NE(Summary.find("B: Roof, until 2026-01-01 - 1 pass pairs, 2 samples"),
              std::string::npos);
    // Their skies do not meet: every cell is one side's.
    EXPECT_NE(Summary.find("Sky cells seen by both: 0\n"), std::string::npos);
    EXPECT_NE(Summary.find("Sky cells seen only by A: 6\n"), std::string::npos);
    EXPECT_NE(Summary.find("Sky cells seen only by B: 2\n"), std::string::npos);
    // A band with no shared cell says "none" rather than a value.
    EXPECT_NE(Summary.find("0 to 10 degrees:  none (0 cells seen by both)"), std::string::npos);

    const std::string Grid =
        test::ReadWholeFile(Out.Path() + "cmp/" + ComparePrefix + CompareElevationGridSuffix);
    EXPECT_EQ(Grid.substr(0, Grid.find('\n')),
              "x,y,azimuth_deg,elevation_deg,a_db,b_db,difference_db,seen_by");
    // A cell only A saw has a_db 33, with b_db and the difference empty; a cell only B saw mirrors
    // it.
    EXPECT_NE(Grid.find(",33,,,a\n"), std::string::npos);
    EXPECT_NE(Grid.find(",,33,,b\n"), std::string::npos);

    const std::string Passes =
        test::ReadWholeFile(Out.Path() + "cmp/" + ComparePrefix + ComparePassesSuffix);
    // The same file appears once per side, taken by B and left out by A.
    EXPECT_NE(Passes.find("B,Roof," + Root.Path() +
                          "Roof/NOAA19-20260101-2359pass.dat,"
                          "2026-01-01 23:59:00,file name,yes\n"),
              std::string::npos);
    EXPECT_NE(Passes.find("A,Roof," + Root.Path() +
                          "Roof/NOAA19-20260101-2359pass.dat,"
                          "2026-01-01 23:59:00,file name,no\n"),
              std::string::npos);
}

// Results a reload left in the cache give a comparison the files that
// reading every pass gives.
TEST_F(TRangedTree, AComparisonThroughTheCacheWritesWhatAFullReadWrites) {
    // The tree is aged first, then a plain batch run over it leaves its results in the cache.
    test::AgeFiles(Root.Path());
    TCommandLine Reload;
    Reload.Mode = TRunMode::rmBatch;
    Reload.Root = Root.Path();
    std::ostringstream Text;
    std::ostringstream Err;
    ASSERT_EQ(RunBatch(BatchSettingsOf(Reload), Text, Err), 0) << Err.str();
    const test::TTempDir Out;
    std::vector<std::string> Files[2];
    // The same comparison runs twice: through the cache (Files[0]) and with NoCache reading every
    // pass (Files[1]). Text and Err are shared and keep collecting output across the runs.
    for (const bool NoCache : {false, true}) {
        TCommandLine Line = Reload;
        Line.NoCache = NoCache;
        Line.ExportFolder = Out.Path() + (NoCache ? "full" : "cached");
        Line.Compare = true;
        Line.CompareA = "Roof";
        Line.CompareB = "Roof";
        Line.RangeA = {Day("2026-01-02"), {}};
        Line.RangeB = {{}, Day("2026-01-01")};
        ASSERT_EQ(RunBatch(BatchSettingsOf(Line), Text, Err), 0) << Err.str();
        for (const char* Suffix : {CompareSummarySuffix, CompareElevationGridSuffix,
                                   CompareDistanceGridSuffix, CompareAzimuthCurveSuffix})
            Files[NoCache ? 1 : 0].push_back(
                test::ReadWholeFile(Line.ExportFolder + "/" + ComparePrefix + Suffix));
    }
    // The four files must match byte for byte.
    EXPECT_EQ(Files[0], Files[1]);
    // Guards against both runs agreeing on empty or wrong output.
    EXPECT_NE(Files[0][0].find("A: Roof, from 2026-01-02 - 3 pass pairs"), std::string::npos);
}

TEST_F(TRangedTree, AComparisonWithoutTwoRecordsFailsNamingWhy) {
    // A second folder also named Roof, deeper in the tree, makes the name Roof ambiguous.
    WritePassPair(Root, "elsewhere/Roof/20260101", {{5, 5}});
    struct TCase {
        std::string A;
        std::string B;
        TTimeRange RangeB;
        std::string Message;
    };
    // A name with no folder, a side whose range holds no sample, and an ambiguous name. Side A
    // keeps an open range throughout.
    const TCase Cases[] = {
        {"Attic", "Cellar", {}, "no antenna folder named 'Cellar' with passes"},
        {"Attic",
         "Attic",
         {Day("2027-01-01"), {}},
         "antenna 'Attic' has no accepted sample in from 2027-01-01"},
        {"Roof", "Attic", {}, "2 antenna folders are named 'Roof': a comparison needs one"},
    };
    for (const TCase& C : Cases) {
        const test::TTempDir Out;
        TCommandLine Line;
        Line.Mode = TRunMode::rmBatch;
        Line.Root = Root.Path();
        Line.ExportFolder = Out.Path();
        Line.Compare = true;
        Line.CompareA = C.A;
        Line.CompareB = C.B;
        Line.RangeB = C.RangeB;
        std::ostringstream Text;
        std::ostringstream Err;
        // Each failure must return 1, name its reason and the root in Err, and leave the export
        // folder empty.
        EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Text, Err), 1) << C.Message;
        EXPECT_NE(Err.str().find(C.Message), std::string::npos) << Err.str();
        EXPECT_NE(Err.str().find(Root.Path()), std::string::npos) << Err.str();
        EXPECT_TRUE(std::filesystem::is_empty(ToFsPath(Out.Path()))) << C.Message;
    }
}

// ---- Against the simulator's truth ----------------------------------------

struct TCell {
    double Azimuth = 0;
    double Elevation = 0;
    int Difference = 0;
};

// The cells both sides saw, from the exported elevation grid.
std::vector<TCell> BothCells(const std::string& GridCsv) {
    // Skips the header. Only rows with all 8 fields and seen_by "both" are kept; rows only one
    // side saw are dropped.
    std::vector<TCell> Cells;
    std::istringstream In(GridCsv);
    std::string Line;
    std::getline(In, Line);
    while (std::getline(In, Line)) {
        std::vector<std::string> F;
        std::istringstream Fields(Line);
        for (std::string Field; std::getline(Fields, Field, ',');)
            F.push_back(Field);
        if (F.size() == 8 && F[7] == "both")
            Cells.push_back({std::stod(F[2]), std::stod(F[3]), std::stoi(F[6])});
    }
    return Cells;
}

double MedianOf(std::vector<int> Values) {
    std::vector<std::int32_t> Copy(Values.begin(), Values.end());
    // An empty list gives 1e9, so a closeness check on it fails rather than passing on a made-up
    // median.
    return Median(Copy).value_or(1e9);
}

// Owns the temporary root, so the simulated tree and exports last as long as the returned object.
struct TComparedStation {
    test::TTempDir Root;
    std::string Summary;
    std::vector<TCell> Cells;
};

// Simulates a station and compares two of its antennas. Names and ranges come from Compare; mode,
// root and export folder are always set here.
std::unique_ptr<TComparedStation> SimulateAndCompare(std::vector<TAntennaModel> Antennas,
                                                     int Passes, const TCommandLine& Compare) {
    auto Station = std::make_unique<TComparedStation>();
    TSimSettings Settings;
    Settings.OutputFolder = Station->Root.MakeDir("station");
    Settings.Antennas = std::move(Antennas);
    Settings.PassesPerAntenna = Passes;
    // A fixed seed, so every run simulates the same passes.
    Settings.Seed = 19;
    WriteAntennaTree(Settings);
    TCommandLine Line = Compare;
    Line.Mode = TRunMode::rmBatch;
    Line.Compare = true;
    Line.Root = Settings.OutputFolder;
    Line.ExportFolder = Station->Root.Path() + "out";
    std::ostringstream Out;
    std::ostringstream Err;
    // A failed run is reported but not fatal here; the files are still read.
    EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0) << Err.str();
    const std::string Prefix = Line.ExportFolder + PathDelim + ComparePrefix;
    Station->Summary = test::ReadWholeFile(Prefix + CompareSummarySuffix);
    Station->Cells = BothCells(test::ReadWholeFile(Prefix + CompareElevationGridSuffix));
    return Station;
}

// Old is modelled 6 dB below New, with A = New and B = Old, so every cell seen by both should
// differ by about +6 dB in each elevation band.
TEST(ComparisonTruth, TwoAntennasSixDecibelsApartDifferBySixInEveryBand) {
    TCommandLine Line;
    Line.CompareA = "New";
    Line.CompareB = "Old";
    const auto Station = SimulateAndCompare(
        {ParseAntenna("New:qfh:open"), ParseAntenna("Old:qfh-6:open")}, 120, Line);
    std::array<std::vector<int>, SummaryBands.size()> ByBand;
    for (const TCell& Cell : Station->Cells) {
        // Steps past each band whose upper edge the elevation has reached; the last band takes
        // whatever remains. If the upper edges are 10, 30, 60 and 90, an elevation of 45 passes 10
        // and 30 and stops at band 2.
        std::size_t Band = 0;
        while (Band + 1 < SummaryBands.size() && Cell.Elevation >= SummaryBands[Band].High)
            ++Band;
        ByBand[Band].push_back(Cell.Difference);
    }
    for (std::size_t Band = 0; Band < SummaryBands.size(); ++Band) {
        // At least 100 shared cells per band, so each median rests on enough data.
        ASSERT_GE(ByBand[Band].size(), 100u) << "band " << Band;
        EXPECT_NEAR(MedianOf(ByBand[Band]), 6.0, 1.0) << "band " << Band;
    }
    // The summary says the same, band by band.
    for (const char* Band : {"0 to 10", "10 to 30", "30 to 60", "60 to 90"})
        EXPECT_NE(Station->Summary.find(std::string(Band) + " degrees:"), std::string::npos);
    // Exactly four '+' signs, one per band line, each with a positive difference and none
    // elsewhere in the summary.
    EXPECT_EQ(std::count(Station->Summary.begin(), Station->Summary.end(), '+'), 4)
        << Station->Summary;
}

TEST(ComparisonTruth, AnObstacleAddedHalfwayShowsWhereItStandsAndNowhereElse) {
    // 15 dB of trees south-west, below 60 degrees, from 2026-12-22 on: about
    // half of the 600 passes from 2026-12-12 come after.
    TSimSettings Model;
    // The obstacle text follows the comment above: antenna, start date, azimuths 200 to 250, top
    // at 60 degrees, 15 dB.
    Model.Antennas = {ParseAntenna("Roof:qfh:open")};
    AddObstacle(Model.Antennas, "Roof:2026-12-22:200-250:60:15");
    TCommandLine Line;
    Line.CompareA = "Roof";
    Line.CompareB = "Roof";
    // A is the time with the obstacle and B the time before it, so A minus B should be about -15
    // dB where it stands.
    Line.RangeA = {Day("2026-12-22"), {}};
    Line.RangeB = {{}, Day("2026-12-21")};
    const auto Station = SimulateAndCompare(Model.Antennas, 600, Line);

    // Cells a degree or more inside the obstacle, and those clear of it by
    // the rounding of cells to the grid and a margin.
    std::vector<int> Inside;
    std::vector<int> Outside;
    for (const TCell& Cell : Station->Cells) {
        // Inside keeps a margin of 2 degrees from each azimuth edge and 3 below the top; outside
        // needs 5 degrees of azimuth or 3 of elevation clear. Cells in between count in neither
        // list.
        if (Cell.Azimuth >= 202 && Cell.Azimuth <= 248 && Cell.Elevation <= 57)
            Inside.push_back(Cell.Difference);
        else if (Cell.Azimuth < 195 || Cell.Azimuth > 255 || Cell.Elevation > 63)
            Outside.push_back(Cell.Difference);
    }
    // These minimum sizes also keep the division in Share from running on an empty list.
    ASSERT_GE(Inside.size(), 500u);
    ASSERT_GE(Outside.size(), 5000u);
    EXPECT_NEAR(MedianOf(Inside), -15.0, 2.0);
    // The share of Values for which Test holds.
    const auto Share = [](const std::vector<int>& Values, auto Test) {
        return static_cast<double>(std::count_if(Values.begin(), Values.end(), Test)) /
               static_cast<double>(Values.size());
    };
    // Nearly every cell inside must show at least 8 dB of loss, and under 1% of cells outside may
    // show that much.
    EXPECT_GE(Share(Inside, [](int D) { return D <= -8; }), 0.95);
    EXPECT_NEAR(MedianOf(Outside), 0.0, 1.0);
    EXPECT_LE(Share(Outside, [](int D) { return D <= -8; }), 0.01);
}

} // namespace
} // namespace vantreo
