/*
 * Checks that reading pass pairs ahead on worker threads gives exactly the record that reading
 * them one at a time with ReadPassPair gives. The cases are simulated trees, lists with missing
 * and failing pairs, a pipeline dropped early, and lines far longer than the reader's buffers.
 * ReadOneByOne is the reference each pipeline run is compared with, field by field and down to the
 * output files. The last test checks TSampleGeometry's remembered effects against SampleEffect
 * computed afresh.
 */
#include "data/PassPipeline.h"
#include "PipelineSupport.h"
#include "RecordSupport.h"
#include "Simulator.h"
#include "TestSupport.h"
#include "cli/BatchMode.h"
#include "engine/HorizonFile.h"
#include "engine/OutputFiles.h"
#include "engine/ReloadCycle.h"
#include "components/Errors.h"
#include "components/TextFile.h"
#include "components/TreeScan.h"
#include "data/PassPair.h"
#include "data/PassReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace vantreo {
namespace {

using test::ExpectSameRecord;
using test::ReadWithPipeline;
using test::TPipelineRun;
using test::WriteLongPair;

// The pass prefixes of a folder in the order the reload reads them.
std::vector<std::string> PrefixesIn(const std::string& Folder) {
    // Only this folder is scanned, not its subfolders. The callback cuts each pass file found back
    // to its prefix.
    std::vector<std::string> Prefixes;
    TTreeScanner Files;
    Files.SetFileMask(PassFileMask);
    Files.SetRecursive(false);
    Files.SetInitialDirectory(Folder);
    Files.OnFileFound = [&](TTreeScanner& Sender) {
        Prefixes.push_back(PassPrefix(Sender.FileFound()));
    };
    Files.Scan();
    return Prefixes;
}

TPipelineRun ReadOneByOne(const std::vector<std::string>& Prefixes) {
    TPipelineRun Run;
    // An absent pair adds nothing to Present. The first error ends the loop, so Record keeps only
    // the pairs read before it, and the pipeline runs must match that.
    try {
        for (const auto& Prefix : Prefixes)
            Run.Present += ReadPassPair(*Run.Record, Prefix) ? 1 : 0;
    } catch (const EVantreoError& E) {
        Run.Error = E.what();
    }
    return Run;
}

// Both driver callbacks do nothing, so the reload runs without status text or per-antenna reports.
class TQuietDriver : public TReloadDriver {
public:
    void SetStatusText(const std::string&) override {}
    void AntennaKept(int, const TAntennaData&, const TAntennaReport&) override {}
};

// Simulated recordings of four antennas, headerless passes and lost frames
// among them: every record field and every output file must come out the
// same whether the pairs are read one by one or ahead on workers.
TEST(PassPipeline, GivesExactlyWhatReadingPairByPairGivesOnSimulatedTrees) {
    test::TTempDir Root;
    TSimSettings Settings;
    Settings.OutputFolder = Root.Path() + "tree";
    Settings.PassesPerAntenna = 12;
    Settings.SamplesPerSecond = 2;
    Settings.HeaderlessShare = 0.4;
    Settings.BadFrameShare = 0.1;
    WriteAntennaTree(Settings);
    const std::string Tree = Settings.OutputFolder + "/";

    const std::string Simple = Root.MakeDir("simple");
    const std::string Fast = Root.MakeDir("fast");
    std::unique_ptr<TAntennaList> Antennas;
    TQuietDriver Driver;
    TReloadCycle Cycle(Driver);
    // The reload writes its output files into Fast and hands back one record per simulated
    // antenna.
    Cycle.Run({Tree, Fast, false}, Antennas);
    ASSERT_EQ(Antennas->Count(), static_cast<int>(Settings.Antennas.size()));

    for (int I = 0; I < Antennas->Count(); ++I) {
        const TAntennaData& Kept = Antennas->Items(I);
        const std::vector<std::string> Prefixes = PrefixesIn(Tree + Kept.Name + "/");
        ASSERT_EQ(Prefixes.size(), 12U);
        TPipelineRun Reference = ReadOneByOne(Prefixes);
        ASSERT_GT(Reference.Record->SampleCount, 0);
        ExpectSameRecord(Kept, *Reference.Record, Kept.Name + " in the reload");
        // Each worker count must give the same record and find all 12 pairs present.
        for (const int Workers : {1, 2, 5}) {
            const TPipelineRun Run = ReadWithPipeline(Prefixes, Workers);
            ExpectSameRecord(*Run.Record, *Reference.Record, Kept.Name);
            EXPECT_EQ(Run.Present, 12);
        }

        // The reference images and horizon file are written straight into Simple, then compared
        // byte for byte with what the reload wrote into Fast.
        Reference.Record->Name = Kept.Name;
        WritePolarImages(RenderPolarImages(*Reference.Record, false), Kept.Name, Simple);
        WriteHorizonFile(*Reference.Record, Simple);
        for (const char* Suffix : {"-dist.bmp", "-elev.bmp", "-horiz.dat"}) {
            const std::string Name = Kept.Name + Suffix;
            EXPECT_EQ(test::ReadWholeFile(Fast + Name), test::ReadWholeFile(Simple + Name)) << Name;
        }
    }
}

// Long passes, and more pairs than are read ahead.
constexpr int LongPass = 4096;

TEST(PassPipeline, AFailingPairEndsTheReadingWithWhatCameBefore) {
    test::TTempDir Dir;
    // Pair 4 holds only 3 samples, while each of the others holds 3 * 4096 + 5.
    const int Long = static_cast<int>(3 * LongPass + 5);
    std::vector<std::string> Prefixes;
    for (int I = 0; I < 7; ++I) {
        WriteLongPair(Dir, std::string("p") + std::to_string(I), I == 4 ? 3 : Long, I);
        Prefixes.push_back(Dir.Path() + std::string("p") + std::to_string(I));
    }
    // Missing files: a pair not there, counted as such.
    Prefixes.insert(Prefixes.begin() + 2, Dir.Path() + "none");
    // A header but a telemetry file too short to find the step in.
    Dir.Write("badpass.dat", "SAT: X\nt 1 20\n");
    Dir.Write("badtelem.dat", "9000 f 12000 350\n");
    std::vector<std::string> Failing = Prefixes;
    // In Failing the bad pair sits at index 6, after p0 to p4 and the missing one. The reference
    // therefore keeps those five pairs plus the error, and p5 and p6 must not reach the record.
    Failing.insert(Failing.begin() + 6, Dir.Path() + "bad");

    for (const auto& List : {Prefixes, Failing}) {
        const TPipelineRun Reference = ReadOneByOne(List);
        for (const int Workers : {1, 2, 4}) {
            const TPipelineRun Run = ReadWithPipeline(List, Workers);
            ExpectSameRecord(*Run.Record, *Reference.Record, std::to_string(Workers));
            EXPECT_EQ(Run.Present, Reference.Present);
            EXPECT_EQ(Run.Error, Reference.Error);
        }
    }
    // Seven pairs exist and the missing one is not counted. The error text names the telemetry
    // file that could not be brought into step.
    EXPECT_EQ(ReadOneByOne(Prefixes).Present, 7);
    EXPECT_NE(ReadOneByOne(Failing).Error.find("badtelem.dat"), std::string::npos);
}

TEST(PassPipeline, StopsWhenLeftBeforeTheEnd) {
    test::TTempDir Dir;
    std::vector<std::string> Prefixes;
    for (int I = 0; I < 12; ++I) {
        WriteLongPair(Dir, std::string("p") + std::to_string(I), static_cast<int>(5 * LongPass), I);
        Prefixes.push_back(Dir.Path() + std::string("p") + std::to_string(I));
    }
    TAntennaData Record;
    {
        // The pipeline is destroyed after one ReadNext while its two workers may still be reading
        // later pairs. Destruction must add nothing more to Record, which must equal the first
        // pair read alone.
        TPassPipeline Pipeline(Prefixes, 2);
        Pipeline.ReadNext(Record);
    }
    TAntennaData First;
    ReadPassPair(First, Prefixes[0]);
    ExpectSameRecord(Record, First, "first pair only");
}

// A line of 1 MiB (several of the reader's buffers, far beyond its whole-line
// limit) reads as the short line it stands for: a first field of leading
// zeros is the same integer when the files are brought into step, and blanks
// beyond the parsers' reach are cut.
TEST(PassPipeline, HugeLinesReadAsTheShortLinesTheyStandFor) {
    constexpr std::size_t Huge = std::size_t{1024} * 1024;
    static_assert(Huge > TTextFile::WholeLineLimit);
    auto WritePair = [](const test::TTempDir& Dir, bool Padded) {
        std::ofstream Pass(Dir.Path() + "Xpass.dat", std::ios::binary);
        std::ofstream Telem(Dir.Path() + "Xtelem.dat", std::ios::binary);
        Pass << "SAT: X\n";
        for (int I = 0; I < 400; ++I) {
            Pass << "t " << (I * 3) % 360 << " " << 1 + I % 80;
            if (I == 200 && Padded)
                Pass << std::string(2000, ' ') << std::string(Huge, 'x');
            Pass << "\n";
        }
        for (int I = 1; I <= 500; ++I) {
            const bool Low = I % 120 == 10 || I % 120 == 11;
            if (I == 130 && Padded)
                Telem << std::string(Huge, '0');
            Telem << (Low ? 1000 : 9000) << " f " << (Low ? 1000 : 12000 + I) << " " << 20 + I * 31
                  << "\n";
        }
    };
    test::TTempDir Short;
    test::TTempDir Padded;
    WritePair(Short, false);
    WritePair(Padded, true);
    TAntennaData Expected;
    ASSERT_TRUE(ReadPassPair(Expected, Short.Path() + "X"));
    // Requiring more than 100 samples keeps the comparison from passing on two empty records.
    ASSERT_GT(Expected.SampleCount, 100);
    TAntennaData Record;
    ASSERT_TRUE(ReadPassPair(Record, Padded.Path() + "X"));
    ExpectSameRecord(Record, Expected, "padded");
}

} // namespace
} // namespace vantreo

namespace vantreo {
namespace {

// Every field of the effect must match: both grid cells, both table indexes and the SNR.
bool SameEffect(const TSampleEffect& A, const TSampleEffect& B) {
    return A.ElevationX == B.ElevationX && A.ElevationY == B.ElevationY &&
           A.DistanceX == B.DistanceX && A.DistanceY == B.DistanceY &&
           A.AzimuthIndex == B.AzimuthIndex && A.ElevationIndex == B.ElevationIndex &&
           A.Snr == B.Snr;
}

// Remembered angles, revisited after many others have taken their slots,
// give the effect computed afresh.
TEST(SampleGeometry, GivesTheEffectComputedAfresh) {
    TSampleGeometry Geometry;
    for (int Round = 0; Round < 2; ++Round) {
        // Azimuths run from -20 to 379.99 and elevations from 0.61 to 95.6, beyond both ends of
        // the tables. Noise runs from -100 to 19899.
        for (std::int64_t I = 0; I < 60000; ++I) {
            const double Azimuth = double((I * 7919) % 40000) / 100 - 20;
            const double Elevation = double((I * 104729) % 9500) / 100 + 0.61;
            const auto Noise = static_cast<std::int32_t>((I * 31) % 20000 - 100);
            ASSERT_TRUE(SameEffect(Geometry.Effect(Azimuth, Elevation, Noise),
                                   SampleEffect(Azimuth, Elevation, Noise)))
                << Azimuth << " " << Elevation;
        }
    }
    // Signed zero, tiny and huge values, values close to 0 and 360 from both sides, and both
    // infinities, each tried at elevation 45 and noise 350.
    for (const double Angle :
         {-0.0, 0.0, 1e-300, 0.004999, 0.005, 359.999, 360.0, 360.004, -0.005, 1e9, 1e300,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(SameEffect(Geometry.Effect(Angle, 45, 350), SampleEffect(Angle, 45, 350)));
}

} // namespace
} // namespace vantreo
