/*
 * Checks how an antenna's horizon becomes the text of its -horiz.dat file and how that file is
 * written into a folder. HorizonFileText builds the text from the antenna's Horizon entries.
 * WriteHorizonFile puts it in a folder, replacing an old file and leaving no temporary file. When
 * it cannot write, it throws EInOutError carrying the file's full path and the cause.
 */
#include "engine/HorizonFile.h"
#include "TestSupport.h"
#include "components/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace vantreo {
namespace {

// The three header lines that begin every file in these cases, each ending in CRLF; the name after
// 'for:' is the antenna's Name.
constexpr const char* Header = "; Automatically generated horizon file for: Roof\r\n"
                               "; Be sure to check and edit before use!\r\n"
                               ";\r\n";

TEST(HorizonFile, SectorLinesFollowTheSectorRule) {
    using H = std::map<int, int>;
    // Each azimuth rounds to the nearest ten, with 5 going down, so 5 gives 0 and 6 gives 10; 356
    // rounds to 360, which wraps to 0. A sector keeps its lowest elevation: 30 and 33 give 12, and
    // 0 and 359 give 1. Elevations of 80 and up give no line, and neither do unset azimuths.
    const std::pair<H, std::string> Cases[] = {
        {H{}, ""},
        {H{{358, 3}}, "0 3\r\n"},
        {H{{5, 7}}, "0 7\r\n"},
        {H{{6, 7}}, "10 7\r\n"},
        {H{{355, 20}}, "350 20\r\n"},
        {H{{356, 20}}, "0 20\r\n"},
        {H{{100, 79}}, "100 79\r\n"},
        {H{{100, 80}}, ""},
        {H{{30, 40}, {33, 12}}, "30 12\r\n"},
        {H{{0, 1}, {181, 45}, {359, 60}}, "0 1\r\n180 45\r\n"},
    };
    for (const auto& [Horizon, Lines] : Cases) {
        auto A = std::make_unique<TAntennaData>();
        A->Name = "Roof";
        for (const auto& [K, E] : Horizon)
            A->Horizon[static_cast<std::size_t>(K)] = E;
        EXPECT_EQ(HorizonFileText(*A), Header + Lines);
    }
}

TEST(HorizonFile, IsWrittenNextToTheOthersAndReplacesTheOldFile) {
    test::TTempDir Dir;
    auto A = std::make_unique<TAntennaData>();
    A->Name = "Antenna A";
    // The elevation of 12.4 is written as 12.
    A->AddSample(90, 12.4, 350);
    Dir.Write("Antenna A-horiz.dat", "edited by hand\n");
    WriteHorizonFile(*A, Dir.Path());
    EXPECT_EQ(test::ReadWholeFile(Dir.Path() + "Antenna A-horiz.dat"),
              "; Automatically generated horizon file for: Antenna A\r\n"
              "; Be sure to check and edit before use!\r\n;\r\n90 12\r\n");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Windows has no folder modes that deny writing; its access lists are another matter.
#ifndef _WIN32
TEST(HorizonFile, AnUnwritableFolderNamesTheFileAndKeepsTheOldOne) {
    test::TTempDir Dir;
    const std::string Old = Dir.Write("Roof-horiz.dat", "old\n");
    // The closure's result comes back in Run.Result; when it could not be run, Run.Ran is false
    // and the test is skipped with Run.Why.
    const test::TUnprivilegedRun Run = test::RunUnprivileged(Dir, [&] {
        // Owner read and execute only: the folder can be listed, but nothing can be created in it.
        std::filesystem::permissions(Dir.Path(), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
        auto A = std::make_unique<TAntennaData>();
        A->Name = "Roof";
        try {
            WriteHorizonFile(*A, Dir.Path());
        } catch (const EInOutError& E) {
            return E.Path();
        }
        return std::string("no error");
    });
    if (!Run.Ran)
        GTEST_SKIP() << Run.Why;
    EXPECT_EQ(Run.Result, Old);
    EXPECT_EQ(test::ReadWholeFile(Old), "old\n");
}
#endif

TEST(HorizonFile, ANameTakenByAFolderFailsAndLeavesNoTemporaryFile) {
    test::TTempDir Dir;
    Dir.Write("Roof-horiz.dat/inside", "x");
    auto A = std::make_unique<TAntennaData>();
    A->Name = "Roof";
    EXPECT_THROW(WriteHorizonFile(*A, Dir.Path()), EInOutError);
    // The folder under the file's name keeps its content and stays the only entry in Dir.
    EXPECT_EQ(test::ReadWholeFile(Dir.Path() + "Roof-horiz.dat/inside"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(HorizonFile, AMissingFolderNamesTheFile) {
    test::TTempDir Dir;
    auto A = std::make_unique<TAntennaData>();
    A->Name = "Roof";
    try {
        WriteHorizonFile(*A, Dir.Path() + "no/such/");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Path(), Dir.Path() + "no/such/Roof-horiz.dat");
        EXPECT_NE(E.Cause().find("No such file"), std::string::npos) << E.Cause();
    }
}

} // namespace
} // namespace vantreo
