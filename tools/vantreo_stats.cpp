// Reads every pass file pair of one antenna folder and prints the sample
// count, the horizon table and the weighted mean SNR per elevation degree.
#include "components/Errors.h"
#include "components/Paths.h"
#include "data/AntennaData.h"
#include "data/PassReader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Exits with 0 after printing, 2 on a wrong argument count and 1 on any directory or read error.
int main(int argc, char** argv) {
    using namespace vantreo;
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::printf("Usage: vantreo-stats FOLDER\n"
                    "Reads the *pass.dat / *telem.dat pairs of FOLDER and prints its statistics.\n");
        // Only `--help` reaches here with two arguments, so it gets 0 while a wrong count gets 2.
        return argc == 2 ? 0 : 2;
    }
    std::string Folder = argv[1];
    // A trailing delimiter lets each prefix below be built by plain concatenation.
    if (Folder.back() != PathDelim)
        Folder += PathDelim;
    std::vector<std::string> Prefixes;
    std::error_code Ec;
    // With the error_code overload, a folder that can't be opened sets Ec and skips the loop
    // instead of throwing.
    for (const auto& Entry : std::filesystem::directory_iterator(ToFsPath(Folder), Ec)) {
        const std::string Name = FromFsPath(Entry.path().filename());
        // The suffix test ignores case, so "A1_PASS.dat" yields the prefix Folder + "A1_".
        if (Name.size() >= 8 && CompareTextIgnoringCase(Name.substr(Name.size() - 8), "pass.dat") == 0)
            Prefixes.push_back(Folder + Name.substr(0, Name.size() - 8));
    }
    if (Ec) {
        std::fprintf(stderr, "%s: %s\n", Folder.c_str(), Ec.message().c_str());
        return 1;
    }
    // Sorting removes any dependence on the directory's listing order, so pairs are always read in
    // the same order.
    std::sort(Prefixes.begin(), Prefixes.end(),
              [](const std::string& A, const std::string& B) { return CompareTextIgnoringCase(A, B) < 0; });
    auto Antenna = std::make_unique<TAntennaData>();
    try {
        // The first failing pair stops the run, and no statistics are printed.
        for (const auto& Prefix : Prefixes)
            ReadPassPair(*Antenna, Prefix);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    std::printf("Folder: %s\nPass pairs: %zu\nSamples accepted: %lld\n\n", Folder.c_str(),
                Prefixes.size(), static_cast<long long>(Antenna->SampleCount));
    std::printf("Lowest elevation per 10-degree azimuth step (- = no sample):\n");
    for (int K = 0; K < 360; K += 10) {
        const int H = Antenna->Horizon[static_cast<std::size_t>(K)];
        if (H == NoHorizon)
            std::printf("  %3d: -\n", K);
        else
            std::printf("  %3d: %d\n", K, H);
    }
    std::printf("\nWeighted mean SNR per elevation degree:\n");
    for (int E = 0; E <= 90; ++E) {
        const auto W = Antenna->ElevWeight[static_cast<std::size_t>(E)];
        // Skipping zero weights avoids dividing by zero; a sum of 450 over weight 10 prints 45.0
        // dB.
        if (W > 0)
            std::printf("  %2d deg: %5.1f dB (weight %lld)\n", E,
                        double(Antenna->ElevSnrSum[static_cast<std::size_t>(E)]) / double(W),
                        static_cast<long long>(W));
    }
    return 0;
}
