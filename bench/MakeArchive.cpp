// Writes a large tree of pass file pairs quickly, for the reload benchmark:
//   vantreo_bench_archive ROOT ANTENNAS PASSES SAMPLES [LONG_LINE_BYTES]
// Most passes have a header and a telemetry file with the synchronisation
// pattern every 120 lines; some have no header; a few frames are bad. With
// LONG_LINE_BYTES one more antenna holds a pair with a line of that length.
#include "data/PassPair.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The number of telemetry lines after which the two-line synchronisation pattern repeats.
constexpr int SyncPeriod = 120;

// Collects formatted text in memory and writes it to the file once a little over 1 MiB has
// gathered, so the many short lines cost few writes. The destructor writes the rest and closes the
// file. Copies are deleted so that one FILE is never closed twice. The whole program exits when
// the file cannot be opened.
class TOut {
public:
    explicit TOut(const std::filesystem::path& Path) : FFile(std::fopen(Path.c_str(), "wb")) {
        if (FFile == nullptr) {
            std::perror(Path.c_str());
            std::exit(1);
        }
    }
    ~TOut() {
        Flush();
        std::fclose(FFile);
    }
    TOut(const TOut&) = delete;
    TOut& operator=(const TOut&) = delete;
    template <typename... TArgs>
    void Print(const char* Format, TArgs... Args) {
        if (FText.size() > (1 << 20))
            Flush();
        char Line[128];
        const int N = std::snprintf(Line, sizeof Line, Format, Args...);
        FText.append(Line, static_cast<std::size_t>(N));
    }
    // Flushes the buffered text first so the file keeps the order of the calls.
    void Write(const std::string& Text) {
        Flush();
        std::fwrite(Text.data(), 1, Text.size(), FFile);
    }
    void Flush() {
        std::fwrite(FText.data(), 1, FText.size(), FFile);
        FText.clear();
    }

private:
    std::FILE* FFile;
    std::string FText;
};

// Pass 7 gives the prefix "NOAA17-00007", because 15 + 7 % 5 is 17. Passes 0, 5, 10 and so on get
// no header.
void WritePair(const std::filesystem::path& Folder, int Antenna, int Pass, int Samples) {
    char Prefix[64];
    std::snprintf(Prefix, sizeof Prefix, "NOAA%02d-%05d", 15 + Pass % 5, Pass);
    TOut PassFile(Folder / vantreo::PassFileName(Prefix));
    TOut TelemFile(Folder / vantreo::TelemFileName(Prefix));
    const bool Header = Pass % 5 != 0;
    // This is where the pattern falls within each 120-line period. For example, pass 1 on antenna
    // 0 gives phase 37.
    const int Phase = (Pass * 37 + Antenna * 11) % SyncPeriod;
    if (Header)
        PassFile.Print("NOAA %d %05d pass\n", 15 + Pass % 5, Pass);
    const double Start = (Pass * 97 + Antenna * 31) % 360;
    const double Peak = 10 + (Pass * 13) % 80;
    // Pass lines lead telemetry lines by the distance the header demands.
    const int Lead = Header ? SyncPeriod + 1 - Phase : 0;
    for (int I = 0; I < Samples + Lead; ++I) {
        // T runs from 0 to just below 1. Azimuth sweeps 170 degrees from Start, and elevation
        // follows half a sine from -1 up to Peak - 1 and back, so the first and last lines lie
        // below the horizon.
        const double T = double(I) / (Samples + Lead);
        const double Azimuth = std::fmod(Start + 170 * T, 360);
        const double Elevation = Peak * std::sin(T * 3.14159265) - 1;
        // Times come from the line index at two lines a second. I = 245 gives 00:02:02.5.
        PassFile.Print("%02d:%02d:%02d.%d %.2f %.2f\n", I / 7200 % 24, I / 120 % 60, I / 2 % 60,
                       I % 2 * 5, Azimuth, Elevation);
    }
    for (int I = 0; I < Samples; ++I) {
        const int Line = I % SyncPeriod;
        if (Header && (Line == Phase || Line == (Phase + 1) % SyncPeriod)) {
            TelemFile.Print("%d %02d:%02d.%d %d %d\n", 1000 + Line, I / 120 % 60, I / 2 % 60,
                            I % 2 * 5, 2000, 15000);
            continue;
        }
        // About one line in fifty gets quality 9000, a bad frame; the others get 11500..15499.
        // Noise runs from 20 to 9019.
        const int Quality = (I * 7919 + Pass) % 50 == 0 ? 9000 : 11500 + (I * 31) % 4000;
        const int Noise = 20 + (I * 104729 + Pass * 7 + Antenna) % 9000;
        TelemFile.Print("%d %02d:%02d.%d %d %d\n", 9000 + (I * 13) % 6000, I / 120 % 60, I / 2 % 60,
                        I % 2 * 5, Quality, Noise);
    }
}

void WriteLongLinePair(const std::filesystem::path& Folder, long long Bytes) {
    TOut PassFile(Folder / vantreo::PassFileName("LONG-"));
    TOut TelemFile(Folder / vantreo::TelemFileName("LONG-"));
    const std::string Block(1 << 20, 'x');
    for (int I = 0; I < 100; ++I) {
        PassFile.Print("t %d %d", I * 3, 1 + I % 80);
        if (I == 50) {
            for (long long Done = 0; Done < Bytes; Done += static_cast<long long>(Block.size()))
                PassFile.Write(Block);
        }
        // The line feed goes through Write so that it lands after the block.
        PassFile.Write("\n");
        TelemFile.Print("9000 f 12000 %d\n", 100 + I);
    }
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc < 5) {
        std::fprintf(stderr, "usage: %s ROOT ANTENNAS PASSES SAMPLES [LONG_LINE_BYTES]\n", Argv[0]);
        return 2;
    }
    const std::filesystem::path Root = Argv[1];
    // atoi gives 0 for text that is not a number, and a count of 0 writes nothing.
    const int Antennas = std::atoi(Argv[2]);
    const int Passes = std::atoi(Argv[3]);
    const int Samples = std::atoi(Argv[4]);
    for (int A = 0; A < Antennas; ++A) {
        const auto Folder = Root / ("Antenna " + std::to_string(A));
        std::filesystem::create_directories(Folder);
        for (int P = 0; P < Passes; ++P)
            WritePair(Folder, A, P, Samples);
    }
    // The long-line pair is written only when a fifth argument is given, into its own folder next
    // to the antennas.
    if (Argc > 5) {
        const auto Folder = Root / "Long line";
        std::filesystem::create_directories(Folder);
        WriteLongLinePair(Folder, std::atoll(Argv[5]));
    }
    return 0;
}
