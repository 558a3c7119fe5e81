#include "Simulator.h"
#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "cli/CommandLine.h"
#include "engine/ReloadCycle.h"
#include "engine/TreeWatch.h"
#include "components/Paths.h"
#include "data/PassCache.h"
#include "data/PassPair.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace vantreo {
namespace {

namespace fs = std::filesystem;

// Every output file of a folder, by name.
std::map<std::string, std::string> OutputFiles(const std::string& Folder) {
    std::map<std::string, std::string> Files;
    for (const auto& Entry : fs::directory_iterator(ToFsPath(Folder)))
        if (Entry.is_regular_file())
            Files[FromFsPath(Entry.path().filename())] =
                test::ReadWholeFile(FromFsPath(Entry.path()));
    return Files;
}

class TReportDriver : public TReloadDriver {
public:
    void SetStatusText(const std::string&) override {}
    void AntennaKept(int Number, const TAntennaData& Antenna,
                     const TAntennaReport& Report) override {
        Kept.push_back(std::to_string(Number) + " " + Antenna.Name + " " +
                       std::to_string(Report.PassPairs) + "/" + std::to_string(Report.Samples));
        Cached += Report.CachedPairs;
        Pairs += Report.PassPairs;
    }
    bool StopRequested() override { return CloseAfter >= 0 && ++Turns > CloseAfter; }
    std::vector<std::string> Kept;
    int Cached = 0;
    int Pairs = 0;
    int Turns = 0;
    int CloseAfter = -1;
};

struct TRun {
    TReportDriver Driver;
    std::unique_ptr<TAntennaList> Antennas;
    std::string Error;
    std::map<std::string, std::string> Files;
};

// Reloads a tree twice, through the cache and reading everything, and
// compares the two to the byte: output files, records, reports, failures.
class TCompared {
public:
    explicit TCompared(const test::TTempDir& Dir)
        : FDir(Dir), Tree(Dir.MakeDir("tree")), Cache(Dir.Path() + "cache/") {}

    // The cached run's driver, for what it took from the cache.
    TRun Check(const std::string& Step, bool LowNoise = false, int CloseAfter = -1) {
        SCOPED_TRACE(Step);
        TRun Cached = Reload(&Cache, "cached" + std::to_string(FSteps), LowNoise, CloseAfter);
        const TRun Full = Reload(nullptr, "full" + std::to_string(FSteps), LowNoise, CloseAfter);
        ++FSteps;
        EXPECT_EQ(Cached.Error, Full.Error);
        EXPECT_EQ(Cached.Driver.Kept, Full.Driver.Kept);
        EXPECT_EQ(Cached.Driver.Turns, Full.Driver.Turns);
        EXPECT_EQ(Cached.Files.size(), Full.Files.size());
        for (const auto& [Name, Bytes] : Full.Files)
            EXPECT_TRUE(Cached.Files[Name] == Bytes) << Name << " differs";
        EXPECT_EQ(Cached.Antennas->Count(), Full.Antennas->Count());
        for (int N = 0; N < std::min(Cached.Antennas->Count(), Full.Antennas->Count()); ++N) {
            const TAntennaData& A = Cached.Antennas->Items(N);
            const TAntennaData& B = Full.Antennas->Items(N);
            EXPECT_EQ(A.Name, B.Name);
            EXPECT_EQ(A.SampleCount, B.SampleCount) << A.Name;
            EXPECT_EQ(A.Horizon, B.Horizon) << A.Name;
            EXPECT_TRUE(A.ElevationGrid == B.ElevationGrid) << A.Name;
            EXPECT_TRUE(A.DistanceGrid == B.DistanceGrid) << A.Name;
            EXPECT_EQ(A.ElevSnrSum, B.ElevSnrSum) << A.Name;
            EXPECT_EQ(A.ElevWeight, B.ElevWeight) << A.Name;
            EXPECT_EQ(A.AzSnrSum, B.AzSnrSum) << A.Name;
            EXPECT_EQ(A.AzCount, B.AzCount) << A.Name;
            EXPECT_EQ(A.AzSampleCount, B.AzSampleCount) << A.Name;
        }
        return Cached;
    }

    const test::TTempDir& FDir;
    const std::string Tree;
    TPassCache Cache;

private:
    TRun Reload(const TPassCache* With, const std::string& Name, bool LowNoise, int CloseAfter) {
        TRun Run;
        Run.Driver.CloseAfter = CloseAfter;
        const std::string Out = FDir.MakeDir(Name);
        TReloadCycle Cycle(Run.Driver);
        try {
            Cycle.Run({Tree, Out, LowNoise, With}, Run.Antennas);
        } catch (const std::exception& E) {
            Run.Error = E.what();
        }
        Run.Files = OutputFiles(Out);
        return Run;
    }
    int FSteps = 0;
};

void Copy(const std::string& From, const std::string& To) {
    fs::copy_file(ToFsPath(From), ToFsPath(To), fs::copy_options::overwrite_existing);
}

// A tree of simulated recordings goes through the changes a station sees;
// after each, a reload through the cache gives exactly what reading
// everything gives, and reads only what changed.
TEST(CachedReload, GivesTheBytesOfAFullReadThroughEveryChangeOfTheTree) {
    test::TTempDir Dir;
    TCompared C(Dir);
    TSimSettings Settings;
    Settings.OutputFolder = C.Tree + "station";
    Settings.Antennas.resize(3);
    Settings.PassesPerAntenna = 6;
    Settings.HeaderlessShare = 0.4;
    Settings.BadFrameShare = 0.1;
    WriteAntennaTree(Settings);
    const std::string Station = Settings.OutputFolder + "/";
    std::vector<std::string> Names;
    for (const auto& Model : Settings.Antennas)
        Names.push_back(Model.Name);
    const std::string A = Station + Names[0] + "/";
    const std::string B = Station + Names[1] + "/";
    std::vector<std::string> Passes; // of antenna A, in reading order
    for (const auto& Entry : fs::directory_iterator(ToFsPath(A)))
        if (const std::string P = FromFsPath(Entry.path()); P.ends_with(PassFileEnding))
            Passes.push_back(PassPrefix(P));
    std::sort(Passes.begin(), Passes.end());
    ASSERT_EQ(Passes.size(), 6U);

    // Files just written have not settled: read, not stored.
    EXPECT_EQ(C.Check("new tree").Driver.Cached, 0);
    EXPECT_EQ(C.Check("still fresh").Driver.Cached, 0);
    test::AgeFiles(C.Tree);
    EXPECT_EQ(C.Check("settled: read and stored").Driver.Cached, 0);
    TRun Run = C.Check("nothing changed");
    EXPECT_EQ(Run.Driver.Cached, 18);
    EXPECT_EQ(Run.Driver.Pairs, 18);

    // A new pair, a changed one (a telemetry line more), a deleted one and a
    // renamed one, all in antenna A.
    Copy(PassFileName(B + fs::path(ToFsPath(Passes[0])).filename().string()),
         PassFileName(A + "zz-new"));
    Copy(TelemFileName(Passes[1]), TelemFileName(A + "zz-new"));
    {
        std::ofstream Telem(ToFsPath(TelemFileName(Passes[2])), std::ios::app);
        Telem << "9000 f 12000 350\n";
    }
    fs::remove(ToFsPath(PassFileName(Passes[3])));
    fs::rename(ToFsPath(PassFileName(Passes[4])), ToFsPath(PassFileName(A + "aa-renamed")));
    fs::rename(ToFsPath(TelemFileName(Passes[4])), ToFsPath(TelemFileName(A + "aa-renamed")));
    test::AgeFiles(C.Tree);
    EXPECT_EQ(C.Check("pairs added, changed, deleted, renamed").Driver.Cached, 12 + 3);
    EXPECT_EQ(C.Check("and read again").Driver.Cached, 18);

    // A same-size change at the same time is a new file all the same.
    {
        std::string Text = test::ReadWholeFile(TelemFileName(Passes[5]));
        const auto When = fs::last_write_time(ToFsPath(TelemFileName(Passes[5])));
        std::replace(Text.begin(), Text.end(), '3', '4');
        const std::string Temp = Dir.Write("replacement", Text);
        fs::last_write_time(ToFsPath(Temp), When);
        fs::rename(ToFsPath(Temp), ToFsPath(TelemFileName(Passes[5])));
    }
    EXPECT_EQ(C.Check("replaced by a file of the same size and time").Driver.Cached, 17);

    // A new folder, a removed one, a nested one.
    // Folders named without their last separator, which Windows' copy refuses.
    fs::copy(ToFsPath(B).parent_path(), ToFsPath(C.Tree + "copy of B"));
    fs::remove_all(ToFsPath(Station + Names[2]));
    fs::copy(ToFsPath(A).parent_path(), ToFsPath(B + "nested"));
    test::AgeFiles(C.Tree);
    C.Check("folders added and removed");
    Run = C.Check("and read again");
    EXPECT_EQ(Run.Driver.Cached, Run.Driver.Pairs);
    C.Check("low-noise only", true);

    // A pair that cannot be brought into step ends the reload where a full
    // read ends it; it is never stored, so it fails every time.
    Dir.Write("tree/station/" + Names[0] + "/m-badpass.dat", "NOAA 19\nt 10 20\n");
    Dir.Write("tree/station/" + Names[0] + "/m-badtelem.dat", "9000 f 12000 350\n");
    test::AgeFiles(C.Tree);
    for (const char* Step : {"a failing pair", "the same failing pair"}) {
        Run = C.Check(Step);
        EXPECT_NE(Run.Error.find("m-badtelem.dat"), std::string::npos) << Run.Error;
    }
    fs::remove(ToFsPath(A + "m-badpass.dat"));
    C.Check("the failing pair gone");

    // Closing the window in the middle of a reload: the same turn stops both.
    for (const int Turns : {0, 1, 3, 9, 14})
        C.Check("closing after " + std::to_string(Turns) + " turns", false, Turns);
    Run = C.Check("and after closing");
    EXPECT_EQ(Run.Driver.Cached, Run.Driver.Pairs);
}

TEST(CachedReload, NoCacheLeavesTheCacheFolderUntouched) {
    test::TTempDir Root;
    test::WritePassPair(Root, "Roof/A", {{90, 12.4}, {185, 45}});
    test::AgeFiles(Root.Path());
    const test::TTempDir Home;
    const std::string Saved = test::UserCacheRoot();
    test::SetEnvironment("XDG_CACHE_HOME", Home.Path());
    test::SetEnvironment("LOCALAPPDATA", Home.Path());
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Root.Path();
    Line.NoCache = true;
    std::ostringstream Out, Err;
    EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0);
    EXPECT_TRUE(fs::is_empty(ToFsPath(Home.Path())));
    Line.NoCache = false;
    EXPECT_EQ(RunBatch(BatchSettingsOf(Line), Out, Err), 0);
    EXPECT_FALSE(fs::is_empty(ToFsPath(Home.Path() + "vantreo")));
    test::SetEnvironment("XDG_CACHE_HOME", Saved);
    test::SetEnvironment("LOCALAPPDATA", Saved);
}

// A cache file damaged on disk is read around and written whole again.
TEST(CachedReload, ADamagedCacheFileIsRewritten) {
    test::TTempDir Dir;
    TCompared C(Dir);
    for (int I = 0; I < 4; ++I)
        test::WritePassPair(Dir, "tree/Roof/P" + std::to_string(I),
                            {{10.0 * I, 20}, {20, 30.0 + I}, {300, 5.5}});
    test::AgeFiles(C.Tree);
    C.Check("stored");
    const std::string File = C.Cache.FileOf(C.Tree + "Roof/");
    const std::string Good = test::ReadWholeFile(File);
    // A flip in the third pair's entry: it and what follows are read around.
    std::string Bad = Good;
    const std::size_t At = Good.find("P2pass.dat") + 30;
    Bad[At] = static_cast<char>(Bad[At] ^ 0x40);
    WriteFileAtomically(File, Bad);
    EXPECT_EQ(C.Check("one entry damaged").Driver.Cached, 2);
    EXPECT_EQ(test::ReadWholeFile(File), Good);
    // Cut in the last pair's entry: the pairs before it stand.
    WriteFileAtomically(File, Good.substr(0, Good.find("P3pass.dat")));
    EXPECT_EQ(C.Check("cut in an entry").Driver.Cached, 3);
    EXPECT_EQ(test::ReadWholeFile(File), Good);
    // Cut in the folder's total: every pair stands, the total is made again.
    WriteFileAtomically(File, Good.substr(0, Good.size() - 1000));
    EXPECT_EQ(C.Check("cut in the total").Driver.Cached, 4);
    EXPECT_EQ(test::ReadWholeFile(File), Good);
    EXPECT_EQ(C.Check("whole again").Driver.Cached, 4);
}

// ---- Watching the tree -------------------------------------------------------

// A reading of a time range takes the results of its pairs from the cache,
// and stores none: the next full reload still finds every pair and the
// folder's total there, and gives what it gave before.
TEST(CachedReload, ARangeTakesCachedResultsAndLeavesTheCacheWhole) {
    test::TTempDir Dir;
    const std::string Tree = Dir.MakeDir("tree");
    const TPassCache Cache(Dir.Path() + "cache/");
    test::WritePassPair(Dir, "tree/Roof/NOAA19-20260101-1200", {{10, 30}, {10, 31}});
    test::WritePassPair(Dir, "tree/Roof/NOAA19-20260102-1200", {{100, 30}, {100, 31}});
    test::WritePassPair(Dir, "tree/Roof/NOAA19-20260103-1200", {{200, 30}, {200, 31}});
    test::AgeFiles(Tree);
    const auto Read = [&](const TTimeRange& Range, std::unique_ptr<TAntennaList>& Antennas) {
        TReportDriver Driver;
        TReloadCycle Cycle(Driver);
        TReloadSettings Settings{Tree, Dir.MakeDir("out"), false, &Cache};
        Settings.Range = Range;
        Cycle.Run(Settings, Antennas);
        return Driver;
    };
    std::unique_ptr<TAntennaList> First;
    EXPECT_EQ(Read({}, First).Cached, 0);

    const std::int64_t Day = *IsoDateDays("2026-01-02");
    std::unique_ptr<TAntennaList> Ranged;
    const TReportDriver OneDay = Read({Day, Day}, Ranged);
    EXPECT_EQ(OneDay.Pairs, 1);
    EXPECT_EQ(OneDay.Cached, 1);
    ASSERT_EQ(Ranged->Count(), 1);
    EXPECT_EQ(Ranged->Items(0).SampleCount, 2);
    EXPECT_NE(Ranged->Items(0).Horizon[100], NoHorizon);
    EXPECT_EQ(Ranged->Items(0).Horizon[10], NoHorizon);

    std::unique_ptr<TAntennaList> Again;
    const TReportDriver All = Read({}, Again);
    EXPECT_EQ(All.Pairs, 3);
    EXPECT_EQ(All.Cached, 3);
    ASSERT_EQ(Again->Count(), 1);
    EXPECT_EQ(Again->Items(0).SampleCount, First->Items(0).SampleCount);
    EXPECT_EQ(Again->Items(0).Horizon, First->Items(0).Horizon);
    EXPECT_TRUE(Again->Items(0).ElevationGrid == First->Items(0).ElevationGrid);
}

using TClock = TTreeWatch::TClock;
using std::chrono::milliseconds;

// A pass appears and grows in pieces, each before the quiet time is over:
// one reload, once the files have been quiet for the quiet time.
TEST(TreeWatch, ReloadsOnceAfterThePassHasBeenQuiet) {
    test::TTempDir Root;
    test::WritePassPair(Root, "Roof/A", {{10, 20}});
    // This test's clock is its own, but what a look costs is measured on the
    // real one: looks as often as a loaded machine (an emulator, say) allows,
    // whatever the look costs there, keep the times below to the step.
    TTreeWatch Watch([&] { return PassFilesFingerprint(Root.Path()); },
                     {milliseconds(100), milliseconds(1000), 0});
    TClock::time_point Now{};
    int Reloads = 0;
    std::vector<TClock::time_point> When;
    const auto Advance = [&](int Ms) {
        for (int T = 0; T < Ms; T += 50) {
            Now += milliseconds(50);
            if (Watch.Poll(Now)) {
                ++Reloads;
                When.push_back(Now);
            }
        }
    };
    Advance(3000);
    EXPECT_EQ(Reloads, 0);
    std::string Pass, Telem;
    TClock::time_point LastWrite;
    for (int Piece = 0; Piece < 6; ++Piece) {
        Pass += "t " + std::to_string(100 + Piece) + " 30\n";
        Telem += "9000 f 12000 350\n";
        Root.Write("Roof/Bpass.dat", Pass);
        Root.Write("Roof/Btelem.dat", Telem);
        LastWrite = Now;
        Advance(600);
    }
    EXPECT_EQ(Reloads, 0);
    Advance(3000);
    ASSERT_EQ(Reloads, 1);
    EXPECT_GE(When[0] - LastWrite, milliseconds(1000));
    EXPECT_LE(When[0] - LastWrite, milliseconds(1000 + 200));
    // Files other than pass pairs (the program's own output) do not count;
    // a removed pair does.
    Root.Write("Roof-dist.bmp", "x");
    Advance(3000);
    EXPECT_EQ(Reloads, 1);
    fs::remove(ToFsPath(Root.Path() + "Roof/Apass.dat"));
    Advance(3000);
    EXPECT_EQ(Reloads, 2);
    // A change and its undoing before the quiet time is over: nothing to read.
    Root.Write("Roof/Cpass.dat", "t 1 20\n");
    Advance(200);
    fs::remove(ToFsPath(Root.Path() + "Roof/Cpass.dat"));
    Advance(3000);
    EXPECT_EQ(Reloads, 2);
    // A reload that starts takes the tree as read.
    Root.Write("Roof/Dpass.dat", "t 1 20\n");
    Watch.Rebase();
    Advance(3000);
    EXPECT_EQ(Reloads, 2);
}

// The batch mode's watch writes the files again after a new pass and ends on
// SIGTERM with every file whole.
TEST(TreeWatch, BatchModeRewritesAfterANewPassAndEndsOnSigterm) {
    test::TTempDir Root;
    test::WritePassPair(Root, "Roof/A", {{90, 12.4}});
    TCommandLine Line;
    Line.Mode = TRunMode::rmBatch;
    Line.Root = Root.Path();
    Line.Watch = true;
    std::ostringstream Out, Err;
    int Status = -1;
    std::thread Batch([&] {
        Status =
            RunBatch(BatchSettingsOf(Line), Out, Err, {}, {milliseconds(20), milliseconds(200)});
    });
    const std::string Horizon = Root.Path() + "Roof-horiz.dat";
    const auto WaitFor = [](auto Condition) {
        for (int I = 0; I < 3000 && !Condition(); ++I)
            std::this_thread::sleep_for(milliseconds(10));
        return Condition();
    };
    EXPECT_TRUE(
        WaitFor([&] { return test::ReadWholeFile(Horizon).find("90 12") != std::string::npos; }));
    test::WritePassPair(Root, "Roof/B", {{180, 7.2}});
    EXPECT_TRUE(
        WaitFor([&] { return test::ReadWholeFile(Horizon).find("180 7") != std::string::npos; }));
    std::raise(SIGTERM);
    Batch.join();
    EXPECT_EQ(Status, 0);
    const std::string Text = Out.str();
    EXPECT_NE(Text.find("Passes have changed: reading the tree again.\n"), std::string::npos)
        << Text;
    EXPECT_TRUE(Text.ends_with("Watch ended; every file written is complete.\n")) << Text;
    EXPECT_EQ(test::ReadWholeFile(Horizon),
              "; Automatically generated horizon file for: Roof\r\n"
              "; Be sure to check and edit before use!\r\n;\r\n90 12\r\n180 7\r\n");
    for (const auto& Entry : fs::directory_iterator(ToFsPath(Root.Path())))
        EXPECT_FALSE(FromFsPath(Entry.path().filename()).starts_with(TemporaryFilePrefix))
            << Entry.path();
}

} // namespace
} // namespace vantreo
