#include "data/PassReader.h"
#include "TestSupport.h"
#include "components/Errors.h"
#include "data/PassPair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace vantreo {
namespace {

TEST(ParsePassLine, AcceptsAFieldThenAzimuthAndElevationAboveSixTenths) {
    using P = std::optional<std::pair<double, double>>;
    const std::pair<std::string, P> Cases[] = {
        {"12:00:01 187.25 34.70", P{{187.25, 34.70}}},
        {"x 10 0.6", std::nullopt},
        {"x 10 0.61", P{{10, 0.61}}},
        {"x  10  20", P{{10, 20}}},   // two blanks between fields
        {"x 10 20 30", std::nullopt}, // a fourth field spoils the elevation
        {" 10 20", P{{10, 20}}},      // leading blank: nothing is dropped
        {" 10 20 30", std::nullopt},
        {"x\t10 20", std::nullopt}, // a tab does not separate fields
        {"x 10\t20", std::nullopt},
        {"x 10 20\t", P{{10, 20}}}, // but is trimmed at the ends
        {"x10 20", std::nullopt},   // no second blank: no elevation
        {"nothing", std::nullopt},
        {"", std::nullopt},
        {"x -5 1e1", P{{-5, 10}}},
        {"x 1,5 20", std::nullopt},
        {"x 5 nan", std::nullopt},
        {"x 5 1e400", std::nullopt},
        {"x " + std::string(997, ' ') + "5 20", std::nullopt}, // cut at 999 characters
        {"x " + std::string(990, ' ') + "5 20", P{{5, 20}}},
    };
    for (const auto& [Line, Expected] : Cases) {
        double Az = -1;
        double El = -1;
        const bool Ok = ParsePassLine(Line, Az, El);
        EXPECT_EQ(Ok, Expected.has_value()) << "'" << Line << "'";
        if (Ok && Expected) {
            EXPECT_DOUBLE_EQ(Az, Expected->first) << Line;
            EXPECT_DOUBLE_EQ(El, Expected->second) << Line;
        }
    }
}

TEST(ParseTelemLine, AcceptsFourFieldsWithTheThirdAboveEleventhousand) {
    const std::pair<std::string, std::optional<std::int32_t>> Cases[] = {
        {"12000 any 11500 350", 350},
        {"12000 any 11000 350", std::nullopt},
        {"12000 any 11001 350", 350},
        {"junk any 11001 350", 350}, // the first field is not read here
        {"a b  11001   -4", -4},
        {"a b 11001 350 9", std::nullopt}, // a fifth field spoils the noise
        {"a b 11001", std::nullopt},
        {"a b 11001.0 350", std::nullopt},
        {"a b 99999999999 350", std::nullopt},
        {"a b 12000 0x10", std::nullopt},
        {"a b 9000 junk", std::nullopt}, // a bad frame, whatever its noise
        {"a b 12000 ", std::nullopt},    // no noise
        {"a b 12000\t 7", std::nullopt}, // the frame mark is not trimmed
        {"a b 12000 " + std::string(997, ' ') + "5", std::nullopt}, // cut at 999
        {"a b 12000 " + std::string(980, ' ') + "5", 5},
        {"", std::nullopt},
    };
    for (const auto& [Line, Expected] : Cases) {
        std::int32_t Noise = -1;
        const bool Ok = ParseTelemLine(Line, Noise);
        EXPECT_EQ(Ok, Expected.has_value()) << "'" << Line << "'";
        if (Ok && Expected) {
            EXPECT_EQ(Noise, *Expected) << Line;
        }
    }
}

// A pass whose data line n (the header being line 1) has azimuth n, so the
// azimuth of an accepted sample tells which pass line was paired.
std::string NumberedPass(bool Header, int DataLines) {
    std::string Text = Header ? "NOAA 19 2026-12-12 10:00:00\n" : "";
    const int First = Header ? 2 : 1;
    for (int N = First; N < First + DataLines; ++N)
        Text += "sample " + std::to_string(N) + " 10\n";
    return Text;
}

// Telemetry of Lines lines, only AcceptedLine good, the synchronisation
// pattern (two low lines, two high) starting at PatternLine (0 for none).
std::string Telemetry(int Lines, int AcceptedLine, int PatternLine) {
    std::string Text;
    for (int N = 1; N <= Lines; ++N) {
        if (PatternLine > 0 && (N == PatternLine || N == PatternLine + 1))
            Text += "100 frame 100 350\n";
        else if (N == AcceptedLine)
            Text += "9000 frame 12000 350\n";
        else
            Text += "9000 frame 9000 350\n";
    }
    return Text;
}

// The pass line paired with the single accepted telemetry line, or 0.
int PairedPassLine(const TAntennaData& A) {
    for (int K = 0; K < 360; ++K)
        if (A.AzCount[static_cast<std::size_t>(K)] > 0)
            return K;
    return 0;
}

TEST(ReadPassPair, SynchronisesOnThePatternModulo120) {
    const struct {
        int PatternLine, PassLine;
    } Cases[] = {{121, 123}, {240, 4}, {241, 123}, {300, 64}};
    for (const auto& C : Cases) {
        test::TTempDir Dir;
        Dir.Write("Apass.dat", NumberedPass(true, 300));
        Dir.Write("Atelem.dat", Telemetry(400, 1, C.PatternLine));
        auto A = std::make_unique<TAntennaData>();
        ReadPassPair(*A, Dir.Path() + "A");
        EXPECT_EQ(A->SampleCount, 1) << C.PatternLine;
        EXPECT_EQ(PairedPassLine(*A), C.PassLine) << C.PatternLine;
    }
}

TEST(ReadPassPair, HeaderTestIsABlankAsFifthCharacter) {
    const struct {
        std::string FirstLine;
        bool Synchronised;
        int Samples; // without synchronisation: ten telemetry lines, all good
    } Cases[] = {
        {"NOAA 19", true, 0},
        // a data line with a four-character first field
        {"abcd 1 10", true, 0},
        {"abcd", false, 9},
        {"abc", false, 9},
        {"", false, 9},
        {"sample 1 10", false, 10},
    };
    for (const auto& C : Cases) {
        test::TTempDir Dir;
        Dir.Write("pass.dat", C.FirstLine + "\n" + NumberedPass(false, 200));
        std::string Telem;
        for (int N = 0; N < 10; ++N)
            Telem += "1 f 12000 350\n";
        Dir.Write("telem.dat", Telem);
        auto A = std::make_unique<TAntennaData>();
        if (C.Synchronised) {
            // Ten telemetry lines cannot hold the pattern: synchronisation fails.
            EXPECT_THROW(ReadPassPair(*A, Dir.Path()), EConvertError) << C.FirstLine;
        } else {
            ReadPassPair(*A, Dir.Path());
        }
        EXPECT_EQ(A->SampleCount, C.Samples) << C.FirstLine;
    }
}

TEST(ReadPassPair, WithoutHeaderLinesPairByNumberUntilTheShorterFileEnds) {
    test::TTempDir Dir;
    Dir.Write("Xpass.dat", NumberedPass(false, 10));
    std::string Telem;
    for (int N = 1; N <= 1000; ++N)
        Telem += "1 f 12000 350\n";
    Dir.Write("Xtelem.dat", Telem);
    auto A = std::make_unique<TAntennaData>();
    ReadPassPair(*A, Dir.Path() + "X");
    EXPECT_EQ(A->SampleCount, 10);
    EXPECT_EQ(A->AzCount[1], 1);
    EXPECT_EQ(A->AzCount[10], 1);

    Dir.Write("Ypass.dat", NumberedPass(false, 50));
    Dir.Write("Ytelem.dat", Telemetry(50, 7, 0));
    auto B = std::make_unique<TAntennaData>();
    ReadPassPair(*B, Dir.Path() + "Y");
    EXPECT_EQ(PairedPassLine(*B), 7);
}

TEST(ReadPassPair, RejectedLinesKeepTheStepAndCrLfFilesRead) {
    test::TTempDir Dir;
    Dir.Write("pass.dat", "s 1 10\r\ngarbage\r\ns 3 0.6\r\ns 4 10\r\ns 5 10");
    Dir.Write(
        "telem.dat",
        "1 f 12000 350\r\n1 f 12000 350\r\n1 f 12000 350\r\n1 f 11000 350\r\n1 f 11001 350\r\n");
    auto A = std::make_unique<TAntennaData>();
    ReadPassPair(*A, Dir.Path());
    EXPECT_EQ(A->SampleCount, 2);
    EXPECT_EQ(A->AzCount[1], 1);
    EXPECT_EQ(A->AzCount[5], 1);
}

// The prefix of every file the mask finds, whatever the ending's letter case,
// is the one whose pair the reader opens.
TEST(PassPair, PrefixesOfPassFiles) {
    const std::pair<const char*, const char*> Prefixes[] = {
        {"/d/NOAA19-1000pass.dat", "/d/NOAA19-1000"},
        {"/d/pass.dat", "/d/"},
        {"/d/XPASS.DAT", "/d/X"},
        {"/d.x/a.pass.dat", "/d.x/a."},
        {"Rpass.dat", "R"},
    };
    for (const auto& [File, Prefix] : Prefixes) {
        EXPECT_EQ(PassPrefix(File), Prefix) << File;
        EXPECT_EQ(PassFileName(Prefix), std::string(Prefix) + "pass.dat") << File;
        EXPECT_EQ(TelemFileName(Prefix), std::string(Prefix) + "telem.dat") << File;
    }
}

TEST(ReadPassPair, MissingFilesAreSkippedSilently) {
    test::TTempDir Dir;
    Dir.Write("Apass.dat", "s 1 10\n");
    Dir.Write("Btelem.dat", "1 f 12000 350\n");
    Dir.Write("Cpass.dat", "s 1 10\n");
    Dir.MakeDir("Ctelem.dat"); // a folder is not a file
    auto A = std::make_unique<TAntennaData>();
    for (const char* Prefix : {"A", "B", "C", "D"})
        EXPECT_NO_THROW(ReadPassPair(*A, Dir.Path() + Prefix));
    EXPECT_EQ(A->SampleCount, 0);
}

TEST(ReadPassPair, PairsFilesWhoseNamesDifferInLetterCase) {
    test::TTempDir Dir;
    Dir.Write("XPASS.DAT", "s 1 10\n");
    Dir.Write("XTELEM.DAT", "1 f 12000 350\n");
    auto A = std::make_unique<TAntennaData>();
    ReadPassPair(*A, Dir.Path() + "X");
    EXPECT_EQ(A->SampleCount, 1);
}

TEST(ReadPassPair, ASynchronisationFailureNamesTheFileAndLine) {
    const struct {
        std::string Telem;
        std::int64_t Line;
        std::string Cause;
    } Cases[] = {
        {Telemetry(123, 0, 0), 124, "'' is not a valid integer value"},
        {Telemetry(122, 0, 0) + " 5 f 9000 1\n", 123, "'' is not a valid integer value"},
        {Telemetry(121, 0, 0) + "5 f x 1\n", 122, "'x' is not a valid integer value"},
    };
    for (const auto& C : Cases) {
        test::TTempDir Dir;
        Dir.Write("NOAA19-pass.dat", NumberedPass(true, 10));
        const std::string TelemName = Dir.Write("NOAA19-telem.dat", C.Telem);
        auto A = std::make_unique<TAntennaData>();
        try {
            ReadPassPair(*A, Dir.Path() + "NOAA19-");
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Path(), TelemName);
            EXPECT_EQ(E.Line(), C.Line);
            EXPECT_EQ(E.Cause(), C.Cause);
            EXPECT_EQ(std::string(E.what()),
                      TelemName + ", line " + std::to_string(C.Line) + ": " + C.Cause);
        }
        EXPECT_EQ(A->SampleCount, 0);
    }
}

// Some Windows editors begin a file with a byte-order mark; it must neither
// hide a header line nor spoil the first data line.
TEST(ReadPassPair, AByteOrderMarkStartsNeitherFile) {
    test::TTempDir Dir;
    std::string Telem = "\xEF\xBB\xBF";
    for (int I = 0; I < 120; ++I)
        Telem += "9000 f 12000 350\n";
    Telem += "100 f 100 350\n100 f 100 350\n9000 f 12000 350\n9000 f 12000 350\n";
    std::string Pass = "\xEF\xBB\xBFNOAA 19 header\n";
    for (int I = 0; I < 130; ++I)
        Pass += "t " + std::to_string(I) + " 20\n";
    // The header behind the mark is seen, the pair synchronises, and pass
    // line 123 (azimuth 121) meets telemetry line 1.
    auto A = std::make_unique<TAntennaData>();
    Dir.Write("Apass.dat", Pass);
    Dir.Write("Atelem.dat", Telem);
    ReadPassPair(*A, Dir.Path() + "A");
    EXPECT_EQ(A->SampleCount, 9);
    EXPECT_EQ(A->Horizon[121], 20);
    EXPECT_EQ(A->Horizon[120], NoHorizon);
    // A first data line behind a mark is read like any other.
    Dir.Write("Bpass.dat", "\xEF\xBB\xBF"
                           "10:00:00 10 20\n");
    Dir.Write("Btelem.dat", "\xEF\xBB\xBF"
                            "9000 f 12000 350\n");
    auto B = std::make_unique<TAntennaData>();
    ReadPassPair(*B, Dir.Path() + "B");
    EXPECT_EQ(B->SampleCount, 1);
}

// Windows has no file modes that deny reading; its access lists are another matter.
#ifndef _WIN32
TEST(ReadPassPair, AnUnreadablePassFileNamesItself) {
    test::TTempDir Dir;
    const std::string Name = Dir.Write("pass.dat", "s 1 10\n");
    Dir.Write("telem.dat", "1 f 12000 350\n");
    const test::TUnprivilegedRun Run = test::RunUnprivileged(Dir, [&] {
        std::filesystem::permissions(Name, std::filesystem::perms::none);
        auto A = std::make_unique<TAntennaData>();
        try {
            ReadPassPair(*A, Dir.Path());
        } catch (const EInOutError& E) {
            return std::string(E.what());
        }
        return std::string("no error");
    });
    if (!Run.Ran)
        GTEST_SKIP() << Run.Why;
    EXPECT_EQ(Run.Result, Name + ": cannot open the file: Permission denied");
}
#endif

} // namespace
} // namespace vantreo
