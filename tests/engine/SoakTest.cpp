// Many reloads of one realistic tree in one process, as a window left open
// for weeks does them: the outputs never change and memory does not grow.

#include "AllocationHooks.h"
#include "Simulator.h"
#include "TestSupport.h"
#include "engine/ReloadCycle.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace vantreo {
namespace {

// Resident bytes of this process, from the pages in the second field of
// /proc/self/statm; 0 where there is no such file or where it describes an
// emulator, whose translated code grows as it runs.
long long ResidentBytes() {
#if defined(__linux__) && !defined(VANTREO_TESTS_EMULATED)
    std::ifstream Statm("/proc/self/statm");
    long long Size = 0;
    long long Resident = 0;
    Statm >> Size >> Resident;
    return Resident * sysconf(_SC_PAGESIZE);
#else
    return 0;
#endif
}

std::map<std::string, std::string> FilesOf(const std::string& Folder) {
    std::map<std::string, std::string> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(ToFsPath(Folder)))
        Files[FromFsPath(Entry.path().filename())] = test::ReadWholeFile(FromFsPath(Entry.path()));
    return Files;
}

struct TQuietDriver : TReloadDriver {
    void SetStatusText(const std::string&) override {}
    void AntennaKept(int, const TAntennaData&, const TAntennaReport&) override {}
};

TEST(Soak, TwoHundredReloadsGiveTheSameFilesInBoundedMemory) {
    const test::TTempDir Root;
    TSimSettings Settings;
    Settings.OutputFolder = Root.Path() + "tree";
    Settings.Antennas.resize(2);
    Settings.PassesPerAntenna = 3;
    WriteAntennaTree(Settings);
    const std::string Out = Root.MakeDir("out");

    TQuietDriver Driver;
    TReloadCycle Cycle(Driver);
    std::unique_ptr<TAntennaList> Antennas;
    // Warm-up: the allocator and the library settle their own pools first,
    // for this test's own reading of the outputs too (a few MB of images).
    std::map<std::string, std::string> Expected;
    for (int I = 0; I < 10; ++I) {
        Cycle.Run({Settings.OutputFolder + "/", Out, false}, Antennas);
        Expected = FilesOf(Out);
    }
    ASSERT_EQ(Expected.size(), 6u);
    const long long BlocksBefore = test::LiveBlocks();
    const long long ResidentBefore = ResidentBytes();
    for (int I = 10; I < 200; ++I) {
        Cycle.Run({Settings.OutputFolder + "/", Out, false}, Antennas);
        ASSERT_EQ(FilesOf(Out), Expected) << "reload " << I;
    }
    const long long BlockGrowth = test::LiveBlocks() - BlocksBefore;
    const long long ResidentGrowth = ResidentBytes() - ResidentBefore;
    // The bounds hold for the allocator the program ships with, in the release
    // build. A sanitizer's keeps freed memory in quarantine and counts no
    // blocks here (AllocationHooks.h); its leak check stands in for them.
    if constexpr (!test::Sanitized) {
        // Nothing of a reload outlives the next one.
        EXPECT_EQ(BlockGrowth, 0) << "blocks still held grew by " << BlockGrowth;
        // Resident memory also counts what does not come from operator new
        // (thread stacks, mappings, the allocator's free lists). It moves with
        // what the C library keeps for reuse, cached thread stacks and
        // per-thread arenas among them, so it gets room for that; a reload's
        // records (megabytes) left behind each time would still far exceed it.
        constexpr long long ResidentLimit = 16LL << 20;
        EXPECT_LT(ResidentGrowth, ResidentLimit) << "resident bytes grew by " << ResidentGrowth;
    }
}

} // namespace
} // namespace vantreo
