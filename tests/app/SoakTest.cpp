// Many reloads of one realistic tree in one process, as a window left open
// for weeks does them: the outputs never change and memory does not grow.

#include "Simulator.h"
#include "TestSupport.h"
#include "app/ReloadCycle.h"
#include "components/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace vantreo {
namespace {

// Resident pages of this process, from the second field of /proc/self/statm.
long ResidentPages() {
    std::ifstream Statm("/proc/self/statm");
    long Size = 0;
    long Resident = 0;
    Statm >> Size >> Resident;
    return Resident;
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
    const long Before = ResidentPages();
    for (int I = 10; I < 200; ++I) {
        Cycle.Run({Settings.OutputFolder + "/", Out, false}, Antennas);
        ASSERT_EQ(FilesOf(Out), Expected) << "reload " << I;
    }
    const long Growth = ResidentPages() - Before;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory in quarantine; its leak check stands
    // in for this measure there.
    (void)Growth;
#else
    constexpr long PageLimit = 256; // 1 MiB of 4 KiB pages
    EXPECT_LT(Growth, PageLimit) << "resident pages grew by " << Growth;
#endif
}

} // namespace
} // namespace vantreo
