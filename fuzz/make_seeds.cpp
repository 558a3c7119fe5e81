// Writes the starting inputs of the fuzz targets into FOLDER/<target>/: small
// well-formed lines, pass pairs and a version block, so the fuzzers begin on
// the paths that real recordings take.
//
//   fuzz_make_seeds FOLDER

#include "components/VersionBlock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace vantreo;

namespace {

void Write(const std::filesystem::path& Folder, const std::string& Name,
           std::string_view Contents) {
    std::filesystem::create_directories(Folder);
    std::ofstream(Folder / Name, std::ios::binary)
        .write(Contents.data(), static_cast<std::streamsize>(Contents.size()));
}

// Two bytes of pass file length, the pass file, the telemetry file.
std::string PairInput(const std::string& Pass, const std::string& Telem) {
    std::string Input;
    Input += static_cast<char>(Pass.size() & 0xFF);
    Input += static_cast<char>(Pass.size() >> 8);
    return Input + Pass + Telem;
}

std::string SyncedTelemetry() {
    std::string Telem;
    for (int I = 0; I < 130; ++I) {
        // Two low then two high frame marks: the pattern the reader steps by.
        const bool High = I % 120 >= 2 && I % 120 < 4;
        const int Mark = I % 120 < 4 ? (High ? 9000 : 100) : 12000;
        Telem += std::to_string(Mark) + " 33 " + std::to_string(Mark) + " 350\r\n";
    }
    return Telem;
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path Root = Argv[1];
    Write(Root / "pass_line", "sample", "10:00:00.5 187.31 34.82");
    Write(Root / "pass_line", "exponent", "t -1.5e2 +.5E+1");
    Write(Root / "telem_line", "sample", "9001 33 12000 350");
    Write(Root / "telem_line", "extremes", "-2147483648 x 2147483647 0");

    std::string Pass;
    for (int I = 0; I < 8; ++I)
        Pass += "10:00:0" + std::to_string(I) + " " + std::to_string(180 + I) + ".25 " +
                std::to_string(30 + I) + ".5\n";
    Write(Root / "pass_pair", "plain",
          PairInput(Pass, "9001 33 12000 350\n9002 33 11000 352\n9003 33 12001 20\n"));
    std::string Synced = "NOAA 19 2026-12-12 10:00:00\n";
    for (int I = 0; I < 140; ++I)
        Synced += "10:00:00 " + std::to_string(I) + ".5 " + std::to_string(I % 90) + ".25\n";
    Write(Root / "pass_pair", "synced", PairInput(Synced, SyncedTelemetry()));

    TVersionBlockContents Contents;
    Contents.FixedInfo = TFixedFileInfo{};
    Contents.FixedInfo->dwFileVersionMS = 0x00010003;
    Contents.Translations = {{0x0809, 0x04E4}};
    Contents.StringTables = {
        {"080904E4", {{"FileVersion", "1.3.0.17"}, {"ProductName", "Vantreo"}}}};
    const TVersionBlock Block = BuildVersionBlock(Contents);
    Write(Root / "version_query", "block",
          {reinterpret_cast<const char*>(Block.data()), Block.size()});
    return 0;
}
