/*
 * Tests the texts a reload reports: grouped numbers, the summary, progress lines, write failures,
 * empty trees and unreadable folders. It also tests the totals and colour numbers TReloadCycle
 * gathers while it runs. TProgressDriver turns each PassRead call into its ProgressText, so a
 * run's progress can be compared line by line. Totals() is read after each Run.
 */
#include "engine/ReloadReport.h"
#include "TestSupport.h"
#include "components/Errors.h"
#include "data/PassPair.h"
#include "plots/ChartGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantreo {
namespace {

// Commas go every three digits, with a minus sign kept in front. The last case is the one int64
// value whose magnitude has no positive int64 counterpart.
TEST(ReloadReport, GroupedNumbers) {
    const std::pair<std::int64_t, const char*> Cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {117840, "117,840"},
        {1234567, "1,234,567"},
        {-1000, "-1,000"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [Value, Text] : Cases)
        EXPECT_EQ(GroupedNumber(Value), Text);
}

// Builds totals holding only the three counts the summary uses; the other fields keep their
// defaults.
TReloadTotals Totalling(int Antennas, std::int64_t PassPairs, std::int64_t Samples) {
    TReloadTotals Totals;
    Totals.Antennas = Antennas;
    Totals.PassPairs = PassPairs;
    Totals.Samples = Samples;
    return Totals;
}

TEST(ReloadReport, SummaryAndProgressTexts) {
    struct TCase {
        TReloadTotals Totals;
        double Seconds;
        const char* Text;
    };
    // One antenna, one pass pair and one sample each take the singular. Seconds get one decimal
    // and no grouping, so 12.06 gives 12.1 and 1500.25 gives 1500.2.
    const TCase Cases[] = {
        {Totalling(4, 240, 117840), 0.4, "4 antennas, 240 pass pairs, 117,840 samples, 0.4 s"},
        {Totalling(1, 1, 1), 12.06, "1 antenna, 1 pass pair, 1 sample, 12.1 s"},
        {Totalling(0, 0, 0), 0, "0 antennas, 0 pass pairs, 0 samples, 0.0 s"},
        {Totalling(12, 3600, 1234567),
         1500.25,
         "12 antennas, 3,600 pass pairs, 1,234,567 samples, 1500.2 s"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ReloadSummaryText(C.Totals, C.Seconds), C.Text);

    // The pass total is grouped, so 1200 shows as 1,200, and one antenna takes the singular.
    EXPECT_EQ(ProgressText({"/data/roof/", 45, 300, 2}),
              " Processing files in: /data/roof/ - pass 45 of 300 - 2 antennas so far");
    EXPECT_EQ(ProgressText({"/d/", 1, 1200, 1}),
              " Processing files in: /d/ - pass 1 of 1,200 - 1 antenna so far");
}

TEST(ReloadReport, WriteFailureAndEmptyTreeTexts) {
    TReloadTotals Totals;
    // With no file left unwritten, the text is empty.
    EXPECT_EQ(WriteFailureText(Totals, "/ro/"), "");
    Totals.FilesNotWritten = 3;
    Totals.FirstWriteFailure = "/ro/Roof-dist.bmp: Permission denied";
    EXPECT_EQ(WriteFailureText(Totals, "/ro/"),
              "The image and horizon files could not be written to /ro/ (3 files; first: "
              "/ro/Roof-dist.bmp: Permission denied); everything read is shown.");

    // No pass files at all, and pass files found but none usable, give different openings; one
    // file takes the singular.
    const std::string None = EmptyTreeText("/stations/x/", 0);
    EXPECT_EQ(None.rfind("No recorded passes in /stations/x/ or any folder below it.", 0), 0u);
    const std::string Rejected = EmptyTreeText("/stations/x/", 3);
    EXPECT_EQ(Rejected.rfind("3 pass files were found below /stations/x/, but none", 0), 0u);
    EXPECT_EQ(EmptyTreeText("/s/", 1).rfind("1 pass file was found", 0), 0u);
    // Both texts name the pass and telemetry file endings.
    for (const std::string& Text : {None, Rejected}) {
        EXPECT_NE(Text.find(PassFileEnding), std::string::npos);
        EXPECT_NE(Text.find(TelemFileEnding), std::string::npos);
    }
}

class TProgressDriver : public TReloadDriver {
public:
    void SetStatusText(const std::string&) override {}
    void AntennaKept(int, const TAntennaData&, const TAntennaReport&) override {}
    void PassRead(const TReloadProgress& Progress) override {
        Progress_.push_back(ProgressText(Progress));
    }
    std::vector<std::string> Progress_;
};

// One folder or many, and no more than a screenful named.
TEST(ReloadReport, UnreadableFoldersAreListedUpToAScreenful) {
    // Builds Count failures for the folders /st/f0/ upward, all with the same cause.
    const auto Folders = [](std::size_t Count) {
        std::vector<TFolderFailure> List;
        for (std::size_t I = 0; I < Count; ++I)
            List.push_back({"/st/f" + std::to_string(I) + "/", "cannot open the folder"});
        return List;
    };
    EXPECT_EQ(UnreadableFoldersText(Folders(1)),
              "This folder could not be read; antennas in or below it are missing:\n\n"
              "/st/f0/: cannot open the folder");
    // At most fifteen folders are named: of 17, f0 to f14 are listed and the last two are counted.
    // Exactly 15 gives no 'more' line.
    const std::string Many = UnreadableFoldersText(Folders(17));
    EXPECT_EQ(Many.rfind("These folders could not be read", 0), 0u);
    EXPECT_NE(Many.find("/st/f14/"), std::string::npos);
    EXPECT_EQ(Many.find("/st/f15/"), std::string::npos);
    EXPECT_TRUE(Many.ends_with("\n... and 2 more.")) << Many;
    EXPECT_EQ(UnreadableFoldersText(Folders(15)).find("more."), std::string::npos);
}

TEST(ReloadCycle, ReportsProgressTotalsAndColourNumbers) {
    test::TTempDir Root;
    const std::string Out = Root.MakeDir("out");
    test::WritePassPair(Root, "a/P1", {{10, 20}, {20, 30}});
    test::WritePassPair(Root, "a/P2", {{10, 20}});
    test::WritePassPair(Root, "b/P1", {{10, 0.5}}); // pass files, but no accepted sample
    test::WritePassPair(Root, "c/P1", {{10, 20}});
    Root.MakeDir("d-no-passes");
    test::WritePassPair(Root, "e/P1", {{10, 20}});

    TProgressDriver Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    Cycle.Run({Root.Path(), Out, false}, Antennas);
    // 'antennas so far' counts antennas kept before the folder being read. During a's own passes
    // it shows 0; b and c both show 1 because b keeps nothing; e shows 2.
    EXPECT_EQ(
        Driver.Progress_,
        (std::vector<std::string>{
            " Processing files in: " + Root.Path() + "a/ - pass 1 of 2 - 0 antennas so far",
            " Processing files in: " + Root.Path() + "a/ - pass 2 of 2 - 0 antennas so far",
            " Processing files in: " + Root.Path() + "b/ - pass 1 of 1 - 1 antenna so far",
            " Processing files in: " + Root.Path() + "c/ - pass 1 of 1 - 1 antenna so far",
            " Processing files in: " + Root.Path() + "e/ - pass 1 of 1 - 2 antennas so far"}));
    const TReloadTotals& T = Cycle.Totals();
    // Worked totals: the antennas are a, c and e; pass pairs are 2 from a plus one each from c and
    // e; samples are 3 from a plus one each from c and e. Pass files also count b's, giving 5.
    EXPECT_EQ(T.Antennas, 3);
    EXPECT_EQ(T.PassPairs, 4);
    EXPECT_EQ(T.Samples, 5);
    EXPECT_EQ(T.PassFiles, 5);
    EXPECT_EQ(T.FilesNotWritten, 0);
    // b keeps its place although it gave nothing: c stays the third colour,
    // and a folder without passes takes none.
    ASSERT_EQ(Antennas->Count(), 3);
    // b takes colour 1 although it is not listed, so c gets 2; d-no-passes takes none, so e gets
    // 3.
    EXPECT_EQ(Antennas->Items(0).ColourNumber, 0);
    EXPECT_EQ(Antennas->Items(1).ColourNumber, 2);
    EXPECT_EQ(Antennas->Items(2).ColourNumber, 3);
    // CurveColour of c, listed second, gives the colour of its number, 2.
    EXPECT_EQ(CurveColour(Antennas->Items(1), 1), AntennaColour(2));

    // A second run starts its totals afresh.
    Cycle.Run({Root.Path(), Out, false}, Antennas);
    // 3, not 6: totals are not carried over from the first run.
    EXPECT_EQ(Cycle.Totals().Antennas, 3);
}

TEST(ReloadCycle, UnwritableOutputEndsTheReloadOrIsCounted) {
    test::TTempDir Root;
    test::WritePassPair(Root, "a/P1", {{10, 20}});
    test::WritePassPair(Root, "b/P1", {{10, 20}});
    // A folder under a plain file cannot be written, whoever runs the test.
    const std::string Blocked = Root.Write("blocker", "") + "/";

    TProgressDriver Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    // Without WriteFailuresAllowed, the first failed write throws EInOutError; by then the list
    // already holds one antenna.
    EXPECT_THROW(Cycle.Run({Root.Path(), Blocked, false}, Antennas), EInOutError);
    EXPECT_EQ(Antennas->Count(), 1);

    TReloadSettings Settings{Root.Path(), Blocked, false};
    Settings.WriteFailuresAllowed = true;
    Cycle.Run(Settings, Antennas);
    ASSERT_EQ(Antennas->Count(), 2);
    // Drawn although not written: the images hold the grid.
    EXPECT_NE(Cycle.Images(1).Distance.GetScanline(200)[200].Value, 0u);
    EXPECT_EQ(Cycle.Totals().Antennas, 2);
    EXPECT_EQ(Cycle.Totals().FilesNotWritten, 6); // two images and a horizon each
    // The first failure's text names the path the write failed on.
    EXPECT_NE(Cycle.Totals().FirstWriteFailure.find("blocker"), std::string::npos);
}

} // namespace
} // namespace vantreo
