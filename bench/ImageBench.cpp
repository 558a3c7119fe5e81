// Rendering and writing both polar images of a well-filled antenna: images/s.
#include "engine/OutputFiles.h"
#include "data/AntennaData.h"
#include "plots/PolarImages.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// An antenna with a day of passes over every azimuth and elevation.
std::unique_ptr<vantreo::TAntennaData> FilledAntenna() {
    // The loop runs 200000 samples over a tenth-degree grid, with azimuth in 0..359.9 and
    // elevation in 0..89.9. 37 shares no factor with 3600, so the first 3600 samples each land on
    // a different azimuth. The third value runs from 20 to 9019.
    auto Antenna = std::make_unique<vantreo::TAntennaData>();
    Antenna->Name = "Roof";
    for (int I = 0; I < 200000; ++I) {
        const double Azimuth = (I * 37) % 3600 / 10.0;
        const double Elevation = (I * 13) % 900 / 10.0;
        Antenna->AddSample(Azimuth, Elevation, 20 + (I * 101) % 9000);
    }
    return Antenna;
}

std::string OutputFolder() {
    const auto Folder = std::filesystem::temp_directory_path() / "vantreo-bench-images";
    std::filesystem::create_directories(Folder);
    return Folder.string() + "/";
}

// The antenna and the folder are built outside the loop, so only rendering and writing are timed.
// Each iteration overwrites the same files.
void RenderImages(benchmark::State& State) {
    const auto Antenna = FilledAntenna();
    const std::string Folder = OutputFolder();
    const bool LowNoiseOnly = State.range(0) != 0;
    for (auto _ : State) {
        WritePolarImages(RenderPolarImages(*Antenna, LowNoiseOnly), Antenna->Name, Folder);
    }
    // Each iteration yields two images.
    State.SetItemsProcessed(State.iterations() * 2);
}
// Argument 0 and argument 1 run the same work with LowNoiseOnly off and on.
BENCHMARK(RenderImages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
