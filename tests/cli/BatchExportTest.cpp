/*
 * Tests the --export option of batch mode. The command-line parser accepts it only together with
 * --batch and a non-empty folder. RunBatch writes the exports of each kept antenna into that
 * folder and leaves the root tree as it was. The fixture writes two antenna folders under a
 * temporary root in SetUp. It gives RunBatch recording callbacks in place of real picture drawing,
 * so the tests can see which antennas reach map and chart drawing, in what order and into which
 * folder. Further cases cover a run without pictures, a reading that fails partway and an export
 * folder that cannot be made.
 */
#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"
#include "engine/RangedReading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace vantreo {
namespace {

using test::WritePassPair;

// Every regular file below Folder, by relative name, with its contents.
std::map<std::string, std::string> Snapshot(const std::string& Folder) {
    // Keys are paths relative to Folder, so two snapshots of the same tree compare equal, and the
    // sorted map makes the comparison independent of iteration order. Only regular files count, so
    // a new empty directory would not show.
    std::map<std::string, std::string> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
        if (Entry.is_regular_file())
            Files[std::filesystem::relative(Entry.path(), Folder).string()] =
                test::ReadWholeFile(Entry.path().string());
    return Files;
}

// The cases show that option order does not matter and that a folder containing a space is kept
// whole. --export with no argument or an empty one fails. Without --batch it fails as well, even
// alongside another mode such as --screenshot.
TEST(ExportOption, ParsesWithBatchOnly) {
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Folder;
        std::string Error;
    };
    const TCase Cases[] = {
        {{"--batch", "--export", "out"}, "out", ""},
        {{"--export", "a b", "--batch"}, "a b", ""},
        {{"--batch"}, "", ""},
        {{"--batch", "--export"}, "", "--export needs a folder"},
        {{"--batch", "--export", ""}, "", "--export needs a folder"},
        {{"--export", "out"}, "", "--export works with --batch only"},
        {{"--screenshot", "x.png", "--export", "out"}, "", "--export works with --batch only"},
    };
    for (const TCase& C : Cases) {
        const TParsedCommandLine Parsed = ParseCommandLine(C.Arguments);
        EXPECT_EQ(Parsed.Error, C.Error);
        if (C.Error.empty()) {
            // ASSERT ends the test here rather than dereferencing an empty Line in the next check.
            ASSERT_TRUE(Parsed.Line);
            EXPECT_EQ(Parsed.Line->ExportFolder, C.Folder);
        }
    }
    // The usage text must advertise the option with its argument.
    EXPECT_NE(UsageText("vantreo").find("--export DIR"), std::string::npos);
}

class TBatchExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Beta is written before alpha, yet the later tests expect alpha, beta, so the order of
        // drawing does not follow the order of writing.
        WritePassPair(Root, "beta/A", {{180, 45}, {10, 5}}, 20);
        WritePassPair(Root, "alpha/A", {{0, 30}, {270, 12}});
    }

    // An empty Export gives a plain batch run with no exporting.
    TCommandLine Line(const std::string& Export) const {
        TCommandLine L;
        L.Mode = TRunMode::rmBatch;
        L.Root = Root.Path();
        L.ExportFolder = Export;
        return L;
    }

    // Records what the batch mode asks to be drawn.
    TPictureExport Recorder() {
        TPictureExport Pictures;
        // The name is recorded only when the distance image has its full grid width, which shows
        // that maps are drawn while the antenna's images are still filled. The returned file name
        // turns up in the "Pictures:" line of the report.
        Pictures.Maps = [this](const TAntennaData& Antenna, const TPolarImages& Images,
                               const std::string&) {
            // Drawn while the antenna's images are there.
            if (Images.Distance.Width() == DistanceGridSize)
                Maps.push_back(Antenna.Name);
            return std::vector<std::string>{Antenna.Name + ".png"};
        };
        // Records every antenna passed to chart drawing, together with the target folder and the
        // low-noise flag, so a test can check all three.
        Pictures.Charts = [this](const TAntennaList& Antennas, const std::string& Folder,
                                 bool LowNoiseOnly) {
            for (int N = 0; N < Antennas.Count(); ++N)
                Drawn.push_back(Antennas.Items(N).Name);
            DrawnInto = Folder;
            DrawnLowNoise = LowNoiseOnly;
            return std::vector<std::string>{"chart.png"};
        };
        return Pictures;
    }

    test::TTempDir Root;
    test::TTempDir Out;
    std::vector<std::string> Drawn;
    std::vector<std::string> Maps;
    std::string DrawnInto;
    // Starts true so that a later EXPECT_FALSE proves the Charts callback was called with false,
    // not merely left unset.
    bool DrawnLowNoise = true;
};

TEST_F(TBatchExport, WritesEveryKeptAntennaIntoANewFolderAndLeavesRootAsItWas) {
    std::ostringstream Plain, Err;
    // A first plain run settles whatever an ordinary run leaves in the root. The snapshot then
    // isolates anything the exporting run might add, and its text serves as the expected prefix of
    // the export run's report.
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line("")), Plain, Err), 0);
    const auto Before = Snapshot(Root.Path());

    // "new/exports" does not exist yet and is two levels deep, so the export must create nested
    // folders. Out.Path() already ends with a delimiter.
    const std::string Folder = Out.Path() + "new/exports";
    std::ostringstream Text;
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line(Folder)), Text, Err, Recorder()), 0) << Err.str();
    EXPECT_EQ(Snapshot(Root.Path()), Before);
    EXPECT_EQ(Drawn, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(Maps, (std::vector<std::string>{"alpha", "beta"}));
    // The folder reaches the chart drawer with a trailing "/" added.
    EXPECT_EQ(DrawnInto, Folder + "/");
    EXPECT_FALSE(DrawnLowNoise);
    const auto Files = Snapshot(Folder);
    // Twelve files in all for the two antennas; the loop below checks only a sample of the names
    // across both antennas and formats.
    EXPECT_EQ(Files.size(), 12u);
    for (const char* Name :
         {"alpha-horizon.txt", "beta-horizon.csv", "beta-dist-grid.csv", "alpha-azimuth.csv"})
        EXPECT_TRUE(Files.contains(Name)) << Name;
    EXPECT_NE(Text.str().find("Exported beta: beta-horizon.txt, "), std::string::npos)
        << Text.str();
    EXPECT_NE(Text.str().find("Pictures: alpha.png, beta.png, chart.png\n"), std::string::npos);
    // The export output comes after the plain report, not in place of it.
    EXPECT_TRUE(Text.str().starts_with(Plain.str()));
}

TEST_F(TBatchExport, WithoutPicturesSaysSo) {
    std::ostringstream Text, Err;
    // Without a recorder no pictures are drawn and the report says so, but the text exports are
    // still written into the existing folder.
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line(Out.Path())), Text, Err), 0);
    EXPECT_NE(Text.str().find("No pictures"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Out.Path() + "alpha-horizon.txt"));
}

// A failure ends the reading where it happens; the antennas complete before
// it are exported and charted all the same, from a whole reload as from the
// reading of a range, which then lists no passes.
TEST_F(TBatchExport, AfterAFailedReadingOnlyTheCompleteAntennasAreExported) {
    // "gamma" comes after alpha and beta; its pair cannot be brought into step.
    Root.Write("gamma/Xpass.dat", "NOAA 19\nt 1 20\n");
    Root.Write("gamma/Xtelem.dat", "1 f 12000 350\n");
    // The whole reload and the reading of a range report their stop with different wording.
    const std::string Stopped = "The reload stopped there; files written before it stay.\n";
    const std::string RangeStopped =
        "The reading of the range stopped there; files written before it stay.\n";
    struct TCase {
        std::string What;
        TTimeRange Range;
        std::vector<std::string> Messages;
    };
    // The range case starts at 2000-01-01 with an open end and must print both messages, the
    // reload one first.
    const TCase Cases[] = {
        {"a whole reload", {}, {Stopped}},
        {"a range", {*IsoDateDays("2000-01-01"), {}}, {Stopped, RangeStopped}},
    };
    for (const TCase& C : Cases) {
        // A fresh export folder and cleared records for each case keep one case's files and names
        // out of the next.
        const test::TTempDir Exports;
        Drawn.clear();
        Maps.clear();
        TCommandLine Ranged = Line(Exports.Path());
        Ranged.Range = C.Range;
        std::ostringstream Text, Err;
        // Exit code 1 reports the failure, yet alpha and beta, read before gamma, are still drawn
        // and exported.
        EXPECT_EQ(RunBatch(BatchSettingsOf(Ranged), Text, Err, Recorder()), 1) << C.What;
        EXPECT_EQ(Drawn, (std::vector<std::string>{"alpha", "beta"})) << C.What;
        EXPECT_EQ(Maps, (std::vector<std::string>{"alpha", "beta"})) << C.What;
        EXPECT_FALSE(std::filesystem::exists(Exports.Path() + "gamma-horizon.txt")) << C.What;
        EXPECT_TRUE(std::filesystem::exists(Exports.Path() + "beta-horizon.txt")) << C.What;
        // No passes list is written in either case, as the comment above the test says of the
        // range reading.
        EXPECT_FALSE(std::filesystem::exists(Exports.Path() + PassesCsvName)) << C.What;
        std::size_t At = 0;
        for (const std::string& Message : C.Messages) {
            // Each search starts where the previous message was found, so the messages must appear
            // in order. Once one is missing, At is npos and every later search also returns npos.
            At = Err.str().find(Message, At);
            EXPECT_NE(At, std::string::npos) << C.What << ": " << Message << Err.str();
        }
        EXPECT_NE(Text.str().find("Pictures: alpha.png, beta.png, chart.png\n"), std::string::npos)
            << C.What;
    }
}

TEST_F(TBatchExport, AnExportFolderThatCannotBeMadeFailsNamingIt) {
    // A plain file named "file" stands where a folder is needed, so "file/sub" cannot be created.
    const std::string Blocker = Out.Write("file", "x");
    std::ostringstream Text, Err;
    EXPECT_EQ(RunBatch(BatchSettingsOf(Line(Blocker + "/sub")), Text, Err, Recorder()), 1);
    EXPECT_NE(Err.str().find(Blocker + "/sub"), std::string::npos) << Err.str();
    // The failure comes before any chart is drawn.
    EXPECT_TRUE(Drawn.empty());
}

} // namespace
} // namespace vantreo
