// The hot paths of a reload, one by one: line splitting, number conversion,
// the two line parsers and the accumulation of a sample.
#include "components/Text.h"
#include "components/TextFile.h"
#include "data/AntennaData.h"
#include "data/PassReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each benchmark handles this many lines per iteration and reports them as items.
constexpr int Lines = 4096;

// Lines as a pass of two samples a second writes them.
std::vector<std::string> PassLines() {
    // Azimuth runs from 200 to just under 360, so fmod never wraps it. Elevation rises from 1 to
    // about 81 and falls back. Times step half a second from 10:00:00.0.
    std::vector<std::string> Result;
    char Line[96];
    for (int I = 0; I < Lines; ++I) {
        const double T = double(I) / Lines;
        std::snprintf(Line, sizeof Line, "10:%02d:%02d.%d %.2f %.2f", I / 120 % 60, I / 2 % 60,
                      I % 2 * 5, std::fmod(200 + 160 * T, 360), 1 + 80 * std::sin(T * 3.14159));
        Result.emplace_back(Line);
    }
    return Result;
}

// For I = 1 this gives "9001 33 12001 137".
std::vector<std::string> TelemLines() {
    std::vector<std::string> Result;
    Result.reserve(Lines);
    for (int I = 0; I < Lines; ++I)
        Result.push_back(std::to_string(9000 + I % 7) + " 33 " + std::to_string(12000 + I % 5) +
                         " " + std::to_string(100 + (I * 37) % 900));
    return Result;
}

// Counts one byte per line for the line feed, so the total matches the file that SplitLines
// writes.
std::int64_t TotalBytes(const std::vector<std::string>& Text) {
    std::int64_t Bytes = 0;
    for (const auto& Line : Text)
        Bytes += static_cast<std::int64_t>(Line.size()) + 1;
    return Bytes;
}

// The lines are written once to a temporary file, and every iteration reads the whole file again.
void SplitLines(benchmark::State& State) {
    const auto Text = PassLines();
    const std::string Name =
        (std::filesystem::temp_directory_path() / "vantreo-bench-lines.dat").string();
    {
        // The stream closes at the end of this scope, before TTextFile opens the file, so all
        // bytes are on disk.
        std::ofstream Out(Name, std::ios::binary);
        for (const auto& Line : Text)
            Out << Line << '\n';
    }
    vantreo::TTextFile File(Name);
    for (auto _ : State) {
        // Reset comes before each pass over the file, which then reads lines until Eof.
        File.Reset();
        while (!File.Eof())
            benchmark::DoNotOptimize(File.ReadLn());
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes(Text));
    State.SetItemsProcessed(State.iterations() * Lines);
}
BENCHMARK(SplitLines);

// The first four texts are read as floats and the last two as integers, so each iteration makes
// six conversions.
void ConvertNumbers(benchmark::State& State) {
    const std::vector<std::string> Texts = {"187.25", "34.70", "0.61", "359.99", "12000", "350"};
    for (auto _ : State) {
        double Value = 0;
        std::int32_t Integer = 0;
        for (int I = 0; I < 4; ++I)
            benchmark::DoNotOptimize(
                vantreo::TryStrToFloat(Texts[static_cast<std::size_t>(I)], Value));
        benchmark::DoNotOptimize(vantreo::TryStrToInt(Texts[4], Integer));
        benchmark::DoNotOptimize(vantreo::TryStrToInt(Texts[5], Integer));
    }
    State.SetItemsProcessed(State.iterations() * 6);
}
BENCHMARK(ConvertNumbers);

void ParsePassLines(benchmark::State& State) {
    const auto Text = PassLines();
    for (auto _ : State) {
        double Az = 0;
        double El = 0;
        for (const auto& Line : Text)
            benchmark::DoNotOptimize(vantreo::ParsePassLine(Line, Az, El));
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes(Text));
    State.SetItemsProcessed(State.iterations() * Lines);
}
BENCHMARK(ParsePassLines);

void ParseTelemLines(benchmark::State& State) {
    const auto Text = TelemLines();
    for (auto _ : State) {
        std::int32_t Noise = 0;
        for (const auto& Line : Text)
            benchmark::DoNotOptimize(vantreo::ParseTelemLine(Line, Noise));
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes(Text));
    State.SetItemsProcessed(State.iterations() * Lines);
}
BENCHMARK(ParseTelemLines);

// The record is never cleared, so its sums keep growing over the whole run. Each iteration adds
// the same 4096 angles as PassLines.
void AddSamples(benchmark::State& State) {
    auto Antenna = std::make_unique<vantreo::TAntennaData>();
    for (auto _ : State) {
        for (int I = 0; I < Lines; ++I) {
            const double T = double(I) / Lines;
            Antenna->AddSample(std::fmod(200 + 160 * T, 360), 1 + 80 * std::sin(T * 3.14159),
                               100 + (I * 37) % 900);
        }
    }
    State.SetItemsProcessed(State.iterations() * Lines);
}
BENCHMARK(AddSamples);

} // namespace
