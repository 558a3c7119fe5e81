/*
 * Tests the reload cycle, which walks a folder tree, turns each folder with accepted samples into
 * an antenna and writes its -dist.bmp, -elev.bmp and -horiz.dat files. It also tests the batch
 * mode and the command-line parsing built on that cycle. A TReloadDriver subclass records what the
 * cycle reports: status texts, each antenna kept or written, and each stop check. TReloadSettings
 * chooses the root, the output folder, a range, a single antenna, whether grids are kept and
 * whether write failures are allowed. RunBatch takes its settings from a parsed TCommandLine and
 * prints one line per antenna.
 */
#include "engine/ReloadCycle.h"
#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"
#include "components/Errors.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace vantreo {
namespace {

// The name is the last folder of a path ending in a slash; the root '/' gives an empty name.
TEST(ReloadCycle, AntennaNames) {
    const std::pair<const char*, const char*> Names[] = {
        {"/data/Antenna A/", "Antenna A"}, {"/data/x/Roof/", "Roof"}, {"rel/", "rel"}, {"/", ""}};
    for (const auto& [Folder, Name] : Names)
        EXPECT_EQ(TReloadCycle::AntennaName(Folder), Name) << Folder;
}

using test::WritePassPair;

// Names only regular files, so subfolders such as the output folder are not counted.
std::set<std::string> FilesIn(const std::string& Folder) {
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        if (Entry.is_regular_file())
            Names.insert(Entry.path().filename().string());
    return Names;
}

// Records each status text and each kept antenna as a string in Events, in the order the cycle
// reports them.
class TRecordingDriver : public TReloadDriver {
public:
    void SetStatusText(const std::string& Text) override { Events.push_back("status:" + Text); }
    void AntennaKept(int Number, const TAntennaData& Antenna,
                     const TAntennaReport& Report) override {
        Events.push_back("kept " + std::to_string(Number) + " " + Antenna.Name + " " +
                         std::to_string(Report.PassPairs) + "/" + std::to_string(Report.Samples));
    }
    // Counts every stop check. With CloseAfter at -1 it never asks to stop; otherwise check number
    // CloseAfter + 1 and every later check do.
    bool StopRequested() override {
        ++Asked;
        return CloseAfter >= 0 && Asked > CloseAfter;
    }
    std::vector<std::string> Events;
    int Asked = 0;
    int CloseAfter = -1;
};

// Folders are visited in name order, with a subfolder right after its parent: Alpha, Alpha/sub,
// beta, gamma. The folder 'empty' has passes but no accepted sample and is not kept. The hidden
// folder gives neither an antenna nor a stop check.
TEST(ReloadCycle, WalksInOrderAndKeepsOnlyFoldersWithSamples) {
    test::TTempDir Root;
    const std::string Out = Root.MakeDir("out");
    WritePassPair(Root, "beta/A", {{10, 20}});
    WritePassPair(Root, "Alpha/A", {{10, 20}, {20, 30}});
    WritePassPair(Root, "Alpha/sub/B", {{30, 40}});
    WritePassPair(Root, "empty/A", {{10, 0.5}}); // no accepted sample
    WritePassPair(Root, "gamma/A", {{10, 20}});
    WritePassPair(Root, "gamma/B", {{10, 20}});
    Root.Write(".hidden/Apass.dat", "t 1 20\n");
    Root.Write(".hidden/Atelem.dat", "9000 f 12000 350\n");

    TRecordingDriver Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    Cycle.Run({Root.Path(), Out, false}, Antennas);
    std::vector<std::string> Kept;
    for (const auto& E : Driver.Events)
        if (E.rfind("kept", 0) == 0)
            Kept.push_back(E);
    // Each line holds the antenna number, its name, then pass pairs/samples. Alpha has one pair
    // with two samples, since Alpha/sub is an antenna of its own. The numbers run from 0 to 3 with
    // no gap for 'empty'.
    EXPECT_EQ(Kept, (std::vector<std::string>{"kept 0 Alpha 1/2", "kept 1 sub 1/1",
                                              "kept 2 beta 1/1", "kept 3 gamma 2/2"}));
    ASSERT_EQ(Antennas->Count(), 4);
    EXPECT_EQ(Antennas->Items(3).SampleCount, 2);
    // The first status names the root; the last one clears it.
    EXPECT_EQ(Driver.Events.front(), "status: Processing files in: " + Root.Path());
    EXPECT_EQ(Driver.Events.back(), "status:");
    // Three files per kept antenna, named after it and written flat into Out.
    EXPECT_EQ(FilesIn(Out),
              (std::set<std::string>{"Alpha-dist.bmp", "Alpha-elev.bmp", "Alpha-horiz.dat",
                                     "sub-dist.bmp", "sub-elev.bmp", "sub-horiz.dat",
                                     "beta-dist.bmp", "beta-elev.bmp", "beta-horiz.dat",
                                     "gamma-dist.bmp", "gamma-elev.bmp", "gamma-horiz.dat"}));
    // Asked at each of the five folders with passes and before each of the
    // six pairs: a stop waits for one pair at most.
    EXPECT_EQ(Driver.Asked, 5 + 6);

    // A second run gives the same antennas with the same statistics.
    std::unique_ptr<TAntennaList> Again;
    // Running the same Cycle again over the same tree must not add to the earlier statistics.
    Cycle.Run({Root.Path(), Out, false}, Again);
    ASSERT_EQ(Again->Count(), 4);
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(Again->Items(I).Name, Antennas->Items(I).Name);
        EXPECT_EQ(Again->Items(I).ElevSnrSum, Antennas->Items(I).ElevSnrSum);
    }
}

// Without keeping the grids (the batch mode), each antenna is handed over
// whole once its files are written, and then keeps only what the charts and
// summaries read: memory does not grow with the number of antennas.
TEST(ReloadCycle, WithoutKeepingGridsAWrittenAntennaKeepsOnlyItsCurves) {
    test::TTempDir Root;
    const std::string Out = Root.MakeDir("out");
    WritePassPair(Root, "a/A", {{10, 20}});
    WritePassPair(Root, "b/A", {{200, 45}, {100, 10}});
    // Also records each AntennaWritten call, noting whether the antenna still held its grids and
    // whether the images had the full elevation grid width at that moment.
    struct TDriver : TRecordingDriver {
        void AntennaWritten(int Number, const TAntennaData& Antenna,
                            const TPolarImages& Images) override {
            Events.push_back("written " + std::to_string(Number) + " " + Antenna.Name +
                             (Antenna.HoldsGrids() ? " with grids" : "") +
                             (Images.Elevation.Width() == ElevationGridSize ? " and images" : ""));
        }
    } Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    TReloadSettings Settings{Root.Path(), Out, false};
    // KeepGrids is set apart from the three-field initialiser; a run without this line keeps
    // grids, as the last run below shows.
    Settings.KeepGrids = false;
    Cycle.Run(Settings, Antennas);
    const std::vector<std::string> Written(Driver.Events.begin(), Driver.Events.end());
    EXPECT_NE(std::find(Written.begin(), Written.end(), "written 0 a with grids and images"),
              Written.end());
    EXPECT_NE(std::find(Written.begin(), Written.end(), "written 1 b with grids and images"),
              Written.end());
    ASSERT_EQ(Antennas->Count(), 2);
    // No images are kept, and every listed antenna has dropped its grids after being written.
    EXPECT_EQ(Cycle.ImagesKept(), 0);
    for (int N = 0; N < 2; ++N)
        EXPECT_FALSE(Antennas->Items(N).HoldsGrids()) << N;
    const TAntennaData& B = Antennas->Items(1);
    // What remains is enough for the curves: the sample count, horizon entry 100 (elevation 10
    // from the pass at azimuth 100), and the azimuth and elevation means.
    EXPECT_EQ(B.SampleCount, 2);
    EXPECT_EQ(B.Horizon[100], 10);
    EXPECT_TRUE(B.AzimuthMean(100).has_value());
    EXPECT_TRUE(B.ElevationMean(45).has_value());
    // Six files: three for each of the two antennas, written while the grids were still held.
    EXPECT_EQ(FilesIn(Out).size(), 6u);

    // The window keeps everything it draws from.
    std::unique_ptr<TAntennaList> Kept;
    Cycle.Run({Root.Path(), Out, false}, Kept);
    EXPECT_EQ(Cycle.ImagesKept(), 2);
    EXPECT_TRUE(Kept->Items(1).HoldsGrids());
}

// The antenna being read when a stop is asked for keeps the files of the last
// complete reload rather than files made from part of its passes.
TEST(ReloadCycle, AStopEndsReadingButTheWalkCompletes) {
    test::TTempDir Root;
    WritePassPair(Root, "a/A", {{10, 20}});
    WritePassPair(Root, "a/B", {{10, 20}});
    WritePassPair(Root, "b/A", {{10, 20}});
    const std::string Out = Root.MakeDir("out");
    Root.Write("out/a-horiz.dat", "from the last complete reload");
    TRecordingDriver Driver;
    // Asked at folder a and before its first pair; the stop comes before its
    // second.
    Driver.CloseAfter = 2;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    Cycle.Run({Root.Path(), Out, false}, Antennas);
    // Nothing is kept once the stop has come, not even the folder after it.
    EXPECT_EQ(Antennas->Count(), 0);
    EXPECT_EQ(Driver.Events.back(), "status:");
    // Only the file from the earlier reload is in Out, unchanged; no partial files are made for a.
    EXPECT_EQ(FilesIn(Out), (std::set<std::string>{"a-horiz.dat"}));
    EXPECT_EQ(test::ReadWholeFile(Out + "a-horiz.dat"), "from the last complete reload");
}

// The files in the output folder always describe every pass of the tree: a
// reading of a range or of one antenna writes none, neither when it runs nor
// when its images are drawn anew.
TEST(ReloadCycle, OnlyAReadingOfEveryPassOfEveryAntennaWritesFiles) {
    test::TTempDir Root;
    WritePassPair(Root, "a/NOAA19-20260101-1200", {{10, 20}});
    WritePassPair(Root, "b/NOAA19-20260102-1200", {{200, 45}});
    const std::int64_t Day = *IsoDateDays("2026-01-01");
    struct TCase {
        std::string What;
        TTimeRange Range;
        std::string OnlyAntenna;
        bool Writes;
    };
    const TCase Cases[] = {
        {"every pass", {}, "", true},
        {"from a day", {Day, {}}, "", false},
        {"until a day", {{}, Day}, "", false},
        {"one antenna", {}, "b", false},
        {"one antenna in a range", {Day, Day}, "a", false},
    };
    for (const TCase& C : Cases) {
        TReloadSettings Settings{Root.Path(), Root.MakeDir("read/" + C.What), false};
        Settings.Range = C.Range;
        Settings.OnlyAntenna = C.OnlyAntenna;
        // WritesFiles is true only when there is no range and no single antenna.
        EXPECT_EQ(Settings.WritesFiles(), C.Writes) << C.What;
        TRecordingDriver Driver;
        TReloadCycle Cycle(Driver);
        std::unique_ptr<TAntennaList> Antennas;
        Cycle.Run(Settings, Antennas);
        // Each case reads at least one antenna, so an empty output folder means nothing was
        // written, not that nothing was read.
        ASSERT_GT(Antennas->Count(), 0) << C.What;
        // Three files per antenna for the full reading, none otherwise.
        const std::size_t Files = C.Writes ? 3 * static_cast<std::size_t>(Antennas->Count()) : 0;
        EXPECT_EQ(FilesIn(Settings.OutputFolder).size(), Files) << C.What;
        // Redraw into a fresh folder follows the same rule as Run.
        Settings.OutputFolder = Root.MakeDir("redrawn/" + C.What);
        Cycle.Redraw(Settings, *Antennas);
        EXPECT_EQ(FilesIn(Settings.OutputFolder).size(), Files) << C.What;
    }
}

TEST(BatchMode, WritesTheFilesAndReportsEachAntenna) {
    test::TTempDir Root;
    WritePassPair(Root, "Roof/NOAA19-", {{90, 12.4}, {185, 45}});
    std::ostringstream Out;
    std::ostringstream Err;
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Root.Path();
    // The expected output of one run: the antenna line, the totals line naming the root as the
    // folder the files went to, then the cache line, which is empty with NoCache.
    const auto Expected = [&](const char* Cache) {
        return "Antenna 0: Roof - 1 pass pairs, 2 samples; wrote Roof-dist.bmp, "
               "Roof-elev.bmp, Roof-horiz.dat\n"
               "1 antenna, 1 pass pairs, 2 samples; files in " +
               Root.Path() + "\n" + Cache;
    };
    // A pass just written is read every time until it has settled; then its
    // result is kept and the next run reads nothing.
    const char* Read = "Cache: 0 of 1 pass pairs unchanged since they were read; 1 read\n";
    const char* Unread = "Cache: 1 of 1 pass pairs unchanged since they were read; 0 read\n";
    // 'AGE' is not a run: it ages the tree's files so that the passes count as settled. The run
    // after it still reads the pass and keeps its result; only the runs after that read nothing.
    for (const char* Cache : {Read, Read, "AGE", Read, Unread, Unread}) {
        if (std::string(Cache) == "AGE") {
            test::AgeFiles(Root.Path());
            continue;
        }
        Out.str("");
        EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0);
        EXPECT_EQ(Out.str(), Expected(Cache));
    }
    // With NoCache, no cache line is printed.
    Line.NoCache = true;
    Out.str("");
    EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0);
    EXPECT_EQ(Out.str(), Expected(""));
    EXPECT_EQ(Err.str(), "");
    // Azimuth 185 rounds down into the 180 sector, and 12.4 shows as 12.
    EXPECT_EQ(test::ReadWholeFile(Root.Path() + "Roof-horiz.dat"),
              "; Automatically generated horizon file for: Roof\r\n"
              "; Be sure to check and edit before use!\r\n;\r\n90 12\r\n180 45\r\n");
}

// Names travel as UTF-8 inside and as the system's own form at its boundary
// (UTF-16 on Windows): accents, other scripts and characters beyond 16 bits.
TEST(BatchMode, NonAsciiFolderNamesAreReadAndWritten) {
    test::TTempDir Dir;
    const std::string Station = "Station Zürich/";
    // Two names with accents or other scripts, and one holding a four-byte UTF-8 sequence.
    const std::vector<std::string> Names = {"Dach Süd", "Антенна", "天线-\xF0\x9F\x9B\xB0"};
    for (const std::string& Name : Names)
        WritePassPair(Dir, Station + Name + "/NOAA19-", {{90, 12.4}});
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Dir.Path() + Station;
    std::ostringstream Out;
    std::ostringstream Err;
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0) << Err.str();
    for (const std::string& Name : Names) {
        EXPECT_NE(Out.str().find(": " + Name + " - 1 pass pairs"), std::string::npos) << Name;
        // The files land in the root given on the command line, named after the folder names
        // unchanged.
        EXPECT_EQ(test::ReadWholeFile(Line.Root + Name + "-horiz.dat"),
                  "; Automatically generated horizon file for: " + Name +
                      "\r\n; Be sure to check and edit before use!\r\n;\r\n90 12\r\n")
            << Name;
        // The images are checked through ToFsPath, which gives the system's own form of the UTF-8
        // name.
        for (const char* Suffix : {"-dist.bmp", "-elev.bmp"})
            EXPECT_TRUE(std::filesystem::is_regular_file(ToFsPath(Line.Root + Name + Suffix)))
                << Name << Suffix;
    }
    // A second run replaces every file in place and leaves nothing else behind.
    Out.str("");
    ASSERT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0) << Err.str();
    std::size_t Files = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(ToFsPath(Line.Root)))
        Files += Entry.is_regular_file() ? 1 : 0;
    // Three files per antenna and no others after the second run.
    EXPECT_EQ(Files, 3 * Names.size());
}

TEST(BatchMode, AFailureStopsTheReloadAndKeepsWhatWasWritten) {
    test::TTempDir Root;
    WritePassPair(Root, "a/A", {{10, 20}});
    // Folder b's pass has a header but its telemetry is too short to synchronise.
    Root.Write("b/Bpass.dat", "NOAA 19\nt 10 20\n");
    const std::string Telem = Root.Write("b/Btelem.dat", "9000 f 12000 350\n");
    WritePassPair(Root, "c/A", {{10, 20}});
    std::ostringstream Out;
    std::ostringstream Err;
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Root.Path();
    // RunBatch returns 1. The error names the telemetry file and line, and a closing line says the
    // files written before it stay.
    EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 1);
    EXPECT_EQ(Err.str(), Telem + ", line 121: '' is not a valid integer value\n"
                                 "The reload stopped there; files written before it stay.\n");
    // Only a is reported: it comes before b in name order, and c, after b, is never read.
    EXPECT_EQ(Out.str(), "Antenna 0: a - 1 pass pairs, 1 samples; wrote a-dist.bmp, a-elev.bmp, "
                         "a-horiz.dat\n");
    const auto Files = FilesIn(Root.Path());
    EXPECT_TRUE(Files.count("a-horiz.dat"));
    EXPECT_FALSE(Files.count("b-dist.bmp"));
    EXPECT_FALSE(Files.count("c-horiz.dat"));
}

TEST(CommandLine, ParsesModesAndRejectsWhatItDoesNotKnow) {
    test::TTempDir Root;
    const std::string File = Root.Write("file", "x");
    struct TCase {
        std::vector<std::string> Args;
        bool Ok;
        TRunMode Mode;
        bool LowNoise;
    };
    // No arguments, or one folder, open the window. --maximised is refused alone but taken after
    // --screenshot, which needs a file name. --batch takes one existing folder and refuses
    // --screenshot. --watch is taken only with --batch, while --no-cache is also taken in the
    // window. --clear-cache is refused alongside anything else.
    const TCase Cases[] = {
        {{}, true, TRunMode::rmWindow, false},
        {{Root.Path()}, true, TRunMode::rmWindow, false},
        {{"--batch", "--low-noise", Root.Path()}, true, TRunMode::rmBatch, true},
        {{"--help"}, true, TRunMode::rmHelp, false},
        {{"--version"}, true, TRunMode::rmVersion, false},
        {{"--screenshot", "a.png", "--tab", "3"}, true, TRunMode::rmScreenshot, false},
        {{"--screenshot", "a.png", "--maximised"}, true, TRunMode::rmScreenshot, false},
        {{"--maximised"}, false, TRunMode::rmWindow, false},
        {{"--screenshot"}, false, TRunMode::rmWindow, false},
        {{"--tab", "x"}, false, TRunMode::rmWindow, false},
        {{"--bogus"}, false, TRunMode::rmWindow, false},
        {{"--batch", File}, false, TRunMode::rmWindow, false},
        {{"--batch", Root.Path() + "missing"}, false, TRunMode::rmWindow, false},
        {{"--batch", Root.Path(), Root.Path()}, false, TRunMode::rmWindow, false},
        {{"--batch", "--screenshot", "a.png"}, false, TRunMode::rmWindow, false},
        {{"--batch", "--watch", "--no-cache", Root.Path()}, true, TRunMode::rmBatch, false},
        {{"--no-cache"}, true, TRunMode::rmWindow, false},
        {{"--watch"}, false, TRunMode::rmWindow, false},
        {{"--screenshot", "a.png", "--watch"}, false, TRunMode::rmWindow, false},
        {{"--clear-cache"}, true, TRunMode::rmClearCache, false},
        {{"--clear-cache", "--batch"}, false, TRunMode::rmWindow, false},
        {{"--clear-cache", Root.Path()}, false, TRunMode::rmWindow, false},
        {{"--screenshot", "a.png", "--clear-cache"}, false, TRunMode::rmWindow, false},
    };
    for (const auto& C : Cases) {
        const TParsedCommandLine P = ParseCommandLine(C.Args);
        std::string Joined;
        for (const auto& A : C.Args)
            Joined += A + " ";
        // A rejected line has no value and must carry an error text; Joined shows the arguments
        // when a check fails.
        ASSERT_EQ(P.Line.has_value(), C.Ok) << Joined << P.Error;
        if (P.Line) {
            EXPECT_EQ(P.Line->Mode, C.Mode) << Joined;
            EXPECT_EQ(P.Line->LowNoiseOnly, C.LowNoise) << Joined;
        } else {
            EXPECT_FALSE(P.Error.empty());
        }
    }
    // A folder whose name begins with a dash is reached after "--".
    const std::string Dashed = Root.MakeDir("-dash");
    const TParsedCommandLine P = ParseCommandLine({"--batch", "--", Dashed});
    ASSERT_TRUE(P.Line);
    EXPECT_EQ(P.Line->Root, Dashed);
}

} // namespace
} // namespace vantreo
