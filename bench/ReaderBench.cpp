// Reading a realistic pass pair into a record: bytes/s and samples/s.
#include "data/AntennaData.h"
#include "data/PassPair.h"
#include "data/PassReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes one pair into a temporary folder. Bytes counts both files, and Samples is the line count
// of each file.
struct TPassFixture {
    std::string Folder;
    std::size_t Bytes = 0;
    int Samples = 0;

    TPassFixture() {
        Folder = (std::filesystem::temp_directory_path() / "vantreo-bench-pass").string() + "/";
        std::filesystem::create_directories(Folder);
        std::ofstream Pass(vantreo::PassFileName(Folder + "NOAA19-"), std::ios::binary);
        std::ofstream Telem(vantreo::TelemFileName(Folder + "NOAA19-"), std::ios::binary);
        char Line[128];
        // A 15-minute pass at two samples per second.
        Samples = 1800;
        for (int I = 0; I < Samples; ++I) {
            const double T = double(I) / Samples;
            const double Az = std::fmod(200 + 160 * T, 360);
            const double El = 1 + 80 * std::sin(T * 3.14159);
            // Times start at 10:00:00.0 and step half a second, so I = 3 gives "10:00:01.5".
            int N = std::snprintf(Line, sizeof Line, "10:%02d:%02d.%d %.2f %.2f\n", I / 120 % 60,
                                  I / 2 % 60, I % 2 * 5, Az, El);
            Pass.write(Line, N);
            Bytes += std::size_t(N);
            N = std::snprintf(Line, sizeof Line, "%d %d %d %d\n", 9000 + I % 7, 33, 12000 + I % 5,
                              100 + (I * 37) % 900);
            Telem.write(Line, N);
            Bytes += std::size_t(N);
        }
    }
};

void ReadPair(benchmark::State& State) {
    // The fixture is static, so the files are written once for all runs of the benchmark.
    static const TPassFixture Fixture;
    // One record takes every iteration's samples and is never cleared.
    auto Antenna = std::make_unique<vantreo::TAntennaData>();
    for (auto _ : State)
        vantreo::ReadPassPair(*Antenna, Fixture.Folder + "NOAA19-");
    // Each read covers the bytes of both files.
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Fixture.Bytes));
    State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations() * Fixture.Samples));
}
BENCHMARK(ReadPair);

} // namespace

BENCHMARK_MAIN();
